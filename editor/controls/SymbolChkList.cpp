/*
 * Extends a list box with a check state per row and draws that state's symbol, from an image list
 * or a built-in bitmap, in an area left of each row. A row's state and its user data share one
 * heap record kept in the base list box's item-data slot. GetItemData and SetItemData are
 * redirected to that record, which is created on first write and freed when a row is deleted, the
 * list is cleared or the control is destroyed. Space or a click in the check area runs
 * ToggleItemState, which cycles the state and fires OnClickCheck. Owner drawing is forced so that
 * DrawItemRequest can shift each row right and DrawItem can paint the symbol in the area this
 * frees.
 */
#include "editor/controls/SymbolChkList.h"

#include "platform/graphics/Bitmap.h"
#include "platform/rtl/Setters.h"
#include "widgets/KsListBox.h"

IMPLEMENT_CLASS(TCheckListBoxDataWrapper)
IMPLEMENT_CLASS(TSymbolCheckListBox)

namespace {

// The check-box pictures stand in for the system's: 13 x 13 each, in the
// first row of the check bitmap, one 16-pixel cell per state.
constexpr int CheckSymbolSize = 13;
constexpr int CheckCellWidth = 16;

} // namespace

TSymbolCheckListBox::TSymbolCheckListBox(TComponent* AOwner) : TCustomListBox(AOwner) { }

TSymbolCheckListBox::~TSymbolCheckListBox()
{
    // Qualified, so this class's ResetContent frees the records during destruction; the image
    // list's free notification is dropped afterwards.
    TSymbolCheckListBox::ResetContent();
    SetImages(nullptr);
}

void TSymbolCheckListBox::SetImages(TImageList* Value)
{
    // The old list stops notifying this control before the new one is hooked, so only the current
    // list can clear images_.
    if (images_)
        images_->RemoveFreeNotification(this);
    images_ = Value;
    if (images_) {
        images_->FreeNotification(this);
        // The list is held by pointer, so this changes DrawingStyle for every other user of the
        // same list too.
        images_->DrawingStyle = dsTransparent;
    }
    UpdateSymbolSize();
    Invalidate();
}

void TSymbolCheckListBox::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomListBox::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == images_)
        images_ = nullptr;
}

void TSymbolCheckListBox::SetFlat(bool Value)
{
    if (rtl::AssignIfChanged(flat_, Value))
        Invalidate();
}

void TSymbolCheckListBox::UpdateSymbolSize()
{
    if (images_) {
        symbolWidth_ = images_->Width();
        symbolHeight_ = images_->Height();
    } else {
        symbolWidth_ = CheckSymbolSize;
        symbolHeight_ = CheckSymbolSize;
    }
}

// Standard style: a row is as high as the font's text.
void TSymbolCheckListBox::UpdateItemHeight()
{
    // Measuring uses the control's canvas and so needs the window handle; CreateWnd calls this
    // again once the handle exists.
    if (!HandleAllocated() || Style() != lbStandard)
        return;
    TCanvas* canvas = Canvas();
    // "Wg" spans both a capital's height and a descender.
    itemTextHeight_ = canvas->TextHeight("Wg");
    SetItemHeight(itemTextHeight_);
}

void TSymbolCheckListBox::CreateParams(TCreateParams& Params)
{
    TCustomListBox::CreateParams(Params);
    // Either owner-draw style is kept as set; a list with neither becomes fixed owner-draw, so
    // every row reaches DrawItem and gets its symbol.
    if ((Params.Style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) == 0)
        Params.Style |= LBS_OWNERDRAWFIXED;
}

void TSymbolCheckListBox::CreateWnd()
{
    TCustomListBox::CreateWnd();
    UpdateItemHeight();
    UpdateSymbolSize();
}

void TSymbolCheckListBox::Dispatch(TMessage& Message)
{
    TCustomListBox::Dispatch(Message);
    // Runs after the base has handled the font change, so the row height follows the new font.
    if (Message.Msg == CM_FONTCHANGED)
        UpdateItemHeight();
}

