// Every window of the editor laid out as the toolkit draws it: each form,
// with each page of its assistants and tabs shown in turn, is built beside
// the main window (two pictures in its list, so the assistants are open for
// use) and checked by the layout check: captions and texts fit their
// controls, siblings do not cover each other, children stay inside their
// parents; and by the access-key check: no letter reaches two things, every
// label's letter leads into its field, every menu entry has one. One test
// per form, named after it, so the log lists the forms.

#include "catalog/CatalogUnit.h"
#include "core/VisteloNPics.h"
#include "editor/app/About.h"
#include "editor/app/AddDirProgressUnit.h"
#include "editor/app/AddDirUnit.h"
#include "editor/app/BlendingPreviewUnit.h"
#include "editor/app/Config.h"
#include "editor/app/CreateDirDlgUnit.h"
#include "editor/app/DiaOptionsDlg.h"
#include "editor/app/ExtPicPrefsUnit.h"
#include "editor/app/LinkDlg.h"
#include "editor/app/OptionsDlg.h"
#include "editor/app/PicPlacementUnit.h"
#include "editor/app/PicPreview.h"
#include "editor/app/RenameUnit.h"
#include "editor/app/SearchResultsUnit.h"
#include "editor/app/SearchUnit.h"
#include "editor/app/SizeRect.h"
#include "editor/app/TargaCompressionForm.h"
#include "editor/app/VisteloManager.h"
#include "editor/app/WinBackgroundDlgUnit.h"
#include "editor/controls/DYKForm.h"
#include "editor/controls/FormKit.h"
#include "editor/controls/JPEGCompressionDlgForm.h"
#include "editor/tools/AskBC.h"
#include "editor/tools/AskDegrees.h"
#include "editor/tools/AskGamma.h"
#include "editor/tools/AskGotPicture.h"
#include "editor/tools/AskRGB.h"
#include "editor/tools/CDAssistentLogic.h"
#include "editor/tools/CDAssistentTexts.h"
#include "editor/tools/CDAssistentUnit.h"
#include "editor/tools/ConvertAssistentLogic.h"
#include "editor/tools/ConvertAssistentUnit.h"
#include "editor/tools/HTMLPreset.h"
#include "editor/tools/HTMLSmallDialogs.h"
#include "editor/tools/HtmlAssistentUnit.h"
#include "editor/tools/IAmPrinting.h"
#include "editor/tools/MultiTWAIN.h"
#include "editor/tools/MusicPreviewForm.h"
#include "editor/tools/PreviewTarget.h"
#include "editor/tools/RecordForm.h"
#include "editor/tools/ScannerAssistUnit.h"
#include "editor/tools/SmallEditor.h"
#include "editor/tools/SoundAssistentUnit.h"
#include "editor/tools/TwainSourceForms.h"
#include "editor/tools/VexaPaint.h"
#include "editor/tools/VexaPrintForm.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Jpeg.h"
#include "platform/ui/LayoutProbe.h"
#include "tests/editor/LookingCatalogHost.h"
#include "tests/editor/MainWindowFixture.h"
#include "tests/media/TestSounds.h"
#include "tests/support/AccessKeyCheck.h"
#include "tests/support/FormLayoutCheck.h"
#include "tests/support/SaneTestDevice.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/ui/UiFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

