/*
 * Tests the slide-show options dialog and the music-list moves it uses. Entries and Names turn a
 * compact string notation into a music list and back, so move results can be compared as plain
 * vectors. CheckBindings pairs each boolean show field with the check box that shows it. The
 * fixture saves and restores the global random-transition table around each test. Run queues a
 * callback for the modal dialog and then blocks in Execute. Each test drives controls inside that
 * callback, closes with OK or Cancel, and then inspects show_, the transition globals and the
 * recorded message boxes.
 */
#include "editor/app/DiaOptionsDlg.h"

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catalog/PicInfoUnit.h"
#include "core/Blendings.h"
#include "core/Setup.h"
#include "core/VisteloNPics.h"
#include "editor/app/Config.h"
#include "editor/app/MarkListBox.h"
#include "editor/app/MusicListMoves.h"
#include "editor/controls/FilenameEdit.h"
#include "editor/controls/SymbolChkList.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Jpeg.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/StdLabel.h"
#include "platform/ui/TestDriver.h"
#include "tests/editor/EditorScratch.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/ui/UiFixture.h"
#include "widgets/KSCtrls.h"
#include "widgets/Spin.h"

namespace {

using MusicListMoves::TMusicList;

// "A*" is a selected entry.
TMusicList Entries(const std::vector<std::string>& names)
{
    // The part before '*' becomes the file name, and Selected is whether a '*' was found; "B*"
    // gives {"B", true}, and "C" gives find == npos, so substr(0, npos) keeps the whole "C".
    TMusicList list;
    for (const std::string& name : names)
        list.push_back({name.substr(0, name.find('*')), name.find('*') != std::string::npos});
    return list;
}

// The inverse of Entries, so a list built from {"A*", "B"} turns back into exactly {"A*", "B"} and
// can be compared to a row's expected names.
std::vector<std::string> Names(const TMusicList& list)
{
    std::vector<std::string> names;
    for (const auto& entry : list)
        names.push_back(entry.FileName + (entry.Selected ? "*" : ""));
    return names;
}

// The table fixes the move rules: a selected first entry wraps to the end on Up while other
// selected entries rise by one, and Down stops once the selection reaches the end. In "first and
// third up", A* wraps to the back and C* rises past B, giving B, C*, D, A*. Empty and one-entry
// lists stay unchanged.
TEST(MusicListMoves, UpWrapsASelectedFirstEntryDownStopsAtTheEnd)
{
    using Move = void (*)(TMusicList&);
    // Each row holds the move to apply, plus the list before and after in the '*' notation.
    const struct {
        const char* Name;
        Move Action;
        std::vector<std::string> Before, After;
    } table[] = {
        {"only the first up", MusicListMoves::MoveSelectedUp, {"A*", "B", "C"}, {"B", "C", "A*"}},
        {"the middle up", MusicListMoves::MoveSelectedUp, {"A", "B*", "C"}, {"B*", "A", "C"}},
        {"a block up", MusicListMoves::MoveSelectedUp, {"A", "B*", "C*"}, {"B*", "C*", "A"}},
        {"first and third up", MusicListMoves::MoveSelectedUp, {"A*", "B", "C*", "D"}, {"B", "C*", "D", "A*"}},
        {"none up", MusicListMoves::MoveSelectedUp, {"A", "B"}, {"A", "B"}},
        {"the first down", MusicListMoves::MoveSelectedDown, {"A*", "B", "C"}, {"B", "A*", "C"}},
        {"a block down", MusicListMoves::MoveSelectedDown, {"A*", "B*", "C"}, {"C", "A*", "B*"}},
        {"the last down stays", MusicListMoves::MoveSelectedDown, {"A", "B*", "C*"}, {"A", "B*", "C*"}},
        {"delete", MusicListMoves::DeleteSelected, {"A*", "B", "C*"}, {"B"}},
        {"empty up", MusicListMoves::MoveSelectedUp, {}, {}},
        {"empty down", MusicListMoves::MoveSelectedDown, {}, {}},
        {"one down", MusicListMoves::MoveSelectedDown, {"A*"}, {"A*"}},
    };
    // Every row starts from its own fresh list, and the row's name is attached to a failure so the
    // failing case can be identified.
    for (const auto& row : table) {
        TMusicList list = Entries(row.Before);
        row.Action(list);
        EXPECT_EQ(Names(list), row.After) << row.Name;
    }
}

// A switch of the show and the check box that shows it.
struct TCheckBinding {
    // A pointer to a bool member of TVistelo; it is applied to show_ with .* both to set fields
    // before opening and to check them after OK.
    bool TVistelo::*Field;
    // A pointer to the dialog's check-box member, dereferenced on the live dialog inside Run's
    // callback.
    TCheckBox* TDiaOptionsDlg::*Control;
    // When true, the box shows the negation of the field; only the StartImmediately row sets this,
    // so a ticked box there writes false.
    bool Inverted;
};

// Built once on first call and shared by all tests; its order is the order of the `shown` vector
// compared in the first test.
const std::vector<TCheckBinding>& CheckBindings()
{
    static const std::vector<TCheckBinding> bindings = {
        {&TVistelo::RandomOrder, &TDiaOptionsDlg::RandomOrderCheck, false},
        {&TVistelo::ShowNoDescription, &TDiaOptionsDlg::ShowNoDescriptionCheck, false},
        {&TVistelo::PlayMusic, &TDiaOptionsDlg::PlayMusicCheck, false},
        {&TVistelo::AutoRewind, &TDiaOptionsDlg::AutoRewindCheck, false},
        {&TVistelo::AutoStartMusic, &TDiaOptionsDlg::AutoStartMusicCheck, false},
        {&TVistelo::AutoStartSound, &TDiaOptionsDlg::AutoStartSoundCheck, false},
        {&TVistelo::StopSoundBeforeBlending, &TDiaOptionsDlg::StopSoundBeforeBlendingCheck, false},
        {&TVistelo::ShowCommentsBox, &TDiaOptionsDlg::ShowCommentsBoxCheck, false},
        {&TVistelo::StartFullScreen, &TDiaOptionsDlg::StartFullScreenCheck, false},
        {&TVistelo::ShowNavigationBar, &TDiaOptionsDlg::ShowNavigationBarCheck, false},
        {&TVistelo::StartImmediately, &TDiaOptionsDlg::StartVisteloImmediatelyCheck, true},
        {&TVistelo::ShowFilenameInNavigationBar, &TDiaOptionsDlg::ShowFilenameInNavigationBarCheck, false},
        {&TVistelo::ScaleFontToScreen, &TDiaOptionsDlg::ScaleFontToScreenCheck, false},
        {&TVistelo::ShowPleaseWait, &TDiaOptionsDlg::ShowPleaseWaitCheck, false},
        {&TVistelo::ManualExitToo, &TDiaOptionsDlg::ManualExitTooCheck, false},
        {&TVistelo::DontBreakMusic, &TDiaOptionsDlg::DontBreakMusicCheck, false},
        {&TVistelo::UseBlendings, &TDiaOptionsDlg::UseBlendingsCheck, false},
    };
    return bindings;
}

class DiaOptionsDlgTest : public UiTest {
protected:
    // Transition flags are a global that the dialog writes on OK, so they are saved here and put
    // back in TearDown for later tests.
    void SetUp() override
    {
        UiTest::SetUp();
        savedBlendings_ = Blendings::RandomBlendings;
    }
    void TearDown() override
    {
        Blendings::RandomBlendings = savedBlendings_;
        UiTest::TearDown();
    }

