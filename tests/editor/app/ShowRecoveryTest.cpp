// The copy of unsaved work kept at a session's end: it holds the whole show
// and the show it belongs to, each editor's copy is its own, a start offers
// only copies no running editor holds, the newest first, and a file that is
// no copy of ours is refused without harm.

#include "editor/app/ShowRecovery.h"

#include "catalog/PicInfoUnit.h"
#include "core/Blendings.h"
#include "tests/editor/EditorScratch.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A show whose settings and pictures are all away from their defaults.
void MakeShow(TConfigVistelo& Show)
{
    Show.Pause = 7654;
    Show.EndAction = deExitImmediately;
    Show.InfoTitle = "Urlaub";
    Show.MusicFileNames = "/musik/a.mp3\r\n";
    TPicInfoObject first;
    first.FileName = "/bilder/1.jpg";
    Show.AddDia(first);
    TPicInfoObject second;
    second.FileName = "bilder/2.jpg";
    second.ShowImage = false;
    second.Comments = "Am Strand, „abends“";
    second.Keywords = "Meer";
    second.Pause = 4321;
    second.Placement = spBottomRight;
    Show.AddDia(second);
}

std::vector<std::string> Paths(const std::vector<ShowRecovery::TWaitingCopy>& Copies)
{
    std::vector<std::string> paths;
    for (const ShowRecovery::TWaitingCopy& copy : Copies)
        paths.push_back(copy.Path());
    return paths;
}

