/*
 * Keeps menus as trees of items and turns keys into item clicks. Each TMenuItem holds raw pointers
 * to its sub-items and frees them, with parent_ pointing back up. A TMenu owns the root item of
 * its tree. A shortcut is looked for depth-first through the enabled, visible items of the
 * control's popup menus and then the form's main menu, and the first match is clicked. TMainMenu
 * asks the backend for a bar control and grows its form by the bar's height. At static
 * initialization the file installs the toolkit's right-click and menu-key handlers.
 */
#include "platform/ui/Menus.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "platform/rtl/Exceptions.h"
#include "platform/ui/Backend.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ImgList.h"

IMPLEMENT_CLASS(TMenuItem)
IMPLEMENT_CLASS(TMenu)
IMPLEMENT_CLASS(TMainMenu)
IMPLEMENT_CLASS(TPopupMenu)

TShortCut ShortCut(WORD Key, TShiftState Shift)
{
    // Only the key's low byte is kept, and the modifiers take the high bits: Key 0x53 with ssCtrl
    // gives 0x4053.
    TShortCut result = Key & 0x00FF;
    if (Shift.Contains(ssShift))
        result |= scShift;
    if (Shift.Contains(ssCtrl))
        result |= scCtrl;
    if (Shift.Contains(ssAlt))
        result |= scAlt;
    return result;
}

namespace {

// An '&' with a character after it is dropped and that character is kept as it is, so "Save &As"
// gives "Save As" and "A&&B" gives "A&B"; a trailing '&' stays.
std::string PlainCaption(const std::string& caption)
{
    std::string plain;
    for (size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&' && i + 1 < caption.size())
            ++i;
        plain += caption[i];
    }
    return plain;
}

// The four-iterator std::equal is false for texts of different lengths; the cast to unsigned char
// keeps std::tolower defined for bytes above 127.
bool SameText(const std::string& a, const std::string& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

} // namespace

std::string ShortCutToText(TShortCut ShortCut) { return ui::backend::ShortCutText(ShortCut); }

// --- TMenuItem ---

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) { }

// Each sub-item's destructor takes itself out of this item's list, which is what lets Clear's loop
// end.
TMenuItem::~TMenuItem()
{
    Clear();
    if (parent_)
        parent_->Remove(this);
}

// Checking a radio item clears the other radio items of the same parent and GroupIndex directly,
// without their SetChecked. An item without a parent is in no group.
void TMenuItem::SetChecked(bool Value)
{
    checked_ = Value;
    if (!Value || !RadioItem || !parent_)
        return;
    for (TMenuItem* sibling : parent_->items_)
        if (sibling != this && sibling->RadioItem && sibling->GroupIndex == GroupIndex)
            sibling->checked_ = false;
}

TMenuItem* TMenuItem::Items(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw EListError("Menu index out of bounds (" + std::to_string(Index) + ")");
    return items_[static_cast<size_t>(Index)];
}

// Index may equal Count, which appends. The walk up from this item refuses an item that is this
// item or one of its ancestors, since inserting it would make a cycle. All checks run before the
// list changes, so a throw leaves the tree as it was. From here on, this item frees the inserted
// one.
void TMenuItem::Insert(int Index, TMenuItem* Item)
{
    if (!Item || Item->parent_)
        throw EInvalidOperation("Menu item is already inserted");
    if (Index < 0 || Index > Count())
        throw EListError("Menu index out of bounds (" + std::to_string(Index) + ")");
    for (const TMenuItem* p = this; p; p = p->parent_)
        if (p == Item)
            throw EInvalidOperation("Menu item cannot hold itself");
    items_.insert(items_.begin() + Index, Item);
    Item->parent_ = this;
}

// Only a direct sub-item can be removed; the caller frees it from then on.
void TMenuItem::Remove(TMenuItem* Item)
{
    auto it = std::find(items_.begin(), items_.end(), Item);
    if (it == items_.end())
        throw EListError("Menu item not found");
    items_.erase(it);
    Item->parent_ = nullptr;
}

// Items throws for a bad index; the deleted item's destructor takes it out of items_.
void TMenuItem::Delete(int Index) { delete Items(Index); }