    // The callback is queued to run once the dialog is up modally, and Execute only returns after
    // the callback closes it. The result is Execute's bool: the tests expect true after OK and
    // false after Cancel. The show file path points into the scratch directory.
    bool Run(const std::function<void(TDiaOptionsDlg&)>& during)
    {
        LaterOnModalForm<TDiaOptionsDlg>(during);
        return TDiaOptionsDlg::Execute(nullptr, show_, scratch_.Path("Show.vsf"));
    }

    // Texts of every dialog recorded by the UI driver so far, in the order they were shown,
    // including scripted message boxes.
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> texts;
        for (const ui::TDialogRecord& record : ui::RecordedDialogs())
            texts.push_back(record.Request.Text);
        return texts;
    }

    // The strings the music list box currently holds, read from the live control rather than from
    // show_.
    static std::vector<std::string> ListItems(TDiaOptionsDlg& dialog)
    {
        std::vector<std::string> items;
        for (int i = 0; i < dialog.MusicFileNamesListBox->Items().Count(); ++i)
            items.push_back(dialog.MusicFileNamesListBox->Items().Strings(i));
        return items;
    }

    EditorScratch scratch_;
    TConfigVistelo show_;

private:
    // Holds a copy of the 32 transition flags, since it is assigned from and back to
    // Blendings::RandomBlendings.
    std::array<bool, 32> savedBlendings_{};
};

