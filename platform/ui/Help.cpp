/*
 * Finds and opens the program's help pages. The help file's path only names a book: its pages sit
 * in a "help" folder beside it, together with an INI table of the same file name that maps the
 * contents key and context numbers to page file names. PageOfTable checks the book, reads the
 * table and returns either a page path or a problem text. ShowHelpPage shows that problem or hands
 * the path to xdg-open. The application's contents and context commands and the control helpers
 * lead to that pair.
 */
#include "platform/ui/Help.h"

#include <algorithm>
#include <cctype>

#include "platform/rtl/Files.h"
#include "platform/rtl/IniFiles.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ShellApi.h"

namespace ui {
namespace {

constexpr char PagesSection[] = "Seiten";
constexpr char ContentsKey[] = "Inhalt";
constexpr char ContextsSection[] = "Kontexte";

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// A page with an empty path is how every caller tells a failure from a page found.
THelpPage Problem(std::string text) { return {{}, std::move(text)}; }

// The table names pages of its own folder only: a plain ".html" file name,
// never a path that could lead out of the book.
bool IsPageName(const std::string& name)
{
    // The name must be longer than ".html", must not start with a dot, and may hold only letters,
    // digits, '-', '_' and '.'. So "intro.html" passes, while ".html", "../x.html" and
    // "sub/x.html" fail.
    const std::string ending = ".html";
    if (name.size() <= ending.size() || name.front() == '.' ||
        name.compare(name.size() - ending.size(), ending.size(), ending) != 0)
        return false;
    return std::all_of(name.begin(), name.end(),
                       [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '_' || c == '.'; });
}

// The problem of a book that cannot be read at all; empty when it can.
std::string BookProblem(const std::string& HelpFile)
{
    if (HelpFile.empty())
        return "Für dieses Programm gibt es keine Hilfe.";
    if (!DirectoryExists(HelpFolder(HelpFile)))
        return "Die Hilfe ist nicht installiert: Der Ordner " + Quoted(HelpFolder(HelpFile)) + " fehlt.";
    if (!FileExists(HelpTable(HelpFile)))
        return "Die Hilfe ist unvollständig: Die Datei " + Quoted(HelpTable(HelpFile)) + " fehlt.";
    return {};
}

THelpPage PageOfTable(const std::string& HelpFile, const std::string& section, const std::string& key)
{
    if (std::string problem = BookProblem(HelpFile); !problem.empty())
        return Problem(problem);
    TIniFile table(HelpTable(HelpFile));
    const std::string name = table.ReadString(section, key, "");
    // A missing entry yields a page with neither path nor problem, so each caller words its own
    // "not found" text.
    if (name.empty())
        return {};
    if (!IsPageName(name))
        return Problem("Die Hilfe ist beschädigt: " + Quoted(name) + " in " + Quoted(HelpTable(HelpFile)) +
                       " ist kein Name einer Hilfeseite.");
    // HelpFolder already ends in "help/", so the checked name is appended directly.
    const std::string path = HelpFolder(HelpFile) + name;
    if (!FileExists(path))
        return Problem("Die Hilfeseite " + Quoted(path) + " fehlt.");
    return {path, {}};
}

} // namespace

// For example, with ExtractFilePath giving "/opt/app/" for "/opt/app/Vistelo.hlp", the folder is
// "/opt/app/help/" and the table is "/opt/app/help/Vistelo.hlp".
std::string HelpFolder(const std::string& HelpFile) { return ExtractFilePath(HelpFile) + "help/"; }

std::string HelpTable(const std::string& HelpFile) { return HelpFolder(HelpFile) + ExtractFileName(HelpFile); }

THelpPage FindHelpContents(const std::string& HelpFile)
{
    THelpPage page = PageOfTable(HelpFile, PagesSection, ContentsKey);
    if (page.Path.empty() && page.Problem.empty())
        page.Problem = "Die Hilfe hat keine Inhaltsseite: " + Quoted(HelpTable(HelpFile)) + " nennt keine.";
    return page;
}

THelpPage FindHelpContext(const std::string& HelpFile, int Context)
{
    THelpPage page = PageOfTable(HelpFile, ContextsSection, std::to_string(Context));
    if (page.Path.empty() && page.Problem.empty())
        page.Problem = "Zu diesem Thema (Hilfenummer " + std::to_string(Context) + ") gibt es keine Hilfeseite.";
    return page;
}

namespace {

// Why the desktop's opener could not show a page, by its exit status.
std::string OpenerFailure(int Status)
{
    // Statuses 2 to 4 get their own text. A negative status is reported as the opener having been
    // stopped, and any other is reported with its number.
    switch (Status) {
    case 2: return "Die Datei ist nicht mehr da.";
    case 3: return "Auf diesem Desktop fehlt ein Programm, das \"xdg-open\" dafür braucht.";
    case 4:
        return "Kein Webbrowser hat sie geöffnet: Entweder ist für Webseiten keiner eingerichtet, oder er ließ sich "
               "nicht starten.";
    default:
        return Status < 0
            ? std::string("Das Programm \"xdg-open\", das sie dem Webbrowser übergibt, wurde abgebrochen.")
            : "Das Programm \"xdg-open\", das sie dem Webbrowser übergibt, meldet den Fehler " +
                std::to_string(Status) + ".";
    }
}

void TellPageNotShown(const std::string& Path, const std::string& Cause)
{
    MessageDlg("Die Hilfeseite " + Quoted(Path) + " konnte nicht geöffnet werden: " + Cause +
                   "\n\nSie können die Seite auch selbst in einem Webbrowser öffnen.",
               mtError, {mbOK}, 0);
}

} // namespace

bool ShowHelpPage(const THelpPage& Page)
{
    if (Page.Path.empty()) {
        MessageDlg(Page.Problem, mtError, {mbOK}, 0);
        return false;
    }
    // The opener hands the page on and ends; it fails when no browser can
    // take it, which would otherwise go unnoticed.
    TLaunch launch{{"xdg-open", Page.Path}, {}};
    // The callback keeps its own copy of the path, so it does not depend on Page when it runs.
    launch.OnFailed = [path = Page.Path](int Status) { TellPageNotShown(path, OpenerFailure(Status)); };
    // True only means the opener started; its later failure is reported through OnFailed, not by
    // this result.
    if (Launch(launch))
        return true;
    TellPageNotShown(Page.Path,
                     "Das Programm \"xdg-open\", das sie dem Webbrowser übergibt, lässt sich nicht starten.");
    return false;
}

int HelpContextOf(const TControl* Control)
{
    // Walks from the control up through its parents, and the first nonzero HelpContext wins. A
    // null control or a chain without one gives 0.
    for (const TControl* c = Control; c; c = c->Parent())
        if (c->HelpContext != 0)
            return c->HelpContext;
    return 0;
}

bool ShowHelpContext(int Context)
{
    if (!Application)
        return false;
    // Context 0 means no topic, so the contents page is shown instead.
    return Context != 0 ? Application->HelpContext(Context) : Application->HelpCommand(HELP_FINDER, 0);
}

bool ShowHelpForControl(const TControl* Control)
{
    // When a help file is set, this returns true even if the page could not be shown, because
    // ShowHelpPage has already told the user why. False means only that the program has no help.
    if (!Application || Application->HelpFile.empty())
        return false;
    ShowHelpContext(HelpContextOf(Control));
    return true;
}

} // namespace ui

bool TApplication::HelpContext(int Context) { return HelpCommand(HELP_CONTEXT, Context); }

// HELP_QUIT succeeds without doing anything, and any other unknown command returns false.
bool TApplication::HelpCommand(UINT Command, intptr_t Data)
{
    switch (Command) {
    case HELP_FINDER: return ui::ShowHelpPage(ui::FindHelpContents(HelpFile));
    case HELP_CONTEXT: return ui::ShowHelpPage(ui::FindHelpContext(HelpFile, static_cast<int>(Data)));
    case HELP_QUIT: return true;
    default: return false;
    }
}