namespace {

namespace fs = std::filesystem;

// A search catalog that ignores selection and redraw requests, so the search forms can be built
// without a real catalog.
class TNoCatalog : public TSearchCatalog {
public:
    void DoSelect(int, TShiftState, bool) override { }
    void InvalidateGrid() override { }
    // The pointer is to a member of this object, so it stays valid as long as the TNoCatalog,
    // which lives inside one test's TFormWorld.
    TBitmap* ErrorPicture() override { return &error; }

private:
    TBitmap error{8, 8, pf24bit};
};

// The picture the adjustment dialogs preview on, which takes nothing.
class TNoPicture : public TPreviewTarget {
public:
    // Undo reports that nothing can be undone, and each Apply call is discarded, so moving a
    // dialog's controls changes nothing.
    bool UndoEnabled() const override { return false; }
    void Undo() override { }
    void DropUndo() override { }
    void ApplyRGB(int, int, int) override { }
    void ApplyBC(int, int) override { }
    void ApplyGamma(double, double, double, bool) override { }
};

// What a case builds its form from.
struct TFormWorld {
    // Set to the fixture's main window before Make runs.
    TAAForm* Main = nullptr;
    TConfigVistelo Show;
    // Filled with the path of the first test picture and added to Show before Make, so the forms
    // built from it refer to an existing file.
    TPicInfoObject Picture;
    TMyHTMLPreset Preset;
    TNoCatalog Catalog;
    TLookingHost CatalogHost;
    TNoPicture Picture0;
    // The scratch folder, taken from Path("") and so ending in a separator.
    fs::path Folder;
    // The scanner library's test device, for the scanner's windows.
    std::optional<testenv::TScopedVariable> ScannerConfig;

