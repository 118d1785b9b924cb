/*
 * Builds toolkit menus from trees of menu items and ties each entry back to its item. FillMenu
 * walks the visible items: separators, sub-menus (filled recursively), plain actions, and widget
 * entries for menus that draw themselves. Each entry's action carries a raw pointer to its item,
 * which MenuItemOf reads back when the toolkit reports a highlight. Owner-drawn entries measure
 * and paint through the owning menu's MeasureMenuItem and DrawMenuItem on a canvas of their own.
 * TPopupWindow owns one such menu and defers its deletion.
 */
#include "platform/ui/qt/MenuWindow.h"

#include <QAction>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QWidgetAction>

#include "platform/ui/ImgList.h"
#include "platform/ui/Menus.h"
#include "platform/ui/qt/OwnerDraw.h"
#include "platform/ui/qt/Pictures.h"

namespace ui {

namespace {

// The entry's picture from the nearest parent's sub-item pictures, else
// from its menu's image list.
void SetIcon(QAction* action, const TMenuItem& item)
{
    // The nearest ancestor with sub-item pictures wins. If the parent has none but the grandparent
    // has some, the grandparent's list is used.
    TImageList* images = nullptr;
    for (const TMenuItem* parent = item.Parent(); parent && !images; parent = parent->Parent())
        images = parent->SubMenuImages;
    if (!images) {
        TMenu* menu = item.GetParentMenu();
        images = menu ? menu->Images() : nullptr;
    }
    // An item without a picture, or with an index outside the list, keeps an entry with no icon.
    if (!images || item.ImageIndex < 0 || item.ImageIndex >= images->Count())
        return;
    action->setIcon(QIcon(QPixmap::fromImage(ui::PictureOfImage(*images, item.ImageIndex))));
}

bool OwnerDrawn(const TMenuItem& item)
{
    TMenu* menu = item.GetParentMenu();
    return menu && menu->OwnerDraw;
}

// An entry the item measures and draws through a canvas. Entries that open
// a sub-menu stay the toolkit's.
class TOwnerDrawnEntry : public QWidget {
public:
    // Measures once, with the unselected canvas, so the size never follows the highlight. Each
    // side is at least 1, so an item that measures 0 by 0 still gets a widget the menu can lay
    // out.
    TOwnerDrawnEntry(TMenuItem* item, QMenu* menu, QAction* action)
        : QWidget(menu), item_(item), menu_(menu), action_(action)
    {
        setMouseTracking(true);
        // Any hover in the menu repaints the entry, so the highlight is drawn anew when it moves
        // onto or off this entry.
        QObject::connect(menu, &QMenu::hovered, this, [this] { update(); });
        PrepareCanvas(false, false);
        int width = 0;
        int height = 0;
        item_->GetParentMenu()->MeasureMenuItem(item_, &canvas_, width, height);
        size_ = QSize(std::max(width, 1), std::max(height, 1));
        setMinimumSize(size_);
    }

    QSize sizeHint() const override { return size_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Lines are never drawn selected, matching enterEvent, which never activates them.
        bool selected = menu_->activeAction() == action_ && !item_->IsLine();
        TOwnerDrawState state;
        if (selected)
            state.Include(odSelected);
        // A disabled item is reported to the drawing code as both disabled and grayed.
        if (!item_->Enabled)
            state = state + TOwnerDrawState{odDisabled, odGrayed};
        if (item_->Checked())
            state.Include(odChecked);
        if (item_->Default)
            state.Include(odDefault);
        QPainter painter(this);
        TRect area = Bounds(0, 0, width(), height());
        ui::PaintWithCanvas(painter, rect(), canvas_, [&] {
            PrepareCanvas(selected, item_->Default);
            TMenu* owner = item_->GetParentMenu();
            // The last argument is true only for items directly under the menu's top-level Items.
            owner->DrawMenuItem(item_, &canvas_, area, state, item_->Parent() == &owner->Items());
        });
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton || !item_->Enabled || item_->IsLine())
            return;
        // Closes the outermost menu before triggering, so the item's Click runs after the whole
        // menu chain has gone.
        QMenu* root = menu_;
        while (auto* outer = qobject_cast<QMenu*>(root->parentWidget()))
            root = outer;
        root->close();
        action_->trigger();
    }

