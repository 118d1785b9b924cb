// Reading show files: fixtures written byte by byte in the editor's layout
// (ShowFileBytes.h), the version rules of the settings chunk, the old
// "KWTB" format, and damaged files of every kind.

#include "core/VisteloNPics.h"

#include "ShowFileBytes.h"
#include "core/Blendings.h"
#include "core/Setup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <numeric>

using namespace ShowFileBytes;
using ContainerBytes::ScratchFolder;

namespace {

// Fixture that writes show bytes into a scratch folder and loads them into one TVistelo. Loading
// writes the allowed random transitions into the global Blendings::RandomBlendings, so the fixture
// saves that global before each test and puts it back afterwards; without this, one test's
// transition set would leak into the next.
class VisteloLoadTest : public ScratchFolder {
protected:
    void SetUp() override
    {
        ScratchFolder::SetUp();
        // Saved after the scratch folder exists and before any test body can change the global.
        savedBlendings = Blendings::RandomBlendings;
    }
    void TearDown() override
    {
        // The global is restored first and the scratch folder is torn down after it, which
        // reverses the order of SetUp.
        Blendings::RandomBlendings = savedBlendings;
        ScratchFolder::TearDown();
    }

    // Each call overwrites the same "show.vsf", so a test may load several files in a row into the
    // same show. onlyInfo and noThumbnails go straight to LoadFromFile, and the loader's result is
    // returned unchanged.
    TVisteloLoadResult Load(const Bytes& file, bool onlyInfo = false, bool noThumbnails = false)
    {
        return show.LoadFromFile(Write("show.vsf", file), onlyInfo, noThumbnails);
    }

    // Every setting at its default, as a fresh show has them.
    void ExpectDefaultSettings() const
    {
        // A default-constructed show is the reference, so these checks follow the constructor's
        // defaults instead of repeating their values.
        const TVistelo fresh;
        EXPECT_EQ(show.Pause, fresh.Pause);
        EXPECT_EQ(show.RandomOrder, fresh.RandomOrder);
        EXPECT_EQ(show.ShowNoDescription, fresh.ShowNoDescription);
        EXPECT_EQ(show.PlayMusic, fresh.PlayMusic);
        EXPECT_EQ(show.MusicFileNames, fresh.MusicFileNames);
        EXPECT_EQ(show.UseBlendings, fresh.UseBlendings);
        EXPECT_EQ(show.AutoStartMusic, fresh.AutoStartMusic);
        EXPECT_EQ(show.LogoFilename, fresh.LogoFilename);
        EXPECT_EQ(show.Logo, fresh.Logo);
        EXPECT_EQ(show.EndAction, fresh.EndAction);
        EXPECT_EQ(show.LogoPause, fresh.LogoPause);
        EXPECT_EQ(show.ReferenceWidth, fresh.ReferenceWidth);
        EXPECT_EQ(show.ShowPleaseWait, fresh.ShowPleaseWait);
        EXPECT_EQ(show.InfoTitle, fresh.InfoTitle);
        EXPECT_EQ(show.InfoValue, fresh.InfoValue);
        EXPECT_EQ(show.AboutText, fresh.AboutText);
        // The named lists and the info picture are owned pointers, so they are checked as absent
        // rather than compared with the fresh show.
        EXPECT_FALSE(show.StringLists);
        EXPECT_FALSE(show.InfoPicture);
    }

    // Turns the fixture's byte-per-transition array into the bool form the global holds. Any
    // nonzero byte counts as set; for example {0, 2, 1} gives {false, true, true}.
    static std::array<bool, 32> FlagsOf(const std::array<std::uint8_t, 32>& bytes)
    {
        std::array<bool, 32> flags{};
        for (size_t i = 0; i < flags.size(); ++i)
            flags[i] = bytes[i] != 0;
        return flags;
    }

    // The state the loader leaves when the file carries no transition set: the version 511 case
    // clears the global first and still expects every flag set.
    static std::array<bool, 32> AllSet()
    {
        std::array<bool, 32> all{};
        all.fill(true);
        return all;
    }