// Deleting the last item shrinks items_ through that item's destructor, so the loop ends when the
// list is empty.
void TMenuItem::Clear()
{
    while (!items_.empty())
        delete items_.back();
}

int TMenuItem::IndexOf(const TMenuItem* Item) const
{
    auto it = std::find(items_.begin(), items_.end(), Item);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

// When several captions match, the first in order wins.
TMenuItem* TMenuItem::Find(const std::string& ACaption) const
{
    for (TMenuItem* item : items_)
        if (SameText(PlainCaption(item->Caption), PlainCaption(ACaption)))
            return item;
    return nullptr;
}

void TMenuItem::Click()
{
    if (Enabled && OnClick)
        OnClick(this);
}

// Only the root item a TMenu makes has menu_ set, so a tree hanging from no menu gives nullptr.
TMenu* TMenuItem::GetParentMenu() const
{
    const TMenuItem* root = this;
    while (root->parent_)
        root = root->parent_;
    return root->menu_;
}

namespace {
constexpr int kEntryIndent = 20; // room for the check mark left of the caption
constexpr int kShortCutGap = 24;
} // namespace

// A caption 60 wide with no shortcut measures 20 + 20 + 60 = 100. A text height of 13 gives
// max(17, 19) = 19.
void TMenuItem::MeasureItem(TCanvas* ACanvas, int& Width, int& Height)
{
    if (IsLine()) {
        Width = kEntryIndent;
        Height = 9;
    } else {
        Width = 2 * kEntryIndent + ACanvas->TextWidth(PlainCaption(Caption));
        if (ShortCut != scNone)
            Width += kShortCutGap + ACanvas->TextWidth(ShortCutToText(ShortCut));
        Height = std::max(ACanvas->TextHeight("Ay") + 4, 19);
    }
    if (OnMeasureItem)
        OnMeasureItem(this, ACanvas, Width, Height);
}

void TMenuItem::AdvancedDrawItem(TCanvas* ACanvas, const TRect& ARect, TOwnerDrawState State, bool TopLevel)
{
    (void)TopLevel;
    if (OnAdvancedDrawItem)
        return OnAdvancedDrawItem(this, ACanvas, ARect, State);
    if (OnDrawItem)
        return OnDrawItem(this, ACanvas, ARect, State.Contains(odSelected));
    // The separator is a shadow line over a highlight line, one pixel apart.
    ACanvas->FillRect(ARect);
    int middle = (ARect.Top + ARect.Bottom) / 2;
    if (IsLine()) {
        ACanvas->Pen.Color = clBtnShadow;
        ACanvas->MoveTo(ARect.Left + 2, middle - 1);
        ACanvas->LineTo(ARect.Right - 2, middle - 1);
        ACanvas->Pen.Color = clBtnHighlight;
        ACanvas->MoveTo(ARect.Left + 2, middle);
        ACanvas->LineTo(ARect.Right - 2, middle);
        return;
    }
    if (State.Contains(odDisabled))
        ACanvas->Font.SetColor(clGrayText);
    if (State.Contains(odChecked)) { // a tick left of the caption
        ACanvas->Pen.Color = ACanvas->Font.Color();
        ACanvas->MoveTo(ARect.Left + 6, middle);
        ACanvas->LineTo(ARect.Left + 9, middle + 3);
        ACanvas->LineTo(ARect.Left + 15, middle - 3);
    }
    ACanvas->Brush.Style = bsClear;
    int top = middle - ACanvas->TextHeight("Ay") / 2;
    ACanvas->TextOut(ARect.Left + kEntryIndent, top, PlainCaption(Caption));
    if (ShortCut != scNone) {
        std::string keys = ShortCutToText(ShortCut);
        // The shortcut is right-aligned and ends half an indent (10) before the entry's right
        // edge.
        ACanvas->TextOut(ARect.Right - kEntryIndent / 2 - ACanvas->TextWidth(keys), top, keys);
    }
}

// --- menus ---

TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner), items_(std::make_unique<TMenuItem>(nullptr))
{
    // The root item has no owner; menu_ is how GetParentMenu recognises it.
    items_->menu_ = this;
}