// --- records ---

TCheckListBoxDataWrapper* TSymbolCheckListBox::FindItemState(int Index) const
{
    // The slot holds nothing but records (or 0); a bad index raises EListError.
    auto* object = reinterpret_cast<TObject*>(TCustomListBox::GetItemData(Index));
    return static_cast<TCheckListBoxDataWrapper*>(object);
}

TCheckListBoxDataWrapper* TSymbolCheckListBox::ItemState(int Index)
{
    // Records are made lazily on the first write, so rows that are never touched cost no
    // allocation.
    TCheckListBoxDataWrapper* record = FindItemState(Index);
    if (!record) {
        record = new TCheckListBoxDataWrapper;
        // From here the record lives in the slot until DeleteString, ResetContent or the
        // destructor frees it.
        TCustomListBox::SetItemData(Index, reinterpret_cast<std::intptr_t>(static_cast<TObject*>(record)));
    }
    return record;
}

bool TSymbolCheckListBox::HasItemState(int Index) const { return FindItemState(Index) != nullptr; }

std::intptr_t TSymbolCheckListBox::GetItemData(int Index) const
{
    const TCheckListBoxDataWrapper* record = FindItemState(Index);
    // A row without a record reads 0, so callers see what looks like a plain data slot.
    return record ? record->Data : 0;
}

void TSymbolCheckListBox::SetItemData(int Index, std::intptr_t AData) { ItemState(Index)->Data = AData; }

void TSymbolCheckListBox::DeleteString(int Index)
{
    delete FindItemState(Index);
    // The slot is zeroed before the row goes, so no freed record stays reachable through it.
    TCustomListBox::SetItemData(Index, 0);
    TCustomListBox::DeleteString(Index);
}

void TSymbolCheckListBox::ResetContent()
{
    // Every row's record is freed before the base clears the rows.
    for (int i = 0; i < Items().Count(); ++i) {
        delete FindItemState(i);
        TCustomListBox::SetItemData(i, 0);
    }
    TCustomListBox::ResetContent();
}

// --- states ---

TCheckBoxState TSymbolCheckListBox::ItemStateByte(int Index) const
{
    const TCheckListBoxDataWrapper* record = FindItemState(Index);
    // A row without a record reads as unchecked.
    return record ? record->State : cbUnchecked;
}

void TSymbolCheckListBox::SetItemStateByte(int Index, TCheckBoxState Value)
{
    // An equal state returns early, so setting a row that has no record to cbUnchecked allocates
    // nothing and repaints nothing.
    if (ItemStateByte(Index) == Value)
        return;
    ItemState(Index)->State = Value;
    InvalidateCheckArea(Index);
}

bool TSymbolCheckListBox::GetChecked(int Index) const { return ItemStateByte(Index) == cbChecked; }

void TSymbolCheckListBox::SetChecked(int Index, bool Value)
{
    if (Value != GetChecked(Index))
        SetItemStateByte(Index, Value ? cbChecked : cbUnchecked);
}

void TSymbolCheckListBox::ToggleItemState(int Index)
{
    // Indices out of range are ignored, including -1 when no row is selected, so a space press
    // with no selection does nothing.
    if (Index < 0 || Index >= Items().Count())
        return;
    TCheckBoxState next = cbChecked;
    // The cycle is unchecked, then grayed (only with AllowGrayed), then checked, then back to
    // unchecked. Without AllowGrayed, three presses from unchecked give checked, unchecked,
    // checked.
    switch (ItemStateByte(Index)) {
    case cbUnchecked: next = AllowGrayed ? cbGrayed : cbChecked; break;
    case cbChecked: next = cbUnchecked; break;
    case cbGrayed: next = cbChecked; break;
    }
    SetItemStateByte(Index, next);
    // In this class only toggles reach OnClickCheck; SetChecked and SetItemStateByte do not.
    DoClickCheck();
}

