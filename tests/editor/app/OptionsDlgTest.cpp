/*
 * Checks the preferences dialog: each check box in a table of bindings shows its global preference
 * when the dialog opens, OK writes the controls back and Cancel writes nothing. Each test
 * schedules its actions with LaterOnModalForm before Execute shows the modal dialog, so they run
 * while the dialog is open. SetUp saves every global the tests change and points HomeDir at a
 * scratch folder, and TearDown restores them all. The remaining tests cover the page to open at,
 * field limits, which controls enable others, the host's change notice and the main window's menu
 * command.
 */
#include "editor/app/OptionsDlg.h"

#include <functional>
#include <memory>
#include <vector>

#include "core/Setup.h"
#include "editor/app/Config.h"
#include "editor/app/VisteloSetup.h"
#include "editor/controls/JPEGCompressionDlgForm.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "tests/editor/EditorScratch.h"
#include "tests/ui/UiFixture.h"
#include "widgets/Spin.h"

namespace {

// A preference switch and the control that shows it.
struct TBoolBinding {
    // The address of the global preference.
    bool* Variable;
    // A pointer to a member that selects the matching check box in a given dialog, used as
    // dialog.*Control.
    TCheckBox* TOptionsDlg::*Control;
};

const std::vector<TBoolBinding>& BoolBindings()
{
    // Built once. Its order fixes the indices that SetUp and TearDown use for savedBools_.
    static const std::vector<TBoolBinding> bindings = {
        {&VisteloSetup::ShowPreview, &TOptionsDlg::ShowPreviewCheck},
        {&VisteloSetup::KeepPreviewProportions, &TOptionsDlg::KeepPreviewProportionsCheck},
        {&Setup::SmoothScale, &TOptionsDlg::SmoothScaleCheck},
        {&VisteloSetup::ConfirmExit, &TOptionsDlg::ConfirmExitCheck},
        {&VisteloSetup::DoublePicsCheck, &TOptionsDlg::DoublePicsCheckBtn},
        {&VisteloSetup::AnimateLogo, &TOptionsDlg::AnimateLogoCheck},
        {&Setup::HideMouseCursor, &TOptionsDlg::HideMouseCursorCheck},
        {&Setup::ShowErrorInShow, &TOptionsDlg::ShowErrorInShowCheck},
        {&Setup::ForceUseInternalMP3Player, &TOptionsDlg::ForceUseInternalMP3PlayerCheck},
        {&Setup::DragManyPicsUseFilenames, &TOptionsDlg::DragManyPicsUseFilenamesCheck},
        {&VisteloSetup::CatalogSaveThumbNailsInVistelo, &TOptionsDlg::SaveThumbNailsCheck},
        {&Setup::CatalogShowFilename, &TOptionsDlg::ShowThumbFilenamesCheck},
        {&Setup::CatalogMarkDropTarget, &TOptionsDlg::MarkDropTargetCheck},
        {&Setup::CatalogMarkDontShow, &TOptionsDlg::CatalogMarkDontShowCheck},
        {&Setup::stdRandomOrder, &TOptionsDlg::StdRandomOrderCheck},
        {&Setup::stdShowNoDescription, &TOptionsDlg::StdShowNoDescriptionCheck},
        {&Setup::stdStartFullScreen, &TOptionsDlg::StdStartFullScreenCheck},
        {&Setup::stdShowNavigationBar, &TOptionsDlg::StdShowNavigationBarCheck},
        {&Setup::stdShowCommentsBox, &TOptionsDlg::StdShowCommentsBoxCheck},
        {&Setup::stdShowFilenameInNavigationBar, &TOptionsDlg::StdShowFilenameInNavigationBarCheck},
    };
    return bindings;
}

class OptionsDlgTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        for (const TBoolBinding& binding : BoolBindings())
            savedBools_.push_back(*binding.Variable);
        // DragFilenames, the thumbnail sizes and the pause are not in the bool table, so they are
        // saved separately.
        savedDragFilenames_ = Setup::DragFilenames;
        // Holds width, height and pause in that order, which TearDown reads back as indices 0 to
        // 2.
        savedThumb_ = {Setup::CatalogThumbWidth, Setup::CatalogThumbHeight, Setup::stdPause};
        savedCompression_ = VisteloSetup::CatalogThumbnailJPEGCompression;
        savedHomeDir_ = Setup::HomeDir;
        // Points HomeDir at the scratch folder, so any path the dialog builds under HomeDir leads
        // there.
        Setup::HomeDir = scratch_.Path("");
    }
    void TearDown() override
    {
        // Restores by index, relying on BoolBindings keeping its order between SetUp and TearDown.
        for (size_t i = 0; i < BoolBindings().size(); ++i)
            *BoolBindings()[i].Variable = savedBools_[i];
        Setup::DragFilenames = savedDragFilenames_;
        Setup::CatalogThumbWidth = savedThumb_[0];
        Setup::CatalogThumbHeight = savedThumb_[1];
        Setup::stdPause = savedThumb_[2];
        VisteloSetup::CatalogThumbnailJPEGCompression = savedCompression_;
        Setup::HomeDir = savedHomeDir_;
        UiTest::TearDown();
    }

    // Returns Execute's result, true after OK and false after Cancel in these tests. The dialog
    // opens at page, which is opProgram unless given.
    bool Run(const std::function<void(TOptionsDlg&)>& during, TOptionsPage page = opProgram)
    {
        LaterOnModalForm<TOptionsDlg>(during);
        return TOptionsDlg::Execute(nullptr, page);
    }

    EditorScratch scratch_;

