/*
 * Tests the picture-conversion assistant in three layers. The first is the pure logic that turns a
 * TConvertSettings into a German summary, a size-table item, a target size and a free output name.
 * The second is the file step, which writes the new picture, repoints the list entry and keeps or
 * deletes the old file. The third is the form whose controls produce those settings. The
 * ConvertFiles fixture gives each test a freshly emptied temporary folder and puts the PicInfoUnit
 * access globals back afterwards, because some tests point them at a local TVistelo. Window tests
 * derive from UiTest so they can show the form, pump events with Turn and send keys.
 */
#include "editor/tools/ConvertAssistentLogic.h"
#include "editor/tools/ConvertAssistentUnit.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>

#include "catalog/PicInfoUnit.h"
#include "core/VisteloNPics.h"
#include "editor/app/Config.h"
#include "editor/controls/FormKit.h"
#include "editor/controls/JPEGCompressionDlgForm.h"
#include "editor/controls/JPEGCompressionWord.h"
#include "imageformats/TargaGraphic.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Jpeg.h"
#include "platform/rtl/Streams.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TestDriver.h"
#include "tests/editor/PagePictureOf.h"
#include "tests/editor/ShippedHelp.h"
#include "tests/graphics/MetafileWriter.h"
#include "tests/support/WorkCost.h"
#include "tests/ui/UiFixture.h"
#include "widgets/Spin.h"