// Runs twice, with every field set and then every field cleared, so each control must follow the
// field both ways rather than pass by matching a default.
TEST_F(DiaOptionsDlgTest, EveryControlShowsItsFieldAndOkWritesItBack)
{
    for (const bool value : {true, false}) {
        for (const TCheckBinding& binding : CheckBindings())
            show_.*binding.Field = value;
        // Each pass uses different non-boolean values, so a control that ignored the show would be
        // caught on one of the two passes.
        show_.Pause = value ? 7000 : 500;
        show_.MusicFileNames = value ? "/m/eins.mp3\r\n/m/zwei.mid" : "";
        show_.Logo = value ? lUserLogo : lNoLogo;
        show_.LogoFilename = value ? "/nirgends/Logo Bild.jpg" : "";
        show_.LogoPause = value ? 2500 : 0;
        show_.EndAction = value ? deRepeatOrNextVistelo : deAutoLoadNextVistelo;
        show_.InfoTitle = value ? "Prüfung" : "";
        show_.InfoText = value ? "Zeile 1\r\nZeile 2" : "";
        show_.AboutText = value ? "Über" : "";
        // Both reference sizes use -1 in the cleared pass, the value the other tests treat as "no
        // reference size".
        show_.ReferenceWidth = show_.ReferenceHeight = value ? 800 : -1;
        for (size_t effect = 0; effect < Blendings::RandomBlendings.size(); ++effect)
            Blendings::RandomBlendings[effect] = (effect % 3 == 0) == value;

        std::vector<bool> shown;
        std::vector<std::string> music;
        std::vector<bool> blendings;
        // Inside the dialog, the shown state is recorded and then OK is pressed with nothing
        // changed, so the write-back can be checked against the inputs.
        EXPECT_TRUE(Run([&](TDiaOptionsDlg& dialog) {
            for (const TCheckBinding& binding : CheckBindings())
                shown.push_back((dialog.*binding.Control)->Checked() != binding.Inverted);
            music = ListItems(dialog);
            for (int i = 0; i < dialog.RandomBlendingsListBox->Items().Count(); ++i)
                blendings.push_back(dialog.RandomBlendingsListBox->GetChecked(i));
            EXPECT_EQ(dialog.PauseSpinEdit->GetIntValue(), show_.Pause);
            EXPECT_EQ(dialog.UserLogoCheck->Checked(), value);
            EXPECT_EQ(dialog.NoLogoCheck->Checked(), !value);
            EXPECT_EQ(dialog.LogoFilenameEdit->FileName(), show_.LogoFilename) << "a missing logo keeps its name";
            EXPECT_EQ(dialog.LogoPauseEdit->GetIntValue(), show_.LogoPause);
            EXPECT_EQ(dialog.RepeatOrNextVisteloCheck->Checked(), value);
            EXPECT_EQ(dialog.AutoLoadNextVisteloCheck->Checked(), !value);
            EXPECT_EQ(dialog.VisteloInfoTitleEdit->Text(), show_.InfoTitle);
            EXPECT_EQ(dialog.VisteloInfoMemo->Text(), show_.InfoText);
            EXPECT_EQ(dialog.AboutVisteloMemo->Text(), show_.AboutText);
            dialog.OKBtn->Click();
        }));
        // Every bound box, after undoing any inversion, must equal this pass's value.
        EXPECT_EQ(shown, std::vector<bool>(CheckBindings().size(), value));
        const std::vector<std::string> storedMusic = {"/m/eins.mp3", "/m/zwei.mid"};
        EXPECT_EQ(music, value ? storedMusic : std::vector<std::string>());
        // The list holds 30 items, and item i stands for effect i + 2. For example, item 1 is
        // effect 3, and 3 % 3 == 0, so it is ticked in the set pass.
        ASSERT_EQ(blendings.size(), 30u) << "effects 2 to 31 are listed";
        for (size_t i = 0; i < blendings.size(); ++i)
            EXPECT_EQ(blendings[i], ((i + 2) % 3 == 0) == value) << "item " << i << " is effect " << i + 2;

        // OK with nothing changed writes every field back as it was.
        for (const TCheckBinding& binding : CheckBindings())
            EXPECT_EQ(show_.*binding.Field, value);
        EXPECT_EQ(show_.Pause, value ? 7000 : 500);
        EXPECT_EQ(show_.MusicFileNames, value ? "/m/eins.mp3\r\n/m/zwei.mid" : "");
        EXPECT_EQ(show_.Logo, value ? lUserLogo : lNoLogo);
        EXPECT_EQ(show_.LogoFilename, value ? "/nirgends/Logo Bild.jpg" : "");
        EXPECT_EQ(show_.LogoPause, value ? 2500 : 0);
        EXPECT_EQ(show_.EndAction, value ? deRepeatOrNextVistelo : deAutoLoadNextVistelo);
        EXPECT_EQ(show_.InfoText, value ? "Zeile 1\r\nZeile 2" : "");
        EXPECT_EQ(show_.ReferenceWidth, value ? 800 : -1);
        EXPECT_EQ(show_.InfoPicture, nullptr) << "a show without an info picture still has none";
        // Starts at 2 because effects 0 and 1 have no list item; their flags are not checked here.
        for (size_t effect = 2; effect < Blendings::RandomBlendings.size(); ++effect)
            EXPECT_EQ(Blendings::RandomBlendings[effect], (effect % 3 == 0) == value);
    }
}

