/*
 * Routes the playback window's keys and mouse clicks to the stepper, the end of show, the sounds
 * and the window's dialogs, hides the cursor while it rests over the picture, and filters the
 * application's messages. The constructor puts its own handler in front of the application's
 * earlier OnMessage hook, and the destructor puts that hook back and shows the cursor again, so
 * both effects last exactly as long as the object. MouseCaptureTimerTimer must be called
 * periodically; it keeps MousePos and MouseStillSince between calls.
 */
#include "player/ShowInput.h"

#include "platform/rtl/Clock.h"
#include "platform/ui/Messages.h"
#include "player/Show.h"

namespace {

// How long the cursor must stay still before it hides, compared against differences of tick
// counts.
constexpr std::uint32_t CursorHideMs = 3000;

} // namespace

TShowInput::TShowInput(TShowForm& Form) : form_(Form)
{
    // The earlier hook is kept so that messages this handler does not take still reach it, and so
    // that the destructor can restore it.
    SavedOnMessage = Application->OnMessage;
    Application->OnMessage = [this](TMsg& Msg, bool& Handled) { ShowMessageHandler(Msg, Handled); };
}

TShowInput::~TShowInput()
{
    // Without this, a cursor hidden by the timer would stay hidden after the playback window goes.
    ShowCursorAgain();
    Application->OnMessage = SavedOnMessage;
}

void TShowInput::ShowCursorAgain()
{
    // The flag pairs hide and show calls: a call while the cursor is already visible does nothing.
    if (!CursorVisible) {
        ui::ShowCursor(true);
        CursorVisible = true;
    }
}

void TShowInput::FormKeyDown(WORD& Key, TShiftState Shift)
{
    // Any held modifier lets F1 through unchanged, as do all other keys.
    if (Key != VK_F1 || !Shift.Empty())
        return;
    Key = 0;
    form_.ShowHelpPage();
}

void TShowInput::FormKeyUp(WORD& Key, TShiftState)
{
    TShowStepper& stepper = form_.Stepper;
    // Commands act on key release. Space toggles between pausing and starting, depending on
    // whether the step timer runs.
    switch (Key) {
    case VK_ESCAPE: form_.End->ExitBtnClick(); break;
    case VK_SPACE:
        if (stepper.TimerEnabled())
            stepper.Pause();
        else
            stepper.Start();
        break;
    case VK_LEFT: stepper.PrevDia(); break;
    case VK_RIGHT: stepper.NextDia(true); break;
    default: break;
    }
}

void TShowInput::FormKeyPress(char32_t& Key)
{
    // Folds ASCII lower-case letters to upper case so both cases give the same command, e.g. 'k' -
    // 'a' + 'A' gives 'K'. Every other character, including non-ASCII letters, stays as it is.
    const char32_t key = Key >= U'a' && Key <= U'z' ? Key - U'a' + U'A' : Key;
    switch (key) {
    case U'A': form_.CatalogToolBtnClick(); break;
    case U'I': form_.InfoBtnClick(); break;
    case U'K': form_.ShowCommentsBtnClick(); break;
    case U'M': form_.Sounds->EnableMusicButtonClick(); break;
    case U'P': form_.SetDelayBtnClick(); break;
    case U'S': form_.Sounds->EnableSoundButtonClick(); break;
    default: break;
    }
}

void TShowInput::DiaImageMouseUp(TMouseButton Button, TShiftState, int, int)
{
    form_.WithHandlersDetached([&] {
        if (Button == mbLeft) {
            form_.NavigationBarPanel->SetVisible(!form_.NavigationBarPanel->Visible());
            // The cached next slide was rendered for the old picture area, so it is dropped before
            // the slide is redrawn.
            form_.Display->InvalidateNextBitmap();
            form_.Display->RedrawStretchedSlide();
        } else if (Button == mbRight) {
            if (form_.WindowMaximized())
                form_.MakeSizeableWindow();
            else
                form_.SetWindowFullScreen();
            form_.Display->InvalidateNextBitmap();
            form_.Sounds->MusicPlayer->SetNotify();
            form_.SetFormStyle();
            form_.Display->RedrawStretchedSlide();
        }
    });
}

void TShowInput::MouseCaptureTimerTimer()
{
    // The tick count is unsigned, so now - MouseStillSince stays correct when the counter wraps.
    const std::uint32_t now = GetTickCount();
    // Zero means the clock has not started; the first tick starts it.
    if (MouseStillSince == 0)
        MouseStillSince = now;
    TPoint position;
    ui::GetCursorPos(position);
    // If the cursor is unmoved, it hides once 3000 ms have passed, and the clock restarts. E.g.
    // still since 1000: a tick at 3500 returns, and a tick at 4000 hides the cursor and sets
    // MouseStillSince to 4000.
    if (position.X == MousePos.X && position.Y == MousePos.Y) {
        if (now - MouseStillSince < CursorHideMs)
            return;
        MouseStillSince = now;
        const TPoint local = form_.DiaScrollBox->ScreenToClient(position);
        // The cursor hides only over the scroll box's client area and only while the window is
        // active.
        const bool overPicture = form_.DiaScrollBox->ClientRect().Contains(local.X, local.Y);
        if (overPicture && form_.Active() && CursorVisible) {
            ui::ShowCursor(false);
            CursorVisible = false;
        }
        return;
    }
    // Any movement shows the cursor, stores the new position and restarts the stillness clock.
    ShowCursorAgain();
    MousePos = position;
    MouseStillSince = now;
}

void TShowInput::ShowMessageHandler(TMsg& Msg, bool& Handled)
{
    // Screen saver and monitor power requests are marked handled and never reach the earlier hook;
    // all other messages go on to it.
    if (Msg.message == WM_SYSCOMMAND && (Msg.wParam == SC_SCREENSAVE || Msg.wParam == SC_MONITORPOWER)) {
        Handled = true;
        return;
    }
    if (SavedOnMessage)
        SavedOnMessage(Msg, Handled);
}