TMenu::~TMenu() = default;

void TMenu::MeasureMenuItem(TMenuItem* Item, TCanvas* ACanvas, int& Width, int& Height)
{
    Item->MeasureItem(ACanvas, Width, Height);
}

void TMenu::DrawMenuItem(TMenuItem* Item, TCanvas* ACanvas, const TRect& ARect, TOwnerDrawState State, bool TopLevel)
{
    Item->AdvancedDrawItem(ACanvas, ARect, State, TopLevel);
}

// The old list's notification is dropped and the new one's requested, so Notification forgets
// images_ when the list is freed.
void TMenu::SetImages(TImageList* Value)
{
    if (images_)
        images_->RemoveFreeNotification(this);
    images_ = Value;
    if (images_)
        images_->FreeNotification(this);
}

void TMenu::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == images_)
        images_ = nullptr;
}

namespace {

// A hidden or disabled item is skipped together with everything under it. With duplicate
// shortcuts, the first found in depth-first order is used.
TMenuItem* FindShortCut(TMenuItem& parent, TShortCut shortCut)
{
    for (int i = 0; i < parent.Count(); ++i) {
        TMenuItem* item = parent.Items(i);
        if (!item->Visible || !item->Enabled)
            continue;
        if (item->ShortCut == shortCut)
            return item;
        if (TMenuItem* inner = FindShortCut(*item, shortCut))
            return inner;
    }
    return nullptr;
}

} // namespace

bool TMenu::IsShortCut(WORD Key, TShiftState Shift)
{
    TShortCut wanted = ShortCut(Key, Shift);
    // scNone comes only from a key whose low byte is 0, pressed without modifiers.
    if (wanted == scNone)
        return false;
    TMenuItem* item = FindShortCut(*items_, wanted);
    if (!item)
        return false;
    item->Click();
    return true;
}

TMainMenu::TMainMenu(TComponent* AOwner) : TMenu(AOwner) { }

TMainMenu::~TMainMenu() { ShowOn(nullptr); }

// Any bar shown so far goes first, and the form it was on shrinks by its height, so calling again
// with the same form builds a fresh bar.
void TMainMenu::ShowOn(TCustomForm* Form)
{
    if (bar_) {
        TWinControl* form = bar_->Parent();
        int height = bar_->Height();
        bar_->RemoveFreeNotification(this);
        // Forgotten first: the form measures its client area while the bar goes.
        delete std::exchange(bar_, nullptr);
        if (form)
            form->SetHeight(form->Height() - height);
    }
    if (!Form)
        return;
    bar_ = ui::backend::NewMenuBar(*this);
    bar_->FreeNotification(this);
    Form->SetHeight(Form->Height() + bar_->Height()); // the other controls keep their room
    bar_->SetTop(-1);                                 // above every other control aligned to the top
    bar_->SetParent(Form);
    bar_->SendToBack();
}

// A bar freed elsewhere is forgotten here, so ShowOn and the destructor do not delete it again.
void TMainMenu::Notification(TComponent* AComponent, TOperation Operation)
{
    TMenu::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == bar_)
        bar_ = nullptr;
}

// A right click shows the control's popup menu.
namespace {
// Only the lambda's side effect matters; it runs while the program's statics are initialized.
const bool popupHandlerInstalled = [] {
    ui::PopupMenuHandler() = [](TPopupMenu* menu, TControl* control, TPoint at) {
        menu->PopupComponent = control;
        menu->Popup(at.X, at.Y);
    };
    // A key is first a shortcut of the popup menus of the control and its
    // parents, then of the form's main menu.
    ui::MenuKeyHandler() = [](TWinControl* control, WORD key, TShiftState shift) {
        // IsShortCut has already clicked the item when it returns true, so the first menu up the
        // parent chain that knows the key ends the search.
        for (TControl* c = control; c; c = c->Parent())
            if (TPopupMenu* menu = c->PopupMenu(); menu && menu->IsShortCut(key, shift))
                return true;
        TCustomForm* form = control->ParentForm();
        return form && form->Menu() && form->Menu()->IsShortCut(key, shift);
    };
    return true;
}();
} // namespace
