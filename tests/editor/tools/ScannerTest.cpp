/*
 * Tests the scanner import against the scanner library's test device, which each test configures
 * in its own temporary folder through SANE_CONFIG_DIR. The TWAIN_ functions are checked for their
 * session stages, recorded errors, image blocks and BMP writing. TScannerAssistent and the
 * source's settings and selection forms are driven by timers and Later callbacks, which act on
 * whatever modal form is up while Acquire or ShowModal runs its loop. Every fixture test must end
 * with the session back at stage 1. Pictures are checked as Bild<n> files in the pictures folder.
 */
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "editor/app/VisteloSetup.h"
#include "editor/controls/FilenameEdit.h"
#include "editor/tools/AskGotPicture.h"
#include "editor/tools/MultiTWAIN.h"
#include "editor/tools/ScannerAssistUnit.h"
#include "editor/tools/TwainSourceForms.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/StdLabel.h"
#include "tests/support/SaneTestDevice.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/WriteRights.h"
#include "tests/ui/UiFixture.h"

namespace fs = std::filesystem;

namespace {

// Reads the whole file. A missing file gives an empty vector, because the failed stream's iterator
// range is empty.
std::vector<std::uint8_t> FileBytes(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A bitmap block: a 40-byte header, the colours, the rows.
HGLOBAL MakeDib(int width, int height, int bits, const std::vector<std::uint32_t>& colours,
                const std::vector<std::uint8_t>& rows)
{
    // The offsets follow the 40-byte bitmap info header: size at 0, width at 4, height at 8,
    // planes at 12, bit count at 14 and colours used at 32. Every other field stays zero, so there
    // is no compression and no image size is given.
    std::vector<std::uint8_t> block(40);
    const auto put = [&](std::size_t at, std::uint32_t v) { std::memcpy(block.data() + at, &v, 4); };
    put(0, 40);
    put(4, static_cast<std::uint32_t>(width));
    put(8, static_cast<std::uint32_t>(height));
    block[12] = 1;
    block[14] = static_cast<std::uint8_t>(bits);
    put(32, static_cast<std::uint32_t>(colours.size()));
    // Each colour takes four bytes, lowest first, so 0xFFFFFF becomes FF FF FF 00 in the palette.
    for (std::uint32_t c : colours)
        for (int i = 0; i < 4; ++i)
            block.push_back(static_cast<std::uint8_t>(c >> (8 * i)));
    block.insert(block.end(), rows.begin(), rows.end());
    // The block is handed out as a global handle; the tests release it with
    // TWAIN_ReleaseImageHandle.
    return ui::GlobalAllocBytes(block);
}

// The scanner library with only its test device, configured per test.
class ScannerTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // Selects the service built with the program. One test swaps it for a service with a short
        // answer limit, so each test starts from the built one.
        sane_test::UseBuiltService();
        fs::remove_all(folder);
        fs::create_directories(folder / "pictures");
        // Every test starts with a colour device whose reads end normally. A test that needs
        // another device calls Configure again before it scans.
        Configure("Color", "Default");
        // Starts each test with no chosen device, so the source selection test can see its choice
        // stored here.
        MultiTWAIN::DefaultSource.clear();
        // Keeps the source's settings window from showing, so Acquire scans at once. Tests that
        // drive that window switch it back on with 0.
        TWAIN_SuppressSourceDialog(1);
        TWAIN_ResetError();
    }

    void TearDown() override
    {
        // Every test leaves the session where it starts.
        TWAIN_CloseManagerSession(nullptr);
        TWAIN_FreeManagerLibrary();
        // Checked after closing and freeing, so this fails only if the session cannot be brought
        // all the way down.
        EXPECT_EQ(TWAIN_CurrentStage(), 1);
        TWAIN_SuppressSourceDialog(0);
        fs::remove_all(folder);
        UiTest::TearDown();
    }

    // The mode and the status its reads end with; a 10 x 8 mm colour
    // pattern at 50 dpi.
    void Configure(const std::string& mode, const std::string& readStatus)
    {
        sane_test::TTestDevice device;
        device.Mode = mode;
        device.ReadStatus = readStatus;
        Configure(device);
    }
    // Writes the device description into the folder that SANE_CONFIG_DIR names. The tests
    // reconfigure between scans and expect each next scan to follow the new settings.
    void Configure(const sane_test::TTestDevice& device) { sane_test::Configure(folder / "config", device); }

    // Named by process id, so separate runs of the test program do not share files.
    const fs::path folder = fs::temp_directory_path() / ("scanner-" + std::to_string(::getpid()));
    // Declared after folder, so folder is built first and this member can use it. It points the
    // library at the test configuration while the fixture lives.
    const testenv::TScopedVariable configDir{"SANE_CONFIG_DIR", (folder / "config").string()};
};

// Shared by the tests that use Record; each of them clears it first.
std::vector<std::pair<int, int>> received; // width and number of each image

// Image handler: it notes the block's width and its number, then releases the block, because the
// caller does not use it afterwards.
void Record(HGLOBAL dib, int number)
{
    received.emplace_back(TWAIN_ImageWidthOf(dib), number);
    TWAIN_ReleaseImageHandle(dib);
}

} // namespace