// The same changes are made twice: once closed with Cancel, which must leave show_ and the
// transitions as they were, then once with OK, which must store them.
TEST_F(DiaOptionsDlgTest, ChangedControlsReachTheShowOnOkAndNotOnCancel)
{
    for (const TCheckBinding& binding : CheckBindings())
        show_.*binding.Field = false;
    show_.ScaleFontToScreen = false; // no reference-size questions
    // Every bound box is ticked, including the inverted one, so after OK that field is false and
    // all others true.
    const auto change = [&](TDiaOptionsDlg& dialog) {
        for (const TCheckBinding& binding : CheckBindings())
            (dialog.*binding.Control)->SetChecked(true);
        dialog.PauseSpinEdit->SetValue(3000);
        dialog.StdLogoCheck->SetChecked(true);
        dialog.ExitImmediatelyCheck->SetChecked(true);
        dialog.VisteloInfoTitleEdit->SetText("Neu");
        dialog.AllBlendingsBtn->Click();
    };
    // All transitions start cleared, so the effect of AllBlendingsBtn can be seen afterwards.
    for (size_t effect = 0; effect < Blendings::RandomBlendings.size(); ++effect)
        Blendings::RandomBlendings[effect] = false;
    EXPECT_FALSE(Run([&](TDiaOptionsDlg& dialog) {
        change(dialog);
        dialog.CancelBtn->Click();
    }));
    for (const TCheckBinding& binding : CheckBindings())
        EXPECT_FALSE(show_.*binding.Field);
    EXPECT_EQ(show_.InfoTitle, "");
    // Effect 5 has a list item, so after Cancel it shows that the ticks from AllBlendingsBtn were
    // not written.
    EXPECT_FALSE(Blendings::RandomBlendings[5]);

    EXPECT_TRUE(Run([&](TDiaOptionsDlg& dialog) {
        change(dialog);
        dialog.OKBtn->Click();
    }));
    for (const TCheckBinding& binding : CheckBindings())
        EXPECT_EQ(show_.*binding.Field, !binding.Inverted);
    EXPECT_EQ(show_.Pause, 3000);
    EXPECT_EQ(show_.Logo, lStdLogo);
    EXPECT_EQ(show_.EndAction, deExitImmediately);
    EXPECT_EQ(show_.InfoTitle, "Neu");
    // Only listed effects are written on OK, so effects 0 and 1 stay false even after
    // AllBlendingsBtn.
    EXPECT_FALSE(Blendings::RandomBlendings[1]) << "effects 0 and 1 are not in the list";
    for (size_t effect = 2; effect < Blendings::RandomBlendings.size(); ++effect)
        EXPECT_TRUE(Blendings::RandomBlendings[effect]);
}

