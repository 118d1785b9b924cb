// Forms: the modal loop, closing, and the application's exception handler.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "UiFixture.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "tests/support/ChildProcess.h"

namespace {

// FormsTest adds nothing of its own to UiTest; it exists so each test below gets a fresh fixture,
// and the unqualified helpers they call, such as NewForm, Later, Turn and SendKey, come through
// UiTest or its header.
class FormsTest : public UiTest { };

// The inner ShowModal runs inside the outer form's modal loop. It must return mrYes, hide the
// inner form and leave the outer form still modal. Only after that does the outer result mrNo end
// the outer loop.
TEST_F(FormsTest, ModalLoopEndsWithModalResultAndNests)
{
    TForm* outer = NewForm();
    TForm* inner = NewForm();
    std::vector<std::string> log;
    outer->OnShow = [&](TObject*) {
        // Deferred with Later so the body runs once outer's loop is already turning, which is what
        // makes the inner loop a nested one rather than one that runs before the outer loop
        // starts.
        Later([&] {
            log.push_back("inner start");
            inner->OnShow = [&](TObject*) { Later([&] { inner->ModalResult = mrYes; }); };
            log.push_back("inner " + std::to_string(inner->ShowModal()));
            EXPECT_TRUE(outer->Modal());
            EXPECT_FALSE(inner->Visible());
            // This assignment comes after the inner loop has returned, and it is what ends the
            // outer loop. The log therefore holds exactly two entries, and the second carries
            // mrYes's numeric value.
            outer->ModalResult = mrNo;
        });
    };
    EXPECT_EQ(outer->ShowModal(), mrNo);
    EXPECT_FALSE(outer->Visible());
    EXPECT_FALSE(outer->Modal());
    EXPECT_EQ(log, (std::vector<std::string>{"inner start", "inner " + std::to_string(mrYes)}));
}

TEST_F(FormsTest, CloseQueryCanKeepAModalFormOpen)
{
    TForm* form = NewForm();
    int asked = 0;
    // The first query sets asked to 1, and 1 > 1 is false, so the close is refused. The second
    // sets asked to 2, and 2 > 1 allows it.
    form->OnCloseQuery = [&](TObject*, bool& canClose) { canClose = ++asked > 1; };
    form->OnShow = [&](TObject*) {
        // Two separate deferred steps: mrOk reaches OnCloseQuery and is refused, so the loop keeps
        // turning until the later mrCancel is accepted and returned.
        Later([&] { form->ModalResult = mrOk; });
        Later([&] { form->ModalResult = mrCancel; });
    };
    // The first result is refused and reset; the second one closes.
    EXPECT_EQ(form->ShowModal(), mrCancel);
    EXPECT_EQ(asked, 2);
}

TEST_F(FormsTest, ShowModalOfAVisibleFormIsRefused)
{
    TForm* form = NewForm();
    form->Show();
    // The form is already visible through Show, so it may not enter a modal loop as well;
    // ShowModal throws EInvalidOperation instead of showing it.
    EXPECT_THROW(form->ShowModal(), EInvalidOperation);
}

TEST_F(FormsTest, AFormShownModallyAgainHasTheKeyboardAgain)
{
    TForm* form = NewForm();
    // The edit is the form's only child, so it is the control that should receive focus each time
    // the form is shown.
    auto* edit = new TEdit(form);
    edit->SetParent(form);
    std::vector<TWinControl*> focused;
    form->OnShow = [&](TObject*) {
        Later([&] {
            focused.push_back(ui::test::FocusedControl());
            form->ModalResult = mrOk;
        });
    };
    // Shown twice in a row; the second showing must give the keyboard back to the edit, not only
    // the first.
    form->ShowModal();
    form->ShowModal();
    EXPECT_EQ(focused, (std::vector<TWinControl*>{edit, edit}));
}

TEST_F(FormsTest, TheFirstActivationOfEachShowingIsToldOnce)
{
    // The window system activates a dialog again whenever one of its own
    // message boxes or file dialogs closes; only the first activation after
    // each showing is the one a dialog fills its controls at.
    TForm* form = NewForm();
    std::vector<std::string> log;
    form->OnFirstActivate = [&](TObject*) { log.push_back("first"); };
    form->OnActivate = [&](TObject*) { log.push_back("activate"); };
    // One complete modal showing: a first activation, then two deactivate and activate pairs
    // standing for child dialogs that close, then mrOk. That makes three ActivateWindow calls per
    // showing, which is why at least three OnActivate entries are expected.
    const auto showOnce = [&] {
        Later([&] {
            ui::test::ActivateWindow(form);
            for (int childDialog = 0; childDialog < 2; ++childDialog) {
                ui::test::DeactivateWindow(form);
                ui::test::ActivateWindow(form);
            }
            form->ModalResult = mrOk;
        });
        form->ShowModal();
    };
    showOnce();
    ASSERT_FALSE(log.empty());
    // OnFirstActivate must come before any OnActivate of the same showing, so that controls are
    // filled before activation handlers run.
    EXPECT_EQ(log.front(), "first") << "told before OnActivate";
    EXPECT_EQ(std::count(log.begin(), log.end(), "first"), 1);
    EXPECT_GE(std::count(log.begin(), log.end(), "activate"), 3);

    // After clearing the log, the second showing must again produce exactly one "first" entry at
    // the front. The flag belongs to each showing, not to the form's lifetime.
    log.clear();
    showOnce();
    EXPECT_EQ(std::count(log.begin(), log.end(), "first"), 1) << "a new showing is told again";
    EXPECT_EQ(log.front(), "first");
}

TEST_F(FormsTest, CloseActionDecidesWhatHappens)
{
    struct Case {
        TCloseAction action;
        bool visibleAfter;
        bool freed;
    };
    // caHide hides the form, caNone keeps it visible, and caFree destroys it; the OnDestroy flag
    // tells which of these happened.
    for (Case c : {Case{caHide, false, false}, Case{caNone, true, false}, Case{caFree, false, true}}) {
        // Created with no owner, so that caFree is the only thing that can destroy it during the
        // case.
        auto* form = new TForm(nullptr);
        bool destroyed = false;
        form->OnDestroy = [&](TObject*) { destroyed = true; };
        form->OnClose = [&](TObject*, TCloseAction& action) { action = c.action; };
        form->Show();
        // The window system's close button arrives as WM_CLOSE.
        ui::test::CloseWindowByUser(form);
        // Turn lets the queued close request be processed before the results are checked.
        Turn();
        EXPECT_EQ(destroyed, c.freed) << int(c.action);
        // A freed form must not be touched again. Only a surviving form is checked, and the test
        // deletes it itself because nothing owns it.
        if (!c.freed) {
            EXPECT_EQ(form->Visible(), c.visibleAfter) << int(c.action);
            delete form;
        }
    }
}

TEST_F(FormsTest, HandleExceptionShowsTheTextAndKeepsAbortSilent)
{
    Application->Title = "Vistelo";
    try {
        throw EFOpenError("Fehler beim Laden der Datei \"a.vst\"");
    } catch (...) {
        // Called inside the catch block, so HandleException works on the exception currently being
        // handled; the nullptr is passed as the sender.
        Application->HandleException(nullptr);
    }
    try {
        throw EAbort("");
    } catch (...) {
        Application->HandleException(nullptr);
    }
    // Exactly one dialog is expected: the one for EFOpenError. The EAbort must have produced none.
    ASSERT_EQ(ui::RecordedDialogs().size(), 1u);
    // The first dialog's caption is Application->Title, so the title set above must reach it.
    const ui::TDialogRequest& r = ui::RecordedDialogs()[0].Request;
    // A full stop is added only after a letter or digit, not after a quote.
    EXPECT_EQ(r.Text, "Fehler beim Laden der Datei \"a.vst\"");
    EXPECT_EQ(r.Caption, "Vistelo");

    // OnException takes over.
    std::string seen;
    // Once OnException is set, exceptions go to the handler instead of a dialog. A
    // std::runtime_error arrives as an Exception whose Message is its what() text, and the dialog
    // count stays at one.
    Application->OnException = [&](TObject*, Exception& e) { seen = e.Message; };
    try {
        throw std::runtime_error("kaputt");
    } catch (...) {
        Application->HandleException(nullptr);
    }
    EXPECT_EQ(seen, "kaputt");
    EXPECT_EQ(ui::RecordedDialogs().size(), 1u);
}

TEST_F(FormsTest, ExceptionInAMessageHandlerReachesTheApplication)
{
    TForm* form = NewForm();
    // The exception is thrown while a key message is being dispatched. It must not escape the
    // message loop but reach the application's handler.
    form->OnKeyDown = [](TObject*, WORD&, TShiftState) { throw EConvertError("'x' ist kein Wert"); };
    form->Show();
    SendKey(form, TKeyAction::Press, ui::test::Letter('X'));
    Turn();
    ASSERT_EQ(ui::RecordedDialogs().size(), 1u);
    // The text ends in a letter, so a full stop is added: "'x' ist kein Wert" becomes "'x' ist
    // kein Wert.".
    EXPECT_EQ(ui::RecordedDialogs()[0].Request.Text, "'x' ist kein Wert.");
}

TEST_F(FormsTest, StayOnTopAndFindWindow)
{
    TForm* form = NewForm();
    form->SetCaption("Vistelo Player");
    form->Show();
    HWND h = form->Handle();
    EXPECT_FALSE(ui::IsWindowTopMost(h));
    // With SWP_NOMOVE | SWP_NOSIZE the zero position and size are ignored, and only the top-most
    // z-order flag changes.
    ui::SetWindowPos(h, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_TRUE(ui::IsWindowTopMost(h));
    EXPECT_TRUE(ui::test::ShownWindow(form).StaysOnTop);
    // While top-mosts are normalised the window lets others come first.
    Application->NormalizeTopMosts();
    EXPECT_FALSE(ui::test::ShownWindow(form).StaysOnTop);
    // After restoring, the form stays on top again, just as it did before NormalizeTopMosts.
    Application->RestoreTopMosts();
    EXPECT_TRUE(ui::test::ShownWindow(form).StaysOnTop);
    ui::SetWindowPos(h, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_FALSE(ui::IsWindowTopMost(h));

    EXPECT_EQ(ui::FindWindow("TForm", "Vistelo Player"), h);
    // With the class left empty, the title alone finds the form. An unknown class with no title
    // finds nothing.
    EXPECT_EQ(ui::FindWindow("", "Vistelo Player"), h);
    EXPECT_EQ(ui::FindWindow("Shell_TrayWnd", ""), nullptr);
}

TEST_F(FormsTest, ShowCursorCountsAndWorkAreaIsKnown)
{
    // ShowCursor returns the display counter after its change, so subtracting 1 gives the counter
    // as found. Starting from 0, for example, the calls return 1, 0, -1, 0, which leaves the
    // counter where it began.
    int start = ui::ShowCursor(true) - 1;
    EXPECT_EQ(ui::ShowCursor(false), start);
    EXPECT_EQ(ui::ShowCursor(false), start - 1);
    EXPECT_EQ(ui::ShowCursor(true), start);

    TRect area;
    ASSERT_TRUE(ui::SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0));
    // The work area reported through SPI_GETWORKAREA must match Screen's, be non-empty and be no
    // wider than the screen.
    EXPECT_EQ(area, Screen->WorkAreaRect());
    EXPECT_GT(area.Width(), 0);
    EXPECT_LE(area.Width(), Screen->Width());
}

TEST_F(FormsTest, SystemCommandsChangeTheWindowStateAndCanBeSwallowed)
{
    TForm* form = NewForm();
    form->Show();
    Turn();
    // Perform delivers WM_SYSCOMMAND directly to the form. Turn then lets the resulting state
    // change settle before WindowState is read.
    form->Perform(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    Turn();
    EXPECT_EQ(form->WindowState(), wsMaximized);
    form->Perform(WM_SYSCOMMAND, SC_RESTORE, 0);
    Turn();
    EXPECT_EQ(form->WindowState(), wsNormal);

    // A screen saver's window swallows the commands it must not obey.
    TWndMethod inner = form->WindowProc;
    form->WindowProc = [&](TMessage& m) {
        // The low four bits of a system command's WParam are reserved by the window system, so
        // they are masked off before the command is compared.
        if (m.Msg == WM_SYSCOMMAND && (m.WParam & 0xFFF0) == SC_MAXIMIZE)
            return;
        inner(m);
    };
    form->Perform(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    Turn();
    EXPECT_EQ(form->WindowState(), wsNormal);
    // The saved procedure is put back, so SC_CLOSE below goes through the form's normal handling.
    form->WindowProc = inner;

    bool closed = false;
    form->OnClose = [&](TObject*, TCloseAction&) { closed = true; };
    // SC_CLOSE runs OnClose inside Perform itself, with no Turn needed. OnClose leaves the action
    // untouched, and that default leaves the form hidden.
    form->Perform(WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(closed);
    EXPECT_FALSE(form->Visible());
}

TEST_F(FormsTest, FormIconBecomesTheWindowIcon)
{
    // Named by the process: two runs of the tests side by side write two files.
    const std::string path = ::testing::TempDir() + "ui_form_icon_" + std::to_string(::getpid()) + ".ico";
    // ImageMagick's convert writes a 16x16 solid red image in icon format; the test stops if the
    // tool fails.
    ASSERT_TRUE(testproc::Run({"convert", "-size", "16x16", "xc:red", path}).Succeeded());
    TForm* form = NewForm();
    form->Show();
    EXPECT_FALSE(ui::test::ShownWindow(form).HasIcon);
    // Loading the icon into a form that is already shown must update the shown window at once,
    // without a Turn.
    form->Icon().LoadFromFile(path);
    ASSERT_TRUE(ui::test::ShownWindow(form).HasIcon);
    ui::test::TShownImage image = ui::test::WindowIcon(form, 16);
    // (8, 8) is the centre of the 16-pixel icon, and it must come through red and fully opaque.
    EXPECT_EQ(image.Color(8, 8), clRed);
    EXPECT_EQ(image.Alpha(8, 8), 255);
    std::remove(path.c_str());
}

// A form that belongs to another window, as the player's comments box does.
class TOwnedForm : public TForm {
public:
    TOwnedForm(TForm* owner) : TForm(owner) { }

protected:
    // After the base parameters are set, the owner's window handle becomes WndParent, so the
    // window system treats the new window as owned. The cast holds because the constructor accepts
    // only a TForm as owner.
    void CreateParams(TCreateParams& Params) override
    {
        TForm::CreateParams(Params);
        Params.WndParent = static_cast<TWinControl*>(Owner())->Handle();
    }
};

TEST_F(FormsTest, TheWindowSystemsMaximiseKeepsTheNormalRectangle)
{
    TForm* form = NewForm(320, 240);
    form->SetBounds(40, 30, 320, 240);
    form->Show();
    Turn();
    // The window system sizes the window first and says why afterwards.
    ui::test::MaximizeWindowByUser(form, true);
    Turn();
    ASSERT_EQ(form->WindowState(), wsMaximized);
    EXPECT_GT(form->Width(), 320);
    EXPECT_EQ(form->RestoredBounds(), Bounds(40, 30, 320, 240));

    // Bounds given to a maximised window are where it comes back to.
    const int maximisedWidth = form->Width();
    // On a maximised form, SetBounds only replaces the restored rectangle; the visible width stays
    // the maximised one.
    form->SetBounds(50, 60, 200, 100);
    EXPECT_EQ(form->Width(), maximisedWidth);
    EXPECT_EQ(form->RestoredBounds(), Bounds(50, 60, 200, 100));
    form->SetWindowState(wsNormal);
    Turn();
    EXPECT_EQ(form->WindowState(), wsNormal);
    EXPECT_EQ(form->BoundsRect(), Bounds(50, 60, 200, 100));

    // The user's restore brings the window back where it was.
    ui::test::MaximizeWindowByUser(form, true);
    Turn();
    ui::test::MaximizeWindowByUser(form, false);
    Turn();
    EXPECT_EQ(form->WindowState(), wsNormal);
    EXPECT_EQ(form->BoundsRect(), Bounds(50, 60, 200, 100));
}

// Here the window system's resize to screen size arrives as a plain resize while the form is still
// normal. The remembered normal rectangle must not be overwritten by it, so that RestoredBounds is
// still 40, 30, 320, 240 once the maximise is finally reported.
TEST_F(FormsTest, AManagerThatSaysMaximisedOnlyAfterSizingKeepsTheNormalRectangle)
{
    TForm* form = NewForm(320, 240);
    form->SetBounds(40, 30, 320, 240);
    form->Show();
    Turn();
    // The window is sized to the screen, and the program handles that,
    // before the word that it is maximised arrives (xfwm4 under load).
    ui::test::MaximizeWindowByUser(form, true);
    Turn();
    const TRect maximised = form->BoundsRect();
    ui::test::MaximizeWindowByUser(form, false);
    Turn();
    ASSERT_EQ(form->BoundsRect(), Bounds(40, 30, 320, 240));
    ui::test::ResizeWindowByUser(form, maximised.Width(), maximised.Height());
    Turn();
    ASSERT_EQ(form->WindowState(), wsNormal);
    ui::test::MaximizeWindowByUser(form, true);
    Turn();
    ASSERT_EQ(form->WindowState(), wsMaximized);
    EXPECT_EQ(form->RestoredBounds(), Bounds(40, 30, 320, 240));
}

TEST_F(FormsTest, OwnedAndModalWindowsStandOverTheirOwners)
{
    TForm* owner = NewForm();
    owner->Show();
    Turn();
    // A window given its owner's window stands over it for the window system.
    auto* box = new TOwnedForm(owner);
    box->Show();
    Turn();
    EXPECT_EQ(ui::test::ShownWindow(box).Owner, owner);

    // A modal form stands over the window the user works in: the active form.
    ui::test::ActivateWindow(owner);
    TForm* dialog = NewForm();
    TWinControl* ownerDuringModal = nullptr;
    dialog->OnShow = [&](TObject*) {
        Later([&] {
            ownerDuringModal = ui::test::ShownWindow(dialog).Owner;
            dialog->ModalResult = mrOk;
        });
    };
    dialog->ShowModal();
    EXPECT_EQ(ownerDuringModal, owner);
    // Shown again without a loop of its own, it belongs to nobody.
    dialog->Show();
    Turn();
    EXPECT_EQ(ui::test::ShownWindow(dialog).Owner, nullptr);
}

TEST_F(FormsTest, ANormalFormStyleTakesBackStayOnTop)
{
    TForm* form = NewForm();
    form->Show();
    ui::SetWindowPos(form->Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    form->SetFormStyle(fsStayOnTop);
    EXPECT_TRUE(ui::test::ShownWindow(form).StaysOnTop);
    // fsNormal must clear the top-most flag even though that flag was first set directly through
    // SetWindowPos rather than by the form style.
    form->SetFormStyle(fsNormal);
    EXPECT_FALSE(ui::IsWindowTopMost(form->Handle()));
    EXPECT_FALSE(ui::test::ShownWindow(form).StaysOnTop);
    form->SetFormStyle(fsStayOnTop);
    EXPECT_TRUE(ui::test::ShownWindow(form).StaysOnTop);
}

TEST_F(FormsTest, TimerDrivenModalLoopRunsInVirtualTime)
{
    // The clock starts at 10000 ms. Three ticks of 5000 ms bring GetTickCount to 10000 + 3 × 5000
    // = 25000. In virtual time, the modal loop must jump straight to each timer instead of waiting
    // in real time.
    rtl::SetClockForTests(10000);
    ui::SetVirtualTimeForTests(true);
    TForm* form = NewForm();
    TTimer timer(nullptr);
    timer.SetInterval(5000);
    int ticks = 0;
    timer.OnTimer = [&](TObject*) {
        if (++ticks == 3)
            form->ModalResult = mrOk;
    };
    EXPECT_EQ(form->ShowModal(), mrOk);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(GetTickCount(), 25000u);
}

// A framed form narrower than its title takes the title's width as it
// first shows, before it is centred; what is anchored right goes along. A
// form without a frame has no title bar and keeps its width.
TEST_F(FormsTest, AFramedFormIsAsWideAsItsTitleWhenItFirstShows)
{
    const std::string title = "Alle Bilder aus einem Verzeichnis hinzufügen";
    const int needed = ui::TitleBarWidth(title);
    // The title must need more than the form's 200 pixels; otherwise widening could not be told
    // apart from keeping the width.
    ASSERT_GT(needed, 200);
    const struct {
        TFormBorderStyle border;
        int wantWidth;
    } cases[] = {{bsDialog, needed}, {bsSizeable, needed}, {bsNone, 200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.border));
        TForm* form = NewForm(200, 100);
        form->SetBorderStyle(c.border);
        form->SetCaption(title);
        form->SetPosition(poScreenCenter);
        auto* button = new TButton(form);
        button->SetParent(form);
        // The button's right edge sits 10 pixels inside the client area. The gap is measured
        // before showing and must be the same after any widening, because the button is anchored
        // right.
        button->SetBounds(form->ClientWidth() - 90, 60, 80, 25);
        button->SetAnchors(TAnchors{akRight, akTop});
        const int gap = form->ClientWidth() - button->Left();
        EXPECT_EQ(form->Width(), 200) << "not before it shows";

        form->Show();
        Turn();
        EXPECT_EQ(form->Width(), c.wantWidth);
        EXPECT_EQ(form->ClientWidth() - button->Left(), gap) << "the button keeps to the right";
        const TRect area = Screen->WorkAreaRect();
        // Centring is checked on the final width, allowing 1 pixel for an odd leftover.
        EXPECT_NEAR(form->Left() - area.Left, area.Right - form->BoundsRect().Right, 1) << "centred as wide as it is";
    }
}

TEST_F(FormsTest, AWindowCentredOnItsOwnerStaysOnTheScreen)
{
    const TRect area = Screen->WorkAreaRect();
    struct Case {
        const char* what;
        TRect owner;
        TFormBorderStyle border;
        int width, height;
        TRect want;
    };
    // First case: the owner starts at area + (40, 30) and measures 500x400. Centring 300x200 on it
    // adds (500 - 300) / 2 = 100 and (400 - 200) / 2 = 100, giving area + (140, 130). The fixed
    // oversized dialog keeps its width at area.Left, while its top is still centred at area.Top +
    // 100.
    const Case cases[] = {
        {"owner on the screen: centred on it", Bounds(area.Left + 40, area.Top + 30, 500, 400), bsDialog, 300, 200,
         Bounds(area.Left + 140, area.Top + 130, 300, 200)},
        {"owner off the bottom right: in the corner", Bounds(area.Right - 100, area.Bottom - 60, 500, 400), bsDialog,
         300, 200, Bounds(area.Right - 300, area.Bottom - 200, 300, 200)},
        {"owner off the top left: in the corner", Bounds(area.Left - 400, area.Top - 300, 500, 400), bsDialog, 300, 200,
         Bounds(area.Left, area.Top, 300, 200)},
        {"larger than the screen, fixed: at its top left", Bounds(area.Left, area.Top, 500, 400), bsDialog,
         area.Width() + 200, 200, Bounds(area.Left, area.Top + 100, area.Width() + 200, 200)},
        {"larger than the screen, sizeable: as large as it", Bounds(area.Left, area.Top, 500, 400), bsSizeable,
         area.Width() + 200, area.Height() + 100, area},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TForm* owner = NewForm();
        owner->SetBoundsRect(c.owner);
        auto* dialog = new TForm(owner);
        dialog->SetBorderStyle(c.border);
        dialog->SetPosition(poOwnerFormCenter);
        dialog->SetBounds(0, 0, c.width, c.height);
        dialog->Show();
        Turn();
        EXPECT_EQ(dialog->BoundsRect(), c.want);
    }
}

TEST_F(FormsTest, ConstraintsHoldForCodeAlignmentAndTheUsersResizing)
{
    struct Case {
        const char* what;
        int minW, minH, maxW, maxH;
        int width, height;
        int wantW, wantH;
    };
    // A limit of 0 means no limit. In the last case only the minimum height of 120 applies, so
    // 80x60 becomes 80x120.
    const Case cases[] = {
        {"open limits", 0, 0, 0, 0, 500, 20, 500, 20},
        {"raised to the minimum", 363, 200, 0, 0, 100, 50, 363, 200},
        {"lowered to the maximum", 0, 0, 400, 300, 900, 700, 400, 300},
        {"inside the limits", 100, 100, 400, 300, 250, 150, 250, 150},
        {"one side limited", 0, 120, 0, 0, 80, 60, 80, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TForm* form = NewForm(200, 150);
        form->Constraints().SetMinWidth(c.minW);
        form->Constraints().SetMinHeight(c.minH);
        form->Constraints().SetMaxWidth(c.maxW);
        form->Constraints().SetMaxHeight(c.maxH);
        // Constraints are applied already by SetBounds, before the form is ever shown.
        form->SetBounds(10, 10, c.width, c.height);
        EXPECT_EQ(form->Width(), c.wantW);
        EXPECT_EQ(form->Height(), c.wantH);

        form->Show();
        Turn();
        ui::test::TShownWindow window = ui::test::ShownWindow(form);
        // The minimum is handed to the window system, which stops a frame drag there itself.
        EXPECT_EQ(window.MinWidth, c.minW) << "the window system stops the drag there";
        EXPECT_EQ(window.MinHeight, c.minH);
        // Dragging the frame to the unconstrained size must end at the same clamped size on both
        // the form and the shown window.
        ui::test::ResizeWindowByUser(form, c.width, c.height); // as the user drags the frame
        Turn();
        EXPECT_EQ(form->Width(), c.wantW);
        EXPECT_EQ(form->Height(), c.wantH);
        window = ui::test::ShownWindow(form);
        EXPECT_EQ(window.Width, c.wantW);
        EXPECT_EQ(window.Height, c.wantH);
    }
}

TEST_F(FormsTest, NewConstraintsResizeAtOnceAndTheLatestLimitWins)
{
    TForm* form = NewForm(300, 200);
    form->Show();
    Turn();
    form->Constraints().SetMaxWidth(250);
    EXPECT_EQ(form->Width(), 250);
    // A minimum above the current maximum lifts that maximum to 280, and the width follows it to
    // 280.
    form->Constraints().SetMinWidth(280); // above the maximum: lifts it
    EXPECT_EQ(form->Constraints().MaxWidth(), 280);
    EXPECT_EQ(form->Width(), 280);
    form->Constraints().SetMaxHeight(100);
    form->Constraints().SetMinHeight(50);
    // A maximum below the current minimum lowers that minimum to 40, and the height follows it to
    // 40.
    form->Constraints().SetMaxHeight(40); // below the minimum: lowers it
    EXPECT_EQ(form->Constraints().MinHeight(), 40);
    EXPECT_EQ(form->Height(), 40);
    form->Constraints().SetMaxWidth(0); // open again: the size stays
    form->SetWidth(600);
    EXPECT_EQ(form->Width(), 600);

    // An aligned child keeps its limits too; the rest goes to its neighbour.
    auto* left = new TPanel(form);
    left->SetParent(form);
    left->SetAlign(alLeft);
    left->SetWidth(500);
    left->Constraints().SetMaxWidth(150);
    auto* rest = new TPanel(form);
    rest->SetParent(form);
    rest->SetAlign(alClient);
    // The left panel is capped at 150 despite being set to 500. The client-aligned panel therefore
    // starts at 150 and takes the remaining 450 of the form's 600.
    EXPECT_EQ(left->Width(), 150);
    EXPECT_EQ(rest->Left(), 150);
    EXPECT_EQ(rest->Width(), 450);
}

} // namespace