private:
    std::vector<bool> savedBools_;
    bool savedDragFilenames_ = true;
    std::vector<std::int32_t> savedThumb_;
    TJPEGCompressionWord savedCompression_ = 0;
    std::string savedHomeDir_;
};

TEST_F(OptionsDlgTest, EveryControlShowsItsPreferenceAndOkWritesItBack)
{
    // Runs twice, with every switch on and then every switch off, so a control that ignores its
    // preference fails in one of the passes.
    for (const bool value : {true, false}) {
        for (const TBoolBinding& binding : BoolBindings())
            *binding.Variable = value;
        Setup::DragFilenames = !value; // the many-pictures switch is open only for pictures
        // The values at the false pass are the limits that the next tests check: 10 and 1000 for
        // the thumbnail sides, 1 for the pause.
        Setup::CatalogThumbWidth = value ? 120 : 10;
        Setup::CatalogThumbHeight = value ? 90 : 1000;
        Setup::stdPause = value ? 7000 : 1;
        std::vector<bool> shown;
        EXPECT_TRUE(Run([&](TOptionsDlg& dialog) {
            EXPECT_EQ(dialog.PageControl->ActivePage(), dialog.ProgramSheet);
            for (const TBoolBinding& binding : BoolBindings()) {
                // Recorded before flipping, so shown holds what the dialog read from the
                // preferences.
                shown.push_back((dialog.*binding.Control)->Checked());
                // Flipped, so that OK has something to write.
                (dialog.*binding.Control)->SetChecked(!value);
            }
            // DragPicturesCheck shows the opposite of DragFilenames.
            EXPECT_EQ(dialog.DragPicturesCheck->Checked(), value);
            EXPECT_EQ(dialog.ThumbWidthEdit->GetIntValue(), value ? 120 : 10);
            EXPECT_EQ(dialog.ThumbHeightEdit->GetIntValue(), value ? 90 : 1000);
            EXPECT_EQ(dialog.StdPauseSpinEdit->GetIntValue(), value ? 7000 : 1);
            dialog.DragFilenamesCheck->SetChecked(value);
            dialog.ThumbWidthEdit->SetValue(333);
            dialog.ThumbHeightEdit->SetValue(222);
            dialog.StdPauseSpinEdit->SetValue(4500);
            dialog.OKBtn->Click();
        }));
        // Every control showed the value set before opening, and every preference now holds the
        // flipped value written by OK.
        EXPECT_EQ(shown, std::vector<bool>(BoolBindings().size(), value));
        for (size_t i = 0; i < BoolBindings().size(); ++i)
            EXPECT_EQ(*BoolBindings()[i].Variable, !value) << "binding " << i;
        EXPECT_EQ(Setup::DragFilenames, value);
        EXPECT_EQ(Setup::CatalogThumbWidth, 333);
        EXPECT_EQ(Setup::CatalogThumbHeight, 222);
        EXPECT_EQ(Setup::stdPause, 4500);
    }
}

TEST_F(OptionsDlgTest, CancelWritesNothingButAnAcceptedCompressionStays)
{
    // Starts from a value different from the one the compression dialog's OK stores, so the change
    // shows after the outer Cancel.
    VisteloSetup::CatalogThumbnailJPEGCompression = 0x1E00;
    VisteloSetup::ConfirmExit = false;
    EXPECT_FALSE(Run([&](TOptionsDlg& dialog) {
        dialog.ConfirmExitCheck->SetChecked(true);
        LaterOnModalForm<TJPEGCompressPrefsForm>([](TJPEGCompressPrefsForm& jpeg) {
            jpeg.TrackBar->SetPosition(11); // quality 90
            // Calls the change handler directly after setting the position.
            jpeg.TrackBarChange(jpeg.TrackBar);
            jpeg.OKBtn->Click();
        });
        dialog.ThumbnailCompressionBtn->Click();
        dialog.CancelBtn->Click();
    }));
    EXPECT_FALSE(VisteloSetup::ConfirmExit);
    // The compression dialog's OK stored its value at once, and the outer Cancel did not undo it,
    // while ConfirmExit stayed false.
    EXPECT_EQ(VisteloSetup::CatalogThumbnailJPEGCompression, 0x5A00);
}