namespace {

namespace fs = std::filesystem;
using namespace ConvertAssistentLogic;

// The summary is fixed German text assembled piece by piece from the settings, with sections
// separated by blank CRLF lines. The first two cases are compared whole, so any wording change in
// SummaryText must be mirrored here.
TEST(ConvertSummary, IsBuiltFromTheChoices)
{
    // Default settings produce the all-pictures, BMP, unchanged-size, old-files-left-on-disk,
    // same-folder wording.
    TConvertSettings plain;
    EXPECT_EQ(SummaryText(plain),
              "Konvertieren von allen Dateien aus der Bilderliste in folgendes Format:\r\n\r\nWindows Bitmap (BMP) - "
              "verlustfrei\r\n\r\nDie Größe (Breite, Höhe) der Bilder wird nicht verändert. Vektorbilder (WMF, EMF) "
              "behalten ihre Größe nur bis 2000 Pixel Breite oder Höhe; größere werden mit gleichen "
              "Seitenverhältnissen auf 2000 Pixel verkleinert.\r\n\r\nDie alten Bilder "
              "werden auf dem Datenträger belassen, aber durch die neuen in der Bilderliste ausgetauscht. Die neuen "
              "Bilder werden mit einer neuen Dateierweiterung im selben Verzeichnis gespeichert. Wenn der Dateiname "
              "schon vorhanden ist, wird er um \"_\" verlängert, also nicht überschrieben.");

    // Every choice differs from the default: green-marked pictures, JPEG, an 800 x 600 box applied
    // only to smaller pictures without keeping proportions, deleting old files, and a user folder
    // that is quoted in the text. The JPEG settings are left at their default, which the summary
    // names as 20% compression.
    TConvertSettings jpeg;
    jpeg.Which = cwGreenMarked;
    jpeg.Format = cfJPEG;
    jpeg.Resize = true;
    jpeg.Width = 800;
    jpeg.Height = 600;
    jpeg.OnlySmaller = true;
    jpeg.KeepProportions = false;
    jpeg.OldFiles = coDelete;
    jpeg.UseUserDir = true;
    jpeg.UserDir = "/home/u/Neu";
    EXPECT_EQ(SummaryText(jpeg),
              "Konvertieren von allen Dateien aus der Bilderliste, die mit einem grünen Häkchen markiert sind in "
              "folgendes Format:\r\n\r\nJPEG (Kompression: 20%) - verlustbehaftet\r\n\r\nDie Größe der Bilder wird "
              "verändert:\r\nBreite: 800 Pixel, Höhe: 600 Pixel,\r\nWobei nur kleinere Bilder verändert werden. Die "
              "Seitenverhältnisse werden dabei nicht beibehalten. Vektorbilder (WMF, EMF) behalten ihre Größe nur "
              "bis 2000 Pixel Breite oder Höhe; größere werden mit gleichen Seitenverhältnissen auf 2000 Pixel "
              "verkleinert.\r\n\r\nDie alten Bilder werden unwiderruflich vom "
              "Datenträger gelöscht. Die neuen Bilder werden mit einer neuen Dateierweiterung im Verzeichnis "
              "\"/home/u/Neu\" gespeichert. Wenn der Dateiname schon vorhanden ist, wird er um \"_\" verlängert, also "
              "nicht überschrieben.");

    // UseUserDir is set but UserDir stays empty, so the text falls back to the same-folder
    // wording. Only a prefix and two fragments are checked here.
    TConvertSettings tga;
    tga.Which = cwMarked;
    tga.Format = cfTGA;
    tga.Resize = true;
    tga.OnlyBigger = true;
    tga.OldFiles = coDontUseNew;
    tga.UseUserDir = true; // without a folder: the same folder
    const std::string text = SummaryText(tga);
    // rfind with start position 0 can only match at the very beginning, so comparing the result
    // with 0 is a starts-with test.
    EXPECT_EQ(text.rfind("Konvertieren von allen markierten Dateien aus der Bilderliste in folgendes Format:\r\n\r\n"
                         "TrueVision Targa (TGA) - verlustfrei\r\n\r\n",
                         0),
              0u);
    EXPECT_NE(text.find("Wobei nur größere Bilder verändert werden. Die Seitenverhältnisse werden dabei "
                        "beibehalten. Vektorbilder (WMF, EMF) behalten ihre Größe nur bis 2000 Pixel"),
              std::string::npos);
    EXPECT_NE(text.find("verkleinert.\r\n\r\nDie alten Bilder werden in der Bilderliste belassen. Die neuen Bilder "
                        "werden mit einer neuen Dateierweiterung im selben Verzeichnis"),
              std::string::npos);

    // Resizing every picture leaves none at its own size.
    TConvertSettings all;
    all.Resize = true;
    // With Resize on and neither OnlySmaller nor OnlyBigger set, the whole sentence about vector
    // pictures and the 2000-pixel limit is dropped.
    EXPECT_EQ(SummaryText(all).find("Vektorbilder"), std::string::npos);
}

TEST(ConvertSizes, TheTableAndTheRulesOfResizing)
{
    // SizeItemFor returns the radio-group index of an exact width/height pair and UserSizeItem for
    // any other pair. Changing one side by a single pixel, as in 801 x 600, or using 1152 x 864
    // instead of the table's 1152 x 964, falls to the user item.
    EXPECT_EQ(SizeItemFor(800, 600), 3);
    EXPECT_EQ(SizeItemFor(801, 600), UserSizeItem);
    EXPECT_EQ(SizeItemFor(1152, 964), 5);
    EXPECT_EQ(SizeItemFor(1152, 864), UserSizeItem);

    // W and H are the picture's size, BoxW and BoxH the chosen target size, and Expected is what
    // TargetSize must return.
    struct Case {
        int W, H;
        bool Proportions, Smaller, Bigger;
        int BoxW, BoxH;
        TPoint Expected;
    };
    // Traced: 1600 x 1200 into an 800 x 800 box with proportions scales by the tighter factor
    // 800/1600 = 0.5, giving 800 x 600; without proportions the box is taken as it is. With
    // OnlySmaller, 320 x 200 has both sides smaller, so it grows by min(640/320, 480/200) = 2 to
    // 640 x 400. 320 x 600 has only one side smaller and is left alone. With OnlyBigger, 641 x 100
    // exceeds the box in width, which is enough to resize it.
    for (const Case c : {Case{1600, 1200, true, false, false, 800, 800, {800, 600}},
                         Case{1600, 1200, false, false, false, 800, 800, {800, 800}},
                         Case{640, 480, true, true, false, 640, 480, {640, 480}},  // neither side smaller
                         Case{320, 200, true, true, false, 640, 480, {640, 400}},  // both smaller
                         Case{320, 600, true, true, false, 640, 480, {320, 600}},  // only one smaller
                         Case{641, 100, false, false, true, 640, 480, {640, 480}}, // one side larger
                         Case{640, 480, true, false, true, 640, 480, {640, 480}}}) {
        TConvertSettings s;
        s.Resize = true;
        s.Width = c.BoxW;
        s.Height = c.BoxH;
        s.KeepProportions = c.Proportions;
        s.OnlySmaller = c.Smaller;
        s.OnlyBigger = c.Bigger;
        EXPECT_EQ(TargetSize(c.W, c.H, s), c.Expected) << c.W << "x" << c.H;
    }
    // Default settings have Resize off, so the picture keeps its own size whatever box is stored.
    EXPECT_EQ(TargetSize(1600, 1200, TConvertSettings{}), (TPoint{1600, 1200})) << "no resizing";
}

class ConvertFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id in the name keeps test processes running side by side apart. remove_all
        // first clears anything an earlier aborted run left behind.
        folder_ = fs::temp_directory_path() / ("vistelo_convert_" + std::to_string(getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override
    {
        // One test points AccessVistelo at a TVistelo on its own stack. Without this reset the
        // next test would read the list through a dangling pointer.
        PicInfoUnit::PicInfoAccessMethod = paPicListBox;
        PicInfoUnit::AccessVistelo = nullptr;
        fs::remove_all(folder_);
    }
    std::string Path(const std::string& name) const { return (folder_ / name).string(); }
    // A small BMP picture, red on the left half, blue on the right.
    std::string Picture(const std::string& name, int width = 40, int height = 30)
    {
        // A 24-bit bitmap split at column width / 2, which is column 20 for the default width of
        // 40. It is saved as BMP under the given name inside the test folder.
        TBitmap bitmap(width, height, pf24bit);
        bitmap.Canvas().Brush.Color = clRed;
        bitmap.Canvas().FillRect({0, 0, width / 2, height});
        bitmap.Canvas().Brush.Color = clBlue;
        bitmap.Canvas().FillRect({width / 2, 0, width, height});
        bitmap.SaveToFile(Path(name));
        return Path(name);
    }
    // Writes a one-byte file only so that the name counts as taken.
    static void Touch(const std::string& path) { std::ofstream(path) << "x"; }

    fs::path folder_;
};

// NewFileName swaps in the target format's extension and appends "_" to the stem until no file of
// that name exists, with names compared regardless of letter case.
TEST_F(ConvertFiles, ANewNameIsLengthenedUntilItIsFreeLetterCaseIgnored)
{
    TConvertSettings jpeg;
    jpeg.Format = cfJPEG;
    const std::string bild = Path("bild.jpg");
    Touch(bild);
    // bild.jpg exists, so the name becomes bild_.jpg. Once that file exists too, it becomes
    // bild__.jpg.
    EXPECT_EQ(NewFileName(bild, jpeg), Path("bild_.jpg"));
    Touch(Path("bild_.jpg"));
    EXPECT_EQ(NewFileName(bild, jpeg), Path("bild__.jpg"));

    TConvertSettings bmp;
    Touch(Path("FOTO.BMP"));
    // Foto.png to BMP would be Foto.bmp, which matches the existing FOTO.BMP when case is ignored,
    // so it becomes Foto_.bmp. The source stem keeps its own case.
    EXPECT_EQ(NewFileName(Path("Foto.png"), bmp), Path("Foto_.bmp"));

    TConvertSettings user;
    user.Format = cfTGA;
    user.UseUserDir = true;
    user.UserDir = Path("ziel");
    // The source folder is replaced by UserDir even though the ziel folder was never created, so
    // computing a name does not touch the target folder.
    EXPECT_EQ(NewFileName("/anderswo/bild.jpg", user), Path("ziel/bild.tga"));
}

// The same BMP is converted to TGA under each OldFiles mode. coDontDelete keeps the old file and
// repoints the entry; coDelete removes the old file; coDontUseNew writes the new file but leaves
// the entry on the old one.
TEST_F(ConvertFiles, TheOldFilesAreKeptDeletedOrLeftInTheList)
{
    struct Case {
        TConvertOldFiles OldFiles;
        bool OldFileStays;
        bool EntryMoves;
    };
    for (const Case c :
         {Case{coDontDelete, true, true}, Case{coDelete, false, true}, Case{coDontUseNew, true, false}}) {
        // Rewritten each round because the coDelete round removes it.
        const std::string old = Picture("alt.bmp");
        TPicInfoObject entry;
        entry.FileName = old;
        TConvertSettings s;
        s.Format = cfTGA;
        s.OldFiles = c.OldFiles;
        ASSERT_EQ(ConvertPicture(entry, "", s), crConverted);
        const std::string converted = Path("alt.tga");
        EXPECT_TRUE(fs::exists(converted));
        EXPECT_EQ(fs::exists(old), c.OldFileStays);
        EXPECT_EQ(entry.FileName, c.EntryMoves ? converted : old);
        // Removing the TGA keeps the next round's new name at alt.tga instead of alt_.tga.
        fs::remove(converted);
    }
}

// Even with coDelete, a save into a user folder that does not exist must fail before anything is
// deleted. The old file and the entry stay as they were, and the optional reason string receives
// the German message with the intended target path.
TEST_F(ConvertFiles, AFailedSaveToAMissingFolderKeepsTheOriginal)
{
    const std::string old = Picture("bild.bmp");
    TPicInfoObject entry;
    entry.FileName = old;
    TConvertSettings s;
    s.OldFiles = coDelete;
    s.UseUserDir = true;
    s.UserDir = Path("gibtsnicht");
    std::string reason;
    EXPECT_EQ(ConvertPicture(entry, "", s, &reason), crSaveFailed);
    EXPECT_TRUE(fs::exists(old));
    EXPECT_EQ(entry.FileName, old);
    EXPECT_EQ(reason,
              "Fehler beim Speichern der Datei \"" + Path("gibtsnicht/bild.bmp") +
                  "\": Der Ordner ist nicht vorhanden.");
}

// 160 x 120 into an 80 x 80 box gives 80 x 60 with a factor of 0.5, which shows that proportions
// are kept by default. The saved bytes are then checked for the compression word the default JPEG
// settings stand for.
TEST_F(ConvertFiles, APictureIsResampledToTheTargetSizeInTheChosenFormat)
{
    TPicInfoObject entry;
    entry.FileName = Picture("gross.bmp", 160, 120);
    TConvertSettings s;
    s.Format = cfJPEG;
    s.Resize = true;
    s.Width = 80;
    s.Height = 80;
    ASSERT_EQ(ConvertPicture(entry, "", s), crConverted);
    TJPEGImage jpeg;
    jpeg.LoadFromFile(Path("gross.jpg"));
    EXPECT_EQ(jpeg.Width(), 80);
    EXPECT_EQ(jpeg.Height(), 60);
    std::ifstream in(Path("gross.jpg"), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    EXPECT_TRUE(
        JPEGCompressionWord::IsCompressedWith(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 0x5000));
}

// A metafile's own size is only what its file declares: resized, it is drawn
// straight at the target size (on the entry's background), never first at
// a size of 8192 x 8192 that a few bytes claim.
TEST_F(ConvertFiles, AResizedMetafileIsDrawnAtTheTargetSize)
{
    TPicInfoObject entry;
    entry.FileName = Path("gross.wmf");
    entry.BackgroundColor = clWhite;
    const std::vector<std::uint8_t> bytes = mftest::LowerHalfRedWmf(8192, 8192);
    std::ofstream(entry.FileName, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    TConvertSettings s;
    s.Format = cfBMP;
    s.Resize = true;
    s.Width = 80;
    s.Height = 60;
    // std::clock measures the process's CPU time. The 0.5 s limit separates drawing straight at
    // the target size from first rendering the declared 8192 x 8192.
    const std::clock_t start = std::clock();
    ASSERT_EQ(ConvertPicture(entry, "", s), crConverted);
    EXPECT_LT(static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC, 0.5);
    TBitmap converted;
    converted.LoadFromFile(Path("gross.bmp"));
    // 8192 x 8192 into an 80 x 60 box with proportions uses min(80/8192, 60/8192), so the picture
    // comes out 60 x 60 rather than 80 x 60.
    ASSERT_EQ(converted.Width(), 60);
    ASSERT_EQ(converted.Height(), 60);
    // Row 10 lies in the upper half, which the metafile leaves unpainted, so the entry's white
    // background must show there. Row 50 lies in the red lower half.
    EXPECT_EQ(converted.Canvas().Pixels(30, 10), clWhite);
    EXPECT_EQ(converted.Canvas().Pixels(30, 50), clRed);
}

// Kept at its own size, a metafile is drawn at most 2000 pixels a side in
// its shape: 46 bytes may declare 16384 x 16384, which took 1.6 GB and 7 s.
TEST_F(ConvertFiles, AMetafileKeptAtItsOwnSizeIsDrawnAtMost2000PixelsASide)
{
    struct Case {
        const char* Name;
        int Width, Height; // declared
        bool OnlySmaller;  // resized into 800 x 600, only when smaller
        TPoint Expected;
    };
    // Traced against the 2000-pixel cap with shape kept: 4000 x 2000 scales by 2000/4000 to 2000 x
    // 1000. 1000 x 3000 scales by 2000/3000, and 1000 × 2/3 = 666.67 is cut to 666. 1500 x 1000 is
    // under the cap and keeps its size. In the last case OnlySmaller leaves 4000 x 2000 unresized,
    // and the cap still applies.
    const Case cases[] = {
        {"declared 16384 x 16384", 16384, 16384, false, {2000, 2000}},
        {"declared 4000 x 2000", 4000, 2000, false, {2000, 1000}},
        {"declared 1000 x 3000", 1000, 3000, false, {666, 2000}},
        {"declared 1500 x 1000: its own size", 1500, 1000, false, {1500, 1000}},
        {"declared 4000 x 2000, not smaller than the size chosen", 4000, 2000, true, {2000, 1000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TPicInfoObject entry;
        entry.FileName = Path("gross.wmf");
        entry.BackgroundColor = clWhite;
        const std::vector<std::uint8_t> bytes = mftest::LowerHalfRedWmf(c.Width, c.Height);
        std::ofstream(entry.FileName, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        TConvertSettings s;
        s.Format = cfJPEG;
        s.Resize = c.OnlySmaller;
        s.OnlySmaller = c.OnlySmaller;
        s.Width = 800;
        s.Height = 600;
        TConvertResult result = crLoadFailed;
        // CostOf runs the conversion and records its peak memory. 200 << 20 is 200 MiB.
        const testenv::TWorkCost cost = testenv::CostOf([&] { result = ConvertPicture(entry, "", s); });
        ASSERT_EQ(result, crConverted);
        EXPECT_LT(cost.PeakBytes, 200 << 20);
        TJPEGImage jpeg;
        jpeg.LoadFromFile(Path("gross.jpg"));
        EXPECT_EQ(jpeg.Width(), c.Expected.X);
        EXPECT_EQ(jpeg.Height(), c.Expected.Y);
        TBitmap converted;
        converted.Assign(&jpeg);
        EXPECT_EQ(converted.Canvas().Pixels(c.Expected.X / 2, c.Expected.Y / 4), clWhite);
        // The lower pixel is compared with the low four bits of each channel masked, which
        // tolerates JPEG colour drift. The upper pixel must be exactly white.
        EXPECT_EQ(converted.Canvas().Pixels(c.Expected.X / 2, c.Expected.Y * 3 / 4) & 0xF0F0F0, clRed & 0xF0F0F0);
        // Both files are removed so the next case writes gross.jpg again and not gross_.jpg.
        fs::remove(Path("gross.jpg"));
        fs::remove(entry.FileName);
    }
}

TEST_F(ConvertFiles, TheChosenPicturesAreConvertedAndFailuresCounted)
{
    TVistelo show;
    const char* names[] = {"a.bmp", "b.bmp", "fehlt.bmp", "c.bmp"};
    for (int i = 0; i < 4; ++i) {
        TPicInfoObject entry;
        // fehlt.bmp is only a path and is never written, and b.bmp has ShowImage off. That gives
        // three green-marked entries, one of them missing.
        entry.FileName = i == 2 ? Path(names[i]) : Picture(names[i]);
        entry.ShowImage = i != 1;
        show.AddDia(entry);
    }
    PicInfoUnit::PicInfoAccessMethod = paVistelo;
    // Points the picture-list access at the local show. TearDown switches it back to the list box.
    PicInfoUnit::AccessVistelo = &show;
    EXPECT_EQ(ChosenCount(cwGreenMarked), 3);

    TConvertSettings s;
    s.Which = cwGreenMarked;
    s.Format = cfTGA;
    std::vector<std::string> told;
    // The callback runs once for each chosen picture, including the one that fails. Entry b is
    // never touched and gets no TGA file.
    const TConvertCounts counts = ConvertPictures(s, "", [&](const std::string& f) { told.push_back(f); });
    EXPECT_EQ(counts.Converted, 2);
    EXPECT_EQ(counts.Failed, 1);
    EXPECT_EQ(told.size(), 3u);
    EXPECT_EQ(show.GetPicInfo(0)->FileName, Path("a.tga"));
    EXPECT_EQ(show.GetPicInfo(1)->FileName, Path("b.bmp")) << "not chosen";
    EXPECT_EQ(show.GetPicInfo(2)->FileName, Path("fehlt.bmp"));
    EXPECT_FALSE(fs::exists(Path("b.tga")));

    // When there are failures, the message counts converted plus failed (3), then lists each
    // failure after a blank line, with \r as the separator.
    EXPECT_EQ(FinalMessage(counts),
              "Die Konvertierung von 3 Bildern wurde abgeschlossen.\r\rEs konnte 1 Bild nicht konvertiert "
              "werden!\r\r" +
                  Path("fehlt.bmp") + ": Die Datei wurde nicht gefunden.");
}

// One picture is counted in the singular ("1 Bilder konnten" was said).
TEST(ConvertAssistentLogic, TheFinalMessageCountsOneInTheSingular)
{
    // Each case's counts are converted, failed and the failure lines. Without failures the text
    // says Datei/Dateien and "erfolgreich". With failures it uses the total, 0 + 1 = 1 giving "1
    // Bild", and konnte/konnten follows the failed count.
    const struct {
        TConvertCounts counts;
        const char* text;
    } cases[] = {
        {{1, 0, {}}, "Die Konvertierung von 1 Datei wurde erfolgreich abgeschlossen."},
        {{2, 0, {}}, "Die Konvertierung von 2 Dateien wurde erfolgreich abgeschlossen."},
        {{0, 1, {"a.bmp: kaputt"}},
         "Die Konvertierung von 1 Bild wurde abgeschlossen.\r\rEs konnte 1 Bild nicht konvertiert werden!\r\r"
         "a.bmp: kaputt"},
        {{1, 2, {"a.bmp: kaputt", "b.bmp: kaputt"}},
         "Die Konvertierung von 3 Bildern wurde abgeschlossen.\r\rEs konnten 2 Bilder nicht konvertiert werden!"
         "\r\ra.bmp: kaputt\rb.bmp: kaputt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FinalMessage(c.counts), c.text);
}

// --- the form ---

TEST(ConvertAssistentForm, TheSizeEditsAndTheTableFollowEachOther)
{
    TConvertAssistentForm form(nullptr);
    // A new form starts on size item 2, whose width is 640.
    EXPECT_EQ(form.SizesRadioGroup->ItemIndex(), 2);
    EXPECT_EQ(form.WidthEdit->Text(), "640");
    form.SizesRadioGroup->SetItemIndex(5);
    // The test calls the click handler itself and then reads the edits, which now hold item 5's
    // size.
    form.SizesRadioGroupClick(form.SizesRadioGroup);
    EXPECT_EQ(form.WidthEdit->Text(), "1152");
    EXPECT_EQ(form.HeightEdit->Text(), "964");
    form.WidthEdit->SetText("800");
    form.HeightEdit->SetText("600");
    // Typing a size that is in the table reselects its item without a handler call. Changing one
    // side to 801 switches to the user item.
    EXPECT_EQ(form.SizesRadioGroup->ItemIndex(), 3);
    form.WidthEdit->SetText("801");
    EXPECT_EQ(form.SizesRadioGroup->ItemIndex(), UserSizeItem);

    form.OnlySmallerPicsCheck->SetChecked(true);
    form.OnlyBiggerPicsCheck->SetChecked(true);
    // Ticking "only bigger" unticks "only smaller", so at most one of the two is set.
    EXPECT_FALSE(form.OnlySmallerPicsCheck->Checked()) << "one of the two at a time";
}

TEST(ConvertAssistentForm, WithoutPicturesItSaysSoAndOffersNoWayOn)
{
    // BeginDialogScript records message boxes instead of showing them. FormActivate on an empty
    // show reports NoPicturesMessage once and disables Next and the all-pictures check. The
    // globals are reset by hand because this test does not use the ConvertFiles fixture.
    TVistelo empty;
    PicInfoUnit::PicInfoAccessMethod = paVistelo;
    PicInfoUnit::AccessVistelo = &empty;
    ui::BeginDialogScript();
    TConvertAssistentForm form(nullptr);
    form.FormActivate(&form);
    ASSERT_EQ(ui::RecordedDialogs().size(), 1u);
    EXPECT_EQ(ui::RecordedDialogs()[0].Request.Text, TConvertAssistentForm::NoPicturesMessage);
    EXPECT_FALSE(form.NextBtn->Enabled());
    EXPECT_FALSE(form.AllPicsCheck->Enabled());
    ui::EndDialogScript();
    PicInfoUnit::PicInfoAccessMethod = paPicListBox;
    PicInfoUnit::AccessVistelo = nullptr;
}

class ConvertAssistentWindow : public UiTest { };

TEST_F(ConvertAssistentWindow, EveryPageShowsItsPictureBesideItsControlsAndF1GivesTheEditorsHelp)
{
    TConvertAssistentForm form(nullptr);
    // Every tab page must carry a picture exactly FormKit::PagePictureWidth wide, and the controls
    // start at PagePictureRoom or further right.
    for (int i = 0; i < form.PageControl->PageCount(); ++i) {
        const TGraphic* picture = PagePictureOf(form.PageControl->Pages(i));
        ASSERT_NE(picture, nullptr) << "page " << i;
        EXPECT_EQ(picture->Width(), FormKit::PagePictureWidth) << "page " << i;
    }
    EXPECT_GE(form.AllPicsCheck->Left(), FormKit::PagePictureRoom) << "the controls make room";
    EXPECT_EQ(form.WidthEdit->MaxValue, 99999);

    form.Show();
    Turn();
    ShippedHelp help;
    // On page 3, F1 sent to the Next button must request exactly the assistant's help page, which
    // ShippedHelp collects.
    form.PageControl->SetActivePageIndex(3);
    SendKey(form.NextBtn, TKeyAction::Press, TKey::F1);
    Turn();
    EXPECT_EQ(help.Take(), std::vector<std::string>{"konvertierungs-assistent.html"});
}

TEST_F(ConvertAssistentWindow, AMessageOnALaterPageKeepsThePageAndTheChoices)
{
    TConvertAssistentForm form(nullptr);
    form.Show();
    Turn();
    form.NextBtnClick(nullptr);
    ASSERT_EQ(form.PageControl->ActivePage(), form.ChooseFileFormatTabSheet);
    form.FormatRadioGroup->SetItemIndex(cfTGA);
    ui::ClearRecordedDialogs();
    // The test only needs F1 to have raised at least one recorded dialog.
    SendKey(form.NextBtn, TKeyAction::Press, TKey::F1);
    Turn();
    ASSERT_FALSE(ui::RecordedDialogs().empty());
    // The message box closing activates the assistant again.
    ui::test::DeactivateWindow(&form);
    // Deactivating and reactivating runs the form's activation again. The test requires it to keep
    // the current page and the TGA choice rather than start over.
    ui::test::ActivateWindow(&form);
    EXPECT_EQ(form.PageControl->ActivePage(), form.ChooseFileFormatTabSheet);
    EXPECT_EQ(form.FormatRadioGroup->ItemIndex(), cfTGA);
}

TEST(ConvertAssistentForm, TheLastPageSumsUpTheChoices)
{
    TConvertAssistentForm form(nullptr);
    form.FormatRadioGroup->SetItemIndex(cfJPEG);
    form.DeleteCheck->SetChecked(true);
    // Finish jumps to ReadyTabSheet, disables Next, and fills the memo with SummaryText of the
    // form's current settings, so the JPEG and delete choices appear in it.
    form.FinishBtnClick(form.FinishBtn);
    EXPECT_EQ(form.PageControl->ActivePage(), form.ReadyTabSheet);
    EXPECT_FALSE(form.NextBtn->Enabled());
    EXPECT_EQ(form.WhatToDoMemo->Text(), SummaryText(form.Settings()));
    EXPECT_NE(form.WhatToDoMemo->Text().find("JPEG (Kompression: 20%)"), std::string::npos);
    EXPECT_NE(form.WhatToDoMemo->Text().find("unwiderruflich vom Datenträger gelöscht"), std::string::npos);
}

// The dialog that sets the JPEG settings and the summary say the same
// compression figure for the same settings.
TEST_F(ConvertAssistentWindow, TheJpegDialogShowsTheCompressionTheSummaryNames)
{
    TConvertAssistentForm form(nullptr);
    form.FormatRadioGroup->SetItemIndex(cfJPEG);
    // Qualities 100 and 1 are the extremes, and 80 and 71 lie between them. The compression word
    // is set directly on the form.
    for (const int quality : {80, 71, 100, 1}) {
        form.JPEGSettings = JPEGCompressionWord::MakeJPEGCompressionWord(quality, false);
        std::string shown;
        // LaterOnModalForm runs the callback once the JPEG dialog is shown modally. It reads the
        // percentage label and cancels, so the form's settings stay as they were.
        LaterOnModalForm<TJPEGCompressPrefsForm>([&](TJPEGCompressPrefsForm& dialog) {
            shown = dialog.PercentLabel->Caption();
            dialog.CancelBtn->Click();
        });
        form.JPEGPrefsBtnClick(form.JPEGPrefsBtn);
        ASSERT_FALSE(shown.empty());
        EXPECT_NE(SummaryText(form.Settings()).find("JPEG (Kompression: " + shown + ")"), std::string::npos)
            << "quality " << quality << ": the dialog shows " << shown;
    }
}

} // namespace