TEST_F(ScannerTest, TheSessionWalksUpAndDownItsStates)
{
    ASSERT_TRUE(TWAIN_ManagerPresent());
    EXPECT_EQ(TWAIN_CurrentStage(), 1) << "asking for the manager leaves nothing loaded";
    // Negotiating before any source is open is refused and records 7, which the message ties to
    // calls outside state 4.
    EXPECT_FALSE(TWAIN_ChoosePixelKind(1));
    EXPECT_EQ(TWAIN_RecordedError(), 7) << "negotiation outside state 4";
    // Cleared here, because the first recorded error is kept; without this, 7 would hide the 13
    // expected further down.
    TWAIN_ResetError();
    // Each step raises the stage by one: the loaded library is 2, the open session 3 and the open
    // source 4.
    ASSERT_TRUE(TWAIN_LoadManagerLibrary());
    EXPECT_EQ(TWAIN_CurrentStage(), 2);
    ASSERT_TRUE(TWAIN_OpenManagerSession(nullptr));
    EXPECT_EQ(TWAIN_CurrentStage(), 3);
    ASSERT_TRUE(TWAIN_OpenStandardSource());
    EXPECT_EQ(TWAIN_CurrentStage(), 4);
    EXPECT_TRUE(TWAIN_ChoosePixelKind(0)) << "any pixel type";
    // A mask with only the gray bit is accepted. Bit 7 asks for a type the device does not offer,
    // which records 13.
    EXPECT_TRUE(TWAIN_ChoosePixelKind(1 << TWPT_GRAY));
    EXPECT_FALSE(TWAIN_ChoosePixelKind(1 << 7));
    EXPECT_EQ(TWAIN_RecordedError(), 13) << "none of the wanted types is offered";
    TWAIN_RecordError(4);
    EXPECT_EQ(TWAIN_RecordedError(), 13) << "the first error is kept";
    // Closing the source goes back to stage 3 and leaves the condition code at success.
    EXPECT_TRUE(TWAIN_ShutSource());
    EXPECT_EQ(TWAIN_CurrentStage(), 3);
    EXPECT_EQ(TWAIN_FetchConditionCode(), TWCC_SUCCESS);
    EXPECT_TRUE(TWAIN_CloseManagerSession(nullptr));
    EXPECT_TRUE(TWAIN_FreeManagerLibrary());
    // Once the library is freed, asking for the condition code reports a sequence error.
    EXPECT_EQ(TWAIN_FetchConditionCode(), TWCC_SEQERROR);
}

TEST_F(ScannerTest, OneImageArrivesAsABottomUpBitmapBlock)
{
    // Acquire runs the whole session up from stage 1 and back down again, so the stage is 1 on
    // return.
    HGLOBAL dib = TWAIN_AcquireOneImage(nullptr, 1 << TWPT_RGB);
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(TWAIN_CurrentStage(), 1);
    const int width = TWAIN_ImageWidthOf(dib);
    const int height = TWAIN_ImageHeightOf(dib);
    // The default pattern is 10 x 8 mm at 50 dpi. 10 / 25.4 * 50 ≈ 19.7 and 8 / 25.4 * 50 ≈ 15.7,
    // hence 20 and 16 within one pixel.
    EXPECT_NEAR(width, 20, 1) << "10 mm at 50 dpi";
    EXPECT_NEAR(height, 16, 1);
    // The block starts with its info header. Byte 14 is the bit count, 24 for RGB, and an RGB
    // block carries no palette.
    const auto* header = static_cast<const std::uint8_t*>(ui::GlobalLock(dib));
    EXPECT_EQ(header[14], 24);
    EXPECT_EQ(TWAIN_PaletteSizeOf(header), 0);
    ui::GlobalUnlock(dib);

    const std::string file = (folder / "scan.bmp").string();
    // 0 means the file was written. Reading it back checks that the sizes in its header survive
    // the round trip.
    ASSERT_EQ(TWAIN_StoreImageAsBmp(dib, file), 0);
    TBitmap back;
    back.LoadFromFile(file);
    EXPECT_EQ(back.Width(), width);
    EXPECT_EQ(back.Height(), height);
    TWAIN_ReleaseImageHandle(dib);
}

TEST_F(ScannerTest, AFailingTransferEndsTheBurstInsteadOfAskingAgain)
{
    // Every read of the device ends with an I/O error.
    Configure("Color", "SANE_STATUS_IO_ERROR");
    received.clear();
    TWAIN_InstallImageHandler(Record);
    // Passing 0 accepts any pixel type. A failed transfer gives no block and never calls the
    // handler.
    EXPECT_EQ(TWAIN_AcquireOneImage(nullptr, 0), nullptr);
    TWAIN_RemoveImageHandler();
    EXPECT_TRUE(received.empty());
    EXPECT_EQ(TWAIN_CurrentStage(), 1);
    // Exactly one message: the burst ends at the first failure instead of asking the device again.
    ASSERT_EQ(ui::RecordedDialogs().size(), 1u) << "the user learns why";
    EXPECT_EQ(ui::RecordedDialogs()[0].Request.Text,
              "Das Scannen ist fehlgeschlagen. Die Verbindung zum Scanner ist gestört.");
}

// The source's window proposes a resolution a picture can use and says the
// device's choices in German, and gives the device its own values back.
TEST_F(ScannerTest, TheSourcesWindowProposesAUsableResolutionAndSpeaksGerman)
{
    const struct {
        double deviceDpi;
        int proposed;
    } cases[] = {{1, 75}, {50, 75}, {300, 300}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.deviceDpi);
        sane_test::TTestDevice device;
        device.Mode = "Gray";
        device.Resolution = c.deviceDpi;
        Configure(device);
        ASSERT_TRUE(TWAIN_OpenManagerSession(nullptr));
        ASSERT_TRUE(TWAIN_OpenStandardSource());
        // The form reads the options of the open source, so each case first opens the session and
        // the standard source.
        TScanSettingsForm form(nullptr);
        form.ShowDeviceSettings();
        EXPECT_EQ(form.ResolutionEdit->Value(), c.proposed);
        // The device's Gray mode shows as Graustufen. The other modes and sources are listed under
        // German names as well.
        ASSERT_EQ(form.ModeCombo->ItemIndex(), form.ModeCombo->Items().IndexOf("Graustufen"));
        EXPECT_GE(form.ModeCombo->Items().IndexOf("Farbe"), 0);
        EXPECT_GE(form.SourceCombo->Items().IndexOf("Flachbett"), 0);
        const int feeder = form.SourceCombo->Items().IndexOf("Vorlageneinzug");
        ASSERT_GE(feeder, 0);
        form.SourceCombo->SetItemIndex(feeder);
        form.ModeCombo->SetItemIndex(form.ModeCombo->Items().IndexOf("Farbe"));
        // TakeSettings sends the chosen values back in the device's own words. Choices then reads
        // back the current value of each option.
        form.TakeSettings();
        std::vector<std::string> values;
        std::string source, mode;
        ASSERT_TRUE(scanner::Choices(scanner::SourceOption, values, source));
        ASSERT_TRUE(scanner::Choices(scanner::ModeOption, values, mode));
        EXPECT_EQ(source, "Automatic Document Feeder") << "the device gets its own word back";
        EXPECT_EQ(mode, "Color");
        int dpi = 0;
        ASSERT_TRUE(scanner::Resolution(dpi));
        EXPECT_EQ(dpi, c.proposed);
        // Closed in each case, so the next case opens a new session with its own configuration.
        TWAIN_CloseManagerSession(nullptr);
    }
}

