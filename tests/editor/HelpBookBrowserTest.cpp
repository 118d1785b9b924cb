// The shipped help book read as a browser reads it: headless Chromium loads
// every page and checks that each link and picture leads to a file, that the
// contents lead to every page and every page leads back to the contents;
// tidy checks that every page is valid HTML. A small broken book shows that
// both checks find what they look for. Skipped where Chromium or tidy is not
// installed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/editor/EditorScratch.h"
#include "tests/editor/ShippedHelp.h"
#include "tests/support/ChildProcess.h"

namespace fs = std::filesystem;

namespace {

// Loads each page of the folder as a document, follows its links and
// pictures, and writes what it found into the element "ergebnis".
constexpr const char* CheckerPage = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Prüfung</title></head><body><pre id="ergebnis">läuft</pre>
<script>
const folder = FOLDER;
const pages = PAGES;
const problems = [];
let waiting = 0;
function read(url) {
  const request = new XMLHttpRequest();
  try { request.open('GET', url, false); request.send(); } catch (e) { return null; }
  return request.responseText;
}
function finish() {
  if (waiting === 0)
    document.getElementById('ergebnis').textContent = problems.concat(['geprüft: ' + pages.length]).join('\n');
}
const contents = new DOMParser().parseFromString(read(folder + 'index.html') || '', 'text/html');
const listed = new Set(Array.from(contents.querySelectorAll('a[href]'), link => link.getAttribute('href').split('#')[0]));
for (const name of pages) {
  const address = folder + name;
  if (name !== 'index.html' && !listed.has(name)) problems.push(name + ': fehlt im Inhalt');
  const text = read(address);
  if (text === null) { problems.push(name + ': fehlt'); continue; }
  const page = new DOMParser().parseFromString(text, 'text/html');
  if (!page.title) problems.push(name + ': ohne Titel');
  if (name !== 'index.html' && !page.querySelector('a[href="index.html"]'))
    problems.push(name + ': kein Weg zurück zum Inhalt');
  for (const link of page.querySelectorAll('a[href], link[href]')) {
    const target = new URL(link.getAttribute('href'), address);
    if (target.protocol !== 'file:') continue;
    target.hash = '';
    if (read(target.href) === null) problems.push(name + ': Verweis ins Leere ' + link.getAttribute('href'));
  }
  for (const image of page.querySelectorAll('img')) {
    const probe = new Image();
    ++waiting;
    probe.onload = () => { if (!probe.naturalWidth) problems.push(name + ': leeres Bild ' + image.getAttribute('src')); --waiting; finish(); };
    probe.onerror = () => { problems.push(name + ': Bild fehlt ' + image.getAttribute('src')); --waiting; finish(); };
    probe.src = new URL(image.getAttribute('src') || '', address).href;
  }
}
finish();
</script></body></html>
)";

std::string FileAddress(const fs::path& folder)
{
    std::string address = "file://";
    for (const unsigned char c : folder.string() + "/") {
        if (std::isalnum(c) || std::string_view("/-_.~").find(static_cast<char>(c)) != std::string_view::npos) {
            address += static_cast<char>(c);
        } else {
            // Three characters and the terminating NUL; an unsigned char never needs more than two
            // hex digits.
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            address += escaped;
        }
    }
    return address;
}

// Only .html files directly in the folder count. Sorting fixes the order in which the checker
// visits pages and so the order of its problem lines: the broken book gives falsch.html,
// index.html, seite.html.
std::vector<std::string> PagesOf(const fs::path& folder)
{
    std::vector<std::string> pages;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".html")
            pages.push_back(entry.path().filename().string());
    std::sort(pages.begin(), pages.end());
    return pages;
}

// Replaces only the first occurrence, and the text must contain the placeholder. The checker page
// holds FOLDER and PAGES once each.
void Replace(std::string& text, const std::string& what, const std::string& with)
{
    text.replace(text.find(what), what.size(), with);
}