std::string Bytes(const std::string& File)
{
    std::ifstream in(File, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteBytes(const std::string& File, const std::string& Bytes)
{
    std::ofstream(File, std::ios::binary | std::ios::trunc) << Bytes;
}

} // namespace

TEST(ShowRecoveryTest, ACopyHoldsTheWholeShowAndTheShowItBelongsTo)
{
    const EditorScratch scratch;
    for (const ShowRecovery::TOrigin& origin :
         {ShowRecovery::TOrigin{"/home/anna/Shows/Ferien 2024.vsf", false},
          ShowRecovery::TOrigin{"Unbenannt.vsf", true}, ShowRecovery::TOrigin{"/home/anna/\xff\xfe.vsf", false}}) {
        SCOPED_TRACE(origin.ShowFileName);
        TConfigVistelo show;
        MakeShow(show);
        ShowRecovery::TRecoveryFile copy;
        copy.Write(show, origin);
        EXPECT_EQ(fs::path(copy.Path()).parent_path().string() + "/", scratch.DataHome() + "vistelo/recovery/");

        TConfigVistelo read;
        ShowRecovery::TOrigin readOrigin;
        ASSERT_TRUE(ShowRecovery::ReadCopy(copy.Path(), read, readOrigin));
        EXPECT_EQ(readOrigin.ShowFileName, origin.ShowFileName);
        EXPECT_EQ(readOrigin.Untitled, origin.Untitled);
        ASSERT_EQ(read.Count, 2);
        EXPECT_EQ(read.Pause, 7654);
        EXPECT_EQ(read.EndAction, deExitImmediately);
        EXPECT_EQ(read.InfoTitle, "Urlaub");
        EXPECT_EQ(read.MusicFileNames, "/musik/a.mp3\r\n");
        const TPicInfoObject& second = *read.GetPicInfo(1);
        EXPECT_EQ(second.FileName, "bilder/2.jpg");
        EXPECT_FALSE(second.ShowImage);
        EXPECT_EQ(second.Comments, "Am Strand, „abends“");
        EXPECT_EQ(second.Keywords, "Meer");
        EXPECT_EQ(second.Pause, 4321);
        EXPECT_EQ(second.Placement, spBottomRight);
        // The rest of the file is a show as any: the show reader reads it.
        TVistelo plain;
        EXPECT_EQ(plain.LoadFromFile(copy.Path(), false, false), dlrOK);
        EXPECT_EQ(plain.Count, 2);
        copy.Discard();
    }
}

TEST(ShowRecoveryTest, EachEditorWritesItsOwnCopyAndDiscardsOnlyThat)
{
    const EditorScratch scratch;
    TConfigVistelo show;
    MakeShow(show);
    ShowRecovery::TRecoveryFile first;
    ShowRecovery::TRecoveryFile second;
    first.Write(show, {"/a/Eins.vsf", false});
    second.Write(show, {"/a/Eins.vsf", false});
    ASSERT_NE(first.Path(), second.Path());
    // A second write replaces the editor's copy, no other.
    const std::string firstPath = first.Path();
    first.Write(show, {"/a/Eins.vsf", false});
    EXPECT_EQ(first.Path(), firstPath);
    first.Discard();
    EXPECT_FALSE(fs::exists(firstPath));
    EXPECT_TRUE(fs::exists(second.Path()));
    EXPECT_EQ(std::distance(fs::directory_iterator(ShowRecovery::Folder()), fs::directory_iterator()), 1)
        << "a save leaves no staged file behind";
    second.Discard();
}

TEST(ShowRecoveryTest, AStartOffersOnlyTheCopiesNoRunningEditorHoldsNewestFirst)
{
    const EditorScratch scratch;
    TConfigVistelo show;
    MakeShow(show);
    std::string older;
    std::string newer;
    {
        ShowRecovery::TRecoveryFile a;
        ShowRecovery::TRecoveryFile b;
        a.Write(show, {"/a/Alt.vsf", false});
        b.Write(show, {"/a/Neu.vsf", false});
        older = a.Path();
        newer = b.Path();
        const auto past = fs::last_write_time(older) - std::chrono::seconds(60);
        fs::last_write_time(older, past);
        // Their editors still run: nobody else may take them.
        EXPECT_TRUE(ShowRecovery::ClaimWaitingCopies().empty());
    }
    // The editors ended (their locks went with them): both are offered,
    // the newest first, and while offered here they are offered nowhere else.
    std::vector<ShowRecovery::TWaitingCopy> claimed = ShowRecovery::ClaimWaitingCopies();
    EXPECT_EQ(Paths(claimed), (std::vector<std::string>{newer, older}));
    EXPECT_TRUE(ShowRecovery::ClaimWaitingCopies().empty());
    claimed.front().Remove();
    EXPECT_FALSE(fs::exists(newer));
    claimed.clear();
    EXPECT_EQ(Paths(ShowRecovery::ClaimWaitingCopies()), std::vector<std::string>{older});
}

TEST(ShowRecoveryTest, AFileThatIsNoCopyOfOursIsRefusedAndLeftAlone)
{
    const EditorScratch scratch;
    TConfigVistelo show;
    MakeShow(show);
    std::string good;
    {
        ShowRecovery::TRecoveryFile copy;
        copy.Write(show, {"/a/Gut.vsf", false});
        good = copy.Path();
    }
    const std::string bytes = Bytes(good);
    const std::string folder = ShowRecovery::Folder();
    // The origin's length field sits right after its chunk header, at the end
    // of the file: 12 bytes of header, 4 of length, the name, 1 byte flag.
    const std::size_t originLength = bytes.size() - 1 - std::string("/a/Gut.vsf").size() - 4;
    const std::string plainShow = folder + "plain.vsf";
    ASSERT_TRUE(show.SaveToFile(plainShow));
    std::string withNul = bytes;
    withNul[originLength + 4 + 2] = '\0';
    std::string hugeName = bytes;
    hugeName[originLength + 3] = 0x7f;
    std::string noName = bytes;
    noName.replace(originLength, 4, std::string(4, '\0'));

    const auto written = [&](const std::string& Name, const std::string& Bytes) {
        WriteBytes(folder + Name, Bytes);
        return folder + Name;
    };
    const struct {
        const char* What;
        std::string Path;
    } rows[] = {
        {"cut short", written("kurz.vsf", bytes.substr(0, bytes.size() / 2))},
        {"a show without an origin", plainShow},
        {"no container at all", written("text.vsf", "Vistelo\n")},
        {"an empty file", written("leer.vsf", "")},
        {"a name with a zero byte", written("nul.vsf", withNul)},
        {"a name longer than any path", written("lang.vsf", hugeName)},
        {"an empty name", written("ohne.vsf", noName)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.What);
        TConfigVistelo read;
        ShowRecovery::TOrigin origin;
        EXPECT_FALSE(ShowRecovery::ReadCopy(row.Path, read, origin));
        EXPECT_TRUE(origin.ShowFileName.empty());
    }
    // What a start claims: only the user's own files, no links, no staged
    // saves; the damaged ones are claimed but refused when read.
    fs::create_symlink(good, folder + "link.vsf");
    WriteBytes(folder + "x.vsf.tmp99999-1", bytes);
    fs::create_directory(folder + "ordner.vsf");
    std::string foreign;
    if (::geteuid() == 0) {
        foreign = folder + "fremd.vsf";
        WriteBytes(foreign, bytes);
        ASSERT_EQ(::chown(foreign.c_str(), 4242, 4242), 0);
    }
    for (const ShowRecovery::TWaitingCopy& copy : ShowRecovery::ClaimWaitingCopies()) {
        SCOPED_TRACE(copy.Path());
        EXPECT_NE(copy.Path(), folder + "link.vsf");
        EXPECT_NE(copy.Path(), folder + "ordner.vsf");
        EXPECT_EQ(copy.Path().find(".tmp"), std::string::npos);
        if (!foreign.empty()) {
            EXPECT_NE(copy.Path(), foreign);
        }
        TConfigVistelo read;
        ShowRecovery::TOrigin origin;
        EXPECT_EQ(copy.Read(read, origin), copy.Path() == good);
    }
}
