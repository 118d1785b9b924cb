// The editor's main windows on a real screen (a private Xvfb server with
// openbox): the main window with pictures in its list, the catalog, the
// show-list manager, the option dialogs and the picture editor's adjustment
// dialogs, each checked as the screen shows it and photographed.

#include "catalog/CatalogUnit.h"
#include "editor/app/Config.h"
#include "editor/app/DiaOptionsDlg.h"
#include "editor/app/ExtPicPrefsUnit.h"
#include "editor/app/OptionsDlg.h"
#include "editor/app/VisteloManager.h"
#include "editor/controls/SymbolChkList.h"
#include "editor/tools/AskBC.h"
#include "editor/tools/AskGamma.h"
#include "editor/tools/AskRGB.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Jpeg.h"
#include "tests/editor/LookingCatalogHost.h"
#include "tests/editor/MainWindowFixture.h"
#include "tests/editor/SelectedPictures.h"
#include "tests/support/FormShot.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Reuses the main window fixture's Form and Scratch and adds only the writing of picture files to
// load into the window.
class EditorOnScreen : public MainWindowFixture {
protected:
    // A few pictures of the holiday kind, in colours a reader tells apart.
    std::vector<std::string> Pictures()
    {
        // create_directories reports no error when the folder already exists, so a second call in
        // one test is harmless.
        fs::create_directories(Scratch.Path("Urlaub"));
        std::vector<std::string> files;
        const struct {
            const char* Name;
            TColor Sky, Ground;
        } pictures[] = {{"Strand.jpg", TColor(0xE0B060), TColor(0x60C0F0)},
                        {"Berge.jpg", TColor(0xF0C080), TColor(0x407040)},
                        {"Abend.jpg", TColor(0x6040C0), TColor(0x204060)},
                        {"Wiese.jpg", TColor(0xF0D0A0), TColor(0x40B060)}};
        // Each picture is 160 by 120 pixels: rows 0 to 69 take the sky colour and rows 70 to 119
        // the ground colour, so every picture has two bands of different colours.
        for (const auto& picture : pictures) {
            TBitmap bitmap(160, 120, pf24bit);
            bitmap.Canvas().Brush.Color = picture.Sky;
            bitmap.Canvas().FillRect({0, 0, 160, 70});
            bitmap.Canvas().Brush.Color = picture.Ground;
            bitmap.Canvas().FillRect({0, 70, 160, 120});
            // The bitmap is encoded as JPEG and saved under Urlaub/ in the scratch folder, and
            // files returns the full paths in table order.
            TJPEGImage jpeg;
            jpeg.Assign(&bitmap);
            files.push_back(Scratch.Path(std::string("Urlaub/") + picture.Name));
            jpeg.SaveToFile(files.back());
        }
        return files;
    }
};

TEST_F(EditorOnScreen, FormLayoutOfTheMainWindow)
{
    // The display numbers passed by the tests in this file are all different: 171, 174, 177 and
    // 180 to 189 in steps of three.
    formshot::Run("EditorOnScreen.FormLayoutOfTheMainWindow", "editor.png", 171, [&](const std::string& file) {
        Form->AddPictures(Pictures());
        // The index is set first and the list's click handler is then called by hand, so the
        // window is checked with the first picture selected and the handler run.
        Form->PicListBox->SetItemIndex(0);
        Form->PicListBoxClick(nullptr);
        // The result is the list of layout faults as text lines, so an empty list passes, and
        // Lines joins the entries into the failure message.
        const std::vector<std::string> faults = formshot::ShowCheckAndShoot(Form, formlayout::StandardCheck(), file);
        EXPECT_TRUE(faults.empty()) << formlayout::Lines(faults);
    });
}

TEST_F(EditorOnScreen, FormLayoutOfTheCatalog)
{
    formshot::Run("EditorOnScreen.FormLayoutOfTheCatalog", "catalog.png", 174, [&](const std::string& file) {
        Form->AddPictures(Pictures());
        // host is declared before catalog, so it is destroyed after the form that takes it.
        TLookingHost host;
        auto catalog = std::make_unique<TCatalogForm>(nullptr, host);
        const std::vector<std::string> faults = formshot::ShowCheckAndShoot(catalog.get(), formlayout::StandardCheck(),
                                                                            file);
        EXPECT_TRUE(faults.empty()) << formlayout::Lines(faults);
        // The form is hidden inside the callback, before the unique_ptr deletes it at the end of
        // the lambda.
        catalog->Hide();
    });
}