// What the checker page reports for the pages of the folder: one line per
// problem, then "geprüft: N".
std::string BrowserReport(const fs::path& folder, const std::vector<std::string>& pages, const EditorScratch& scratch)
{
    // Builds a script array literal: {"index.html", "seite.html"} gives "['index.html',
    // 'seite.html'". A size above 1 means an entry is already in the list, so a separator is
    // needed.
    std::string list = "[";
    for (const std::string& page : pages)
        list += (list.size() > 1 ? ", '" : "'") + page + "'";
    std::string checker = CheckerPage;
    Replace(checker, "FOLDER", "'" + FileAddress(folder) + "'");
    Replace(checker, "PAGES", list + "]");
    // The temporary stream is flushed and closed at the end of the statement, before Chromium
    // reads the file. Binary mode keeps the UTF-8 bytes unchanged.
    const std::string checkerFile = scratch.Path("pruefung.html");
    std::ofstream(checkerFile, std::ios::binary) << checker;

    // --allow-file-access-from-files lets the synchronous requests read other file: URLs. The
    // virtual time budget gives the image onload and onerror handlers time to run before
    // --dump-dom prints the DOM.
    const std::string command = "chromium --headless --no-sandbox --disable-gpu --allow-file-access-from-files "
                                "--virtual-time-budget=10000 --dump-dom '" +
        FileAddress(fs::path(checkerFile).parent_path()) + "pruefung.html' 2>/dev/null";
    // If image callbacks were still pending, the element still holds its starting text "läuft",
    // and the comparison fails.
    const std::string dom = testproc::Shell(command).Output;
    const std::string start = "<pre id=\"ergebnis\">";
    const std::size_t begin = dom.find(start);
    // Without the element, a readable message comes back instead, so the test's equality check
    // fails and shows it.
    if (begin == std::string::npos)
        return "(Chromium zeigte die Prüfseite nicht)";
    const std::size_t from = begin + start.size();
    return dom.substr(from, dom.find("</pre>", from) - from);
}

// The pages tidy finds fault with (any warning counts).
std::vector<std::string> InvalidPages(const fs::path& folder, const std::vector<std::string>& pages)
{
    // Only tidy's exit status is read; its messages are discarded.
    std::vector<std::string> invalid;
    for (const std::string& page : pages) {
        const std::string command = "tidy -q -e -utf8 '" + (folder / page).string() + "' >/dev/null 2>&1";
        if (!testproc::Shell(command).Succeeded())
            invalid.push_back(page);
    }
    return invalid;
}

// Both tests need both tools, so one missing tool skips each test.
bool CheckersInstalled() { return testproc::OnPath("chromium") && testproc::OnPath("tidy"); }

TEST(HelpBookBrowserTest, EveryPageIsValidAndItsLinksAndPicturesLeadToFiles)
{
    if (!CheckersInstalled())
        GTEST_SKIP() << "Chromium or tidy is not installed";
    const fs::path folder = ShippedHelp::Folder();
    const std::vector<std::string> pages = PagesOf(folder);
    // An empty or wrongly placed help folder stops here, before the browser runs.
    ASSERT_GE(pages.size(), 3u) << folder;
    EXPECT_TRUE(std::find(pages.begin(), pages.end(), "index.html") != pages.end());
    EditorScratch scratch;
    // A report of only the count line means no page had a problem.
    EXPECT_EQ(BrowserReport(folder, pages, scratch), "geprüft: " + std::to_string(pages.size()));
    EXPECT_EQ(InvalidPages(folder, pages), std::vector<std::string>{});
}

TEST(HelpBookBrowserTest, TheChecksFindBrokenLinksMissingPicturesAndInvalidPages)
{
    if (!CheckersInstalled())
        GTEST_SKIP() << "Chromium or tidy is not installed";
    EditorScratch scratch;
    // The broken book sits in a subfolder, so the checker file written to the scratch root is not
    // one of its pages.
    const fs::path folder = scratch.Path("kaputt");
    fs::create_directories(folder);
    std::ofstream(folder / "seite.html")
        << "<!DOCTYPE html><html lang=\"de\"><head><meta charset=\"utf-8\"><title>Seite</title></head><body>"
           "<p><a href=\"weg.html\">weg</a> <img src=\"nichts.png\" alt=\"nichts\"></p></body></html>";
    std::ofstream(folder / "falsch.html")
        << "<!DOCTYPE html><html lang=\"de\"><head><meta charset=\"utf-8\"><title>Falsch</title></head><body>"
           "<dl><p><a href=\"index.html\">Inhalt</a></p></dl></body></html>";
    std::ofstream(folder / "index.html")
        << "<!DOCTYPE html><html lang=\"de\"><head><meta charset=\"utf-8\"><title>Inhalt</title></head><body>"
           "<p><a href=\"seite.html\">Seite</a></p></body></html>";
    const std::vector<std::string> pages = PagesOf(folder);
    // falsch.html links back but is not in the contents. seite.html has no link back, links to a
    // missing page and shows a missing picture. index.html is exempt from both contents checks.
    // The image line comes last because its error handler runs only after every synchronous check
    // has been made.
    EXPECT_EQ(BrowserReport(folder, pages, scratch),
              "falsch.html: fehlt im Inhalt\n"
              "seite.html: kein Weg zurück zum Inhalt\n"
              "seite.html: Verweis ins Leere weg.html\n"
              "seite.html: Bild fehlt nichts.png\n"
              "geprüft: 3");
    // Only falsch.html breaks tidy's rules, because it has a p inside a dl; a dead link or a
    // missing picture is still valid HTML.
    EXPECT_EQ(InvalidPages(folder, pages), std::vector<std::string>{"falsch.html"});
}

} // namespace