// Checks that the enabled panels and check boxes follow their controls as soon as the user changes
// them, and that the transition buttons invert and restore the ticks.
TEST_F(DiaOptionsDlgTest, TransitionButtonsAndEnablingFollowTheirChecks)
{
    show_.UseBlendings = true;
    show_.PlayMusic = false;
    show_.Logo = lNoLogo;
    show_.EndAction = deAutoRepeat;
    for (size_t effect = 0; effect < Blendings::RandomBlendings.size(); ++effect)
        Blendings::RandomBlendings[effect] = effect == 4;
    EXPECT_TRUE(Run([&](TDiaOptionsDlg& dialog) {
        EXPECT_EQ(dialog.Caption(), "Vistelo-Einstellungen");
        EXPECT_EQ(dialog.PageControl->PageCount(), 6);
        EXPECT_EQ(dialog.PageControl->ActivePage(), dialog.VisteloSheet);
        // The music panel is disabled while Play Music is unticked and enabled at once when it is
        // ticked, before any OK.
        EXPECT_FALSE(dialog.MusicPanel->Enabled());
        dialog.PlayMusicCheck->SetChecked(true);
        EXPECT_TRUE(dialog.MusicPanel->Enabled());
        EXPECT_FALSE(dialog.LogoPausePanel->Enabled());
        EXPECT_FALSE(dialog.LogoFilenamePanel->Enabled());
        dialog.UserLogoCheck->SetChecked(true);
        EXPECT_TRUE(dialog.LogoPausePanel->Enabled());
        EXPECT_TRUE(dialog.LogoFilenamePanel->Enabled());
        // For each end action: whether the manual-exit and don't-break-music boxes are enabled
        // once that radio is chosen.
        const struct {
            TRadioButton* Radio;
            bool ManualExit, DontBreak;
        } ends[] = {{dialog.AutoRepeatCheck, false, false},        {dialog.AutoLoadNextVisteloCheck, false, true},
                    {dialog.ExitImmediatelyCheck, false, false},   {dialog.RepeatVisteloCheck, true, false},
                    {dialog.RepeatOrLoadVisteloCheck, true, true}, {dialog.RepeatOrNextVisteloCheck, true, true}};
        for (const auto& end : ends) {
            end.Radio->SetChecked(true);
            // The radio's caption is attached to a failure so the failing end action can be
            // identified.
            EXPECT_EQ(dialog.ManualExitTooCheck->Enabled(), end.ManualExit) << end.Radio->Caption();
            EXPECT_EQ(dialog.DontBreakMusicCheck->Enabled(), end.DontBreak) << end.Radio->Caption();
        }
        TSymbolCheckListBox& list = *dialog.RandomBlendingsListBox;
        EXPECT_TRUE(list.GetChecked(2));
        // Inverting turns item 2 (effect 4) off and item 0 (effect 2) on, and Undo brings back the
        // ticks as loaded.
        dialog.InvertBlendingsBtn->Click();
        EXPECT_FALSE(list.GetChecked(2));
        EXPECT_TRUE(list.GetChecked(0));
        dialog.UndoBlendingsBtn->Click();
        EXPECT_TRUE(list.GetChecked(2));
        EXPECT_FALSE(list.GetChecked(0));
        // Item 7 is effect 9; it is ticked, and then the transitions are switched off so the panel
        // is disabled.
        list.SetChecked(7, true);
        dialog.UseBlendingsCheck->SetChecked(false);
        EXPECT_FALSE(dialog.RandomblendingsPanel->Enabled());
        dialog.OKBtn->Click();
    }));
    EXPECT_FALSE(show_.UseBlendings);
    // Even with transitions switched off, OK writes the list's ticks, so effects 4 and 9 end up
    // set.
    EXPECT_TRUE(Blendings::RandomBlendings[4]);
    EXPECT_TRUE(Blendings::RandomBlendings[9]) << "unticked transitions keep their items and write them";
}

// The scripted answers are taken in order, so the first question is answered No and the second
// Yes. The reference size is read from show_ while the dialog is still open, which shows that Yes
// clears it at once rather than on OK.
TEST_F(DiaOptionsDlgTest, YesToTheWindowSizeQuestionResetsTheReferenceSizeAtOnce)
{
    show_.ScaleFontToScreen = true;
    show_.ReferenceWidth = 1024;
    show_.ReferenceHeight = 768;
    ui::ScriptAnswer(mrNo);
    ui::ScriptAnswer(mrYes);
    int afterNo = 0, afterYes = 0;
    EXPECT_FALSE(Run([&](TDiaOptionsDlg& dialog) {
        // Loading the controls from show_ must not trigger the reset question, even with scaling
        // on and a reference size set.
        EXPECT_TRUE(Messages().empty()) << "filling the controls asks nothing";
        dialog.StartFullScreenCheck->SetChecked(!dialog.StartFullScreenCheck->Checked());
        // With No, the reference width is still 1024.
        afterNo = show_.ReferenceWidth;
        dialog.ShowNavigationBarCheck->SetChecked(!dialog.ShowNavigationBarCheck->Checked());
        afterYes = show_.ReferenceWidth;
        dialog.CancelBtn->Click();
    }));
    EXPECT_EQ(afterNo, 1024);
    EXPECT_EQ(afterYes, -1);
    // With Yes, the reset was made directly in show_, so Cancel cannot undo it.
    EXPECT_EQ(show_.ReferenceHeight, -1) << "the reset stays even after Cancel";
    // Each of the two toggles asked the same question once.
    EXPECT_EQ(Messages(), std::vector<std::string>(2, TDiaOptionsDlg::ResetReferenceSizeQuestion));

    // With no reference size there is nothing to reset: no question, but
    // ticking the scaling says the show must run once first.
    ui::ClearRecordedDialogs();
    // The Yes above left the reference size at -1, so the second run has nothing to reset.
    show_.ScaleFontToScreen = false;
    EXPECT_FALSE(Run([&](TDiaOptionsDlg& dialog) {
        dialog.StartFullScreenCheck->SetChecked(!dialog.StartFullScreenCheck->Checked());
        dialog.ScaleFontToScreenCheck->SetChecked(true);
        dialog.CancelBtn->Click();
    }));
    // Only the notice about running the show first appears; the full-screen toggle asks nothing
    // this time.
    EXPECT_EQ(Messages(), std::vector<std::string>{TDiaOptionsDlg::StartShowFirstMessage});
}