    // Writes a scanner configuration under Folder/sane and points SANE_CONFIG_DIR there for the
    // world's lifetime. It also turns off the TWAIN source dialog. It must run before a scanner
    // form is built.
    void UseTestScanner()
    {
        sane_test::UseBuiltService();
        sane_test::Configure(Folder / "sane", {});
        ScannerConfig.emplace("SANE_CONFIG_DIR", (Folder / "sane").string());
        TWAIN_SuppressSourceDialog(1);
    }
    // Only a world that set up the test scanner shuts the TWAIN session, frees the library and
    // turns the source dialog back on. The ScannerConfig member is destroyed after this body, so
    // SANE_CONFIG_DIR is restored last.
    ~TFormWorld()
    {
        if (!ScannerConfig)
            return;
        TWAIN_CloseManagerSession(nullptr);
        TWAIN_FreeManagerLibrary();
        TWAIN_SuppressSourceDialog(0);
    }
};

// One row of the table: Name also becomes the test instance's name, Make builds the form, and
// Allow may stay empty.
struct TFormCase {
    const char* Name;
    std::function<std::unique_ptr<TCustomForm>(TFormWorld&)> Make;
    // The pairs of controls the form puts on each other on purpose.
    std::function<void(TCustomForm&, formlayout::TLayoutCheck&)> Allow = nullptr;
};

// For forms whose constructor takes only an owner; nullptr gives no owner, so the returned
// unique_ptr is the only owner.
template <class F> std::function<std::unique_ptr<TCustomForm>(TFormWorld&)> Plain()
{
    return [](TFormWorld&) { return std::make_unique<F>(nullptr); };
}

// Each row becomes one test instance. Names must be unique and made only of letters, digits and
// underscores, or gtest rejects the generated test names.
const TFormCase Cases[] = {
    {"Catalog", [](TFormWorld& w) { return std::make_unique<TCatalogForm>(nullptr, w.CatalogHost); }},
    {"TipOfTheDay", Plain<TDidYouKnowForm>()},
    {"JPEGCompression", Plain<TJPEGCompressPrefsForm>()},
    {"TargaCompression", Plain<TTargaCompressionForm>()},
    {"About", Plain<TAboutForm>()},
    {"CreateDirectory", Plain<TCreateDirDlg>()},
    {"AddFolder", [](TFormWorld&) { return std::make_unique<TAddDirForm>(nullptr, [](const auto&) {}); }},
    {"AddFolderProgress", Plain<TAddDirProgress>()},
    {"ShowOptions", [](TFormWorld& w) { return std::make_unique<TDiaOptionsDlg>(nullptr, w.Show, "Muster.vsf"); },
     [](TCustomForm& form, formlayout::TLayoutCheck& check) {
         // The static_cast relies on this Allow sitting on the ShowOptions row, whose Make builds
         // a TDiaOptionsDlg.
         auto& dialog = static_cast<TDiaOptionsDlg&>(form);
         // The prompt to pick a picture lies on the picture's box.
         check.AllowOverlap(dialog.DiaInfoThumbnailPaintBox, dialog.DiaInfoThumbnailLabel);
     }},
    {"PictureOptions", Plain<TExtPicPrefsDlg>()},
    {"ProgramOptions", Plain<TOptionsDlg>()},
    {"Placement", Plain<TPicPlacementDlg>(),
     [](TCustomForm& form, formlayout::TLayoutCheck& check) {
         auto& dialog = static_cast<TPicPlacementDlg&>(form);
         // The monitor is drawn around the screen that shows the picture.
         check.AllowOverlap(dialog.ComputerPaintBox, dialog.ScreenPanel);
         // The size rectangle lies on the picture; until the dialog runs,
         // both of its kinds are there and lie on each other.
         check.AllowOverlap(dialog.Image, dialog.SizeRect);
         check.AllowOverlap(dialog.Image, dialog.SizeRectDoubleBuffer);
         check.AllowOverlap(dialog.SizeRect, dialog.SizeRectDoubleBuffer);
     }},
    {"PicturePreview", Plain<TPicPreviewForm>()},
    {"Rename", [](TFormWorld& w) { return std::make_unique<TRenameForm>(nullptr, w.Picture); }},
    {"Search", [](TFormWorld& w) { return std::make_unique<TSearchForm>(nullptr, w.Catalog); }},
    {"SearchResults", [](TFormWorld& w) { return std::make_unique<TSearchResultsForm>(nullptr, w.Catalog); }},
    {"TransitionPreview",
     [](TFormWorld&) { return std::make_unique<TBlendingPreviewForm>(nullptr, [] { return 0; }); }},
    {"WebLinks",
     [](TFormWorld& w) {
         const fs::path data = w.Folder / "murls.dat";
         // The ofstream is a temporary, so it is flushed and closed at the end of this statement,
         // before TLinkForm reads the file. The file holds two entries, each a text and an
         // address, all separated by |.
         std::ofstream(data) << "Freie MIDI-Dateien zum Herunterladen|https://example.org/midi|"
                                "Musik f\xFCr Bilder-Vorf\xFChrungen|https://example.org/musik";
         return std::make_unique<TLinkForm>(nullptr, data.string());
     }},
    {"WebLinksWithoutTheirFile",
     [](TFormWorld& w) {
         // The one entry names the missing file with its whole path.
         auto form = std::make_unique<TLinkForm>(nullptr, (w.Folder / "Programme" / "Vistelo" / "murls.dat").string());
         // The single entry is selected and its click handler called by hand, so the state that
         // selection shows is what gets checked.
         form->URLListBox->SetItemIndex(0);
         form->URLListBoxClick(form->URLListBox);
         return form;
     }},
    {"WallpaperSetup",
     [](TFormWorld& w) { return std::make_unique<TWinBackgroundSetupDlg>(nullptr, [&w] { return &w.Picture; }); }},
    {"ShowListManager", Plain<TVisteloManagerForm>()},
    {"CDAssistant", Plain<TCDAssistentDlg>()},
    {"HTMLAssistant", Plain<THTMLAssistent>()},
    {"HTMLThumbnails", [](TFormWorld& w) { return std::make_unique<TThumbNailSizeDlg>(nullptr, w.Preset); }},
    {"HTMLNavigationLinks",
     [](TFormWorld& w) { return std::make_unique<THTMLFormatNavigationLinks>(nullptr, w.Preset, nullptr); }},
    {"HTMLDone", [](TFormWorld&) { return std::make_unique<THTMLExitDlg>(nullptr, "file:///tmp/index.html"); }},
    {"HTMLDoneWithFailures",
     [](TFormWorld&) {
         // The two failed paths make the dialog lay out its failure list as well.
         return std::make_unique<THTMLExitDlg>(nullptr, "file:///tmp/index.html",
                                               std::vector<std::string>{"/tmp/bilder/a.jpg", "/tmp/bilder/b.jpg"});
     }},
    {"TextEditor", Plain<TEditorForm>()},
    {"ConvertAssistant", Plain<TConvertAssistentForm>()},
    {"SoundAssistant", Plain<TSoundAssistentForm>()},
    {"Recording", Plain<TRecordForm>()},
    {"MusicPreview",
     [](TFormWorld& w) {
         // A file it plays: one it cannot closes the window by itself.
         auto preview = std::make_unique<TMusicPreview>(nullptr);
         // The sound file is written into the world's folder and its name is set before the test
         // shows the form.
         preview->FileName = testsounds::SineWav(w.Folder.string(), "Klang.wav", 500);
         return preview;
     }},
    {"ScannerAssistant",
     [](TFormWorld& w) {
         // Called before the assistant is constructed. It also makes the TFormWorld destructor
         // shut the TWAIN session down after the test.
         w.UseTestScanner();
         return std::make_unique<TScannerAssistent>(nullptr);
     }},
    {"ScannerSource", Plain<TSourceSelectForm>()},
    {"ScannerSettings", Plain<TScanSettingsForm>()},
    {"ScannedPictureQuestion", Plain<TAskGotPictureForm>(),
     [](TCustomForm& form, formlayout::TLayoutCheck& check) {
         auto& dialog = static_cast<TAskGotPictureForm&>(form);
         // The monitor is drawn around the picture on its screen.
         check.AllowOverlap(dialog.MonitorBox, dialog.PreviewImage);
     }},
    {"PictureEditor", Plain<TVexaPaintForm>()},
    {"RotateDegrees", Plain<TAskDegreesForm>()},
    {"ColourCorrection", [](TFormWorld& w) { return std::make_unique<TAskRGBForm>(nullptr, &w.Picture0); }},
    {"BrightnessContrast", [](TFormWorld& w) { return std::make_unique<TAskBCForm>(nullptr, &w.Picture0); }},
    {"GammaCorrection", [](TFormWorld& w) { return std::make_unique<TAskGammaForm>(nullptr, &w.Picture0); }},
    {"Print", Plain<TVexaPrintForm>()},
    {"Printing", Plain<TPrintingForm>()},
};

// gtest finds this PrintTo next to the parameter type. Printing the name alone keeps failure
// messages short instead of dumping the struct's bytes.
void PrintTo(const TFormCase& Case, std::ostream* Out) { *Out << Case.Name; }

class EditorForm : public MainWindowFixture, public ::testing::WithParamInterface<TFormCase> {
protected:
    // Writes two 40 by 30 green JPEG files, a.jpg and b.jpg, under bilder/ in the scratch folder
    // and keeps their full paths for the test.
    void BeforeStart() override
    {
        fs::create_directories(Scratch.Path("bilder"));
        std::vector<std::string> files;
        for (const char* name : {"a.jpg", "b.jpg"}) {
            TBitmap bitmap(40, 30, pf24bit);
            bitmap.Canvas().Brush.Color = clGreen;
            bitmap.Canvas().FillRect({0, 0, 40, 30});
            TJPEGImage jpeg;
            jpeg.Assign(&bitmap);
            jpeg.SaveToFile(Scratch.Path(std::string("bilder/") + name));
            files.push_back(Scratch.Path(std::string("bilder/") + name));
        }
        pictures_ = files;
    }

