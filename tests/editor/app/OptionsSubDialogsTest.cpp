// The options dialogs keep what the user edited while a dialog of their own
// was open: the platform activates a window again whenever a child window
// closes, and a dialog that filled its controls on every activation lost
// every edit there (a chosen song vanished, music could never be added).

#include "core/Setup.h"
#include "core/VisteloNPics.h"
#include "editor/app/DiaOptionsDlg.h"
#include "editor/app/MarkListBox.h"
#include "editor/app/OptionsDlg.h"
#include "editor/app/VisteloSetup.h"
#include "editor/controls/FilenameEdit.h"
#include "editor/controls/JPEGCompressionDlgForm.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/ui/StdCtrls.h"
#include "tests/editor/EditorScratch.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/ui/UiFixture.h"
#include "widgets/Spin.h"

#include <functional>
#include <string>

namespace {

class OptionsSubDialogsTest : public UiTest {
protected:
    // The platform's activation after a child window of the dialog closed.
    static void ChildWindowClosed(TForm& Dialog)
    {
        ui::test::DeactivateWindow(&Dialog);
        ui::test::ActivateWindow(&Dialog);
    }

    EditorScratch scratch_;
};

} // namespace

// Each row makes three edits, opens one sub-dialog and then repeats the activation that follows
// its closing. It checks that the edits survived and that OK stores them together with whatever
// the sub-dialog chose. The cancelled rows and the help row expect all three results to stay
// empty, so they catch values leaking in as well as edits being lost.
TEST_F(OptionsSubDialogsTest, TheShowOptionsKeepTheirEditsAcrossEverySubDialogAndOkStoresThem)
{
    // The song path is only handed to the scripted file dialog; the test writes no file there.
    const std::string song = scratch_.Path("Lied.mp3");
    const std::string picture = scratch_.Path("Info.bmp");
    {
        // A real 60x40 blue bitmap is saved so that the logo and info-picture rows have an
        // existing image file to pick.
        TBitmap bitmap(60, 40, pf24bit);
        bitmap.Canvas().Brush.Color = clBlue;
        bitmap.Canvas().FillRect({0, 0, 60, 40});
        bitmap.SaveToFile(picture);
    }
    // The expected music ends in CRLF because OK stores the music list as text with one line per
    // file.
    const struct {
        const char* Name;
        std::function<void(TDiaOptionsDlg&)> Open;
        std::string Music; // what OK stores as the music
        std::string Logo;  // what OK stores as the logo file
        bool InfoPicture;  // whether OK stores an info picture
    } rows[] = {
        {"music + confirmed", [&](TDiaOptionsDlg& d) { ui::ScriptAnswer(IDOK, song), d.AddMusicBtn->Click(); },
         song + "\r\n", "", false},
        {"music + cancelled", [](TDiaOptionsDlg& d) { ui::ScriptAnswer(IDCANCEL), d.AddMusicBtn->Click(); }, "", "",
         false},
        {"logo file confirmed",
         [&](TDiaOptionsDlg& d) { ui::ScriptAnswer(IDOK, picture), d.LogoFilenameEdit->RunButtonAction(); }, "",
         picture, false},
        {"logo file cancelled",
         [](TDiaOptionsDlg& d) { ui::ScriptAnswer(IDCANCEL), d.LogoFilenameEdit->RunButtonAction(); }, "", "", false},
        {"info picture confirmed",
         [&](TDiaOptionsDlg& d) { ui::ScriptAnswer(IDOK, picture), d.ChooseInfoPictureClick(); }, "", "", true},
        {"info picture cancelled", [](TDiaOptionsDlg& d) { ui::ScriptAnswer(IDCANCEL), d.ChooseInfoPictureClick(); },
         "", "", false},
        {"Hilfe", [](TDiaOptionsDlg& d) { d.HelpBtn->Click(); }, "", "", false},
    };
    // Each row works on a fresh show with a pause of 5000, so a stored 4321 can only have come
    // from the spin edit.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        TVistelo show;
        show.Pause = 5000;
        bool changed = false;
        // The callback runs once the modal dialog is up. The edits are made before the sub-dialog
        // opens, so if the dialog refilled its controls on the following activation, the checks
        // after ChildWindowClosed would see the stored values instead.
        LaterOnModalForm<TDiaOptionsDlg>([&](TDiaOptionsDlg& dialog) {
            dialog.PauseSpinEdit->SetValue(4321);
            dialog.PlayMusicCheck->SetChecked(true);
            dialog.VisteloInfoTitleEdit->SetText("Mein Titel");
            // Each row's Open first scripts the reply the file dialog will get (IDOK with a path,
            // or IDCANCEL) and then triggers the sub-dialog; the comma operator keeps that order.
            row.Open(dialog);
            ChildWindowClosed(dialog);
            EXPECT_EQ(dialog.PauseSpinEdit->GetIntValue(), 4321);
            EXPECT_TRUE(dialog.PlayMusicCheck->Checked());
            EXPECT_EQ(dialog.VisteloInfoTitleEdit->Text(), "Mein Titel");
            // Only a confirmed music choice adds an entry, so every other row expects the list to
            // be empty.
            EXPECT_EQ(dialog.MusicFileNamesListBox->Items().Count(), row.Music.empty() ? 0 : 1);
            dialog.OKBtn->Click();
        });
        // Execute returns true for OK, and changed must be set because the pause edit differs from
        // 5000 in every row.
        EXPECT_TRUE(TDiaOptionsDlg::Execute(nullptr, show, scratch_.Path("Show.vsf"), &changed));
        EXPECT_TRUE(changed);
        EXPECT_EQ(show.Pause, 4321);
        EXPECT_TRUE(show.PlayMusic);
        EXPECT_EQ(show.InfoTitle, "Mein Titel");
        EXPECT_EQ(show.MusicFileNames, row.Music);
        EXPECT_EQ(show.LogoFilename, row.Logo);
        // Only the presence of an info picture is compared, not its pixels.
        EXPECT_EQ(show.InfoPicture != nullptr, row.InfoPicture);
        // Drops what the scripted dialogs recorded in this row, so the next row starts without it.
        ui::ClearRecordedDialogs();
    }
}