TEST_F(EditorOnScreen, FormLayoutOfTheShowListManager)
{
    formshot::Run("EditorOnScreen.FormLayoutOfTheShowListManager", "showlists.png", 177, [&](const std::string& file) {
        auto manager = std::make_unique<TVisteloManagerForm>(nullptr);
        const std::vector<std::string> faults = formshot::ShowCheckAndShoot(manager.get(), formlayout::StandardCheck(),
                                                                            file);
        EXPECT_TRUE(faults.empty()) << formlayout::Lines(faults);
        manager->Hide();
    });
}

// The screen's font is wider than the offscreen one: tabs that fit there
// may have to scroll here.
TEST_F(EditorOnScreen, FormLayoutOfTheOptionDialogsOnEveryTab)
{
    formshot::Run("EditorOnScreen.FormLayoutOfTheOptionDialogsOnEveryTab", "picture-options.png", 189,
                  [&](const std::string& file) {
                      // Declared before the dialogs, so it outlives showOptions, which is built
                      // from it.
                      TConfigVistelo show;
                      // The dialog edits the selected pictures, as in the program.
                      TSelectedPictures selected;
                      auto pictureOptions = std::make_unique<TExtPicPrefsDlg>(nullptr);
                      auto showOptions = std::make_unique<TDiaOptionsDlg>(nullptr, show, "Muster.vsf");
                      auto programOptions = std::make_unique<TOptionsDlg>(nullptr);
                      // Centred on the main window in the program; here there is none.
                      pictureOptions->SetPosition(poScreenCenter);
                      std::vector<std::string> faults = formshot::ShowCheckAndShoot(pictureOptions.get(),
                                                                                    formlayout::StandardCheck(), file);
                      EXPECT_TRUE(faults.empty()) << formlayout::Lines(faults);
                      for (TCustomForm* dialog : std::initializer_list<TCustomForm*>{
                               pictureOptions.get(), showOptions.get(), programOptions.get()}) {
                          // Each dialog gets a fresh check. The overlap allowance is added for all
                          // three dialogs, but its two controls belong to the show options dialog.
                          formlayout::TLayoutCheck check = formlayout::StandardCheck();
                          // The prompt to pick a picture lies on the picture's box.
                          check.AllowOverlap(showOptions->DiaInfoThumbnailPaintBox, showOptions->DiaInfoThumbnailLabel);
                          faults = formlayout::FaultsOnEveryPage(dialog, check);
                          // The caption names the dialog whose pages failed, since the same check
                          // runs on all three dialogs.
                          EXPECT_TRUE(faults.empty()) << dialog->Caption() << ":\n" << formlayout::Lines(faults);
                          dialog->Hide();
                      }
                  });
}

// An adjustment dialog of the picture editor, without a picture to preview on.
template <class TDialog> void CheckAdjustmentDialog(const std::string& Test, const std::string& Shot, int Display)
{
    formshot::Run(Test, Shot, Display, [&](const std::string& file) {
        // The second nullptr leaves the dialog with no preview target, unlike the table of cases
        // in FormLayoutTest.cpp, which passes a TNoPicture.
        auto dialog = std::make_unique<TDialog>(nullptr, nullptr);
        const std::vector<std::string> faults = formshot::ShowCheckAndShoot(dialog.get(), formlayout::StandardCheck(),
                                                                            file);
        EXPECT_TRUE(faults.empty()) << formlayout::Lines(faults);
        dialog->Hide();
    });
}

TEST_F(EditorOnScreen, FormLayoutOfTheColourCorrection)
{
    // Each adjustment dialog gets its own test name, shot file and display number, with the common
    // steps in CheckAdjustmentDialog.
    CheckAdjustmentDialog<TAskRGBForm>("EditorOnScreen.FormLayoutOfTheColourCorrection", "colours.png", 180);
}

TEST_F(EditorOnScreen, FormLayoutOfTheBrightnessContrast)
{
    CheckAdjustmentDialog<TAskBCForm>("EditorOnScreen.FormLayoutOfTheBrightnessContrast", "brightness.png", 183);
}

TEST_F(EditorOnScreen, FormLayoutOfTheGammaCorrection)
{
    CheckAdjustmentDialog<TAskGammaForm>("EditorOnScreen.FormLayoutOfTheGammaCorrection", "gamma.png", 186);
}

} // namespace
