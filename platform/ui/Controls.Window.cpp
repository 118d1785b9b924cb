// TWinControl: its window (made when first needed, made again, destroyed
// with its children's), its children and their showing.

#include "platform/ui/Controls.h"

#include <algorithm>
#include <unordered_map>

#include "platform/ui/EventLoop.h"
#include "platform/ui/Forms.h"
#include "platform/ui/WindowSurface.h"

namespace {

// The controls by their windows.
std::unordered_map<HWND, TWinControl*>& ControlsByHandle()
{
    // The map is allocated once and never deleted, so it stays usable for controls destroyed while
    // static objects are torn down at exit.
    static auto* map = new std::unordered_map<HWND, TWinControl*>;
    return *map;
}

} // namespace

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) { }

TWinControl::~TWinControl()
{
    // Called before the children go, so that ComponentState carries csDestroying, which
    // RemoveControl reads to skip the form's active-control check and the realignment for each
    // child.
    Destroying();
    // A parent frees the controls on it, the topmost first.
    while (!controls_.empty()) {
        // Taking the last child each time frees the topmost first; RemoveControl erases it from
        // controls_, which is what lets the loop end, and the delete comes after so the child is
        // already detached when its destructor runs.
        TControl* child = controls_.back();
        RemoveControl(child);
        delete child;
    }
    // The own window goes last, after RemoveControl has destroyed the windows of every windowed
    // child.
    DestroyHandle();
}

TWinControl* TWinControl::FindControl(HWND Wnd)
{
    auto& map = ControlsByHandle();
    auto it = map.find(Wnd);
    // Handles not in the map, such as foreign windows or windows already destroyed, give nullptr.
    return it == map.end() ? nullptr : it->second;
}

HWND TWinControl::Handle()
{
    // Makes the window on first access, together with any missing windows of the parents above it.
    HandleNeeded();
    return handle_;
}

void TWinControl::HandleNeeded()
{
    if (handle_)
        return;
    // The parent's window comes first because CreateParams reads parent_->handle_ as WndParent and
    // CreateWindowHandle hangs the new surface under the parent's surface_.
    if (parent_)
        parent_->HandleNeeded();
    CreateHandle();
}

void TWinControl::CreateHandle()
{
    // Keeps a second call from making a second window while one exists.
    if (handle_)
        return;
    CreateWnd();
}

void TWinControl::DestroyHandle()
{
    if (!handle_)
        return;
    DestroyWnd();
}

void TWinControl::CreateParams(TCreateParams& Params)
{
    Params.Caption = Text();
    Params.X = Left();
    Params.Y = Top();
    Params.Width = Width();
    Params.Height = Height();
    Params.Style = parent_ ? WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS : WS_POPUP;
    if (tabStop_)
        Params.Style |= WS_TABSTOP;
    if (!Enabled())
        Params.Style |= WS_DISABLED;
    Params.WndParent = parent_ ? parent_->handle_ : nullptr;
    Params.WinClassName = ClassName();
}

void TWinControl::CreateWnd()
{
    ui::EnsurePlatform();
    TCreateParams params;
    CreateParams(params);
    CreateWindowHandle(params);
    // WM_CREATE is sent only after CreateWindowHandle, so its handlers already see handle_,
    // surface_ and the registration in the handle map.
    ui::SendMessage(handle_, WM_CREATE, 0, 0);
}

void TWinControl::CreateWindowHandle(const TCreateParams& Params)
{
    // Every message of the raw window goes through WindowProc, so a hook that replaces WindowProc
    // also sees window messages. An exception goes to HandleException; with no handler installed,
    // it is rethrown out of this lambda.
    mainWndProc_ = ui::MakeWindowProc([this](HWND, UINT msg, WPARAM w, LPARAM l) -> LRESULT {
        TMessage message{msg, w, l, 0};
        try {
            WindowProc(message);
        } catch (...) {
            ui::HandleException(this);
        }
        // Result starts at 0 and stays there unless a handler sets it.
        return message.Result;
    });
    handle_ = ui::CreateRawWindow(mainWndProc_);
    // From here until DestroyWnd erases the entry, FindControl resolves this handle to this
    // control.
    ControlsByHandle()[handle_] = this;
    // A control without a parent gets a surface with no parent surface.
    surface_ = std::make_unique<ui::TWindowSurface>(this, handle_, parent_ ? parent_->surface_.get() : nullptr);
    surface_->SetGeometry(Bounds(Params.X, Params.Y, Params.Width, Params.Height));
    surface_->SetEnabled(Enabled());
    // With crDefault the surface's own cursor is left as it is.
    if (Cursor() != crDefault)
        surface_->ShowCursorShape(Cursor());
}

