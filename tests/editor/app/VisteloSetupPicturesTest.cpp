// The picture and file helpers of the editor's settings unit.

#include "editor/app/VisteloSetup.h"

#include "core/Setup.h"
#include "core/SmoothBitmap.h"
#include "core/VisteloNPics.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Picture.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "ui/UiFixture.h"

#include "tests/support/FullDisk.h"
#include "tests/support/WriteRights.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

using namespace VisteloSetup;
namespace fs = std::filesystem;

namespace {

// Extensions are matched without regard to case and only after the last dot of the file name, so
// the dot in the folder "/x.y" is ignored: bmp gives 0, jpg or jpeg gives 1, tga gives 2, and
// anything else, or no extension, gives -1.
TEST(SaveFormats, TheExtensionNamesTheFormat)
{
    // "f.jpe" and "e.png" are refused, and "bmp" without a dot is a name, not an extension.
    const std::pair<const char*, int> cases[] = {
        {"a.bmp", 0},  {"a.BMP", 0},  {"/x.y/b.Jpg", 1}, {"c.jpeg", 1}, {"d.TGA", 2},
        {"e.png", -1}, {"f.jpe", -1}, {"bmp", -1},       {"", -1},
    };
    for (const auto& [name, format] : cases)
        EXPECT_EQ(SaveFormatFromExt(name), format) << name;

    // The extension is replaced, or appended when there is none ("ohne" becomes "ohne.tga"); an
    // empty name stays empty and the unknown format 3 leaves the name unchanged.
    const std::tuple<const char*, int, const char*> changes[] = {
        {"/bilder/a.JPEG", 0, "/bilder/a.bmp"},
        {"a.bmp", 1, "a.jpg"},
        {"ohne", 2, "ohne.tga"},
        {"", 1, ""},
        {"a.png", 3, "a.png"},
    };
    for (const auto& [name, format, result] : changes)
        EXPECT_EQ(ChangeExtToSaveFormat(name, format), result) << name << " " << format;
}

// A bitmap whose pixel (x, y) has blue x, green y.
std::unique_ptr<TBitmap> Numbered(int width, int height)
{
    // Blue and green are cast to a byte, so coordinates wrap at 256; SourceOf can only recover the
    // source of bitmaps smaller than that.
    auto result = std::make_unique<TBitmap>(width, height, pf24bit);
    TBitmap& bitmap = *result;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // A 24-bit row holds three bytes per pixel, so pixel x starts at byte x * 3.
            std::uint8_t* pixel = bitmap.ScanLine(y) + x * 3;
            pixel[0] = static_cast<std::uint8_t>(x);
            pixel[1] = static_cast<std::uint8_t>(y);
            pixel[2] = 200;
        }
    return result;
}

// The source pixel a target pixel came from, as (x, y).
std::pair<int, int> SourceOf(TBitmap& target, int x, int y)
{
    // Reads back blue and green, the x and y that Numbered wrote into the source.
    const std::uint8_t* pixel = target.ScanLine(y) + x * 3;
    return {pixel[0], pixel[1]};
}

