// The test driver's input: keys, mouse, focus and windows as the window
// system delivers them.

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QTextEdit>
#include <QToolButton>
#include <QToolTip>
#include <QWheelEvent>
#include <QWindow>

#include "platform/ui/ToolkitHints.h"
#include "platform/ui/qt/NativeWidget.h"
#include "platform/ui/qt/TestDriver.h"
#include "platform/ui/qt/WindowWidget.h"

namespace ui::test {
namespace {

// Builds toolkit events as the window system would deliver them and sends them at once through
// Deliver: key presses and releases, mouse clicks and moves, wheel turns, tooltip requests and
// window activation. Small mapping functions first turn the layer's keys, key modifiers, shift
// states and mouse buttons into Qt's. A target is the control's whole widget (WidgetOf), its
// native widget (NativeWidgetOf, which forces the handle first), or whatever has the keyboard
// focus. Other helpers act on widgets directly, as a user would: selecting and scrolling lists,
// picking tabs, pressing arrow buttons, resizing, maximizing or closing windows, and reading
// tooltips.
int QtKey(TKey key)
{
    const int code = static_cast<int>(key);
    // Letters, digits and function keys map by offset, which assumes each range runs in order in
    // both enums. For example, TKey::Digit0 plus 7 gives Qt::Key_7.
    if (code >= static_cast<int>(TKey::A) && code < static_cast<int>(TKey::A) + 26)
        return Qt::Key_A + (code - static_cast<int>(TKey::A));
    if (code >= static_cast<int>(TKey::Digit0) && code < static_cast<int>(TKey::Digit0) + 10)
        return Qt::Key_0 + (code - static_cast<int>(TKey::Digit0));
    if (code >= static_cast<int>(TKey::F1) && code < static_cast<int>(TKey::F1) + 24)
        return Qt::Key_F1 + (code - static_cast<int>(TKey::F1));
    switch (key) {
    case TKey::Escape: return Qt::Key_Escape;
    case TKey::Tab: return Qt::Key_Tab;
    case TKey::Backtab: return Qt::Key_Backtab;
    case TKey::Backspace: return Qt::Key_Backspace;
    case TKey::Return: return Qt::Key_Return;
    case TKey::Space: return Qt::Key_Space;
    case TKey::Left: return Qt::Key_Left;
    case TKey::Up: return Qt::Key_Up;
    case TKey::Right: return Qt::Key_Right;
    case TKey::Down: return Qt::Key_Down;
    case TKey::PageUp: return Qt::Key_PageUp;
    case TKey::PageDown: return Qt::Key_PageDown;
    case TKey::Home: return Qt::Key_Home;
    case TKey::End: return Qt::Key_End;
    case TKey::Delete: return Qt::Key_Delete;
    case TKey::Plus: return Qt::Key_Plus;
    case TKey::Minus: return Qt::Key_Minus;
    // Any other key gives code 0, so the event carries only its text, just as TypeText sends it.
    default: return 0;
    }
}

Qt::KeyboardModifiers QtModifiers(TKeyModifiers modifiers)
{
    Qt::KeyboardModifiers mods;
    if (modifiers.Contains(kmShift))
        mods |= Qt::ShiftModifier;
    if (modifiers.Contains(kmCtrl))
        mods |= Qt::ControlModifier;
    if (modifiers.Contains(kmAlt))
        mods |= Qt::AltModifier;
    // The keypad flag lets a handler tell keypad keys apart from the main keys.
    if (modifiers.Contains(kmKeypad))
        mods |= Qt::KeypadModifier;
    return mods;
}

// Only the keyboard bits of a shift state are read here; its mouse bits go to ButtonsOf.
Qt::KeyboardModifiers ModifiersOf(TShiftState state)
{
    Qt::KeyboardModifiers mods;
    if (state.Contains(ssShift))
        mods |= Qt::ShiftModifier;
    if (state.Contains(ssCtrl))
        mods |= Qt::ControlModifier;
    if (state.Contains(ssAlt))
        mods |= Qt::AltModifier;
    return mods;
}

Qt::MouseButtons ButtonsOf(TShiftState state)
{
    Qt::MouseButtons buttons;
    if (state.Contains(ssLeft))
        buttons |= Qt::LeftButton;
    if (state.Contains(ssRight))
        buttons |= Qt::RightButton;
    if (state.Contains(ssMiddle))
        buttons |= Qt::MiddleButton;
    return buttons;
}

Qt::MouseButton ButtonOf(TMouseButton button)
{
    // Any button other than right or middle, mbLeft included, maps to the left button.
    switch (button) {
    case mbRight: return Qt::RightButton;
    case mbMiddle: return Qt::MiddleButton;
    default: return Qt::LeftButton;
    }
}

void SendKeyTo(QWidget* widget, TKeyAction action, TKey key, TKeyModifiers modifiers, const std::string& text,
               bool autoRepeat)
{
    // The text is what a widget inserts on a press; autoRepeat marks the event as a repeat of a
    // key held down.
    QKeyEvent event(action == TKeyAction::Press ? QEvent::KeyPress : QEvent::KeyRelease, QtKey(key),
                    QtModifiers(modifiers), QString::fromStdString(text), autoRepeat);
    Deliver(widget, event);
}

void SendMouseTo(QWidget* widget, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons,
                 Qt::KeyboardModifiers modifiers)
{
    // The global position is derived from the widget, so a handler that reads either position sees
    // the same point.
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, buttons, modifiers);
    Deliver(widget, event);
}

void LeftClick(QWidget* widget, QPointF at, Qt::KeyboardModifiers modifiers = {})
{
    SendMouseTo(widget, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, modifiers);
    // The release reports no buttons held, because a mouse event gives the button state after the
    // change.
    SendMouseTo(widget, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, modifiers);
}

} // namespace