// Unticking scaling only clears the reference size through OK; Cancel leaves 800 by 600 in place.
TEST_F(DiaOptionsDlgTest, UntickingFontScalingClearsTheReferenceSizeOnOkOnly)
{
    show_.ScaleFontToScreen = true;
    show_.ReferenceWidth = 800;
    show_.ReferenceHeight = 600;
    EXPECT_FALSE(Run([](TDiaOptionsDlg& dialog) {
        dialog.ScaleFontToScreenCheck->SetChecked(false);
        dialog.CancelBtn->Click();
    }));
    EXPECT_EQ(show_.ReferenceWidth, 800);
    EXPECT_TRUE(Run([](TDiaOptionsDlg& dialog) {
        dialog.ScaleFontToScreenCheck->SetChecked(false);
        dialog.OKBtn->Click();
    }));
    EXPECT_FALSE(show_.ScaleFontToScreen);
    // OK with scaling unticked sets both sizes to -1.
    EXPECT_EQ(show_.ReferenceWidth, -1);
    EXPECT_EQ(show_.ReferenceHeight, -1);
}

// The file label's path starts where the list's paths start, inside the
// list's frame: both drew from the list's very left edge, the list under
// its frame, cutting the leading "/".
TEST_F(DiaOptionsDlgTest, TheSongListAndItsFileLabelShowThePathsFromTheirFirstCharacter)
{
    // Two paths are loaded so that the second row stays unselected and is drawn with dark text on
    // white.
    show_.PlayMusic = true;
    show_.MusicFileNames = "/m/a.mp3\r\n/m/b.mp3";
    EXPECT_TRUE(Run([&](TDiaOptionsDlg& dialog) {
        TMarkListBox& list = *dialog.MusicFileNamesListBox;
        list.SetFocus();
        list.SetItemIndex(0);
        list.SetSelected(0, true);
        dialog.MusicFileNamesListBoxClick();
        // Called between the click and the screen grab.
        Turn();
        ASSERT_EQ(dialog.MusicFilenameLabel->Caption(), "/m/a.mp3");
        const ui::test::TShownImage shown = ui::test::GrabScreen(&dialog);
        ASSERT_FALSE(shown.Empty());
        // The panel's origin in the dialog's client coordinates; the list and label positions
        // below are added to it as offsets from that panel.
        const TPoint panel = dialog.ScreenToClient(dialog.MusicPanel->ClientToScreen({0, 0}));
        // The first column of the panel with dark pixels between the rows.
        const auto firstInk = [&](int top, int bottom) {
            for (int x = 0; x < 60; ++x)
                for (int y = top; y < bottom; ++y) {
                    const TColor c = shown.Color(panel.X + x, panel.Y + y);
                    if (GetRValue(c) < 128 && GetGValue(c) < 128 && GetBValue(c) < 128)
                        return x;
                }
            return -1;
        };
        const TRect row = list.ItemRect(1); // not selected: dark text on white
        // Starting one pixel below the row's top keeps the row's upper edge out of the scan.
        const int inList = firstInk(list.Top() + row.Top + 1, list.Top() + row.Bottom);
        const TLabel& label = *dialog.MusicFilenameLabel;
        const int inLabel = firstInk(label.Top(), label.Top() + label.Height());
        // The text must start at least two pixels inside the list's left edge, clear of its frame.
        EXPECT_GE(inList, list.Left() + 2) << "off the list's frame";
        // A difference of one pixel between where the label's path starts and where the list's
        // paths start is allowed.
        EXPECT_LE(std::abs(inLabel - inList), 1) << "the label's path starts where the list's do";
        dialog.OKBtn->Click();
    }));
}