TEST(ScannerSourceTest, SourcesAreListedByMakerAndModel)
{
    using scanner::TDevice;
    // Captions are maker and model. Captions that come out alike get the device name added in
    // brackets. When maker or model is empty, only the part that is there is shown, and the device
    // name when both are empty.
    const struct {
        const char* name;
        std::vector<TDevice> devices;
        std::vector<std::string> captions;
    } cases[] = {
        {"one device", {{"genesys:libusb:001:004", "Canon", "LiDE 110"}}, {"Canon LiDE 110"}},
        {"two different ones",
         {{"epson2:net:10.0.0.5", "Epson", "XP-540"}, {"genesys:libusb:001:004", "Canon", "LiDE 110"}},
         {"Epson XP-540", "Canon LiDE 110"}},
        {"two alike: the device names tell them apart",
         {{"test:0", "Noname", "frontend-tester"}, {"test:1", "Noname", "frontend-tester"}},
         {"Noname frontend-tester (test:0)", "Noname frontend-tester (test:1)"}},
        {"without maker or model",
         {{"v4l:/dev/video0", "", "Webcam"}, {"net:host:x", "", ""}},
         {"Webcam", "net:host:x"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TwainSourceForms::SourceCaptions(c.devices), c.captions);
    }
}

// The source window lists what the user knows the devices by, and choosing
// one chooses its device: it listed the library's names ("test:0").
TEST_F(ScannerTest, TheSourceIsChosenByWhatTheUserKnowsItBy)
{
    std::vector<std::string> shown;
    // The callback acts once the selection window is up modally, while SelectImageSource waits in
    // its loop.
    LaterOnModalForm<TSourceSelectForm>([&](TSourceSelectForm& form) {
        for (int i = 0; i < form.SourceList->Items().Count(); ++i)
            shown.push_back(form.SourceList->Items().Strings(i));
        // Index 1 is the second device. The stored default is its library name, test:1, not the
        // caption shown.
        form.SourceList->SetItemIndex(1);
        form.OKButton->Click();
    });
    EXPECT_TRUE(TWAIN_SelectImageSource(nullptr));
    EXPECT_EQ(shown, (std::vector<std::string>{"Noname frontend-tester (test:0)", "Noname frontend-tester (test:1)"}));
    EXPECT_EQ(MultiTWAIN::DefaultSource, "test:1");
}

TEST(ScannerBmpTest, TheWriterPutsAFileHeaderBeforeTheBlock)
{
    // 2 x 2 with 8 bits: rows of 2 bytes padded to 4; two colours used.
    HGLOBAL paletted = MakeDib(2, 2, 8, {0x000000, 0xFFFFFF}, {0, 1, 0, 0, 1, 0, 0, 0});
    // 3 x 2 with 24 bits: rows of 9 bytes padded to 12; no size given.
    HGLOBAL colour = MakeDib(3, 2, 24, {}, std::vector<std::uint8_t>(24, 0x7F));
    const fs::path dir = fs::temp_directory_path();
    const std::string a = (dir / ("bmp8-" + std::to_string(::getpid()) + ".bmp")).string();
    const std::string b = (dir / ("bmp24-" + std::to_string(::getpid()) + ".bmp")).string();
    ASSERT_EQ(TWAIN_StoreImageAsBmp(paletted, a), 0);
    ASSERT_EQ(TWAIN_StoreImageAsBmp(colour, b), 0);
    const std::vector<std::uint8_t> fileA = FileBytes(a), fileB = FileBytes(b);
    // 14 + 40 + 2 colours + 8 bytes of rows.
    ASSERT_EQ(fileA.size(), 14u + 40 + 8 + 8);
    // File header: BM, then the file size 70 in little-endian order, two zero reserved words, and
    // the pixel offset 62 = 14 + 40 + 8 palette bytes.
    EXPECT_EQ(std::vector<std::uint8_t>(fileA.begin(), fileA.begin() + 14),
              (std::vector<std::uint8_t>{'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 62, 0, 0, 0}));
    ASSERT_EQ(fileB.size(), 14u + 40 + 24);
    // With 24 bits there is no palette: the size is 14 + 40 + 24 = 78 and the offset is 54. The
    // last byte is the last byte of the rows.
    EXPECT_EQ(fileB[2], 78);
    EXPECT_EQ(fileB[10], 54);
    EXPECT_EQ(fileB.back(), 0x7F);
    TBitmap read;
    // Reading the file back checks that the bitmap reader accepts the header as written.
    read.LoadFromFile(b);
    EXPECT_EQ(read.Width(), 3);

    // A block shorter than its header promises is not written past its end.
    HGLOBAL shortBlock = MakeDib(100, 100, 24, {}, std::vector<std::uint8_t>(12, 0));
    // The header promises 100 rows of 300 bytes, 30000 bytes in all, but only 12 follow, so the
    // writer returns -4. No block at all gives -3.
    EXPECT_EQ(TWAIN_StoreImageAsBmp(shortBlock, b), -4);
    EXPECT_EQ(TWAIN_StoreImageAsBmp(nullptr, b), -3);
    for (HGLOBAL block : {paletted, colour, shortBlock})
        TWAIN_ReleaseImageHandle(block);
    fs::remove(a);
    fs::remove(b);
}

TEST_F(ScannerTest, ScannedPicturesGetTheNextFreeNumberedNames)
{
    const std::string pictures = (folder / "pictures").string();
    std::ofstream(folder / "pictures" / "Bild1.jpg") << "x";
    std::ofstream(folder / "pictures" / "Bild2.jpg") << "x";
    // The number is the first free one above the second argument: with Bild1 and Bild2 present, 0
    // gives 3, and 4 gives 5. The third argument picks the extension: 1 gives jpg and 2 gives tga.
    EXPECT_EQ(TScannerAssistent::ImageFileName(pictures, 0, 1), pictures + "/Bild3.jpg");
    EXPECT_EQ(TScannerAssistent::ImageFileName(pictures, 4, 2), pictures + "/Bild5.tga");

    VisteloSetup::PicDir = pictures;
    auto* wizard = new TScannerAssistent(nullptr);
    // Inside the loop, pictures is a count that hides the folder string. Only images that hold a
    // loaded graphic are counted.
    for (TTabSheet* page : wizard->Pages) {
        int pictures = 0;
        for (int i = 0; i < page->ControlCount(); ++i)
            if (auto* image = dynamic_cast<TImage*>(page->Controls(i)); image && image->Picture().Graphic())
                ++pictures;
        EXPECT_EQ(pictures, 1) << "every page shows its picture";
    }
    // Activated finds the manager and shows its version on the label.
    wizard->Activated();
    EXPECT_EQ(wizard->VersionLabel->Caption(), "TWAIN Version 1.06 gefunden");
    // Format 1 is JPEG, as the saved Bild3.jpg shows.
    wizard->FormatGroup->SetItemIndex(1);
    wizard->ImportCheck->SetChecked(false);
    wizard->AutoConfirmCheck->SetChecked(true);
    std::vector<std::string> added;
    wizard->OnAddPictures = [&](const std::vector<std::string>& files) {
        added.insert(added.end(), files.begin(), files.end());
    };
    // With auto-confirm on, Acquire saves the picture without the Bild importiert dialog.
    wizard->Acquire();
    EXPECT_TRUE(fs::exists(folder / "pictures" / "Bild3.jpg")) << "saved without a question";
    EXPECT_TRUE(added.empty()) << "not added to the show";
    EXPECT_EQ(wizard->Decision, -2);

    // Import on: the next image is added, under the next free name.
    wizard->ImportCheck->SetChecked(true);
    // Decision holds what the last burst decided. It is cleared before the next Acquire.
    wizard->Decision = 0;
    wizard->Acquire();
    ASSERT_EQ(added.size(), 1u);
    // Bild3 is taken now, so the next free name is Bild4.
    EXPECT_EQ(added[0], pictures + "/Bild4.jpg");
    TBitmap saved;
    EXPECT_TRUE(fs::exists(added[0]));
    delete wizard;
}

TEST_F(ScannerTest, TheImportedDialogDecidesAndDiscardingForAllSkipsTheRest)
{
    // The save dialog's filter for format 2 names TGA files.
    EXPECT_EQ(TAskGotPictureForm::FilterOfFormat(2), "TrueVision Targa (*.TGA)|*.TGA|");
    VisteloSetup::PicDir = (folder / "pictures").string();
    auto* wizard = new TScannerAssistent(nullptr);
    wizard->Activated();
    wizard->AutoConfirmCheck->SetChecked(false);
    int asked = 0;
    // The timer polls the open forms while HandleImage waits in the dialog's modal loop. It
    // answers that dialog with Discard, applied to all.
    TTimer timer(nullptr);
    timer.SetInterval(20);
    timer.OnTimer = [&](TObject*) {
        for (int i = 0; i < Screen->FormCount(); ++i)
            if (auto* form = dynamic_cast<TAskGotPictureForm*>(Screen->Forms(i)); form && form->Modal()) {
                ++asked;
                EXPECT_EQ(form->FileNameEdit->Text(), VisteloSetup::PicDir + "/Bild1.bmp");
                form->ApplyToAllCheck->SetChecked(true);
                form->DiscardButton->Click();
            }
    };
    // Two images in one burst: the first asks, and the second follows the DiscardAll decision
    // without a dialog.
    for (int i = 0; i < 2; ++i)
        wizard->HandleImage(std::make_unique<TBitmap>(8, 6), 0);
    EXPECT_EQ(asked, 1) << "the second picture is discarded without asking";
    EXPECT_EQ(wizard->Decision, TScannerAssistent::DiscardAll);
    // A discarded picture is never written.
    EXPECT_FALSE(fs::exists(folder / "pictures" / "Bild1.bmp"));
    delete wizard;
}

// The feeder delivers pages until it is empty; each page is a picture of its
// own, numbered in the order of the burst.
TEST_F(ScannerTest, AFeederBurstSavesEveryPageUnderItsOwnNumber)
{
    VisteloSetup::PicDir = (folder / "pictures").string();
    auto* wizard = new TScannerAssistent(nullptr);
    wizard->Activated();
    wizard->AutoConfirmCheck->SetChecked(true);
    wizard->ImportCheck->SetChecked(false);
    // The settings window is shown in this test, so the timer can switch the source to the feeder
    // before scanning.
    TWAIN_SuppressSourceDialog(0);
    bool shown = false;
    TTimer timer(nullptr);
    timer.SetInterval(20);
    timer.OnTimer = [&](TObject*) {
        for (int i = 0; i < Screen->FormCount(); ++i)
            if (auto* form = dynamic_cast<TScanSettingsForm*>(Screen->Forms(i)); form && form->Modal()) {
                shown = true;
                const int feeder = form->SourceCombo->Items().IndexOf("Vorlageneinzug");
                ASSERT_GE(feeder, 0);
                form->SourceCombo->SetItemIndex(feeder);
                form->ScanButton->Click();
            }
    };
    wizard->Acquire();
    timer.SetEnabled(false);
    EXPECT_TRUE(shown) << "the source's settings come first";
    int pages = 0;
    // Counts the Bild<n>.bmp files from 1 up to the first gap. The check after that makes sure no
    // numbered file lies beyond the gap.
    while (fs::exists(folder / "pictures" / ("Bild" + std::to_string(pages + 1) + ".bmp")))
        ++pages;
    EXPECT_GT(pages, 1);
    EXPECT_FALSE(fs::exists(folder / "pictures" / ("Bild" + std::to_string(pages + 2) + ".bmp")));
    EXPECT_EQ(TWAIN_CurrentStage(), 1);
    delete wizard;
}

TEST_F(ScannerTest, ClosingTheSourcesWindowEndsTheAcquisition)
{
    VisteloSetup::PicDir = (folder / "pictures").string();
    auto* wizard = new TScannerAssistent(nullptr);
    wizard->Activated();
    wizard->AutoConfirmCheck->SetChecked(true);
    TWAIN_SuppressSourceDialog(0);
    TTimer timer(nullptr);
    timer.SetInterval(20);
    // Cancelling the settings window ends the acquisition before any image is taken.
    timer.OnTimer = [&](TObject*) {
        for (int i = 0; i < Screen->FormCount(); ++i)
            if (auto* form = dynamic_cast<TScanSettingsForm*>(Screen->Forms(i)); form && form->Modal())
                form->CancelButton->Click();
    };
    wizard->Acquire();
    EXPECT_FALSE(fs::exists(folder / "pictures" / "Bild1.bmp"));
    // The wizard must be enabled again after the acquisition, even though no picture came.
    EXPECT_TRUE(wizard->Enabled()) << "the wizard is back";
    EXPECT_EQ(TWAIN_CurrentStage(), 1);
    delete wizard;
}

namespace {

// What a file holds, whatever its name says.
std::string FileStart(const fs::path& file)
{
    // At most the first two bytes, so an empty or one-byte file can never equal either marker.
    const std::vector<std::uint8_t> bytes = FileBytes(file.string());
    return std::string(bytes.begin(),
                       bytes.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(bytes.size(), 2)));
}
// Markers compared with FileStart: BM for a bitmap file, and the two start bytes of a JPEG file.
const std::string BmpStart = "BM";
const std::string JpegStart = "\xFF\xD8";

// A wizard that saves every picture into the folder without asking, on its
// scan page.
TScannerAssistent* SavingWizard(const fs::path& pictures, bool addToShow = false)
{
    VisteloSetup::PicDir = pictures.string();
    auto* wizard = new TScannerAssistent(nullptr);
    wizard->Activated();
    wizard->AutoConfirmCheck->SetChecked(true);
    wizard->ImportCheck->SetChecked(addToShow);
    // Page 3 is the one the tests call the scan page; it holds ScanProgress, StartButton and
    // ScanCancelButton. The caller deletes the wizard.
    wizard->ShowPage(3);
    return wizard;
}

// 200 x 200 mm at the resolution, in blocks of 32 KiB every so many
// milliseconds: at 90 dpi and 200 ms about nine seconds.
sane_test::TTestDevice SlowDevice(double dpi = 90, int msPerBlock = 200)
{
    // 200 mm at 90 dpi is about 709 pixels a side. At three bytes a pixel that is about 1.5 MB, or
    // 46 blocks of 32 KiB; at 200 ms a block this takes about 9 s.
    sane_test::TTestDevice device;
    device.Right = 200;
    device.Bottom = 200;
    device.Resolution = dpi;
    device.ReadDelayMicroseconds = msPerBlock * 1000;
    return device;
}

} // namespace

TEST_F(ScannerTest, TheWindowKeepsAnsweringAndShowsHowFarTheScanIs)
{
    // About a second and a half.
    sane_test::TTestDevice device = SlowDevice(50, 100);
    device.ReadLimitBytes = 2048;
    Configure(device);
    TScannerAssistent* wizard = SavingWizard(folder / "pictures");
    int ticksWhileScanning = 0;
    std::vector<int> positions;
    std::string caption;
    bool onlyCancelEnabled = true;
    TTimer timer(nullptr);
    timer.SetInterval(20);
    // Only ticks that fire while a scan runs are counted, and these can come only if the scan lets
    // the message loop turn.
    timer.OnTimer = [&](TObject*) {
        if (!TWAIN_ScanRunning())
            return;
        ++ticksWhileScanning;
        positions.push_back(wizard->ScanProgress->Position());
        // The caption is taken at the first tick that shows progress, while the first picture is
        // still being scanned.
        if (caption.empty() && wizard->ScanProgress->Position() > 0)
            caption = wizard->ScanStatusLabel->Caption();
        onlyCancelEnabled = onlyCancelEnabled && wizard->ScanCancelButton->Enabled() &&
            !wizard->StartButton->Enabled() && !wizard->CancelButton->Enabled() && !wizard->CloseButton->Enabled();
    };
    wizard->Acquire();
    timer.SetEnabled(false);
    // The whole read once ran inside one message: no timer came through.
    EXPECT_GE(ticksWhileScanning, 10) << "the window's timers run while the source scans";
    EXPECT_TRUE(std::any_of(positions.begin(), positions.end(), [](int p) { return p > 0 && p < 100; }))
        << "the progress bar moves";
    // Progress never goes back during the scan.
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    EXPECT_EQ(caption.rfind("Bild 1 wird gescannt …", 0), 0u) << caption;
    EXPECT_TRUE(onlyCancelEnabled) << "while scanning only \"Abbrechen\" of the scan page is enabled";
    EXPECT_TRUE(fs::exists(folder / "pictures" / "Bild1.bmp"));
    EXPECT_TRUE(wizard->StartButton->Enabled());
    EXPECT_FALSE(wizard->ScanCancelButton->Enabled());
    // After the scan the bar is reset and Start is enabled again, so a next scan can begin.
    EXPECT_EQ(wizard->ScanProgress->Position(), 0);
    delete wizard;
}

TEST_F(ScannerTest, AbbrechenStopsASlowScanAndKeepsNothing)
{
    Configure(SlowDevice());
    TScannerAssistent* wizard = SavingWizard(folder / "pictures");
    std::chrono::steady_clock::time_point cancelled{};
    std::string cancelling;
    TTimer timer(nullptr);
    timer.SetInterval(20);
    timer.OnTimer = [&](TObject*) {
        // Cancels once, at the first visible progress, and keeps that moment to time how long the
        // stop takes.
        if (cancelled == std::chrono::steady_clock::time_point{} && wizard->ScanProgress->Position() > 0) {
            cancelled = std::chrono::steady_clock::now();
            wizard->ScanCancelButton->Click();
            cancelling = wizard->ScanStatusLabel->Caption();
        }
    };
    wizard->Acquire();
    timer.SetEnabled(false);
    ASSERT_NE(cancelled, std::chrono::steady_clock::time_point{}) << "the scan never showed progress";
    // The whole slow picture takes about nine seconds, so ending within three shows that the scan
    // stopped early.
    EXPECT_LT(std::chrono::steady_clock::now() - cancelled, std::chrono::seconds(3))
        << "the scan stops at the next block, not after the picture";
    EXPECT_EQ(cancelling, "Das Scannen wird abgebrochen …");
    EXPECT_FALSE(fs::exists(folder / "pictures" / "Bild1.bmp"));
    EXPECT_TRUE(ui::RecordedDialogs().empty()) << "a cancelled scan is no failure";
    EXPECT_EQ(TWAIN_CurrentStage(), 1);

    // The device was left ready: the next scan delivers its picture.
    Configure("Color", "Default");
    wizard->Acquire();
    EXPECT_TRUE(fs::exists(folder / "pictures" / "Bild1.bmp"));
    delete wizard;
}

// The scanner service dies in the middle of a scan (a device module that
// crashes, or a service killed because it hung), or stops answering (a
// device that hangs): the user learns why in German, the wizard stays
// usable and the next scan works.
TEST_F(ScannerTest, AScannerServiceThatDiesOrStopsAnsweringMidScanIsToldAndTheNextScanWorks)
{
    const struct {
        const char* What;
        int Signal;
    } cases[] = {{"dies", SIGKILL}, {"stops answering", SIGSTOP}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        Configure(SlowDevice());
        // A silent service is given up after the answer limit, here short.
        scanner::SetService(std::string(VISTELO_BIN_DIR_PATH) + "/" + scanner::ServiceProgramName,
                            std::chrono::seconds(1));
        TScannerAssistent* wizard = SavingWizard(folder / "pictures");
        ui::ClearRecordedDialogs();
        std::vector<pid_t> hit;
        TTimer timer(nullptr);
        timer.SetInterval(20);
        timer.OnTimer = [&](TObject*) {
            if (hit.empty() && wizard->ScanProgress->Position() > 0) {
                // Signals every running service once, at the first progress. Because hit is then
                // non-empty, the timer does nothing after that.
                hit = sane_test::RunningServices();
                for (const pid_t service : hit)
                    ::kill(service, c.Signal);
            }
        };
        const auto begin = std::chrono::steady_clock::now();
        wizard->Acquire();
        timer.SetEnabled(false);
        ASSERT_EQ(hit.size(), 1u) << "the library runs in a service of its own";
        // Well under the nine seconds of the whole picture, so the failure ended the scan early.
        EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(8)) << "the whole picture takes nine";
        ASSERT_EQ(ui::RecordedDialogs().size(), 1u) << "the user learns why";
        EXPECT_EQ(ui::RecordedDialogs()[0].Request.Text,
                  "Das Scannen ist fehlgeschlagen. Die Verbindung zum Scanner ist gestört.");
        EXPECT_FALSE(fs::exists(folder / "pictures" / "Bild1.bmp"));
        EXPECT_EQ(TWAIN_CurrentStage(), 1);
        EXPECT_TRUE(wizard->StartButton->Enabled()) << "the wizard is ready for the next scan";
        // The process list is polled for up to ten seconds instead of checked once, so a service
        // still ending when Acquire returns is not counted as left over.
        const auto stillThere = [&] {
            const std::vector<pid_t> running = sane_test::RunningServices();
            return std::ranges::find(running, hit.front()) != running.end();
        };
        const auto killedBy = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (stillThere() && std::chrono::steady_clock::now() < killedBy)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_FALSE(stillThere()) << "the service is ended";

        // Back to the normal service and device. This scan must succeed without a new dialog, so
        // the count stays at 1.
        sane_test::UseBuiltService();
        Configure("Color", "Default");
        wizard->Acquire();
        EXPECT_TRUE(fs::exists(folder / "pictures" / "Bild1.bmp"));
        EXPECT_EQ(ui::RecordedDialogs().size(), 1u);
        delete wizard;
        // Removed so the next case's scan is numbered Bild1 again.
        fs::remove(folder / "pictures" / "Bild1.bmp");
    }
}

TEST_F(ScannerTest, ClosingTheWizardDuringAScanStopsTheScanFirst)
{
    Configure(SlowDevice());
    VisteloSetup::PicDir = (folder / "pictures").string();
    // The setup values the wizard reads when it is shown: the pictures folder, and saving without
    // a question.
    VisteloSetup::ScanAssistDontAskAnymore = true;
    auto* wizard = new TScannerAssistent(nullptr);
    std::chrono::steady_clock::time_point closed{};
    TTimer timer(nullptr);
    timer.SetInterval(20);
    // Closes the wizard as a user would, once the scan shows progress, and keeps the time to
    // measure how long the close takes.
    timer.OnTimer = [&](TObject*) {
        auto* shown = ModalForm<TScannerAssistent>();
        if (shown && closed == std::chrono::steady_clock::time_point{} && shown->ScanProgress->Position() > 0) {
            closed = std::chrono::steady_clock::now();
            ui::test::CloseWindowByUser(shown);
        }
    };
    // Runs once ShowModal has entered its loop; it opens the scan page and starts the scan from
    // inside that loop.
    Later([] {
        TScannerAssistent* shown = ModalForm<TScannerAssistent>();
        ASSERT_NE(shown, nullptr);
        shown->ShowPage(3);
        shown->StartButton->Click();
    });
    wizard->ShowModal();
    const auto gone = std::chrono::steady_clock::now();
    timer.SetEnabled(false);
    // One more turn of the loop; the test never deletes the closed wizard itself.
    Turn();
    ASSERT_NE(closed, std::chrono::steady_clock::time_point{}) << "the scan never showed progress";
    EXPECT_LT(gone - closed, std::chrono::seconds(3)) << "the wizard waited for the whole picture";
    EXPECT_FALSE(fs::exists(folder / "pictures" / "Bild1.bmp"));
    EXPECT_EQ(TWAIN_CurrentStage(), 1);
}

TEST_F(ScannerTest, AThreePassScanArrivesAsOneColourPicture)
{
    TScannerAssistent* wizard = SavingWizard(folder / "pictures");
    for (const bool threePass : {false, true}) {
        sane_test::TTestDevice device;
        device.ThreePass = threePass;
        // The second scan comes as three frames in the order BRG, and the assembled picture must
        // equal the one-pass picture pixel for pixel.
        device.ThreePassOrder = "BRG";
        Configure(device);
        wizard->Acquire();
    }
    delete wizard;
    ASSERT_TRUE(fs::exists(folder / "pictures" / "Bild1.bmp"));
    ASSERT_TRUE(fs::exists(folder / "pictures" / "Bild2.bmp")) << "the three frames were refused";
    TBitmap onePass, threePass;
    onePass.LoadFromFile((folder / "pictures" / "Bild1.bmp").string());
    threePass.LoadFromFile((folder / "pictures" / "Bild2.bmp").string());
    ASSERT_EQ(threePass.Width(), onePass.Width());
    ASSERT_EQ(threePass.Height(), onePass.Height());
    // The colour count guards against both pictures being one flat colour, which would make the
    // equality say nothing.
    std::set<TColor> colours;
    for (int y = 0; y < onePass.Height(); ++y)
        for (int x = 0; x < onePass.Width(); ++x) {
            colours.insert(onePass.Canvas().Pixels(x, y));
            ASSERT_EQ(threePass.Canvas().Pixels(x, y), onePass.Canvas().Pixels(x, y)) << x << "," << y;
        }
    EXPECT_GT(colours.size(), 3u) << "the colour pattern, not one colour";
}

TEST_F(ScannerTest, WithoutAnyDeviceTheAssistantSaysSoAndCloses)
{
    struct Case {
        const char* what;
        const char* modules; // dll.conf
    };
    for (const Case& c :
         {Case{"no device module", "# none\n"}, Case{"a device module that is not installed", "vistelo-fehlt\n"}}) {
        SCOPED_TRACE(c.what);
        // Overwrites the list of device modules, so no device can be found.
        std::ofstream(folder / "config" / "dll.conf") << c.modules;
        ui::ClearRecordedDialogs();
        auto* wizard = new TScannerAssistent(nullptr);
        bool closedByTest = false;
        // The window system activates the shown window, unless it did so itself.
        Later([] {
            if (auto* shown = ModalForm<TScannerAssistent>())
                ui::test::ActivateWindow(shown);
        });
        // If the wizard is still up when this runs, it did not close itself; the test then closes
        // it and records that it had to.
        Later([&closedByTest] {
            if (auto* still = ModalForm<TScannerAssistent>()) {
                closedByTest = true;
                still->ModalResult = mrCancel;
            }
        });
        wizard->ShowModal();
        Turn(); // the wizard frees itself
        EXPECT_FALSE(closedByTest) << "the wizard stayed open with nothing to scan from";
        // Exactly one message, the one saying that no TWAIN device is present.
        ASSERT_EQ(ui::RecordedDialogs().size(), 1u);
        EXPECT_EQ(ui::RecordedDialogs()[0].Request.Text,
                  "Es sind keine TWAIN32-kompatiblen Geräte vorhanden. Sie können den Assistenten nur mit Scannern "
                  "und Digitalkameras verwenden, die über TWAIN32-Schnittstelle ansprechbar sind.");
    }
}

TEST_F(ScannerTest, TheChosenFormatOutlivesTheDialogsOfTheWizard)
{
    VisteloSetup::PicDir = (folder / "pictures").string();
    // The stored format is 0, so a JPEG can only come from the choice made on the page.
    VisteloSetup::ScanAssistPicFormat = 0;
    VisteloSetup::ScanAssistDontAskAnymore = true;
    VisteloSetup::ScanAssistImportToVistelo = false;
    auto* wizard = new TScannerAssistent(nullptr);
    Later([] {
        TScannerAssistent* shown = ModalForm<TScannerAssistent>();
        ASSERT_NE(shown, nullptr);
        ui::test::ActivateWindow(shown);
        shown->ShowPage(2);
        shown->FormatGroup->SetItemIndex(1);
        // A dialog of the wizard closes ("Komprimierung", a message, the
        // source's window): the wizard becomes active again.
        ui::test::DeactivateWindow(shown);
        ui::test::ActivateWindow(shown);
        EXPECT_EQ(shown->FormatGroup->ItemIndex(), 1) << "JPEG stays chosen";
        shown->ShowPage(3);
        shown->StartButton->Click();
        // The scan runs inside the click, before the modal result ends ShowModal; the saved
        // Bild1.jpg checked after the loop proves this.
        shown->ModalResult = mrCancel;
    });
    wizard->ShowModal();
    Turn();
    EXPECT_FALSE(fs::exists(folder / "pictures" / "Bild1.bmp"));
    ASSERT_TRUE(fs::exists(folder / "pictures" / "Bild1.jpg"));
    EXPECT_EQ(FileStart(folder / "pictures" / "Bild1.jpg"), JpegStart);
}

TEST_F(ScannerTest, AFileHoldsWhatItsNameSays)
{
    // The user names the picture in "Bild importiert"; the chosen format
    // gives only a name without a known extension its own.
    struct Case {
        int chosenFormat;
        const char* typed;
        const char* written;
        // Refers to the file-scope markers, which outlive the cases.
        const std::string& content;
    };
    // A known extension is kept whatever the format chosen, and the content follows it in any
    // letter case. A name without an extension gets the format's extension. An unknown one such as
    // .png is replaced by the format's, bmp for 0.
    const Case cases[] = {{0, "scan_a.jpg", "scan_a.jpg", JpegStart},
                          {1, "scan_b", "scan_b.jpg", JpegStart},
                          {2, "scan_c.BMP", "scan_c.BMP", BmpStart},
                          {0, "scan_d.png", "scan_d.bmp", BmpStart}};
    VisteloSetup::PicDir = (folder / "pictures").string();
    auto* wizard = new TScannerAssistent(nullptr);
    wizard->Activated();
    wizard->AutoConfirmCheck->SetChecked(false);
    std::vector<std::string> added;
    wizard->OnAddPictures = [&](const std::vector<std::string>& files) {
        added.insert(added.end(), files.begin(), files.end());
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        wizard->FormatGroup->SetItemIndex(c.chosenFormat);
        added.clear();
        // Set up before HandleImage, so it answers the Bild importiert dialog that opens inside
        // that call.
        LaterOnModalForm<TAskGotPictureForm>([&](TAskGotPictureForm& form) {
            form.FileNameEdit->SetText(c.typed);
            form.AddButton->Click();
        });
        wizard->HandleImage(std::make_unique<TBitmap>(8, 6), 0);
        const fs::path written = folder / "pictures" / c.written;
        ASSERT_TRUE(fs::exists(written));
        EXPECT_EQ(FileStart(written), c.content);
        // The show gets the name that was actually written, not the one typed.
        EXPECT_EQ(added, std::vector<std::string>{written.string()});
    }
    delete wizard;
}

TEST_F(ScannerTest, APictureIsAddedOnlyOnceItsFileIsWritten)
{
    const fs::path locked = folder / "pictures";
    const fs::path open = folder / "offen";
    fs::create_directories(open);
    // Where the process keeps its write access anyway, the failed save cannot happen and the test
    // is skipped.
    if (!testenv::TNoWriteRights(locked).Bound())
        GTEST_SKIP() << "this process cannot give up its right to write";
    struct Case {
        const char* answer; // in the dialog that offers the picture again
        bool rescued;
    };
    for (const Case& c : {Case{"Aufnehmen", true}, Case{"Verwerfen", false}}) {
        SCOPED_TRACE(c.answer);
        // Adding to the show is on, so the added list shows whether a picture joined the show.
        TScannerAssistent* wizard = SavingWizard(locked, true);
        std::vector<std::string> added;
        wizard->OnAddPictures = [&](const std::vector<std::string>& files) {
            added.insert(added.end(), files.begin(), files.end());
        };
        int offeredAgain = 0;
        std::string offeredName;
        LaterOnModalForm<TAskGotPictureForm>([&](TAskGotPictureForm& form) {
            ++offeredAgain;
            offeredName = form.FileNameEdit->Text();
            // The retry names a file in the other folder, which stays writable.
            form.FileNameEdit->SetText((open / "Gerettet.bmp").string());
            (c.rescued ? form.AddButton : form.DiscardButton)->Click();
        });
        ui::ClearRecordedDialogs();
        {
            // Scoped: write access comes back before the checks and the cleanup below.
            const testenv::TNoWriteRights readOnly(locked);
            wizard->HandleImage(std::make_unique<TBitmap>(8, 6), 0);
        }
        ASSERT_EQ(ui::RecordedDialogs().size(), 1u) << "the failed save is told";
        EXPECT_EQ(ui::RecordedDialogs()[0].Request.Text,
                  "Fehler beim Speichern der Datei \"" + (locked / "Bild1.bmp").string() +
                      "\": Sie haben keine Schreibrechte für diesen Ordner oder diese Datei.");
        EXPECT_EQ(offeredAgain, 1) << "the picture is offered again, not lost";
        // The dialog offers the name that failed first.
        EXPECT_EQ(offeredName, (locked / "Bild1.bmp").string());
        EXPECT_FALSE(fs::exists(locked / "Bild1.bmp"));
        EXPECT_EQ(fs::exists(open / "Gerettet.bmp"), c.rescued);
        EXPECT_EQ(added,
                  c.rescued ? std::vector<std::string>{(open / "Gerettet.bmp").string()} : std::vector<std::string>{})
            << "only a written file joins the show";
        fs::remove(open / "Gerettet.bmp");
        delete wizard;
    }
}

TEST_F(ScannerTest, APreviewShowsTheGlassAndTheDraggedAreaIsScanned)
{
    TScannerAssistent* wizard = SavingWizard(folder / "pictures");
    TWAIN_SuppressSourceDialog(0);
    int step = 0;
    TRect glass;
    // A point of the 200 mm glass in the preview, in the form.
    const auto at = [&glass](TScanSettingsForm& form, double x, double y) {
        // Maps millimetres on the square 200 mm glass to form coordinates: the preview box's
        // offset, plus the glass rectangle's offset, plus the scaled value. With a glass 236
        // pixels wide, 20 mm is int(23.6) = 23 pixels in.
        return TPoint{form.PreviewBox->Left() + glass.Left + static_cast<int>(x * glass.Width() / 200.0),
                      form.PreviewBox->Top() + glass.Top + static_cast<int>(y * glass.Height() / 200.0)};
    };
    int previewWidth = 0;
    scanner::TScanArea dragged{};
    TTimer timer(nullptr);
    timer.SetInterval(20);
    timer.OnTimer = [&](TObject*) {
        auto* form = ModalForm<TScanSettingsForm>();
        if (!form)
            return;
        // A failure closes the source's window, so the acquisition ends.
        const auto fail = [&](const char* why) {
            ADD_FAILURE() << why;
            form->CancelButton->Click();
            // Step 6 matches no branch, so later ticks do nothing.
            step = 6;
        };
        // One step per tick, because each step relies on the form having handled the one before.
        if (step == 0) {
            if (!form->AreaOffered())
                return fail("the test device offers its scan area");
            // Before any drag, the chosen area is the device's whole 10 x 8 mm.
            EXPECT_EQ(form->ChosenArea(), (scanner::TScanArea{0, 0, 10, 8}));
            form->PreviewButton->Click();
            EXPECT_TRUE(form->PreviewRunning());
            EXPECT_FALSE(form->ScanButton->Enabled()) << "no scan while the preview runs";
            step = 1;
        } else if (step == 1 && !form->PreviewRunning()) {
            if (!form->PreviewPicture())
                return fail("the preview brought no picture");
            previewWidth = form->PreviewPicture()->Width();
            glass = form->GlassInPreview();
            // Drags from 20,20 mm through 40,35 to 60,50 mm, so the area should come out as 20 to
            // 60 by 20 to 50 mm.
            SendMouse(form, TMouseAction::Press, at(*form, 20, 20), mbLeft, {ssLeft});
            step = 2;
        } else if (step == 2) {
            // The mouse's messages are handled as the loop turns: one a tick.
            ui::test::MoveMouse(form, at(*form, 40, 35), {ssLeft});
            step = 3;
        } else if (step == 3) {
            SendMouse(form, TMouseAction::Release, at(*form, 60, 50), mbLeft, {});
            step = 4;
        } else if (step == 4) {
            // Read a tick after the release, once the release has been handled.
            dragged = form->ChosenArea();
            form->ScanButton->Click();
            step = 5;
        }
    };
    wizard->Acquire();
    timer.SetEnabled(false);
    delete wizard;
    // Step 5 means the scan was started; 6 would mean a failure closed the window.
    ASSERT_EQ(step, 5) << "the preview or the drag did not end";
    // 200 mm at the preview's 30 dpi.
    EXPECT_NEAR(previewWidth, 236, 2);
    EXPECT_EQ(glass.Width(), glass.Height()) << "the square glass keeps its shape";
    EXPECT_NEAR(dragged.Left, 20, 1);
    EXPECT_NEAR(dragged.Top, 20, 1);
    EXPECT_NEAR(dragged.Right, 60, 1);
    EXPECT_NEAR(dragged.Bottom, 50, 1);
    // The scan reads the dragged area at the resolution before the preview
    // (the 75 dpi the window proposes for the device's 50).
    TBitmap scanned;
    scanned.LoadFromFile((folder / "pictures" / "Bild1.bmp").string());
    // 40 mm wide at 75 dpi is 40 / 25.4 * 75 ≈ 118 pixels, and 30 mm high is about 89.
    EXPECT_NEAR(scanned.Width(), (dragged.Right - dragged.Left) / 25.4 * 75, 2);
    EXPECT_NEAR(scanned.Height(), (dragged.Bottom - dragged.Top) / 25.4 * 75, 2);
}
