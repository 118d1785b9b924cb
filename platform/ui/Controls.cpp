// Controls: what the layer keeps for all of them (mouse capture, keyboard
// focus, the handler of exceptions, key states) and their size limits. The
// classes' topics are in Controls.*.cpp.

#include "platform/ui/Controls.h"

#include <algorithm>

#include "platform/ui/Forms.h"
#include "platform/ui/WindowSurface.h"

IMPLEMENT_CLASS(TControl)
IMPLEMENT_CLASS(TWinControl)
IMPLEMENT_CLASS(TGraphicControl)
IMPLEMENT_CLASS(TCustomControl)

std::string GetShortHint(const std::string& Hint) { return Hint.substr(0, Hint.find('|')); }

// "Save|Saves the file" gives "Saves the file"; a hint with no bar gives the whole text.
std::string GetLongHint(const std::string& Hint)
{
    const std::size_t bar = Hint.find('|');
    return bar == std::string::npos ? Hint : Hint.substr(bar + 1);
}

namespace ui {
namespace {

// State shared by every control of the program; nullptr means no capture or no focus.
TControl* captureControl = nullptr;
HWND focusWnd = nullptr;
std::function<void(TObject*)> exceptionHandler;

} // namespace

namespace {

// A control without a parent that is shown on its own (a drop-down) and
// takes the capture takes every input of the program from the window
// system: a click anywhere, even outside the program's windows, and every
// key reach it until it lets go.
TWindowSurface* PopupSurfaceOf(TControl* Control)
{
    // Only a shown surface of a windowed control with no parent that is not a form qualifies; for
    // any other control nullptr is returned, so its capture grabs nothing.
    auto* window = dynamic_cast<TWinControl*>(Control);
    if (!window || window->Parent() || dynamic_cast<TCustomForm*>(window) || !window->WindowSurface())
        return nullptr;
    return window->WindowSurface()->IsShown() ? window->WindowSurface() : nullptr;
}

} // namespace

TControl* GetCaptureControl() { return captureControl; }

void SetCaptureControl(TControl* Control)
{
    // Setting the same control again does nothing, so a grab is never started twice.
    if (Control == captureControl)
        return;
    // The old popup's grab ends before the new control takes the capture and, if it is a shown
    // popup, starts its own.
    if (TWindowSurface* popup = PopupSurfaceOf(captureControl))
        popup->GrabInput(false);
    captureControl = Control;
    if (TWindowSurface* popup = PopupSurfaceOf(captureControl))
        popup->GrabInput(true);
}

HWND GetFocus() { return focusWnd; }

void ChangeFocus(HWND Wnd)
{
    if (Wnd == focusWnd)
        return;
    HWND old = focusWnd;
    // focusWnd changes before the messages are sent, so their handlers already read the new window
    // through GetFocus.
    focusWnd = Wnd;
    // The old window may have been destroyed in the meantime; then it gets no WM_KILLFOCUS.
    if (old && IsWindow(old))
        SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(Wnd), 0);
    if (Wnd) {
        SendMessage(Wnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
        TWinControl* control = TWinControl::FindControl(Wnd);
        // A handle with no registered control gets the messages but no surface focus.
        if (control && control->WindowSurface())
            control->WindowSurface()->TakeFocus();
    }
}

void SetExceptionHandler(std::function<void(TObject* Sender)> handler) { exceptionHandler = std::move(handler); }

void HandleException(TObject* Sender)
{
    // The bare throw rethrows the exception being handled, so this may be called only from inside
    // a catch block, as the window procedure does.
    if (!exceptionHandler)
        throw;
    exceptionHandler(Sender);
}

void FlushCanvas(TCanvas& Canvas)
{
    if (auto* surface = dynamic_cast<TWindowSurface*>(Canvas.Surface()))
        surface->Flush();
}

TShiftState KeysToShiftState(WORD Keys)
{
    // The button, Shift and Ctrl bits come from the message's Keys alone; Alt and ssDouble are
    // kept from the current message state.
    TShiftState s = TShiftState::FromBits(GetMessageShiftState()) -
        TShiftState{ssShift, ssCtrl, ssLeft, ssRight, ssMiddle};
    if (Keys & MK_SHIFT)
        s.Include(ssShift);
    if (Keys & MK_CONTROL)
        s.Include(ssCtrl);
    if (Keys & MK_LBUTTON)
        s.Include(ssLeft);
    if (Keys & MK_RBUTTON)
        s.Include(ssRight);
    if (Keys & MK_MBUTTON)
        s.Include(ssMiddle);
    return s;
}

TShiftState KeyDataToShiftState(LPARAM KeyData)
{
    TShiftState s = TShiftState::FromBits(GetMessageShiftState()) - TShiftState{ssAlt};
    // Bit 29 of the key data carries the Alt state of the key message.
    if (KeyData & (1 << 29))
        s.Include(ssAlt);
    return s;
}

std::function<void(TPopupMenu*, TControl*, TPoint)>& PopupMenuHandler()
{
    // Allocated once and never freed; it stays empty until the menus unit installs a handler.
    static auto* handler = new std::function<void(TPopupMenu*, TControl*, TPoint)>;
    return *handler;
}

std::function<bool(TWinControl*, WORD, TShiftState)>& MenuKeyHandler()
{
    static auto* handler = new std::function<bool(TWinControl*, WORD, TShiftState)>;
    return *handler;
}

TShiftState GetShiftState() { return TShiftState::FromBits(GetMessageShiftState()); }

} // namespace ui

// ---------------------------------------------------------------------------
// TSizeConstraints

void TSizeConstraints::SetMinWidth(int Value)
{
    // Negative values become 0. With a maximum of 50, SetMinWidth(80) lifts the maximum to 80.
    minWidth_ = std::max(Value, 0);
    if (maxWidth_ > 0 && minWidth_ > maxWidth_)
        maxWidth_ = minWidth_;
    Change();
}

void TSizeConstraints::SetMinHeight(int Value)
{
    minHeight_ = std::max(Value, 0);
    if (maxHeight_ > 0 && minHeight_ > maxHeight_)
        maxHeight_ = minHeight_;
    Change();
}

void TSizeConstraints::SetMaxWidth(int Value)
{
    maxWidth_ = std::max(Value, 0);
    // A maximum of 0 leaves the side open and lowers nothing; with a minimum of 80,
    // SetMaxWidth(50) lowers the minimum to 50.
    if (maxWidth_ > 0 && minWidth_ > maxWidth_)
        minWidth_ = maxWidth_;
    Change();
}

void TSizeConstraints::SetMaxHeight(int Value)
{
    maxHeight_ = std::max(Value, 0);
    if (maxHeight_ > 0 && minHeight_ > maxHeight_)
        minHeight_ = maxHeight_;
    Change();
}

void TSizeConstraints::Constrain(int& Width, int& Height) const
{
    // With a minimum of 20 and a maximum of 100, a width of 150 becomes 100 and a width of 5
    // becomes 20; an open maximum of 0 is skipped.
    if (maxWidth_ > 0)
        Width = std::min(Width, maxWidth_);
    if (maxHeight_ > 0)
        Height = std::min(Height, maxHeight_);
    Width = std::max(Width, minWidth_);
    Height = std::max(Height, minHeight_);
}

void TSizeConstraints::Change()
{
    // Sender is nullptr.
    if (OnChange)
        OnChange(nullptr);
}
