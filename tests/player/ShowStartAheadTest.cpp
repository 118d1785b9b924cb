// A show file read, and its first picture decoding, before the player's
// toolkit starts: handed over once, to the start that plays that file.

#include "ShowFixture.h"

#include "catalog/PicInfoUnit.h"
#include "core/PictureAhead.h"
#include "core/ShowStartAhead.h"

#include <fstream>

using namespace showtest;

namespace {

// Fixture adding a helper that writes a show file of several pictures into the fixture's folder.
class ShowStartAheadTest : public ShowFixture {
protected:
    // A show file of count pictures.
    std::string ShowFile(int count, bool fullScreen)
    {
        TConfigVistelo show;
        show.StartFullScreen = fullScreen;
        for (int i = 0; i < count; ++i)
            show.AddDia(*Entry(Picture("p" + std::to_string(i) + ".bmp", Colour(i))));
        // Every call writes the same name, so a second call in one test overwrites the first file.
        const std::string path = (folder_ / "vorab.vsf").string();
        EXPECT_TRUE(show.SaveToFile(path));
        return path;
    }
};

TEST_F(ShowStartAheadTest, IsHandedOverOnceAndOnlyForItsFile)
{
    const std::string file = ShowFile(3, true);
    // Prepare is keyed by the file path, so a claim for any other path finds nothing and leaves
    // the prepared start in place for the right file.
    ShowStartAhead::Prepare(file, TSize{800, 600});
    EXPECT_EQ(ShowStartAhead::Claim(file + ".other"), nullptr);
    const std::unique_ptr<TShowStartAhead> prepared = ShowStartAhead::Claim(file);
    ASSERT_NE(prepared, nullptr);
    ASSERT_NE(prepared->Show, nullptr);
    EXPECT_EQ(prepared->Show->Count, 3);
    ASSERT_NE(prepared->FirstPicture, nullptr);
    // The picture decoded ahead belongs to index 0 and to that entry's file name.
    EXPECT_TRUE(prepared->FirstPicture->IsFor(0, prepared->Show->Pictures[0]->FileName));
    // A claim takes ownership, so a second claim for the same file gets null.
    EXPECT_EQ(ShowStartAhead::Claim(file), nullptr);
}

TEST_F(ShowStartAheadTest, PreparesNothingOfAFileThatDoesNotReadAndNoPictureWithoutAScreen)
{
    const std::string broken = (folder_ / "kaputt.vsf").string();
    // Content that does not read as a show, so Prepare leaves nothing to claim.
    std::ofstream(broken) << "kein Vistelo";
    ShowStartAhead::Prepare(broken, TSize{800, 600});
    EXPECT_EQ(ShowStartAhead::Claim(broken), nullptr);

    const std::string file = ShowFile(1, true);
    // Without a screen size the show is still read, but no first picture is decoded.
    ShowStartAhead::Prepare(file, std::nullopt);
    const std::unique_ptr<TShowStartAhead> prepared = ShowStartAhead::Claim(file);
    ASSERT_NE(prepared, nullptr);
    EXPECT_NE(prepared->Show, nullptr);
    EXPECT_EQ(prepared->FirstPicture, nullptr);
}

TEST_F(ShowStartAheadTest, TheExpectedAreaIsTheScreenOrTheSizeableWindow)
{
    TVistelo& show = NewShow(1);
    show.StartFullScreen = true;
    EXPECT_EQ(ShowStartAhead::ExpectedPictureArea(show, {1920, 1080}), (TSize{1920, 1080}));
    show.StartFullScreen = false;
    // With a windowed start, a 1920x1080 screen gives an expected area of 1536x864, four fifths of
    // each side.
    EXPECT_EQ(ShowStartAhead::ExpectedPictureArea(show, {1920, 1080}), (TSize{1536, 864}));
}

} // namespace