void TWinControl::DestroyWnd()
{
    // Children go first; each child's DestroyWnd does the same, so windows are destroyed from the
    // leaves upward.
    DestroyChildHandles();
    ControlState.Include(csDestroyingHandle);
    HWND wnd = handle_;
    // Moving the focus away while the window still exists lets ChangeFocus send it WM_KILLFOCUS.
    if (ui::GetFocus() == wnd)
        ui::ChangeFocus(nullptr);
    ui::DestroyRawWindow(wnd);
    // The map entry and the window procedure are removed only after DestroyRawWindow, so messages
    // sent while the window is destroyed still reach this control.
    ControlsByHandle().erase(wnd);
    handle_ = nullptr;
    // With surface_ gone, Showing reports false for a control without a parent, and SetEnabled no
    // longer touches a surface.
    surface_.reset();
    mainWndProc_.reset();
    ControlState.Exclude(csDestroyingHandle);
}

void TWinControl::DestroyChildHandles()
{
    for (TControl* c : controls_)
        if (auto* w = dynamic_cast<TWinControl*>(c))
            w->DestroyHandle();
}

void TWinControl::RecreateWnd()
{
    // A control without a window is left alone; it gets one when it is next needed.
    if (!handle_)
        return;
    DestroyHandle();
    HandleNeeded();
    // The new window is shown again here, and only children that are showing get their windows
    // back; hidden children stay without one until they show or their Handle is asked for.
    UpdateShowing();
}

TControl* TWinControl::Controls(int Index) const
{
    // With three children, index 3 or -1 throws.
    if (Index < 0 || Index >= ControlCount())
        throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    return controls_[static_cast<size_t>(Index)];
}

bool TWinControl::ContainsControl(const TControl* Control) const
{
    // Walks up the parent chain; the control itself counts as contained, and nullptr gives false.
    while (Control && Control != this)
        Control = Control->Parent();
    return Control == this;
}

void TWinControl::InsertControl(TControl* AControl)
{
    // Appending puts the new child on top of the z-order.
    controls_.push_back(AControl);
    // The parent is set before the font and colour notices, so they read the new parent's values.
    AControl->parent_ = this;
    AControl->ParentFontChanged();
    AControl->ParentColorChanged();
    if (AControl->parentShowHint_)
        AControl->showHint_ = ShowHint();
    if (auto* win = dynamic_cast<TWinControl*>(AControl)) {
        // When this control has no window yet, the child's window waits until this one is made and
        // shown.
        if (handle_)
            win->UpdateShowing();
    } else {
        // A graphic child is drawn by this parent, so its area is marked for repainting.
        AControl->Invalidate();
    }
    ControlChanged(AControl);
}

void TWinControl::RemoveControl(TControl* AControl)
{
    // Cleared so these do not point at a child that may be deleted right after, as the destructor
    // does.
    if (mouseOver_ == AControl)
        mouseOver_ = nullptr;
    if (ui::GetCaptureControl() == AControl)
        ui::SetCaptureControl(nullptr);
    if (auto* win = dynamic_cast<TWinControl*>(AControl)) {
        // The form must not keep a control that leaves it as its active one.
        TCustomForm* form = ComponentState() & csDestroying ? nullptr : ParentForm();
        // The active control may be the leaving control itself or any control inside it.
        if (TWinControl* active = form ? form->ActiveControl() : nullptr;
            active && (active == win || win->ContainsControl(active)))
            form->SetActiveControl(nullptr);
        // A windowed child loses its window tree here, so when moved to another parent it gets new
        // windows under that parent.
        win->DestroyHandle();
    } else
        AControl->Invalidate();
    std::erase(controls_, AControl);
    AControl->parent_ = nullptr;
    if (!(ComponentState() & csDestroying))
        ControlChanged(AControl);
}

