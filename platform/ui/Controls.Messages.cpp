// The messages of controls: the window procedure and dispatch, the mouse
// (graphic children get it from their parent's window), keys with the
// dialog's keys and shortcuts, focus and wheel events.

#include "platform/ui/Controls.h"

#include "platform/rtl/CodePage.h"
#include "platform/ui/FocusHistory.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Help.h"
#include "platform/ui/WindowSurface.h"

// Plain controls dispatch at once. TWinControl overrides this to filter keys and mouse messages
// first, and then calls this.
void TControl::WndProc(TMessage& Message) { Dispatch(Message); }

void TControl::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
    // The coordinates are in this control's client space. A graphic child gets them already
    // translated by its parent's RouteMouseToGraphicChild.
    case WM_MOUSEMOVE: HandleMouseMessage(Message); break;
    case CM_ENABLEDCHANGED:
    case CM_FONTCHANGED:
    // For a plain control these changes only need a repaint. TWinControl::Dispatch also passes
    // colour and font changes on to its children.
    case CM_COLORCHANGED: Invalidate(); break;
    case CM_PARENTCOLORCHANGED: ParentColorChanged(); break;
    case CM_PARENTFONTCHANGED: ParentFontChanged(); break;
    // SendCancelMode sends this message, which releases any capture the control holds.
    case WM_CANCELMODE: SetMouseCapture(false); break;
    case WM_CONTEXTMENU:
        // The control's popup menu, else the parent's.
        if (popupMenu_ && ui::PopupMenuHandler()) {
            ui::PopupMenuHandler()(popupMenu_, this, {GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)});
            Message.Result = 1;
        } else if (parent_) {
            // Without a popup menu of its own, the request goes up the parent chain, and the
            // parent's answer becomes this result.
            Message.Result = parent_->Perform(Message.Msg, Message.WParam, Message.LParam);
        }
        break;
    // TControl's default handler does nothing. TWinControl's passes the message to the window
    // system.
    default: DefaultHandler(Message);
    }
}

void TControl::DefaultHandler(TMessage&) { }

void TControl::HandleMouseMessage(TMessage& Message)
{
    int x = GET_X_LPARAM(Message.LParam);
    int y = GET_Y_LPARAM(Message.LParam);
    TShiftState shift = ui::KeysToShiftState(static_cast<WORD>(Message.WParam));
    // While this control is the drag source, the drag decides first. A move or release it takes
    // raises no mouse events here.
    if (ui::DragSourceControl() == this && TakenByDrag(Message.Msg, ClientToScreen({x, y})))
        return;
    switch (Message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        // Without csDoubleClicks a double click is a second press.
        bool dbl = Message.Msg == WM_LBUTTONDBLCLK && ControlStyle.Contains(csDoubleClicks);
        // With capture, the release arrives even when the mouse leaves the control, so csClicked
        // is always cleared.
        if (ControlStyle.Contains(csCaptureMouse))
            SetMouseCapture(true);
        if (dbl) {
            shift.Include(ssDouble);
            // Also a list, whose clicks come from its selection rather than
            // from press and release (no csClickEvents), hears its double
            // clicks only from the mouse.
            DblClick();
        } else if (ControlStyle.Contains(csClickEvents)) {
            // The press only marks a pending click. The matching left-button release turns it into
            // Click.
            ControlState.Include(csClicked);
        }
        ui::NoteDragPress(ClientToScreen({x, y}));
        MouseDown(mbLeft, shift, x, y);
        // An automatic drag starts only on a single press, and never while another drag runs.
        if (!dbl && DragMode == dmAutomatic && !ui::DragSourceControl())
            BeginAutoDrag();
        break;
    }
    case WM_LBUTTONUP: {
        if (ControlStyle.Contains(csCaptureMouse))
            SetMouseCapture(false);
        // The click comes before the mouse-up event, and only when the
        // button is released over the control.
        if (ControlState.Contains(csClicked)) {
            ControlState.Exclude(csClicked);
            // A press released outside the client area clears the pending click without clicking.
            if (ClientRect().Contains(x, y))
                Click();
        }
        MouseUp(mbLeft, shift, x, y);
        break;
    }
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
        if (Message.Msg == WM_RBUTTONDBLCLK && ControlStyle.Contains(csDoubleClicks))
            shift.Include(ssDouble);
        MouseDown(mbRight, shift, x, y);
        break;
    case WM_RBUTTONUP: {
        MouseUp(mbRight, shift, x, y);
        TPoint screen = ClientToScreen({x, y});
        // Releasing the right button raises the context menu at the screen point, after MouseUp.
        // Dispatch falls back to the parent when this control has no popup menu.
        Perform(WM_CONTEXTMENU, 0, MAKELPARAM(screen.X, screen.Y));
        break;
    }
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK: MouseDown(mbMiddle, shift, x, y); break;
    case WM_MBUTTONUP: MouseUp(mbMiddle, shift, x, y); break;
    case WM_MOUSEMOVE: MouseMove(shift, x, y); break;
    default: break;
    }
}