// A 4x4 source drawn into a 2x2 area at (1, 2) takes source columns 0 and 2; target row 2 takes
// source row 1 and target row 3 takes source row 3.
TEST(DrawBitmapScaledTest, EachTargetPixelTakesItsNearestSourcePixel)
{
    const auto source = Numbered(4, 4);
    TBitmap target(6, 6, pf24bit);
    DrawBitmapScaled(*source, target.Canvas(), 1, 2, 2, 2);
    EXPECT_EQ(SourceOf(target, 1, 2), std::make_pair(0, 1));
    EXPECT_EQ(SourceOf(target, 2, 2), std::make_pair(2, 1));
    EXPECT_EQ(SourceOf(target, 1, 3), std::make_pair(0, 3));
    EXPECT_EQ(SourceOf(target, 2, 3), std::make_pair(2, 3));
    // Byte 2 is the red of pixel (0, 0); every drawn pixel has red 200, so 0 shows that row 0 was
    // left as it was created.
    EXPECT_EQ(target.ScanLine(0)[2], 0) << "nothing outside the target area";

    // Another pixel format is sampled as its 24-bit picture.
    TBitmap wide;
    wide.Assign(source.get());
    // The same picture as 32-bit must give the same pixels as the 24-bit draw above.
    wide.SetPixelFormat(pf32bit);
    TBitmap fromWide(6, 6, pf24bit);
    DrawBitmapScaled(wide, fromWide.Canvas(), 1, 2, 2, 2);
    for (int y = 2; y < 4; ++y)
        for (int x = 1; x < 3; ++x)
            EXPECT_EQ(SourceOf(fromWide, x, y), SourceOf(target, x, y)) << x << "," << y;

    // Enlarged: rows counted from the bottom, so all three take row 0 of two.
    const auto small = Numbered(2, 2);
    TBitmap large(4, 3, pf24bit);
    // A 2x2 source stretched to 4x3: column x takes source column x / 2, rows 0 and 1 take source
    // row 0 and row 2 takes source row 1.
    DrawBitmapScaled(*small, large.Canvas(), 0, 0, 4, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(SourceOf(large, x, y), std::make_pair(x / 2, y == 2 ? 1 : 0)) << x << "," << y;
}

// Each test gets its own folder under the temp directory, named after the test and the process id,
// so runs of different tests or processes never share files; TearDown deletes it before the UI
// fixture is torn down.
class PictureFiles : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        folder = fs::temp_directory_path() /
            ("vistelo-editor-files-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
             "-" + std::to_string(::getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override
    {
        fs::remove_all(folder);
        UiTest::TearDown();
    }
    std::string PathOf(const std::string& name) const { return (folder / name).string(); }
    // The byte at offset i is (i * 7 + i / 251) & 0xFF, so the pattern shifts every 251 bytes and
    // does not repeat every 256; a block written at the wrong offset would therefore change the
    // file.
    std::string WriteBytes(const std::string& name, size_t size) const
    {
        std::ofstream out(folder / name, std::ios::binary);
        for (size_t i = 0; i < size; ++i)
            out.put(static_cast<char>((i * 7 + i / 251) & 0xFF));
        return PathOf(name);
    }
    // Reads the whole file; a file that cannot be opened gives an empty vector.
    static std::vector<char> Bytes(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    fs::path folder;
};

// The sizes cover an empty file, one byte, exactly one copy block, one byte more than a block and
// two blocks plus five bytes.
TEST_F(PictureFiles, ACopyKeepsBytesTimeAndPermissions)
{
    TProgressBar progress(nullptr);
    for (size_t size : {size_t{0}, size_t{1}, size_t{415029}, size_t{415030}, size_t{415029 * 2 + 5}}) {
        SCOPED_TRACE(size);
        const std::string source = WriteBytes("quelle.bin", size);
        // chmod sets the mode exactly, without the umask, so 0640 can be compared as it stands.
        chmod(source.c_str(), 0640);
        // A time 50 hours in the past cannot be mistaken for the time of the copy.
        const fs::file_time_type then = fs::file_time_type::clock::now() - std::chrono::hours(50);
        fs::last_write_time(source, then);
        const std::string dest = PathOf("ziel.bin");
        // The position is set to 5 before each copy, so the check below proves the copy sets it
        // back to 0.
        progress.SetPosition(5);
        ASSERT_TRUE(CopyFileKeepDate(source, dest, &progress));
        EXPECT_EQ(Bytes(dest), Bytes(source));
        EXPECT_EQ(fs::last_write_time(dest), then);
        EXPECT_EQ(fs::status(dest).permissions(), fs::perms(0640));
        EXPECT_EQ(progress.Max(), static_cast<int>(size));
        EXPECT_EQ(progress.Position(), 0) << "reset at the end";
        fs::remove(dest);
    }
}

// The copy reports after every block of 415029 bytes, however the bytes
// travel: a file of exactly one block in one step, a byte more in two.
TEST_F(PictureFiles, TheProgressComesBlockByBlock)
{
    // Reports start with 0, follow each full block and end with the total only when a partial
    // block remains: 415030 gives 0, 415029, 415030, and 415029 * 11 + 5 = 4565324 gives eleven
    // block marks followed by the total.
    const struct {
        size_t Size;
        std::vector<std::int64_t> Reported;
    } rows[] = {
        {0, {0}},
        {415029, {0, 415029}},
        {415030, {0, 415029, 415030}},
        {415029 * 11 + 5,
         {0, 415029, 830058, 1245087, 1660116, 2075145, 2490174, 2905203, 3320232, 3735261, 4150290, 4565319, 4565324}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Size);
        const std::string source = WriteBytes("quelle.bin", row.Size);
        std::vector<std::int64_t> reported;
        // Every call must also pass the full file size as the total.
        const TCopyProgress progress = [&](std::int64_t copied, std::int64_t size) {
            EXPECT_EQ(size, static_cast<std::int64_t>(row.Size));
            reported.push_back(copied);
        };
        ASSERT_TRUE(CopyFileKeepDateReporting(source, PathOf("ziel.bin"), progress));
        EXPECT_EQ(reported, row.Reported);
        EXPECT_EQ(Bytes(PathOf("ziel.bin")), Bytes(source));
        fs::remove(PathOf("ziel.bin"));
    }
}

// The reason a copy failed, as the user reads it; "" when it was copied.
std::string WhyNotCopied(const std::string& source, const std::string& dest)
{
    // No progress bar is passed; only the error is used.
    TCopyError error;
    if (CopyFileKeepDate(source, dest, nullptr, &error))
        return "";
    return CopyErrorReason(error);
}

// Missing source, a folder as source, a missing target folder and a folder as target each give
// their own German message.
TEST_F(PictureFiles, AFailedCopySaysWhyAndLeavesTheTargetAsItWas)
{
    const std::string source = WriteBytes("quelle.bin", 200000);
    fs::create_directories(folder / "ordner");
    const struct {
        std::string Source;
        std::string Dest;
        std::string Why;
    } rows[] = {
        {PathOf("fehlt.bin"), PathOf("ziel.bin"), "Die Datei ist nicht vorhanden."},
        {PathOf("ordner"), PathOf("ziel.bin"), "Das ist ein Ordner, keine Datei."},
        {source, PathOf("kein/ordner/ziel.bin"), "Der Ordner ist nicht vorhanden."},
        {source, PathOf("ordner"), "Unter diesem Namen gibt es schon einen Ordner."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Source + " -> " + row.Dest);
        EXPECT_EQ(WhyNotCopied(row.Source, row.Dest), row.Why);
    }

    // A folder without write rights keeps the file that was there.
    fs::create_directories(folder / "nurlesen");
    // The existing 10-byte target must keep its size after the refused copy.
    const std::string kept = WriteBytes("nurlesen/ziel.bin", 10);
    {
        testenv::TNoWriteRights readOnly(PathOf("nurlesen"));
        ASSERT_TRUE(readOnly.Bound());
        EXPECT_EQ(WhyNotCopied(source, kept), "Sie haben keine Schreibrechte für diesen Ordner oder diese Datei.");
    }
    EXPECT_EQ(fs::file_size(kept), 10u);

    // A disk that fills up part-way keeps the previous file whole and holds
    // no half copy.
    fs::create_directories(folder / "voll");
    // The lambda reports through its return value: 0 only when the full-disk message, the
    // unchanged old content and a folder holding that single file all hold.
    const int full = testenv::RunOnAFullDisk(PathOf("voll"), [&] {
        Application = nullptr; // the child has no event loop to serve
        std::ofstream(PathOf("voll/ziel.bin")) << "vorher";
        const std::string why = WhyNotCopied(source, PathOf("voll/ziel.bin"));
        const bool untouched = Bytes(PathOf("voll/ziel.bin")) == std::vector<char>{'v', 'o', 'r', 'h', 'e', 'r'};
        // Exactly one entry in the folder means no temporary or partial file is left next to the
        // target.
        const bool alone = std::distance(fs::directory_iterator(PathOf("voll")), fs::directory_iterator()) == 1;
        return why == "Der Datenträger ist voll." && untouched && alone ? 0 : 1;
    });
    // NoFullDisk means no full disk could be set up here, so the test is skipped instead of
    // failing.
    if (full == testenv::NoFullDisk)
        GTEST_SKIP() << "no file system of its own can be mounted here for a full disk";
    EXPECT_EQ(full, 0) << "a full disk is named, and the file there stays as it was";
}

// The same file is reached through itself, a symlink, "sub/.." and "./"; each copy must report
// success and leave the source bytes unchanged.
TEST_F(PictureFiles, TheSameFileUnderAnotherNameIsNotCopiedOntoItself)
{
    const std::string source = WriteBytes("bild.jpg", 1000);
    const std::vector<char> before = Bytes(source);
    fs::create_symlink(source, folder / "verweis.jpg");
    // "sub" has to exist, or "sub/../bild.jpg" would not resolve to the file.
    fs::create_directories(folder / "sub");
    const std::string names[] = {source, PathOf("verweis.jpg"), PathOf("sub/../bild.jpg"), PathOf("./bild.jpg")};
    for (const std::string& dest : names) {
        EXPECT_TRUE(CopyFileKeepDate(source, dest, nullptr)) << dest;
        EXPECT_EQ(Bytes(source), before) << dest;
    }
}

TEST_F(PictureFiles, PicturesAreSavedInTheirFormatsAndLoadedForEditing)
{
    TBitmap bitmap(30, 20, pf24bit);
    bitmap.Canvas().Brush.Color = clRed;
    bitmap.Canvas().FillRect(Rect(0, 0, 30, 20));
    struct Case {
        const char* name;
        int format;
        bool targaCompressed;
    };
    // TGA is saved both compressed and uncompressed, so loading can be checked to report each
    // variant.
    const Case cases[] = {{"a.bmp", 0, false}, {"a.jpg", 1, false}, {"a.tga", 2, true}, {"b.tga", 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(SavePictureFile(bitmap, PathOf(c.name), c.format, c.targaCompressed, 0x5001));
        TPicture picture;
        // -7 is not a format, so the check after loading proves the loader set the value.
        EditPictureFormat = -7;
        // The relative name is resolved against the folder of the show file passed beside it.
        EXPECT_EQ(LoadPictureForEditing(c.name, PathOf("show.vsf"), picture), elOK);
        EXPECT_EQ(EditPictureFormat, c.format);
        if (c.format == 2) {
            EXPECT_EQ(EditPictureTargaCompressed, c.targaCompressed);
        }
        auto* smooth = dynamic_cast<TSmoothBitmap*>(picture.Graphic());
        ASSERT_NE(smooth, nullptr);
        EXPECT_EQ(smooth->PixelFormat(), pf24bit);
        EXPECT_EQ(smooth->Width(), 30);
        // The height is checked through Setup::OrigHeight, not through the loaded bitmap.
        EXPECT_EQ(Setup::OrigHeight, 20);
        const std::uint8_t* pixel = smooth->ScanLine(10) + 15 * 3;
        // A tolerance of 8 allows for JPEG's lossy colours; byte 2 is red and byte 1 is green.
        EXPECT_NEAR(pixel[2], 255, 8);
        EXPECT_NEAR(pixel[1], 0, 8);
    }
    // A successful save and load shows no dialog.
    EXPECT_TRUE(ui::RecordedDialogs().empty());

    TPicture picture;
    // A missing file and a file of random bytes both give elInvalidPicture; the second is given as
    // an absolute path with an empty show path.
    EXPECT_EQ(LoadPictureForEditing("fehlt.jpg", PathOf("show.vsf"), picture), elInvalidPicture);
    WriteBytes("kaputt.jpg", 100);
    EXPECT_EQ(LoadPictureForEditing(PathOf("kaputt.jpg"), "", picture), elInvalidPicture);
}

TEST_F(PictureFiles, EveryFailedSaveSaysWhyAndLeavesTheFileAsItWas)
{
    TBitmap bitmap(4, 4, pf24bit);
    const std::string advice =
        "Es ist ein Fehler beim Speichern des Bildes aufgetreten. Evtl. ist die Festplatte voll, oder es steht nicht "
        "genügend Arbeitsspeicher für den Speichervorgang zur Verfügung. Bei zu wenig Speicher, versuchen Sie es "
        "bitte mit dem BMP-Format.";
    // The folder "x" does not exist, so every format fails at the same point.
    const std::string name = PathOf("x/a.pic");
    const std::string reason = "Fehler beim Speichern der Datei \"" + name + "\": Der Ordner ist nicht vorhanden.";
    for (int format : {0, 1, 2}) {
        SCOPED_TRACE(format);
        ui::ClearRecordedDialogs();
        EXPECT_FALSE(SavePictureFile(bitmap, name, format, true, 0x4600));
        // Each failed save shows exactly one dialog.
        ASSERT_EQ(ui::RecordedDialogs().size(), 1u);
        // A bitmap's failure was not told at all.
        EXPECT_EQ(ui::RecordedDialogs()[0].Request.Text, format == 0 ? reason : advice + "\r\r" + reason);
    }
    // A picture that cannot be replaced keeps its bytes and leaves no
    // half-written file beside it.
    WriteBytes("alt.bmp", 100);
    fs::create_directories(PathOf("nurlesen"));
    // The copy in the read-only folder is the picture that each save below tries to replace.
    fs::copy_file(PathOf("alt.bmp"), PathOf("nurlesen/alt.bmp"));
    for (int format : {0, 1, 2}) {
        SCOPED_TRACE(format);
        ui::ClearRecordedDialogs();
        {
            testenv::TNoWriteRights readOnly(PathOf("nurlesen"));
            ASSERT_TRUE(readOnly.Bound());
            EXPECT_FALSE(SavePictureFile(bitmap, PathOf("nurlesen/alt.bmp"), format, true, 0x4600));
        }
        ASSERT_EQ(ui::RecordedDialogs().size(), 1u);
        EXPECT_NE(ui::RecordedDialogs()[0].Request.Text.find("Sie haben keine Schreibrechte"), std::string::npos);
        EXPECT_EQ(fs::file_size(PathOf("nurlesen/alt.bmp")), 100u);
        // One entry means the refused save left no extra file in the folder.
        EXPECT_EQ(std::distance(fs::directory_iterator(PathOf("nurlesen")), fs::directory_iterator()), 1);
    }
    ui::ClearRecordedDialogs();
    // Format 5 is none of 0, 1 and 2, so it is refused with its own message and no file is
    // created.
    EXPECT_FALSE(SavePictureFile(bitmap, PathOf("a.pic"), 5, true, 0x4600));
    ASSERT_EQ(ui::RecordedDialogs().size(), 1u);
    EXPECT_EQ(ui::RecordedDialogs()[0].Request.Text,
              "Ungültiges Bildformat (5). Versuchen Sie es mit \"Speichern unter\".");
    EXPECT_FALSE(fs::exists(PathOf("a.pic")));
}

TEST_F(PictureFiles, ImagesShowPicturesAsTheShowPlacesThem)
{
    // The image is 40x20 and the red picture 10x10, so a centred picture covers x 15 to 24 and y 5
    // to 14: (20, 10) is red and the corner (0, 0) shows the blue background.
    TForm* form = NewForm();
    TImage image(form);
    image.SetParent(form);
    image.SetBounds(0, 0, 40, 20);
    TBitmap red(10, 10, pf24bit);
    red.Canvas().Brush.Color = clRed;
    red.Canvas().FillRect(Rect(0, 0, 10, 10));

    TPicInfoObject entry;
    entry.BackgroundColor = clBlue;
    entry.Stretch = false;
    entry.Proportions = false;
    entry.Center = true;
    DrawPictureInImage(image, red, entry, false);
    TBitmap& shown = image.Picture().Bitmap();
    ASSERT_EQ(shown.Width(), 40);
    EXPECT_EQ(shown.Canvas().Pixels(0, 0), clBlue);
    EXPECT_EQ(shown.Canvas().Pixels(20, 10), clRed);

    // The last argument stretches the picture over the whole image, so even the corners are red.
    DrawPictureInImage(image, red, entry, true); // stretched over the whole image
    EXPECT_EQ(image.Picture().Bitmap().Canvas().Pixels(0, 0), clRed);
    EXPECT_EQ(image.Picture().Bitmap().Canvas().Pixels(39, 19), clRed);

    const std::string picture = PathOf("bild.bmp");
    red.SaveToFile(picture);
    // The relative name is found next to the show file and loads the 10-pixel-wide picture.
    EXPECT_TRUE(LoadPictureIntoImage("bild.bmp", PathOf("show.vsf"), image));
    EXPECT_EQ(image.Picture().Width(), 10);
    // A failed load returns false and fills the image with a placeholder of the image's own size,
    // 40x20.
    EXPECT_FALSE(LoadPictureIntoImage("fehlt.bmp", PathOf("show.vsf"), image));
    EXPECT_EQ(image.Picture().Width(), 40) << "the placeholder fills the image";
    EXPECT_EQ(image.Picture().Height(), 20);
}

} // namespace