    std::vector<std::string> pictures_;
};

TEST_P(EditorForm, FitsAndKeepsItsAccessKeysApart)
{
    Form->AddPictures(pictures_);
    // world is declared before form, so form is destroyed first and never outlives the world
    // members it was built from, including those captured by reference in its callbacks.
    TFormWorld world;
    world.Main = Form;
    world.Folder = Scratch.Path("");
    world.Picture.FileName = pictures_[0];
    world.Show.AddDia(world.Picture);
    // Make runs only after the world is filled, because some rows read Picture or Folder or set up
    // the scanner.
    std::unique_ptr<TCustomForm> form = GetParam().Make(world);
    formlayout::TLayoutCheck check = formlayout::StandardCheck();
    // Most rows leave Allow empty, and calling an empty std::function would throw
    // bad_function_call.
    if (GetParam().Allow)
        GetParam().Allow(*form, check);
    const std::vector<std::string> faults = formlayout::FaultsOnEveryPage(form.get(), check);
    EXPECT_TRUE(faults.empty()) << GetParam().Name << ":\n" << formlayout::Lines(faults);
    // EXPECT rather than ASSERT, so the access keys are checked even when the layout check found
    // faults.
    const std::vector<std::string> keys = accesskeys::Faults(form.get());
    EXPECT_TRUE(keys.empty()) << GetParam().Name << " access keys:\n" << formlayout::Lines(keys);
    // Messages are processed after hiding, so events queued for the form are handled while it
    // still exists.
    form->Hide();
    Application->ProcessMessages();
}

// Uses the fixture alone, with no pictures added to the list.
TEST_F(MainWindowFixture, FormLayoutOfTheMainWindow)
{
    const formlayout::TLayoutCheck check = formlayout::StandardCheck();
    const std::vector<std::string> faults = formlayout::FaultsOnEveryPage(Form, check);
    EXPECT_TRUE(faults.empty()) << formlayout::Lines(faults);
}

TEST_F(MainWindowFixture, AccessKeysOfTheMainWindow)
{
    const std::vector<std::string> faults = accesskeys::Faults(Form);
    EXPECT_TRUE(faults.empty()) << formlayout::Lines(faults);
}

// The access-key check finds a label whose letter leads nowhere: without a
// field, or with one that cannot take the focus while the label can be used.
class AccessKeyCheckOfLabels : public UiTest { };

TEST_F(AccessKeyCheckOfLabels, ALetterLeadingNowhereIsFound)
{
    // A fault is expected when the label can be used but its letter leads nowhere. That covers an
    // unlinked label and a label linked to a disabled field while the label is enabled. With both
    // disabled, nothing may be reported.
    const struct {
        const char* What;
        bool Linked;
        bool FieldEnabled;
        bool LabelEnabled;
        bool Fault;
    } cases[] = {
        {"no field", false, true, true, true},
        {"its field", true, true, true, false},
        {"its field off, the label on", true, false, true, true},
        {"both off", true, false, false, false},
    };
    for (const auto& c : cases) {
        // A new form for each case, so the cases share no label or field.
        TForm* form = NewForm(240, 80);
        // The ampersand gives the label the access letter B.
        TLabel* label = FormKit::Label(form, "&Breite:", 8, 10);
        auto* field = FormKit::Place<TEdit>(form, 80, 8, 80, 22);
        if (c.Linked)
            label->SetFocusControl(field);
        field->SetEnabled(c.FieldEnabled);
        label->SetEnabled(c.LabelEnabled);
        const std::vector<std::string> faults = accesskeys::Faults(form);
        EXPECT_EQ(!faults.empty(), c.Fault) << c.What << ":\n" << formlayout::Lines(faults);
        form->Hide();
    }
}

// The platform's message box with the longest texts the editor shows:
// every text inside its control, the box on the screen.
TEST(EditorMessageBoxes, FormLayoutOfTheLongestMessages)
{
    // No fixture here, so the platform is set up directly.
    ui::EnsurePlatform();
    std::string cdDone = CDAssistentTexts::Done;
    // Done must hold at least three %s and ShowNotSaved two. Otherwise find returns npos and
    // replace throws out_of_range. Trace: the first %s of Done gets the folder, the next one gets
    // the filled-in ShowNotSaved text, and the third is removed.
    cdDone.replace(cdDone.find("%s"), 2, "/home/benutzer/Vistelos/Urlaub am Meer 2001/CD-Verzeichnis");
    std::string notSaved = CDAssistentTexts::ShowNotSaved;
    notSaved.replace(notSaved.find("%s"), 2, "Urlaub am Meer 2001.vsf");
    notSaved.replace(notSaved.find("%s"), 2, "/home/benutzer/Vistelos/Urlaub am Meer 2001/CD-Verzeichnis");
    cdDone.replace(cdDone.find("%s"), 2, notSaved);
    cdDone.replace(cdDone.find("%s"), 2, "");
    // A hundred files that failed, each on a line: the box keeps to the
    // screen, its list scrolls.
    std::string failedLines;
    TConvertCounts conversion;
    for (int i = 1; i <= 100; ++i) {
        const std::string failure = "/home/benutzer/Bilder/Bild_" + std::to_string(i) +
            ".jpg: Die Datei ist nicht vorhanden.";
        // Each failure is preceded by a \r, so the list starts on its own line and puts one file
        // on each line.
        failedLines += "\r" + failure;
        conversion.Failures.push_back(failure);
    }
    // The count matches the 100 entries in Failures.
    conversion.Failed = 100;
    using namespace CDAssistentTexts;
    // FillIn places its values into the text's placeholders in order. The last two values are
    // themselves texts already filled in: the burn hint and the list of pictures not copied.
    const std::string cdFailures = CDAssistentLogic::FillIn(
        DoneWithFailures,
        {"/home/benutzer/CD", "100", "100", CDAssistentLogic::FillIn(BurnHint, {BurningProgram}),
         CDAssistentLogic::FillIn(PicturesNotCopied, {failedLines})});
    // Six texts, each asked twice below: once with OK and Help, and once with Yes, No and Cancel.
    const std::string texts[] = {
        HtmlAssistent::BadColorInputText,
        HtmlAssistent::NoPicturesText,
        std::string(HTMLSmallDialogs::FormatErrorText) + "\r\rVoriges Bild: " + "Kein \"%s\" vorhanden!",
        cdDone,
        cdFailures,
        ConvertAssistentLogic::FinalMessage(conversion),
    };
    // The requests made between BeginDialogScript and EndDialogScript are collected, and
    // RecordedDialogs must be read before the script ends.
    ui::BeginDialogScript();
    for (const std::string& text : texts) {
        ui::MessageDlg(text, mtInformation, TMsgDlgButtons{mbOK, mbHelp}, 0);
        ui::MessageDlg(text, mtConfirmation, mbYesNoCancel, 0);
    }
    const std::vector<ui::TDialogRecord> asked = ui::RecordedDialogs();
    ui::EndDialogScript();
    // Two records per text, 12 for six texts. ASSERT stops the test here, so the loop never runs
    // on a short list.
    ASSERT_EQ(asked.size(), 2 * std::size(texts));
    for (const ui::TDialogRecord& record : asked) {
        // Each recorded request is laid out again as an information message window, whatever its
        // own kind. Each returned part carries the room it needs and the room it has.
        const std::vector<ui::test::TShownText> shown = ui::test::MessageWindowTexts(
            record.Request, ui::backend::TMessageIcon::Information);
        ASSERT_GE(shown.size(), 3u) << "the message, a button and the window";
        for (const ui::test::TShownText& text : shown)
            EXPECT_TRUE(text.Fits()) << "cut " << text.Part << " \"" << text.Text << "\": needs "
                                     << formlayout::RectText(text.Needed) << ", has "
                                     << formlayout::RectText(text.Room);
    }
}

// The generator turns each row's Name into the test's suffix, e.g.
// FormLayout/EditorForm.FitsAndKeepsItsAccessKeysApart/Catalog.
INSTANTIATE_TEST_SUITE_P(FormLayout, EditorForm, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<TFormCase>& info) { return std::string(info.param.Name); });

} // namespace