// Covers the music list: the popup's enabled items, preview with no selection, moving, adding from
// a scripted file dialog, deleting, and what OK stores.
TEST_F(DiaOptionsDlgTest, TheMusicListAddsMovesDeletesAndPreviews)
{
    show_.PlayMusic = true;
    show_.MusicFileNames = "/m/a.mp3\r\n/m/b.mp3\r\n/m/c.mp3";
    EXPECT_TRUE(Run([&](TDiaOptionsDlg& dialog) {
        TMarkListBox& list = *dialog.MusicFileNamesListBox;
        EXPECT_EQ(list.Ellipsis, tePath);
        // With no entry selected, the label shows the no-selection text.
        EXPECT_EQ(dialog.MusicFilenameLabel->Caption(), "nichts ausgewählt");
        // With nothing selected, the popup enables Add but neither Delete nor the moves.
        dialog.MusicPopupMenuPopup();
        EXPECT_TRUE(dialog.AddMusicItem->Enabled);
        EXPECT_FALSE(dialog.DeleteMusicItem->Enabled);
        EXPECT_FALSE(dialog.MusicUpItem->Enabled);
        dialog.PreviewMusicClick();
        // Preview with nothing selected shows exactly one message.
        EXPECT_EQ(Messages(), std::vector<std::string>{TDiaOptionsDlg::NoMusicSelectedMessage});

        list.SetItemIndex(0);
        list.SetSelected(0, true);
        dialog.MusicFileNamesListBoxClick();
        EXPECT_EQ(dialog.MusicFilenameLabel->Caption(), "/m/a.mp3");
        dialog.MusicPopupMenuPopup();
        EXPECT_TRUE(dialog.MusicDownItem->Enabled);
        // The selected first entry wraps to the end, as in the MusicListMoves table, and stays
        // selected.
        dialog.MusicUpClick();
        EXPECT_EQ(ListItems(dialog), (std::vector<std::string>{"/m/b.mp3", "/m/c.mp3", "/m/a.mp3"}));
        EXPECT_TRUE(list.Selected(2)) << "the moved entry stays selected";
        dialog.MusicUpClick();
        EXPECT_EQ(ListItems(dialog), (std::vector<std::string>{"/m/b.mp3", "/m/a.mp3", "/m/c.mp3"}));
        // The first Down moves a.mp3 back to the end, and the second leaves it there.
        dialog.MusicDownClick();
        dialog.MusicDownClick();
        EXPECT_EQ(ListItems(dialog), (std::vector<std::string>{"/m/b.mp3", "/m/c.mp3", "/m/a.mp3"}));

        // The scripted file dialog returns two names separated by '\n', and both are appended
        // after the existing three.
        ui::ScriptAnswer(IDOK, "/n/x.wav\n/n/y.mid");
        dialog.AddMusicBtn->Click();
        EXPECT_EQ(ListItems(dialog).size(), 5u);
        EXPECT_EQ(ListItems(dialog).back(), "/n/y.mid");
        // a.mp3, still selected at index 2, is the only entry deleted; the added files were not
        // selected.
        dialog.DeleteMusicClick();
        EXPECT_EQ(ListItems(dialog), (std::vector<std::string>{"/m/b.mp3", "/m/c.mp3", "/n/x.wav", "/n/y.mid"}));
        dialog.OKBtn->Click();
    }));
    // OK writes each name followed by "\r\n", including the last one.
    EXPECT_EQ(show_.MusicFileNames, "/m/b.mp3\r\n/m/c.mp3\r\n/n/x.wav\r\n/n/y.mid\r\n");

    EXPECT_TRUE(Run([](TDiaOptionsDlg& dialog) {
        for (int i = 0; i < dialog.MusicFileNamesListBox->Items().Count(); ++i)
            dialog.MusicFileNamesListBox->SetSelected(i, true);
        dialog.DeleteMusicBtn->Click();
        dialog.OKBtn->Click();
    }));
    // Deleting every entry and pressing OK stores an empty string.
    EXPECT_EQ(show_.MusicFileNames, "") << "an empty list writes no music";
}

TEST_F(DiaOptionsDlgTest, ALongMusicPathShowsTheFilesNameWithinThePanel)
{
    const std::string path = "/home/benutzer/Musik/Sammlungen/Urlaubsreisen nach Norwegen und Schweden/Sommer 2026/"
                             "Begleitmusik zur Vorfuehrung.wav";
    show_.PlayMusic = true;
    show_.MusicFileNames = path + "\r\n";
    // Run returns false here because the dialog is closed with Cancel.
    EXPECT_FALSE(Run([&](TDiaOptionsDlg& dialog) {
        dialog.MusicFileNamesListBox->SetItemIndex(0);
        dialog.MusicFileNamesListBox->SetSelected(0, true);
        dialog.MusicFileNamesListBoxClick();
        const TLabel& label = *dialog.MusicFilenameLabel;
        // The caption keeps the file's name and replaces the leading folders with ".../".
        EXPECT_TRUE(label.Caption().starts_with(".../") &&
                    label.Caption().ends_with("/Begleitmusik zur Vorfuehrung.wav"))
            << label.Caption();
        EXPECT_LE(label.BoundsRect().Right, dialog.MusicPanel->ClientWidth());
        // A 1x1 bitmap canvas given the label's font measures the caption, which must fit within
        // the label's width.
        TBitmap measure(1, 1);
        measure.Canvas().Font.Assign(label.Font());
        EXPECT_LE(measure.Canvas().TextWidth(label.Caption()), label.Width());
        dialog.CancelBtn->Click();
    }));
}

