// The test driver's menus: the windows of popup menus and the main menu's
// bar with its drop-downs.

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>

#include "platform/ui/Menus.h"
#include "platform/ui/qt/MenuWindow.h"
#include "platform/ui/qt/NativeWidget.h"
#include "platform/ui/qt/TestDriver.h"

namespace ui::test {
namespace {

// Returns null while the popup has no window; PopupShown, PopupEntries and PopupCursor allow for
// that, but the click, highlight, grab and icon calls need the window to exist.
QMenu* MenuOf(const TPopupMenu& menu) { return menu.PopupWindow() ? menu.PopupWindow()->Menu() : nullptr; }

// The main menu's bar control is reached through its native widget, which is taken to be a
// QMenuBar.
QMenuBar* BarOf(TMainMenu& menu)
{
    auto* bar = static_cast<TNativeControl*>(menu.MenuBar());
    return static_cast<QMenuBar*>(NativeWidgetOf(bar));
}

// The entry must index an existing bar action, since at() does no clamping; the result is null for
// an entry with no drop-down, which only MenuBarDropDown checks.
QMenu* DropDownOf(TMainMenu& menu, int entry) { return BarOf(menu)->actions().at(entry)->menu(); }

// Each action of the widget becomes one entry, separators included; an Area is filled only when a
// menu is passed, so bar entries keep their default area.
std::vector<TShownEntry> EntriesOf(const QWidget* widget, const QMenu* menu)
{
    std::vector<TShownEntry> entries;
    for (QAction* action : widget->actions()) {
        TShownEntry entry;
        entry.Text = action->text().toStdString();
        entry.Separator = action->isSeparator();
        entry.Enabled = action->isEnabled();
        entry.Checked = action->isChecked();
        entry.HasIcon = !action->icon().isNull();
        entry.SubMenu = action->menu() != nullptr;
        entry.ShortCut = action->shortcut().toString(QKeySequence::NativeText).toStdString();
        if (menu) {
            QRect area = menu->actionGeometry(action);
            entry.Area = Bounds(area.x(), area.y(), area.width(), area.height());
        }
        entries.push_back(entry);
    }
    return entries;
}

// A left click on an entry, as the user picks it.
void ClickEntry(QMenu* menu, QAction* action)
{
    // The click lands on the centre of the entry's drawn area, and its screen position is mapped
    // from the same point.
    QPointF at = menu->actionGeometry(action).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, menu->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
    Deliver(menu, press);
    // The release reports no buttons held, because the left button is already up once it is
    // released.
    QMouseEvent release(QEvent::MouseButtonRelease, at, menu->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, {});
    Deliver(menu, release);
}

} // namespace

bool PopupShown(const TPopupMenu& menu) { return MenuOf(menu) && MenuOf(menu)->isVisible(); }

std::vector<TShownEntry> PopupEntries(const TPopupMenu& menu)
{
    QMenu* shown = MenuOf(menu);
    return shown ? EntriesOf(shown, shown) : std::vector<TShownEntry>{};
}

void ClickPopupEntry(TPopupMenu& menu, int entry)
{
    QMenu* shown = MenuOf(menu);
    ClickEntry(shown, shown->actions().at(entry));
}

void HighlightPopupEntry(TPopupMenu& menu, int entry)
{
    QMenu* shown = MenuOf(menu);
    shown->setActiveAction(shown->actions().at(entry));
}

TShownImage GrabPopup(TPopupMenu& menu) { return ShownImageOf(MenuOf(menu)->grab().toImage()); }

TCursor PopupCursor(const TPopupMenu& menu)
{
    QMenu* shown = MenuOf(menu);
    // A cursor counts only when one was set on the menu itself; an inherited cursor gives
    // crDefault.
    return shown && shown->testAttribute(Qt::WA_SetCursor) ? CursorNumberOf(shown->cursor().shape()) : crDefault;
}

TShownImage PopupEntryIcon(TPopupMenu& menu, int entry, int size)
{
    return ShownImageOf(MenuOf(menu)->actions().at(entry)->icon().pixmap(size, size).toImage());
}

std::vector<TShownEntry> MenuBarEntries(TMainMenu& menu) { return EntriesOf(BarOf(menu), nullptr); }

// The drop-down opens at screen point (0, 0), not under the bar, so only its entries are of use.
void OpenMenuBarEntry(TMainMenu& menu, int entry) { DropDownOf(menu, entry)->popup(QPoint(0, 0)); }

std::vector<TShownEntry> MenuBarDropDown(TMainMenu& menu, int entry)
{
    QMenu* drop = DropDownOf(menu, entry);
    return drop ? EntriesOf(drop, drop) : std::vector<TShownEntry>{};
}

void ClickMenuBarDropDownEntry(TMainMenu& menu, int entry, int dropDownEntry)
{
    QMenu* drop = DropDownOf(menu, entry);
    ClickEntry(drop, drop->actions().at(dropDownEntry));
}

// Triggering the action runs its handlers directly, with no mouse event and no drop-down opened.
void PickMenuBarEntry(TMainMenu& menu, int entry) { BarOf(menu)->actions().at(entry)->trigger(); }

} // namespace ui::test