// While this control is dragged its moves and the release steer the drag.
bool TControl::TakenByDrag(UINT Msg, TPoint ScreenPos)
{
    // Every move during a drag goes to the drag. A release counts only when the drag takes it; the
    // pending click and the capture are then dropped so no Click follows a drop.
    if (Msg == WM_MOUSEMOVE)
        return ui::DragMouseMove(ScreenPos);
    if (Msg != WM_LBUTTONUP || !ui::DragMouseUp(ScreenPos))
        return false;
    ControlState.Exclude(csClicked);
    if (ControlStyle.Contains(csCaptureMouse))
        SetMouseCapture(false);
    return true;
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (OnMouseDown)
        OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int X, int Y)
{
    if (OnMouseMove)
        OnMouseMove(this, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (OnMouseUp)
        OnMouseUp(this, Button, Shift, X, Y);
}

void TControl::Click()
{
    if (OnClick)
        OnClick(this);
}

void TControl::DblClick()
{
    if (OnDblClick)
        OnDblClick(this);
}

void TControl::SendCancelMode() { Perform(WM_CANCELMODE, 0, 0); }

void TWinControl::WndProc(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
        // A disabled windowed control swells every mouse message, and neither it nor its graphic
        // children see them.
        if (!Enabled())
            return;
        // The router either hands the message to a graphic child or passes it to TControl::WndProc
        // itself, so nothing falls through here.
        RouteMouseToGraphicChild(Message);
        return;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
        WORD key = LOWORD(Message.WParam);
        // Escape during a drag cancels the drag and is consumed.
        if (key == VK_ESCAPE && ui::DragSourceControl()) {
            ui::CancelControlDrag();
            return;
        }
        // Order of key handling: menu shortcuts, then the KeyDown handlers (with form preview),
        // then dialog keys, then F1. The first one that takes the key ends it.
        if (ui::MenuKeyHandler() && ui::MenuKeyHandler()(this, key, ui::KeyDataToShiftState(Message.LParam)))
            return;
        // The handlers may change the key through the reference, and a key set to 0 is consumed.
        if (DoKeyDown(key, ui::KeyDataToShiftState(Message.LParam)))
            return;
        // The possibly changed key is written back, so later steps and the default handler see the
        // handler's choice.
        Message.WParam = key;
        // Only plain key presses count as dialog keys, not Alt combinations arriving as
        // WM_SYSKEYDOWN.
        if (Message.Msg == WM_KEYDOWN && HandleDialogKey(Message))
            return;
        // F1 that no handler or shortcut took asks for the control's help.
        if (Message.Msg == WM_KEYDOWN && key == VK_F1 && ui::KeyDataToShiftState(Message.LParam).Empty() &&
            ui::ShowHelpForControl(this))
            return;
        break;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP: {
        WORD key = LOWORD(Message.WParam);
        if (DoKeyUp(key, ui::KeyDataToShiftState(Message.LParam)))
            return;
        Message.WParam = key;
        break;
    }
    case WM_CHAR: {
        auto key = static_cast<char32_t>(Message.WParam);
        if (DoKeyPress(key))
            return;
        // A KeyPress handler may replace the character, and the replacement is what passes on.
        Message.WParam = key;
        break;
    }
    case WM_SYSCHAR:
        // Alt plus a letter goes to the control whose caption underlines it.
        if (TCustomForm* form = ParentForm(); form && SendDialogChar(form, Message)) {
            Message.Result = 1;
            return;
        }
        break;
    case WM_SETFOCUS:
        // Whatever moved the focus here (a click, Tab, an access letter, the
        // window system), this is the control the form gives it back to.
        if (TCustomForm* form = ParentForm(); form && form != this && form->ActiveControl() != this)
            form->SetActiveControl(this);
        // The form's active control is updated before OnEnter runs, so the handler sees this
        // control as active.
        DoEnter();
        break;
    case WM_KILLFOCUS:
        // The loss of focus is noted even while the control is being destroyed; only OnExit is
        // skipped.
        ui::NoteFocusLost(handle_);
        // A form going away takes the focus last, when the parts its exit
        // handlers read may be gone already.
        if (!(ComponentState() & csDestroying))
            DoExit();
        break;
    case CM_MOUSEENTER:
        if (Application)
            Application->HintMouseMessage(this);
        break;
    // Leaving the control clears the tracked graphic child, which sends that child its own leave
    // message.
    case CM_MOUSELEAVE: TrackMouseOver(nullptr); break;
    default: break;
    }
    // Every case that did not return ends in Dispatch through TControl::WndProc.
    TControl::WndProc(Message);
}