    // Shared by all loads in a test; the damaged-file cases rely on each load resetting it.
    TVistelo show;
    std::array<bool, 32> savedBlendings{};
};

// A null picture gives an empty vector, so a missing thumbnail fails the byte comparison instead
// of dereferencing null; the const is cast away to call Data().
std::vector<std::uint8_t> JpegBytes(const TJPEGImage* jpeg)
{
    return jpeg ? const_cast<TJPEGImage*>(jpeg)->Data() : std::vector<std::uint8_t>();
}

TEST_F(VisteloLoadTest, AFullShowReadsEveryField)
{
    // ASSERT stops the test here, so the field checks never run against a half-read show.
    ASSERT_EQ(Load(FullShowFile()), dlrOK);
    // The same Settings the fixture wrote into FullShowFile, so the expected values come from one
    // source.
    const Settings s;

    EXPECT_EQ(show.AboutText, "\u00A9 2001 Ostrelind");
    EXPECT_EQ(show.Pause, s.Pause);
    EXPECT_FALSE(show.ShowFilenameInNavigationBar);
    EXPECT_TRUE(show.ShowNoDescription);
    EXPECT_FALSE(show.StartFullScreen);
    EXPECT_FALSE(show.ShowNavigationBar);
    EXPECT_TRUE(show.ShowCommentsBox);
    EXPECT_TRUE(show.PlayMusic);
    EXPECT_EQ(show.MusicFileNames, s.MusicFileNames);
    EXPECT_FALSE(show.AutoRewind);
    EXPECT_FALSE(show.UseBlendings);
    // The transition set ends up in the global, not in the show.
    EXPECT_EQ(Blendings::RandomBlendings, FlagsOf(s.RandomBlendings));
    EXPECT_FALSE(show.AutoStartMusic);
    EXPECT_FALSE(show.AutoStartSound);
    EXPECT_FALSE(show.DontBreakMusic);
    EXPECT_EQ(show.LogoFilename, "logo.bmp");
    EXPECT_EQ(show.Logo, lUserLogo);
    EXPECT_FALSE(show.StartImmediately);
    EXPECT_EQ(show.EndAction, deRepeatVistelo);
    EXPECT_TRUE(show.StopSoundBeforeBlending);
    EXPECT_EQ(show.LogoPause, 7000);
    EXPECT_TRUE(show.ManualExitToo);
    EXPECT_FALSE(show.ScaleFontToScreen);
    EXPECT_EQ(show.ReferenceWidth, 800);
    EXPECT_EQ(show.ReferenceHeight, 600);
    EXPECT_FALSE(show.ShowPleaseWait);
    // The editor's thumbnail size in the file does not touch the reader's.
    EXPECT_EQ(Setup::CatalogThumbWidth, 80);

    EXPECT_EQ(show.InfoTitle, "Ferien");
    EXPECT_EQ(show.InfoText, "Sommer am Meer");
    EXPECT_EQ(show.InfoValue, 2);
    // The info picture's bytes come back exactly as written.
    EXPECT_EQ(JpegBytes(show.InfoPicture.get()), FakeJpeg(1, 40));

    ASSERT_EQ(show.Count, 2);
    EXPECT_EQ(show.Order, (std::vector<std::int32_t>{0, 1}));
    const TPicInfoObject& first = *show.GetPicInfo(0);
    EXPECT_EQ(first.FileName, "Bilder\\b.jpg");
    EXPECT_EQ(first.Comments, "Gr\u00FC\u00DFe");
    EXPECT_FALSE(first.ShowImage);
    EXPECT_FALSE(first.Stretch);
    EXPECT_FALSE(first.Proportions);
    EXPECT_FALSE(first.Center);
    EXPECT_FALSE(first.ShowComments);
    EXPECT_EQ(first.BackgroundColor, 0x123456);
    EXPECT_EQ(first.CommentAlignment, caRight);
    EXPECT_EQ(first.CommentPlacement, cpUser);
    // User placement fractions are read as stored, with no rounding.
    EXPECT_EQ(first.CommentUserPlacement, (TPlacementRectExt{0.25, 0.5, 0.75, 1.0}));
    EXPECT_EQ(first.CommentEffects, ce3DBorder);
    EXPECT_EQ(first.EffectColor1, 0x0000FF);
    // A colour with its high bit set is kept exactly and not masked.
    EXPECT_EQ(first.EffectColor2, static_cast<TColor>(0x80000005));
    ASSERT_TRUE(first.CommentFont);
    EXPECT_EQ(first.CommentFont->Name(), "Arial");
    EXPECT_EQ(first.CommentFont->Size(), 14);
    EXPECT_EQ(first.CommentFont->Color(), 0xFFFFFF);
    EXPECT_EQ(first.CommentFont->Style(), (TFontStyles{fsBold, fsItalic}));
    EXPECT_EQ(first.CommentFontHeight, 20);
    EXPECT_EQ(first.Pause, 1500);
    EXPECT_EQ(first.Blending, 17);
    EXPECT_EQ(first.Keywords, "Urlaub Meer");
    EXPECT_EQ(first.Sound, "ton.wav");
    EXPECT_EQ(first.SynchronizeWithSound, ssSyncExact);
    EXPECT_TRUE(first.RepeatSound);
    EXPECT_TRUE(first.DontStopSound);
    EXPECT_EQ(first.Placement, spUser);
    // -2.0 comes back unchanged: ordinary numbers outside 0..1 are not clamped.
    EXPECT_EQ(first.PicPlacement, (TPlacementRectExt{0.0, 0.25, -2.0, 0.5}));
    EXPECT_EQ(first.SizePercent, pWindow);
    // The first entry has no thumbnail chunk, so its thumbnail stays null and its DateSum keeps
    // the default of -1.
    EXPECT_EQ(first.Thumbnail.GetThumbnail(), nullptr);
    EXPECT_EQ(first.DateSum, -1);

    const TPicInfoObject& second = *show.GetPicInfo(1);
    EXPECT_EQ(second.FileName, "C:\\Fotos\\a.JPG");
    EXPECT_TRUE(second.ShowImage);
    EXPECT_FALSE(second.CommentFont); // stored as -1: no font
    EXPECT_EQ(second.DateSum, 4711);
    // The thumbnail chunk for index 1 sets both the JPEG and the stamp 4711.
    EXPECT_EQ(JpegBytes(second.Thumbnail.GetThumbnail()), FakeJpeg(2, 30));
    // One thumbnail read is enough to set the show's flag.
    EXPECT_TRUE(show.HasThumbnails);

    ASSERT_TRUE(show.StringLists);
    ASSERT_EQ(show.StringLists->Count(), 2);
    EXPECT_EQ(show.StringLists->Strings(0), "Farben");
    // NamedStringList returns the line list attached to the name at that index.
    const TStringList* colours = VisteloNPics::NamedStringList(*show.StringLists, 0);
    ASSERT_NE(colours, nullptr);
    // Lines are joined with CRLF, and a line break also follows the last line.
    EXPECT_EQ(colours->Text(), "rot\r\ngr\u00FCn\r\n");
    EXPECT_EQ(show.StringLists->Strings(1), "Leer");
    ASSERT_NE(VisteloNPics::NamedStringList(*show.StringLists, 1), nullptr);
    // A named list with no lines still exists as an object, with Count 0.
    EXPECT_EQ(VisteloNPics::NamedStringList(*show.StringLists, 1)->Count(), 0);
}

// Each case loads one settings chunk written for its version and checks whether the fields added
// in later versions were read or left at their defaults.
TEST_F(VisteloLoadTest, TheSettingsChunkFollowsTheFileVersion)
{
    // The settings chunk is the last in each file and ends exactly where its
    // version says, so a reader that takes one byte too many runs out of file.
    struct Case {
        std::int32_t version;
        ConfigTail tail;
        bool laterFieldsRead;
    } cases[] = {
        {511, ConfigTail::None, false},
        {512, ConfigTail::None, true},
        {513, ConfigTail::OneByteOnly, true},
        {513, ConfigTail::Editor, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        // Cleared first, so that a reader of the 511 chunk must actively set every flag for AllSet
        // to match.
        Blendings::RandomBlendings.fill(false);
        // The 32 is the announced size of the transition set, and the tail decides what follows
        // the last field.
        ASSERT_EQ(Load(ShowFile(c.version, {{256, ConfigPayload(Settings(), c.version, 32, c.tail)}})), dlrOK);
        // The early fields are read at every version.
        EXPECT_EQ(show.Pause, 3000);
        EXPECT_FALSE(show.UseBlendings);
        if (c.laterFieldsRead) {
            EXPECT_EQ(Blendings::RandomBlendings, FlagsOf(Settings().RandomBlendings));
            EXPECT_EQ(show.LogoPause, 7000);
            EXPECT_FALSE(show.ShowPleaseWait);
        } else {
            EXPECT_EQ(Blendings::RandomBlendings, AllSet());
            EXPECT_EQ(show.LogoPause, 5000);
            EXPECT_TRUE(show.ShowPleaseWait);
            EXPECT_EQ(show.Logo, lStdLogo);
        }
    }
    // Version 513 promises the reserved byte: a chunk without it is short.
    EXPECT_EQ(Load(ShowFile(513, {{256, ConfigPayload(Settings(), 513, 32, ConfigTail::None)}})), dlrNoVSF);
}

// The transition set carries its own count, and the reader must follow that count instead of
// assuming 32.
TEST_F(VisteloLoadTest, TheRandomTransitionSetMayAnnounceAnySize)
{
    Blendings::RandomBlendings.fill(false);
    ASSERT_EQ(Load(ShowFile(513, {{256, ConfigPayload(Settings(), 513, 40)}})), dlrOK);
    EXPECT_EQ(Blendings::RandomBlendings, FlagsOf(Settings().RandomBlendings));
    EXPECT_EQ(show.LogoFilename, "logo.bmp"); // the 8 extra bytes were skipped
    // Fields after the skipped bytes are still read at the right offsets.
    EXPECT_EQ(show.ReferenceHeight, 600);

    // Fewer than 32: those are read, the rest stay allowed.
    Blendings::RandomBlendings.fill(false);
    // An announced count of 20 reads 20 flags, and the flags from 20 to 31 keep the "allowed"
    // state.
    ASSERT_EQ(Load(ShowFile(513, {{256, ConfigPayload(Settings(), 513, 20)}})), dlrOK);
    // Trace: index 3 comes from the file and is set (3 % 3 == 0), index 4 comes from the file and
    // is clear, and index 25 is past the 20 read bytes and stays set.
    for (size_t i = 0; i < 32; ++i)
        EXPECT_EQ(Blendings::RandomBlendings[i], i >= 20 || i % 3 == 0) << i;
    EXPECT_EQ(show.LogoFilename, "logo.bmp");

    // A 511 payload followed by a size word of -1, declared as version 513, so the reader meets -1
    // where the transition count belongs.
    Bytes negative = ConfigPayload(Settings(), 511);
    negative.I32(-1);
    // A negative count is damage, not an empty set.
    EXPECT_EQ(Load(ShowFile(513, {{256, negative}})), dlrNoVSF);
}

TEST_F(VisteloLoadTest, UnknownChunksAndTrailingBytesAreSteppedOver)
{
    // Extra bytes after the known fields of the settings chunk are skipped because the chunk
    // length, not the field list, decides where the next chunk starts.
    Bytes settings = ConfigPayload(Settings(), 513);
    settings.Raw("more than the reader knows");
    // Chunk ids 999, 1, -7 and 4096 are unknown, and the reader steps over them whether they come
    // before, between or after the known ones.
    Bytes file = ShowFile(513,
                          {{999, Bytes().Raw("before")},
                           {256, settings},
                           {1, Bytes().Str("a").Str("b").Str("c")},
                           {257, PictureListPayload({Entry()})},
                           {-7, Bytes()},
                           {275, Bytes().Str("about")},
                           {4096, Bytes().Raw("after")}});
    // Bytes beyond the header's chunk count are never looked at.
    file.Raw("bytes after the last counted chunk");
    ASSERT_EQ(Load(file), dlrOK);
    // All three known chunks around the unknown ones were still read.
    EXPECT_EQ(show.LogoPause, 7000);
    EXPECT_EQ(show.Count, 1);
    EXPECT_EQ(show.AboutText, "about");
}

TEST_F(VisteloLoadTest, OnlyInfoReadsTheInfoChunkAlone)
{
    // Set to a non-default value, so the check below shows that an info-only load still resets the
    // settings.
    show.Pause = 1; // overwritten by the defaults
    Blendings::RandomBlendings.fill(false);
    ASSERT_EQ(Load(FullShowFile(), true), dlrOK);
    // No picture list is read, so the show has no entries.
    EXPECT_EQ(show.Count, 0);
    EXPECT_EQ(show.InfoTitle, "Ferien");
    EXPECT_EQ(show.InfoText, "Sommer am Meer");
    EXPECT_EQ(show.InfoValue, 2);
    EXPECT_EQ(JpegBytes(show.InfoPicture.get()), FakeJpeg(1, 40));
    EXPECT_EQ(show.Pause, Setup::stdPause);
    EXPECT_EQ(show.AboutText, "");
    EXPECT_FALSE(show.StringLists);
    // The settings chunk is skipped entirely, so the cleared global stays cleared.
    EXPECT_EQ(Blendings::RandomBlendings, (std::array<bool, 32>{})); // untouched
}

TEST_F(VisteloLoadTest, ThumbnailsCanBeSkipped)
{
    ASSERT_EQ(Load(FullShowFile(), false, true), dlrOK);
    // Skipping thumbnails also leaves the show's thumbnail flag clear.
    EXPECT_FALSE(show.HasThumbnails);
    ASSERT_EQ(show.Count, 2);
    EXPECT_EQ(show.GetPicInfo(1)->Thumbnail.GetThumbnail(), nullptr);
    // The stamp is skipped together with the picture, so DateSum keeps its default.
    EXPECT_EQ(show.GetPicInfo(1)->DateSum, -1);
}

TEST_F(VisteloLoadTest, ARandomOrderShowGetsAShuffledOrderOfItsEntries)
{
    Settings s;
    s.RandomOrder = true;
    // Twelve default entries, enough that a shuffle is visible.
    std::vector<Entry> entries(12);
    ASSERT_EQ(Load(ShowFile(513, {{256, ConfigPayload(s, 513)}, {257, PictureListPayload(entries)}})), dlrOK);
    EXPECT_TRUE(show.RandomOrder);
    // Only a permutation of 0..11 is required: a shuffle may legitimately come out as the
    // identity, so the order is not compared with it.
    std::vector<std::int32_t> sorted = show.Order;
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::int32_t> identity(12);
    std::iota(identity.begin(), identity.end(), 0);
    EXPECT_EQ(sorted, identity);
}

TEST_F(VisteloLoadTest, OtherContainersAreNoShowAndNotTriedAsOldShows)
{
    show.Pause = 1234;
    // A container of another kind, given by the last argument, whose payload is not a show.
    const Bytes list = ShowFile(256, {{256, Bytes().Str("T").I32(75).I32(50).U8(8).U8(0)}}, 1282);
    EXPECT_EQ(Load(list), dlrNoVSF);
    // Unlike a damaged show, a foreign container neither resets the settings nor falls back to the
    // old reader.
    EXPECT_EQ(show.Pause, 1234); // no fallback: the settings were not reset
    EXPECT_EQ(show.Count, 0);
}

// Every enumeration byte here lies past its enumeration's range; the loader must keep each default
// and carry on reading the fields around it.
TEST_F(VisteloLoadTest, OutOfRangeEnumerationBytesKeepTheirDefaults)
{
    Settings s;
    s.Logo = 3;
    s.EndAction = 200;
    Entry e;
    e.CommentAlignment = 3;
    e.CommentPlacement = 6;
    e.CommentEffects = 4;
    e.SynchronizeWithSound = 3;
    e.Placement = 10;
    e.SizePercent = 255;
    ASSERT_EQ(
        Load(ShowFile(513, {{256, ConfigPayload(s, 513)}, {257, PictureListPayload({e})}, {258, DetailsPayload({e})}})),
        dlrOK);
    EXPECT_EQ(show.Logo, lStdLogo);
    EXPECT_EQ(show.EndAction, deAutoRepeat);
    const TPicInfoObject& entry = *show.GetPicInfo(0);
    EXPECT_EQ(entry.CommentAlignment, caLeft);
    EXPECT_EQ(entry.CommentPlacement, cpPictureBottom);
    EXPECT_EQ(entry.CommentEffects, ceBorder);
    EXPECT_EQ(entry.SynchronizeWithSound, ssSync);
    EXPECT_EQ(entry.Placement, spCenter);
    EXPECT_EQ(entry.SizePercent, pNone);
    // Pause sits among the rejected bytes, so its value shows that reading stayed aligned.
    EXPECT_EQ(entry.Pause, 1500); // the fields around them were read
}

TEST_F(VisteloLoadTest, PlacementFractionsThatAreNoNumbersTakeTheWholeAreasSides)
{
    // 80-bit NaN and infinities beside ordinary fractions: only the sides
    // that are no number fall back (0 for left and top, 1 for right and
    // bottom); the others are read as stored.
    const std::vector<std::uint8_t> nan{0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0x7F};
    // The three 10-byte values are used only as the existing comment names them.
    const std::vector<std::uint8_t> infinity{0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x7F};
    const std::vector<std::uint8_t> minusInfinity{0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0xFF};
    Entry e;
    // Trace: left is NaN and becomes 0, top is 0.5 and is kept, right is infinity and becomes 1,
    // bottom is NaN and becomes 1, giving {0, 0.5, 1, 1}.
    e.CommentUserPlacement = Rect(nan, ExtHalf, infinity, nan);
    // Trace: left is minus infinity and becomes 0, top is NaN and becomes 0, right 0.75 is kept,
    // bottom is minus infinity and becomes 1, giving {0, 0, 0.75, 1}.
    e.PicPlacement = Rect(minusInfinity, nan, ExtThreeQuarters, minusInfinity);
    ASSERT_EQ(Load(ShowFile(513, {{257, PictureListPayload({e})}, {258, DetailsPayload({e})}})), dlrOK);
    const TPicInfoObject& entry = *show.GetPicInfo(0);
    EXPECT_EQ(entry.CommentUserPlacement, (TPlacementRectExt{0.0, 0.5, 1.0, 1.0}));
    EXPECT_EQ(entry.PicPlacement, (TPlacementRectExt{0.0, 0.0, 0.75, 1.0}));
    // SizePercent follows the four fractions, so its value shows all forty bytes were consumed.
    EXPECT_EQ(entry.SizePercent, pWindow); // the field behind them was read
}

TEST_F(VisteloLoadTest, ReferencesToEntriesThatDoNotExistAreIgnored)
{
    // One picture in the list, but details are written for three.
    const std::vector<Entry> one(1);
    const std::vector<Entry> three(3);
    // Details for three entries of a list of one, thumbnails of entries 1, -1 and 0.
    ASSERT_EQ(Load(ShowFile(513,
                            {{257, PictureListPayload(one)},
                             {258, DetailsPayload(three)},
                             {272, ThumbnailPayload(1, 5, FakeJpeg(3, 20))},
                             {272, ThumbnailPayload(-1, 6, FakeJpeg(4, 20))},
                             {272, ThumbnailPayload(0, 7, FakeJpeg(5, 20))}})),
              dlrOK);
    // The details for indices 1 and 2 do not add entries.
    ASSERT_EQ(show.Count, 1);
    // 17 comes from the details record for index 0, so that record was applied.
    EXPECT_EQ(show.GetPicInfo(0)->Blending, 17);
    // Only the thumbnail for index 0 applies; those naming index 1 and -1 are dropped without
    // ending the load.
    EXPECT_EQ(show.GetPicInfo(0)->DateSum, 7);
    EXPECT_EQ(JpegBytes(show.GetPicInfo(0)->Thumbnail.GetThumbnail()), FakeJpeg(5, 20));

    // Details before any picture list touch nothing.
    ASSERT_EQ(Load(ShowFile(513, {{258, DetailsPayload(three)}})), dlrOK);
    // Details with no list before them are skipped instead of creating entries.
    EXPECT_EQ(show.Count, 0);
}

TEST_F(VisteloLoadTest, DamagedShowFilesGiveAnEmptyShowWithDefaults)
{
    // The helpers build an otherwise valid show around one damaged part.
    auto withList = [](const Bytes& listPayload) { return ShowFile(513, {{257, listPayload}}); };
    auto withDetailsFont = [](const Bytes& font) {
        Entry e;
        e.Font = font;
        return ShowFile(513, {{257, PictureListPayload({e})}, {258, DetailsPayload({e})}});
    };
    Bytes badChunkMagic = ShowFile(513, {{256, ConfigPayload(Settings(), 513)}});
    // The header takes 32 bytes, so the first chunk starts at 32, and its fourth magic byte is at
    // offset 35.
    badChunkMagic.data[32 + 3] = 'X'; // "CHNX"
    Bytes shortChunk = ShowFile(513, {{275, Bytes().Str("x")}});
    // The first chunk's length word sits 8 bytes into its 12-byte header.
    shortChunk.data[32 + 8] = 11; // a chunk length below its own header
    Bytes noFileMagic = FullShowFile();
    noFileMagic.data[0] = 'X';
    Bytes countOneTooHigh = PictureListPayload({Entry(), Entry()});
    // The first byte of the count word is set to 3 while only two entries follow.
    countOneTooHigh.data[0] = 3;
    // A thumbnail chunk of 19 bytes cannot hold its index and DateSum.
    Bytes shortThumbnail = ShowFile(513, {{257, PictureListPayload({Entry()})}, {272, Bytes().I32(0).I32(0)}});
    // The thumbnail chunk is the last one and holds 8 payload bytes, so its length word ends 8
    // bytes before the end of the file and starts 4 bytes earlier. 19 is 12 header bytes plus 7,
    // one short of index and DateSum.
    shortThumbnail.data[shortThumbnail.data.size() - 8 - 4] = 19;

    // Every kind of damage must give dlrNoVSF and an empty show with default settings, whatever
    // the show held before.
    const struct Case {
        const char* what;
        Bytes file;
    } cases[] = {
        {"chunk magic CHNX", badChunkMagic},
        {"chunk length below 12", shortChunk},
        {"header shorter than 32 bytes", Bytes().Raw("ZOSF").I32(0).I32(513).I32(1281)},
        {"wrong file magic", noFileMagic},
        {"string count 0x7FFFFFFF", ShowFile(513, {{275, Bytes().I32(0x7FFFFFFF).Raw("abc")}})},
        {"negative string count", ShowFile(513, {{275, Bytes().I32(-5)}})},
        {"picture count 0x7FFFFFFF", withList(Bytes().I32(0x7FFFFFFF).Str("a.jpg"))},
        {"picture count one too high", withList(countOneTooHigh)},
        {"font blob whose name runs past it",
         withDetailsFont(Bytes().I32(22).I32(22).I32(0xFFFFFF).I32(9).Raw("Arial").I32(14).U8(0))},
        {"font blob of negative length", withDetailsFont(Bytes().I32(-2))},
        {"info picture longer than the file", ShowFile(513, {{274, Bytes().Str("t").Str("x").I32(1).I32(1000)}})},
        {"thumbnail chunk shorter than its fields", shortThumbnail},
        {"string lists with an absurd line count", ShowFile(513, {{273, Bytes().I32(1).I32(0x40000000)}})},
        {"empty file", Bytes()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The show is dirtied before each load, so the checks below prove the reset instead of
        // merely finding the state untouched.
        show.Pause = 1;
        show.AddDia(TPicInfoObject());
        EXPECT_EQ(Load(c.file), dlrNoVSF);
        EXPECT_EQ(show.Count, 0);
        // An emptied show points at no entry.
        EXPECT_EQ(show.CurrentIndex, -1);
        ExpectDefaultSettings();
    }
}

TEST_F(VisteloLoadTest, AShowCutAtAnyByteLoadsCleanly)
{
    const std::vector<std::uint8_t> whole = FullShowFile().data;
    // Every proper prefix of a valid show, from 0 bytes up to one byte short, must count as damage
    // and leave no entries behind.
    for (size_t length = 0; length < whole.size(); ++length) {
        Bytes cut;
        cut.Raw(std::vector<std::uint8_t>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length)));
        const TVisteloLoadResult result = Load(cut);
        // Cut within the last chunk's JPEG bytes is still damage: the length
        // word promises more than the file holds.
        ASSERT_EQ(result, dlrNoVSF) << "cut at " << length;
        ASSERT_EQ(show.Count, 0);
    }
    // The uncut file still loads, so the failures above come from the cut alone.
    EXPECT_EQ(Load(FullShowFile()), dlrOK);
}

TEST_F(VisteloLoadTest, AMissingFileIsNoShow)
{
    // Both readers reject a missing file: the chunked one with dlrNoVSF, the old one with false.
    EXPECT_EQ(show.LoadFromFile(PathOf("nowhere.vsf"), false, false), dlrNoVSF);
    EXPECT_FALSE(show.LoadFromFileOld(PathOf("nowhere.vsf")));
}

TEST_F(VisteloLoadTest, AHugeChunkCountEndsWithTheFile)
{
    Bytes file = ShowFile(513, {{275, Bytes().Str("x")}});
    // Bytes 16 to 19 hold the header's chunk count; written little-endian, they give 0x7FFFFFFF.
    file.data[16] = 0xFF; // chunk count 0x7FFFFFFF
    file.data[17] = 0xFF;
    file.data[18] = 0xFF;
    file.data[19] = 0x7F;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Load(file), dlrNoVSF);
    // The loader must stop when the file ends rather than try each announced chunk; the time limit
    // catches a loop that runs the count out.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

// The old flat format.

TEST_F(VisteloLoadTest, AnOldShowLoadsItsSettingsAndRecords)
{
    // Load detects the old format by itself; no separate call is needed.
    ASSERT_EQ(Load(KwtbFile()), dlrOK);
    EXPECT_EQ(show.Pause, 3000);
    EXPECT_TRUE(show.RandomOrder);
    EXPECT_FALSE(show.ShowFilenameInNavigationBar);
    EXPECT_TRUE(show.ShowNoDescription);
    EXPECT_FALSE(show.StartFullScreen);
    EXPECT_FALSE(show.ShowNavigationBar);
    EXPECT_TRUE(show.ShowCommentsBox);
    // The old format has no logo pause, so the default remains.
    EXPECT_EQ(show.LogoPause, 5000); // not in the format: default
    ASSERT_EQ(show.Count, 2);
    ASSERT_EQ(show.Order.size(), 2u);
    const TPicInfoObject& first = *show.GetPicInfo(0);
    EXPECT_EQ(first.FileName, "eins.jpg");
    EXPECT_EQ(first.Comments, "Erstes Bild");
    EXPECT_TRUE(first.ShowImage);
    EXPECT_FALSE(first.Stretch);
    EXPECT_TRUE(first.Proportions);
    EXPECT_FALSE(first.Center);
    EXPECT_TRUE(first.ShowComments);
    EXPECT_EQ(first.BackgroundColor, 0x00FF00);
    // The old records carry no pause, so each entry keeps -1.
    EXPECT_EQ(first.Pause, -1);
    const TPicInfoObject& second = *show.GetPicInfo(1);
    EXPECT_EQ(second.FileName, "D:\\zwei.bmp");
    EXPECT_TRUE(second.Stretch);
    EXPECT_EQ(second.BackgroundColor, 0x0000FF);
}

TEST_F(VisteloLoadTest, DamagedOldShowsAreNoShows)
{
    Bytes absurd = KwtbFile();
    // Bytes 16 to 19 hold the picture count; written little-endian, they give 0x7FFFFFFF.
    absurd.data[16] = 0xFF;
    absurd.data[17] = 0xFF;
    absurd.data[18] = 0xFF;
    absurd.data[19] = 0x7F;
    Bytes negativeString = KwtbFile();
    // Bytes 20 to 23 hold the first string's length, set to -2.
    negativeString.data[20] = 0xFE;
    negativeString.data[21] = 0xFF;
    negativeString.data[22] = 0xFF;
    negativeString.data[23] = 0xFF;
    const struct Case {
        const char* what;
        Bytes file;
    } cases[] = {
        {"version 257", KwtbFile(257)},
        {"empty file", Bytes()},
        {"five bytes", Bytes().Raw("KWTB").U8(2)},
        {"absurd picture count", absurd},
        {"negative string count", negativeString},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Load(c.file), dlrNoVSF);
        EXPECT_EQ(show.Count, 0);
        ExpectDefaultSettings();
    }
    const std::vector<std::uint8_t> whole = KwtbFile().data;
    // Prefixes start at 6 bytes; the empty and five-byte files above already cover the shortest
    // cuts.
    for (size_t length = 6; length < whole.size(); ++length) {
        Bytes cut;
        cut.Raw(std::vector<std::uint8_t>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length)));
        ASSERT_EQ(Load(cut), dlrNoVSF) << "cut at " << length;
        ASSERT_EQ(show.Count, 0);
    }
}

} // namespace