void TWinControl::ControlChanged(TControl* Child)
{
    // Only aligned children change the layout; other changes do not trigger a realignment here.
    if (Child->Align() != alNone)
        Realign();
}

void TWinControl::Broadcast(TMessage& Message)
{
    // Children get the message bottom first; the first one that sets a nonzero Result stops the
    // broadcast.
    for (size_t i = 0; i < controls_.size(); ++i) {
        controls_[i]->WindowProc(Message);
        if (Message.Result != 0)
            return;
    }
}

TControl* TWinControl::ControlAtPos(const TPoint& Pos, bool AllowDisabled, bool AllowWinControls) const
{
    // Walks from the top of the z-order: if children A (bottom) and B (top) both contain the
    // point, B is returned.
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
        TControl* c = *it;
        if (!AllowWinControls && dynamic_cast<TWinControl*>(c))
            continue;
        if (c->Visible() && (AllowDisabled || c->Enabled()) && c->BoundsRect().Contains(Pos.X, Pos.Y))
            return c;
    }
    return nullptr;
}

void TWinControl::SetVisible(bool Value)
{
    // Returning early on an unchanged value keeps repeated calls from running UpdateShowing again.
    if (Visible() == Value)
        return;
    TControl::SetVisible(Value);
    UpdateShowing();
}

void TWinControl::SetEnabled(bool Value)
{
    TControl::SetEnabled(Value);
    // Without a window the value is applied later, when CreateWindowHandle makes the surface.
    if (surface_)
        surface_->SetEnabled(Value);
}

// A control without a parent (a drop-down) is a window of its own, shown
// where its bounds say on the screen, above the window of the form it
// belongs to (so that a modal form does not shut it out), without a frame
// and without taking the activation.
void TWinControl::UpdatePopupShowing()
{
    if (!Visible()) {
        if (surface_) {
            // The capture is released before hiding because SetCaptureControl only ends the input
            // grab of a surface that is still shown.
            if (ui::GetCaptureControl() == this)
                ui::SetCaptureControl(nullptr);
            surface_->SetShown(false);
        }
        return;
    }
    HandleNeeded();
    TCustomForm* form = OwningForm();
    // The form's surface is passed only when the form has a window; otherwise nullptr.
    surface_->MakePopup(form && form->HandleAllocated() ? form->WindowSurface() : nullptr);
    // Without a parent, the bounds are used directly as the popup's geometry.
    surface_->SetGeometry(BoundsRect());
    surface_->SetShown(true);
    // Children are updated after this surface is shown, so their Showing check sees a parent that
    // shows.
    for (TControl* c : controls_)
        if (auto* w = dynamic_cast<TWinControl*>(c))
            w->UpdateShowing();
}

// The form of the first control among the owners.
TCustomForm* TWinControl::OwningForm() const
{
    // The first owner that is a control decides, even when it is on no form; owners that are not
    // controls are skipped.
    for (TComponent* owner = Owner(); owner; owner = owner->Owner())
        if (auto* control = dynamic_cast<TControl*>(owner))
            return control->ParentForm();
    return nullptr;
}

bool TWinControl::Showing() const
{
    if (parent_)
        return Visible() && parent_->Showing();
    // A control without a parent shows only while its surface exists and is shown.
    return Visible() && surface_ && surface_->IsShown();
}

void TWinControl::UpdateShowing()
{
    if (!parent_)
        return UpdatePopupShowing();
    // A visible child of a hidden parent gets show false.
    bool show = Visible() && parent_->Showing();
    if (show) {
        HandleNeeded();
        surface_->SetShown(true);
        for (TControl* c : controls_)
            if (auto* w = dynamic_cast<TWinControl*>(c))
                w->UpdateShowing();
    } else if (surface_) {
        // Hiding leaves the window in place; the children's surfaces are not touched, but their
        // Showing reports false through the parent chain.
        surface_->SetShown(false);
    }
}