TEST_F(OptionsDlgTest, LimitsEnablingAndTheTabToOpenAt)
{
    Setup::DragFilenames = true;
    VisteloSetup::ShowPreview = false;
    EXPECT_FALSE(Run(
        [&](TOptionsDlg& dialog) {
            EXPECT_EQ(dialog.Caption(), "Einstellungen");
            EXPECT_EQ(dialog.PageControl->ActivePage(), dialog.CatalogSheet);
            EXPECT_EQ(dialog.PageControl->PageCount(), 4);
            EXPECT_EQ(dialog.CatalogSheet->Caption(), "Katalog");
            EXPECT_EQ(dialog.ThumbWidthEdit->MinValue, 10);
            EXPECT_EQ(dialog.ThumbHeightEdit->MaxValue, 1000);
            EXPECT_EQ(dialog.StdPauseSpinEdit->MinValue, 1);
            EXPECT_EQ(dialog.StdPauseSpinEdit->MaxValue, 999999999);
            EXPECT_EQ(dialog.StdPauseSpinEdit->Increment, 500);
            // With ShowPreview off, the proportions switch is hidden and disabled; checking
            // ShowPreview enables it.
            EXPECT_FALSE(dialog.KeepPreviewProportionsCheck->Visible());
            EXPECT_FALSE(dialog.KeepPreviewProportionsCheck->Enabled());
            dialog.ShowPreviewCheck->SetChecked(true);
            EXPECT_TRUE(dialog.KeepPreviewProportionsCheck->Enabled());
            // The many-pictures switch is enabled only while pictures are chosen. It starts off
            // because DragFilenames is true, turns on with DragPicturesCheck and turns off again
            // with DragFilenamesCheck.
            EXPECT_FALSE(dialog.DragManyPicsUseFilenamesCheck->Enabled());
            dialog.DragPicturesCheck->SetChecked(true);
            EXPECT_TRUE(dialog.DragManyPicsUseFilenamesCheck->Enabled());
            dialog.DragFilenamesCheck->SetChecked(true);
            EXPECT_FALSE(dialog.DragManyPicsUseFilenamesCheck->Enabled());
            dialog.CancelBtn->Click();
        },
        opCatalog));
}

// A host that only counts the word that the preferences changed.
class SettingsListener : public TEditorHost {
public:
    // Counts calls to SettingsChanged; every other override does nothing or returns false.
    int Changes = 0;
    void SettingsChanged() override { ++Changes; }
    bool BuildShowFromList() override { return false; }
    void ClearShowCopy() override { }
    void AddPictures(const std::vector<std::string>&) override { }
    void RemoveItem(int) override { }
    void BeginListUpdate() override { }
    void EndListUpdate() override { }
    void UpdateAllListItems() override { }
    void PicListBoxClick(TObject*) override { }
};

TEST_F(OptionsDlgTest, OnlyOkTellsTheHostThatThePreferencesChanged)
{
    SettingsListener host;
    LaterOnModalForm<TOptionsDlg>([](TOptionsDlg& dialog) { dialog.CancelBtn->Click(); });
    // Cancel leaves the count at 0, and OK raises it to 1 even when the dialog opens on a
    // different page.
    EXPECT_FALSE(TOptionsDlg::Execute(nullptr, opProgram, &host));
    EXPECT_EQ(host.Changes, 0);
    LaterOnModalForm<TOptionsDlg>([](TOptionsDlg& dialog) { dialog.OKBtn->Click(); });
    EXPECT_TRUE(TOptionsDlg::Execute(nullptr, opCatalog, &host));
    EXPECT_EQ(host.Changes, 1);
}

TEST_F(OptionsDlgTest, TheMainWindowsCommandOpensItAndOkSwitchesTheLogo)
{
    VisteloSetup::AnimateLogo = true;
    std::unique_ptr<TAAForm> main(new TAAForm(nullptr));
    // The timer handler is called directly so that the logo animation is running before the dialog
    // opens.
    main->StartTimerTimer(nullptr);
    ASSERT_TRUE(main->LogoAnimate->Active());
    // The open show's own pause, taken before the default pause is changed.
    const std::int32_t showPause = main->Document->Pause;
    TMenuItem* item = main->MainMenu->Items().Find("Optionen")->Find("Programm-Einstellungen...");
    ASSERT_NE(item, nullptr);
    bool opened = false;
    LaterOnModalForm<TOptionsDlg>([&](TOptionsDlg& dialog) {
        opened = true;
        dialog.AnimateLogoCheck->SetChecked(false);
        // The new default is the show's pause plus 1500, so after OK the default and the show's
        // pause are different and can be told apart.
        dialog.StdPauseSpinEdit->SetValue(showPause + 1500);
        dialog.OKBtn->Click();
    });
    item->Click();
    EXPECT_TRUE(opened);
    // OK with AnimateLogo turned off stopped the animation that was running.
    EXPECT_FALSE(main->LogoAnimate->Active());
    EXPECT_EQ(Setup::stdPause, showPause + 1500);
    EXPECT_EQ(main->Document->Pause, showPause) << "the open show keeps its pause";
}

} // namespace