TEST_F(DiaOptionsDlgTest, TheInfoPictureIsFittedIntoItsBoxAsAJpegOfQualityHundred)
{
    // A 300x100 picture, 3:1, is expected to be fitted to 150x50, which keeps the ratio.
    TBitmap wide(300, 100, pf24bit);
    wide.Canvas().Brush.Color = clRed;
    wide.Canvas().FillRect(Rect(0, 0, 300, 100));
    const std::string wideFile = scratch_.Path("breit.bmp");
    wide.SaveToFile(wideFile);
    const std::string brokenFile = scratch_.Path("kaputt.bmp");
    {
        // Writes a file whose content is not a loadable bitmap.
        FILE* broken = std::fopen(brokenFile.c_str(), "wb");
        std::fputs("BM kein Bild", broken);
        std::fclose(broken);
    }
    EXPECT_TRUE(Run([&](TDiaOptionsDlg& dialog) {
        EXPECT_EQ(dialog.InfoPicture(), nullptr);
        EXPECT_FALSE(dialog.DeleteInfoPictureBtn->Enabled());
        // The placeholder label is visible only while there is no picture, and Delete is enabled
        // only while there is one.
        EXPECT_TRUE(dialog.DiaInfoThumbnailLabel->Visible());
        ASSERT_TRUE(dialog.TakeInfoPicture(wideFile));
        ASSERT_NE(dialog.InfoPicture(), nullptr);
        EXPECT_EQ(dialog.InfoPicture()->Width(), 150);
        EXPECT_EQ(dialog.InfoPicture()->Height(), 50);
        EXPECT_EQ(dialog.InfoPicture()->CompressionQuality, 100);
        EXPECT_TRUE(dialog.DeleteInfoPictureBtn->Enabled());
        EXPECT_FALSE(dialog.DiaInfoThumbnailLabel->Visible());
        // A failed load returns false and keeps the 150-pixel picture taken before it.
        EXPECT_FALSE(dialog.TakeInfoPicture(brokenFile));
        EXPECT_EQ(dialog.InfoPicture()->Width(), 150) << "a picture that does not load leaves the old one";
        dialog.OKBtn->Click();
    }));
    // OK hands the fitted picture to the show.
    ASSERT_NE(show_.InfoPicture, nullptr);
    EXPECT_EQ(show_.InfoPicture->Width(), 150);

    // The second run loads the stored picture; Delete clears it, and OK writes the null back to
    // show_.
    EXPECT_TRUE(Run([](TDiaOptionsDlg& dialog) {
        ASSERT_NE(dialog.InfoPicture(), nullptr);
        dialog.DeleteInfoPictureBtn->Click();
        EXPECT_EQ(dialog.InfoPicture(), nullptr);
        dialog.OKBtn->Click();
    }));
    EXPECT_EQ(show_.InfoPicture, nullptr);
}

TEST_F(DiaOptionsDlgTest, TheMainWindowsMenuAndToolButtonOpenItOnTheOpenShow)
{
    // The home directory points at the scratch directory for the life of `home`.
    testenv::TScopedGlobal home(Setup::HomeDir, scratch_.Path(""));
    std::unique_ptr<TAAForm> main(new TAAForm(nullptr));
    // The start timer's handler is called directly here, before the menu is searched.
    main->StartTimerTimer(nullptr);
    // The menu item is found by the captions of the menu and the item.
    TMenuItem* item = main->MainMenu->Items().Find("Optionen")->Find("Vistelo-Einstellungen...");
    ASSERT_NE(item, nullptr);
    LaterOnModalForm<TDiaOptionsDlg>([](TDiaOptionsDlg& dialog) {
        dialog.PauseSpinEdit->SetValue(12345);
        dialog.OKBtn->Click();
    });
    item->Click();
    // OK in the dialog opened from the menu stored the pause in the main window's document.
    EXPECT_EQ(main->Document->Pause, 12345);

    TKsSpeedButton* button = nullptr;
    // The tool button is found by its hint; if several match, the last one is used.
    for (TKsSpeedButton* candidate : main->ToolButtons)
        if (candidate->Hint == "Vistelo-Einstellungen")
            button = candidate;
    ASSERT_NE(button, nullptr);
    bool opened = false;
    LaterOnModalForm<TDiaOptionsDlg>([&](TDiaOptionsDlg& dialog) {
        // The second opening shows 12345, so both entry points open the dialog on the same
        // document.
        opened = dialog.PauseSpinEdit->GetIntValue() == 12345;
        dialog.CancelBtn->Click();
    });
    button->Click();
    EXPECT_TRUE(opened);
    main.reset();
}

} // namespace