    void enterEvent(QEnterEvent*) override
    {
        if (!item_->IsLine())
            menu_->setActiveAction(action_);
    }

private:
    // pointSize is -1 for a font given in pixels, hence the floor of 1.
    void PrepareCanvas(bool selected, bool bold)
    {
        canvas_.Font.SetName(menu_->font().family().toStdString());
        canvas_.Font.SetSize(std::max(menu_->font().pointSize(), 1));
        canvas_.Font.SetStyle(bold ? TFontStyles{fsBold} : TFontStyles{});
        canvas_.Font.SetColor(selected ? clHighlightText : clMenuText);
        canvas_.Brush.Style = bsSolid;
        canvas_.Brush.Color = selected ? clHighlight : clMenu;
        canvas_.Pen.Color = clMenuText;
    }

    TMenuItem* item_;
    QMenu* menu_;
    QAction* action_;
    TCanvas canvas_;
    QSize size_;
};

// Each entry knows its item, for telling which one is highlighted.
void Bind(QAction* action, TMenuItem* item) { action->setData(QVariant::fromValue(static_cast<void*>(item))); }

// Every entry takes the toolkit's own action path through triggered. That is the only place Click
// is wired, both for mouse release and for keys.
void AddOwnerDrawnEntry(QMenu* menu, TMenuItem* item)
{
    auto* action = new QWidgetAction(menu);
    Bind(action, item);
    // The entry draws its caption itself; the toolkit's menu still finds its
    // access letter in the entry's text ("9" of "Drehen Rechts - &90°").
    action->setText(QString::fromStdString(item->Caption));
    action->setEnabled(item->Enabled);
    action->setDefaultWidget(new TOwnerDrawnEntry(item, menu, action));
    menu->addAction(action);
    QObject::connect(action, &QAction::triggered, menu, [item] { item->Click(); });
}

} // namespace

// Items with sub-items become sub-menus even in owner-drawn menus. Only childless items get drawn
// entries, and in an owner-drawn menu lines are drawn entries rather than separators.
void FillMenu(QMenu* menu, TMenuItem& parent)
{
    for (int i = 0; i < parent.Count(); ++i) {
        TMenuItem* item = parent.Items(i);
        if (!item->Visible)
            continue;
        if (item->IsLine() && !OwnerDrawn(*item)) {
            menu->addSeparator();
            continue;
        }
        QString caption = QString::fromStdString(item->Caption);
        if (item->Count() > 0) {
            QMenu* sub = menu->addMenu(caption);
            Bind(sub->menuAction(), item);
            sub->setEnabled(item->Enabled);
            FillMenu(sub, *item);
            continue;
        }
        if (OwnerDrawn(*item)) {
            AddOwnerDrawnEntry(menu, item);
            continue;
        }
        QAction* action = menu->addAction(caption);
        Bind(action, item);
        action->setEnabled(item->Enabled);
        // Radio items are checkable even when unchecked, so the toolkit can show their check
        // state.
        action->setCheckable(item->Checked() || item->RadioItem);
        action->setChecked(item->Checked());
        SetIcon(action, *item);
        // Shown only: the shortcut itself is handled by the menu's owner.
        action->setShortcut(KeySequenceOf(item->ShortCut));
        action->setShortcutContext(Qt::WidgetShortcut);
        QObject::connect(action, &QAction::triggered, menu, [item] { item->Click(); });
    }
}

TMenuItem* MenuItemOf(const QAction* action)
{
    // The item pointer is not owned: it stays valid only as long as the item outlives the entry.
    return action ? static_cast<TMenuItem*>(action->data().value<void*>()) : nullptr;
}

// The menu is filled at construction, so later changes to the items do not show in it.
TPopupWindow::TPopupWindow(TMenuItem& items) : menu_(std::make_unique<QMenu>()) { FillMenu(menu_.get(), items); }

// The menu may be replaced from inside one of its own item's clicks.
TPopupWindow::~TPopupWindow() { menu_.release()->deleteLater(); }

} // namespace ui