void TSymbolCheckListBox::DoClickCheck()
{
    if (OnClickCheck)
        OnClickCheck(this);
}

// The rows are drawn again at the next paint. Neither measuring the row
// (which lays out every row) nor painting at once: a list filled with
// thousands of states would do both once per item.
void TSymbolCheckListBox::InvalidateCheckArea(int) { Invalidate(); }

// --- input ---

// The space bar is the list's toggle and nothing else: the list box's own
// space (selecting, searching) does not follow it.
void TSymbolCheckListBox::KeyPress(char32_t& Key)
{
    TCustomListBox::KeyPress(Key);
    if (Key != U' ')
        return;
    ToggleItemState(ItemIndex());
    Key = 0;
}

void TSymbolCheckListBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    int index = ItemAtPos({X, Y}, true);
    // Only a press within CheckBoxWidth of the row's left edge toggles. ItemAtPos with true gives
    // -1 below the last row, so empty space does nothing. The toggle runs before the base
    // handling.
    if (index >= 0 && X - ItemRect(index).Left < CheckBoxWidth())
        ToggleItemState(index);
    TCustomListBox::MouseDown(Button, Shift, X, Y);
}

// --- drawing ---

void TSymbolCheckListBox::MeasureItem(int Index, int& Height)
{
    TCustomListBox::MeasureItem(Index, Height);
    // Rows grow to fit the images with one pixel above and below: 20-pixel images make rows at
    // least 22 high.
    if (images_ && Height < symbolHeight_ + 2)
        Height = symbolHeight_ + 2;
}

// The text and any OnDrawItem start right of the check area.
void TSymbolCheckListBox::DrawItemRequest(int Index, TRect Rect, TOwnerDrawState State)
{
    // DrawItem rebuilds the check area to the left of this shifted edge.
    Rect.Left += CheckBoxWidth();
    TCustomListBox::DrawItemRequest(Index, Rect, State);
}

void TSymbolCheckListBox::DrawItem(int Index, const TRect& Rect, TOwnerDrawState State)
{
    // Only rows that exist get a symbol.
    if (Index < Items().Count())
        DrawSymbol(::Rect(Rect.Left - CheckBoxWidth(), Rect.Top, Rect.Left, Rect.Bottom), ItemStateByte(Index));
    if (Style() != lbStandard || !OnDrawItem)
        return TCustomListBox::DrawItem(Index, Rect, State);
    // A standard list draws plain text, whatever OnDrawItem would do.
    TDrawItemEvent handler = std::move(OnDrawItem);
    OnDrawItem = nullptr;
    // Restore puts the handler back when the scope ends, even if the base drawing throws.
    struct Restore {
        TDrawItemEvent& slot;
        TDrawItemEvent& handler;
        ~Restore() { slot = std::move(handler); }
    } restore{OnDrawItem, handler};
    TCustomListBox::DrawItem(Index, Rect, State);
}

void TSymbolCheckListBox::DrawSymbol(const TRect& R, TCheckBoxState State)
{
    // The symbol is centred in the rectangle: a 20-pixel-wide area and a 13-pixel symbol give an
    // offset of 3, because the halving rounds down.
    const int left = R.Left + (R.Width() - symbolWidth_) / 2;
    const int top = R.Top + (R.Height() - symbolHeight_) / 2;
    TCanvas& canvas = *Canvas();
    if (images_) {
        static constexpr int imageOfState[] = {1, 0, 2}; // unchecked, checked, grayed
        images_->Draw(canvas, left, top, imageOfState[State], true);
        return;
    }
    // The state's ordinal picks a 16-pixel cell, and the 13-pixel symbol is read from one pixel
    // into that cell: ordinal 1 (checked, per the table above) is read from x 17.
    const int column = static_cast<int>(State);
    canvas.CopyRect(Bounds(left, top, symbolWidth_, symbolHeight_), KSCtrls::CheckBitmap().Canvas(),
                    Bounds(column * CheckCellWidth + 1, 0, CheckSymbolSize, CheckSymbolSize));
}