bool TWinControl::HandleDialogKey(TMessage& Message)
{
    // Tab, arrows, Enter and Escape belong to the dialog unless the control
    // asks for them itself.
    LRESULT mask = 0;
    // The key picks which WM_GETDLGCODE flag the control must report to keep it. Any other key is
    // never a dialog key.
    switch (Message.WParam) {
    case VK_TAB: mask = DLGC_WANTTAB; break;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: mask = DLGC_WANTARROWS; break;
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_CANCEL: mask = DLGC_WANTALLKEYS; break;
    default: return false;
    }
    // Each key is asked for by its own flag: a memo wanting Enter and Escape
    // (DLGC_WANTALLKEYS) still leaves Tab to the dialog.
    if (Perform(WM_GETDLGCODE, 0, 0) & mask)
        return false;
    TCustomForm* form = ParentForm();
    // A form answering 0 did not use the key, and it stays with the control.
    if (!form || form->Perform(CM_DIALOGKEY, Message.WParam, Message.LParam) == 0)
        return false;
    DropDialogKeyChar(static_cast<WORD>(Message.WParam));
    return true;
}

// A key the dialog took is not typed: the character the message loop
// already queued for it (Tab, Enter, Escape) goes with it.
void TWinControl::DropDialogKeyChar(WORD Key)
{
    // Only Tab, Enter and Escape have a queued character to drop. The peek removes it only when
    // the next pending character matches, so a different typed character is kept.
    WPARAM expected = Key == VK_TAB ? '\t' : Key == VK_RETURN ? '\r' : Key == VK_ESCAPE ? 0x1B : 0;
    TMsg pending;
    if (expected != 0 && ui::PeekMessage(pending, handle_, WM_CHAR, WM_CHAR, PM_NOREMOVE) && pending.wParam == expected)
        ui::PeekMessage(pending, handle_, WM_CHAR, WM_CHAR, PM_REMOVE);
}

namespace ui {

namespace {

// The character after the first single "&" of a caption, as UTF-8 (empty:
// none).
std::string AcceleratorOf(const std::string& text)
{
    // "&&" is a literal ampersand and is skipped, and a trailing "&" has no character after it. In
    // "Save && &Quit" the accelerator is "Q".
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&')
            continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        size_t end = i + 2;
        // UTF-8 continuation bytes (10xxxxxx) are taken along, so "&Über" yields the two-byte "Ü"
        // whole.
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            ++end;
        return text.substr(i + 1, end - i - 1);
    }
    return {};
}

} // namespace

bool IsAccel(char32_t Key, const std::string& Caption)
{
    const std::string accel = AcceleratorOf(Caption);
    // The comparison ignores case, so Alt+q matches "&Quit". A caption with no accelerator never
    // matches.
    return !accel.empty() && rtl::AnsiLowerCase(accel) == rtl::AnsiLowerCase(rtl::Utf8OfCodePoint(Key));
}

} // namespace ui