QWidget* NativeWidgetOf(TNativeControl* control)
{
    // Creating the handle makes the native widget, so this returns null only when the control made
    // none.
    control->HandleNeeded();
    return control->NativeWidget() ? control->NativeWidget()->Widget() : nullptr;
}

// sendEvent delivers synchronously, through any event filters, and returns after handling; the
// event stays owned by the caller.
void Deliver(QWidget* target, QEvent& event) { QApplication::sendEvent(target, &event); }

void SendKey(TWinControl* control, TKeyAction action, TKey key, TKeyModifiers modifiers, const std::string& text,
             bool autoRepeat)
{
    SendKeyTo(WidgetOf(control), action, key, modifiers, text, autoRepeat);
}

namespace {

QWidget* KeyboardFocusWidget()
{
    if (QWidget* focus = QApplication::focusWidget())
        return focus;
    // With no focused widget, the active window takes the key. If there is neither, SendKeyToFocus
    // sends nothing and returns false.
    return QApplication::activeWindow();
}

} // namespace

bool SendKeyToFocus(TKeyAction action, TKey key, TKeyModifiers modifiers, const std::string& text)
{
    QWidget* focus = KeyboardFocusWidget();
    if (!focus)
        return false;
    SendKeyTo(focus, action, key, modifiers, text, false);
    return true;
}

TWinControl* FocusedControl()
{
    // Walks up from the focused widget to the first one tied to a control, so focus inside a
    // composite widget, such as a list's viewport, maps to its control.
    for (QWidget* w = KeyboardFocusWidget(); w; w = w->parentWidget())
        if (TWinControl* control = ControlOfWidget(w))
            return control;
    return nullptr;
}

void SendWidgetKey(TNativeControl* control, TKeyAction action, TKey key, TKeyModifiers modifiers,
                   const std::string& text)
{
    SendKeyTo(NativeWidgetOf(control), action, key, modifiers, text, false);
}

void TypeText(TNativeControl* control, const std::string& text)
{
    QWidget* widget = NativeWidgetOf(control);
    for (QChar c : QString::fromStdString(text)) {
        // Each character is sent as a single press with key code 0 and no modifiers, and no
        // release follows.
        QKeyEvent key(QEvent::KeyPress, 0, {}, QString(c));
        Deliver(widget, key);
    }
}

void SendMouse(TWinControl* control, TMouseAction action, TPoint at, TMouseButton button, TShiftState state)
{
    // Any action that is neither press nor release becomes a double click.
    QEvent::Type type = action == TMouseAction::Press ? QEvent::MouseButtonPress
        : action == TMouseAction::Release             ? QEvent::MouseButtonRelease
                                                      : QEvent::MouseButtonDblClick;
    SendMouseTo(WidgetOf(control), type, QPointF(at.X, at.Y), ButtonOf(button), ButtonsOf(state), ModifiersOf(state));
}

void MoveMouse(TWinControl* control, TPoint at, TShiftState state)
{
    SendMouseTo(WidgetOf(control), QEvent::MouseMove, QPointF(at.X, at.Y), Qt::NoButton, ButtonsOf(state),
                ModifiersOf(state));
}