TEST_F(OptionsSubDialogsTest, AnOkThatChangedNothingLeavesTheShowUnchanged)
{
    TVistelo show;
    // Starting at true proves that Execute writes false after an OK with no edits, rather than
    // leaving the flag as it was.
    bool changed = true;
    LaterOnModalForm<TDiaOptionsDlg>([](TDiaOptionsDlg& dialog) { dialog.OKBtn->Click(); });
    EXPECT_TRUE(TDiaOptionsDlg::Execute(nullptr, show, scratch_.Path("Show.vsf"), &changed));
    EXPECT_FALSE(changed);
    LaterOnModalForm<TDiaOptionsDlg>([](TDiaOptionsDlg& dialog) {
        dialog.PauseSpinEdit->SetValue(1000);
        dialog.CancelBtn->Click();
    });
    // Cancel returns false, and the discarded pause edit must not be reported as a change.
    EXPECT_FALSE(TDiaOptionsDlg::Execute(nullptr, show, scratch_.Path("Show.vsf"), &changed));
    EXPECT_FALSE(changed);
}

// Same pattern for the program options, where OK writes straight into the global settings instead
// of into a show.
TEST_F(OptionsSubDialogsTest, TheProgramOptionsKeepTheirEditsAcrossEverySubDialogAndOkStoresThem)
{
    // Every row starts from these values again.
    testenv::TScopedGlobal confirmExit(VisteloSetup::ConfirmExit, false);
    testenv::TScopedGlobal standardPause(Setup::stdPause, 5000);
    testenv::TScopedGlobal compression(VisteloSetup::CatalogThumbnailJPEGCompression, TJPEGCompressionWord(0x1E00));
    const struct {
        const char* Name;
        std::function<void(TOptionsDlg&)> Open;
        TJPEGCompressionWord Compression; // what the compression is afterwards
    } rows[] = {
        {"Komprimierung confirmed",
         [this](TOptionsDlg& d) {
             // The JPEG preferences form is modal too, so its script is queued before the button
             // click that opens it.
             LaterOnModalForm<TJPEGCompressPrefsForm>([](TJPEGCompressPrefsForm& jpeg) {
                 jpeg.TrackBar->SetPosition(11); // quality 90
                 // The change handler is called explicitly after the position is set, so the
                 // form's quality follows the track bar before OK is clicked.
                 jpeg.TrackBarChange(jpeg.TrackBar);
                 jpeg.OKBtn->Click();
             });
             d.ThumbnailCompressionBtn->Click();
         },
         0x5A00},
        {"Komprimierung cancelled",
         [this](TOptionsDlg& d) {
             // Cancelling the JPEG form must leave the compression at the starting 0x1E00.
             LaterOnModalForm<TJPEGCompressPrefsForm>([](TJPEGCompressPrefsForm& jpeg) { jpeg.CancelBtn->Click(); });
             d.ThumbnailCompressionBtn->Click();
         },
         0x1E00},
        {"Hilfe", [](TOptionsDlg& d) { d.HelpBtn->Click(); }, 0x1E00},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        // OK in the previous row wrote these globals, so each row puts them back to the starting
        // values before it runs.
        VisteloSetup::ConfirmExit = false;
        Setup::stdPause = 5000;
        VisteloSetup::CatalogThumbnailJPEGCompression = 0x1E00;
        LaterOnModalForm<TOptionsDlg>([&](TOptionsDlg& dialog) {
            dialog.ConfirmExitCheck->SetChecked(true);
            dialog.StdPauseSpinEdit->SetValue(2500);
            row.Open(dialog);
            ChildWindowClosed(dialog);
            EXPECT_TRUE(dialog.ConfirmExitCheck->Checked());
            EXPECT_EQ(dialog.StdPauseSpinEdit->GetIntValue(), 2500);
            dialog.OKBtn->Click();
        });
        // The checks after Execute read the values that OK wrote into the globals.
        EXPECT_TRUE(TOptionsDlg::Execute(nullptr, opCatalog));
        EXPECT_TRUE(VisteloSetup::ConfirmExit);
        EXPECT_EQ(Setup::stdPause, 2500);
        EXPECT_EQ(VisteloSetup::CatalogThumbnailJPEGCompression, row.Compression);
        ui::ClearRecordedDialogs();
    }
}