bool TWinControl::SendDialogChar(TWinControl* Container, const TMessage& Message)
{
    // Depth-first over visible, enabled controls, and the first control that answers non-zero
    // wins. A hidden or disabled container hides its whole subtree.
    for (int i = 0; i < Container->ControlCount(); ++i) {
        TControl* c = Container->Controls(i);
        if (!c->Visible() || !c->Enabled())
            continue;
        if (c->Perform(CM_DIALOGCHAR, Message.WParam, Message.LParam) != 0)
            return true;
        if (auto* w = dynamic_cast<TWinControl*>(c); w && SendDialogChar(w, Message))
            return true;
    }
    return false;
}

void TWinControl::RouteMouseToGraphicChild(TMessage& Message)
{
    TPoint pos{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
    TControl* capture = ui::GetCaptureControl();
    TControl* target = nullptr;
    // A graphic child holding the capture gets every message, even off its bounds. A capture held
    // elsewhere inside this control leaves target empty; otherwise the point is hit-tested.
    if (capture && capture != this && capture->Parent() == this && !dynamic_cast<TWinControl*>(capture))
        target = capture;
    else if (!capture || capture == this || !ContainsControl(capture))
        target = ControlAtPos(pos, false);
    // When this control holds the capture, it handles the message itself, even over a child.
    if (capture == this)
        target = nullptr;
    // Only moves update hover tracking; a null target means the mouse is over this control's own
    // area.
    if (Message.Msg == WM_MOUSEMOVE)
        TrackMouseOver(target ? target : nullptr);
    if (!target) {
        TControl::WndProc(Message);
        return;
    }
    UINT msg = Message.Msg;
    // A control that does not take double clicks gets a second press.
    if (!target->ControlStyle.Contains(csDoubleClicks)) {
        if (msg == WM_LBUTTONDBLCLK)
            msg = WM_LBUTTONDOWN;
        if (msg == WM_RBUTTONDBLCLK)
            msg = WM_RBUTTONDOWN;
        if (msg == WM_MBUTTONDBLCLK)
            msg = WM_MBUTTONDOWN;
    }
    // Coordinates move into the child's space: a point (50,30) over a child at Left 40, Top 10
    // arrives as (10,20).
    Message.Result = target->Perform(msg, Message.WParam, MAKELPARAM(pos.X - target->Left(), pos.Y - target->Top()));
}

void TWinControl::TrackMouseOver(TControl* Control)
{
    // An unchanged target does nothing, so enter and leave fire once per change. The cursor shown
    // is the hovered child's, else this control's.
    if (Control == mouseOver_)
        return;
    TControl* old = mouseOver_;
    mouseOver_ = Control;
    if (Application)
        Application->HintMouseMessage(Control ? Control : this);
    if (surface_)
        surface_->ShowCursorShape(Control ? Control->Cursor() : Cursor());
    if (old)
        old->Perform(CM_MOUSELEAVE, 0, reinterpret_cast<LPARAM>(old));
    if (Control)
        Control->Perform(CM_MOUSEENTER, 0, reinterpret_cast<LPARAM>(Control));
}

void TWinControl::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_PAINT: {
        // WParam may carry a canvas to paint into; otherwise the surface's canvas is used, and
        // without either nothing is painted.
        if (Message.WParam) {
            PaintHandler(*reinterpret_cast<TCanvas*>(Message.WParam));
        } else if (surface_) {
            TCanvas& canvas = surface_->Canvas();
            PaintHandler(canvas);
        }
        break;
    }
    case WM_ERASEBKGND:
        if (Message.WParam)
            EraseBackground(*reinterpret_cast<TCanvas*>(Message.WParam));
        // The background counts as handled even when no canvas came with the message.
        Message.Result = 1;
        break;
    case WM_MOUSEWHEEL: {
        TPoint pos{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
        // An unhandled wheel goes up to the parent. At the top, Result is left as it was.
        if (DoMouseWheel(ui::KeysToShiftState(LOWORD(Message.WParam)), GET_WHEEL_DELTA_WPARAM(Message.WParam), pos))
            Message.Result = 1;
        else if (parent_)
            Message.Result = parent_->Perform(Message.Msg, Message.WParam, Message.LParam);
        break;
    }
    case CM_CURSORCHANGED:
        if (surface_)
            surface_->ShowCursorShape(Cursor());
        break;
    case CM_COLORCHANGED:
    case CM_FONTCHANGED: {
        Invalidate();
        // Only direct children are told. Each one's own handler decides whether the change goes
        // further down.
        UINT notify = Message.Msg == CM_COLORCHANGED ? CM_PARENTCOLORCHANGED : CM_PARENTFONTCHANGED;
        for (size_t i = 0; i < controls_.size(); ++i)
            controls_[i]->Perform(notify, 0, 0);
        break;
    }
    default: TControl::Dispatch(Message);
    }
}