void TurnWheel(TWinControl* control, TPoint at, int delta)
{
    QWidget* widget = WidgetOf(control);
    QPoint global = widget->mapToGlobal(QPoint(at.X, at.Y));
    // The wheel turn is vertical, in the angle units Qt uses, where 120 is one notch, so delta 240
    // is two notches down the page. No pixel delta is sent.
    QWheelEvent event(QPointF(at.X, at.Y), QPointF(global), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    Deliver(widget, event);
}

void ClickWidget(TNativeControl* control, TPoint at) { LeftClick(NativeWidgetOf(control), QPointF(at.X, at.Y)); }

void ClickListRow(TCustomListBox* list, int row, TShiftState modifiers)
{
    // The native widget is assumed to be a QListView. Row rects are in viewport coordinates, so
    // the click goes to the viewport, and the modifiers let a Ctrl or Shift click change the
    // selection.
    auto* widget = static_cast<QListView*>(NativeWidgetOf(list));
    QPointF at = widget->visualRect(widget->model()->index(row, 0)).center();
    LeftClick(widget->viewport(), at, ModifiersOf(modifiers));
}

void ClickListRowAt(TCustomListBox* list, int row, int x, TMouseButton button)
{
    auto* widget = static_cast<QListView*>(NativeWidgetOf(list));
    QRect rect = widget->visualRect(widget->model()->index(row, 0));
    // x is measured from the row's left edge, and y is the row's middle.
    QPointF at(rect.left() + x, rect.center().y());
    // Unlike ButtonOf, any button other than left or right maps to the middle button here.
    Qt::MouseButton qtButton = button == mbLeft ? Qt::LeftButton
        : button == mbRight                     ? Qt::RightButton
                                                : Qt::MiddleButton;
    SendMouseTo(widget->viewport(), QEvent::MouseButtonPress, at, qtButton, qtButton, {});
    SendMouseTo(widget->viewport(), QEvent::MouseButtonRelease, at, qtButton, Qt::NoButton, {});
}

bool ClickUpDownArrow(TCustomUpDown* updown, TUDBtnType arrow)
{
    // The arrows are found by the object names "next" and "prev". click() emits clicked as a user
    // click would.
    auto* button = NativeWidgetOf(updown)->findChild<QToolButton*>(arrow == btNext ? "next" : "prev");
    if (!button)
        return false;
    button->click();
    return true;
}

void SelectListRowByUser(TCustomListBox* list, int row)
{
    auto* widget = static_cast<QListView*>(NativeWidgetOf(list));
    // Select adds the row without clearing any other selection, and it goes through the selection
    // model rather than the mouse.
    widget->selectionModel()->select(widget->model()->index(row, 0), QItemSelectionModel::Select);
}

void ScrollListByUser(TCustomListBox* list, int topRow)
{
    // The given row is set as the vertical scroll bar's value as it is.
    static_cast<QListView*>(NativeWidgetOf(list))->verticalScrollBar()->setValue(topRow);
}

void PickTabByUser(TPageControl* pages, int tab)
{
    // Setting the index on the bar named "tabs" emits its change signals, as a user's pick does.
    NativeWidgetOf(pages)->findChild<QTabBar*>("tabs")->setCurrentIndex(tab);
}

TPoint TabCentre(TPageControl* pages, int tab)
{
    QWidget* widget = NativeWidgetOf(pages);
    auto* bar = widget->findChild<QTabBar*>("tabs");
    // tabRect is in the bar's coordinates; mapTo turns it into coordinates of the page control's
    // widget.
    const QPoint centre = bar->mapTo(widget, bar->tabRect(tab).center());
    return {centre.x(), centre.y()};
}

void FocusWidget(TNativeControl* control, bool byMouse)
{
    // The reason goes with the focus-in event, so widgets that act on it can tell a mouse focus
    // from any other.
    NativeWidgetOf(control)->setFocus(byMouse ? Qt::MouseFocusReason : Qt::OtherFocusReason);
}

void MoveCaretToEnd(TNativeControl* control)
{
    QWidget* widget = NativeWidgetOf(control);
    // Only line, plain-text and rich-text edits are moved; other widgets are left untouched.
    // end(false) moves without selecting.
    if (auto* line = qobject_cast<QLineEdit*>(widget))
        line->end(false);
    else if (auto* text = qobject_cast<QPlainTextEdit*>(widget))
        text->moveCursor(QTextCursor::End);
    else if (auto* rich = qobject_cast<QTextEdit*>(widget))
        rich->moveCursor(QTextCursor::End);
}

void ActivateWindow(TWinControl* form)
{
    // Only the form's widget gets the event; the application's active window is not changed by it.
    QEvent event(QEvent::WindowActivate);
    Deliver(WidgetOf(form), event);
}

void DeactivateWindow(TWinControl* form)
{
    QEvent event(QEvent::WindowDeactivate);
    Deliver(WidgetOf(form), event);
}

// close() sends a close event, which the form can refuse, as it can a user's close.
void CloseWindowByUser(TWinControl* form) { WidgetOf(form)->close(); }

void ResizeWindowByUser(TWinControl* form, int width, int height) { WidgetOf(form)->resize(width, height); }

void MaximizeWindowByUser(TWinControl* form, bool maximized)
{
    // Past the widget, as a window manager acts on the window itself.
    if (QWindow* window = WidgetOf(form)->windowHandle())
        window->setWindowStates(maximized ? Qt::WindowMaximized : Qt::WindowNoState);
}

void PauseOverWidget(TNativeControl* control, TPoint at)
{
    QWidget* widget = NativeWidgetOf(control);
    // The tooltip event asks the widget to show its hint as if the mouse rested at the point;
    // ShownHint then reads the hint's text.
    QHelpEvent help(QEvent::ToolTip, QPoint(at.X, at.Y), widget->mapToGlobal(QPoint(at.X, at.Y)));
    Deliver(widget, help);
}

std::string ShownHint() { return QToolTip::text().toStdString(); }

void HideHint() { QToolTip::hideText(); }

THintDelays ToolkitHintDelays()
{
    const QStyle* style = QApplication::style();
    // The delay before a tooltip appears and the delay while one stays up, in milliseconds, as the
    // application's style gives them.
    return {style->styleHint(QStyle::SH_ToolTip_WakeUpDelay), style->styleHint(QStyle::SH_ToolTip_FallAsleepDelay)};
}

} // namespace ui::test