void TWinControl::DefaultHandler(TMessage& Message)
{
    // Without a handle, nothing is handled and Result keeps its value.
    if (!handle_)
        return;
    switch (Message.Msg) {
    case WM_CLOSE: return; // a plain control's window is not closed by the user
    case WM_SYSCOMMAND: {
        if (!surface_)
            return;
        // The low four bits of the system command are masked off before comparing.
        switch (Message.WParam & 0xFFF0) {
        case SC_MINIMIZE: surface_->ShowInState(ui::TShowState::Minimized); break;
        case SC_MAXIMIZE: surface_->ShowInState(ui::TShowState::Maximized); break;
        case SC_RESTORE: surface_->ShowInState(ui::TShowState::Normal); break;
        // Closing goes through WM_CLOSE on this handle, which this handler itself ignores for a
        // plain control.
        case SC_CLOSE: ui::SendMessage(handle_, WM_CLOSE, 0, 0); break;
        default: break;
        }
        return;
    }
    default: Message.Result = ui::DefWindowProc(handle_, Message.Msg, Message.WParam, Message.LParam);
    }
}

bool TWinControl::DoKeyDown(WORD& Key, TShiftState Shift)
{
    TCustomForm* form = ParentForm();
    // With KeyPreview the form sees the key first, and a key it consumes never reaches this
    // control. The check form != this stops the form from previewing its own keys.
    if (form && form != this && form->KeyPreview && static_cast<TWinControl*>(form)->DoKeyDown(Key, Shift))
        return true;
    KeyDown(Key, Shift);
    // The key counts as consumed when a handler set it to 0.
    return Key == 0;
}

bool TWinControl::DoKeyUp(WORD& Key, TShiftState Shift)
{
    TCustomForm* form = ParentForm();
    if (form && form != this && form->KeyPreview && static_cast<TWinControl*>(form)->DoKeyUp(Key, Shift))
        return true;
    KeyUp(Key, Shift);
    return Key == 0;
}

bool TWinControl::DoKeyPress(char32_t& Key)
{
    TCustomForm* form = ParentForm();
    if (form && form != this && form->KeyPreview && static_cast<TWinControl*>(form)->DoKeyPress(Key))
        return true;
    KeyPress(Key);
    // The character counts as consumed when a handler set it to 0.
    return Key == 0;
}

void TWinControl::KeyDown(WORD& Key, TShiftState Shift)
{
    if (OnKeyDown)
        OnKeyDown(this, Key, Shift);
}

void TWinControl::KeyUp(WORD& Key, TShiftState Shift)
{
    if (OnKeyUp)
        OnKeyUp(this, Key, Shift);
}

void TWinControl::KeyPress(char32_t& Key)
{
    if (OnKeyPress)
        OnKeyPress(this, Key);
}

void TWinControl::DoEnter()
{
    if (OnEnter)
        OnEnter(this);
}

void TWinControl::DoExit()
{
    if (OnExit)
        OnExit(this);
}

bool TWinControl::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos)
{
    // The key starts unhandled, and only an OnMouseWheel handler setting the flag stops it from
    // reaching the parent.
    bool handled = false;
    if (OnMouseWheel)
        OnMouseWheel(this, Shift, WheelDelta, MousePos, handled);
    return handled;
}
