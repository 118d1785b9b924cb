// The menu's state, when it draws its entries itself, the hint and cursor
// of the highlighted entry, and the measuring of an entry.

#include "editor/controls/KsMenus.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "editor/controls/ClipIcon.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Icon.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ImgList.h"
#include "widgets/Strutils.h"

IMPLEMENT_CLASS(TKsPopupMenu)

namespace KsMenus {

// With CheckMarkWidth 13 this is lround(3.9) = 4, so every entry starts 8 pixels wide before its
// text.
int CheckUnit() { return static_cast<int>(std::lround(0.3 * TKsPopupMenu::CheckMarkWidth)); }

std::string MeasuredCaption(const std::string& Caption) { return Strutils::DelChars(Caption, '&') + "\t\t"; }

// An icon is measured through ClipIcon rather than by the graphic's own width. Only a bitmap with
// 2 to 5 glyphs is split: a 64-pixel strip of 4 gives 16, while 1 or 6 glyphs give the full width.
int GraphicWidth(TGraphic& Graphic, int NumGlyphs)
{
    if (auto* icon = dynamic_cast<TIcon*>(&Graphic)) {
        int width = 0, height = 0;
        ClipIcon::MeasureIcon(icon, width, height);
        return width;
    }
    auto* bitmap = dynamic_cast<TBitmap*>(&Graphic);
    return bitmap && NumGlyphs >= 2 && NumGlyphs <= 5 ? bitmap->Width() / NumGlyphs : Graphic.Width();
}

int GraphicHeight(TGraphic& Graphic)
{
    if (auto* icon = dynamic_cast<TIcon*>(&Graphic)) {
        int width = 0, height = 0;
        ClipIcon::MeasureIcon(icon, width, height);
        return height;
    }
    return Graphic.Height();
}

} // namespace KsMenus

namespace {

// True when the item hangs directly off the menu's root item; an item not attached to any menu is
// never top level.
bool IsTopLevel(TMenuItem* item)
{
    TMenu* menu = item->GetParentMenu();
    return menu && item->Parent() == &menu->Items();
}

// The entries whose widths line up with the item's: its siblings when it
// has a shortcut (the shortcuts form a column), else itself alone.
std::vector<TMenuItem*> Column(TMenuItem* item)
{
    if (item->ShortCut == scNone || !item->Parent())
        return {item};
    // Every sibling counts, separators and hidden entries included, so all entries of a submenu
    // measured through a shortcut get the same width.
    std::vector<TMenuItem*> siblings;
    for (int i = 0; i < item->Parent()->Count(); ++i)
        siblings.push_back(item->Parent()->Items(i));
    return siblings;
}

} // namespace

TKsPopupMenu::TKsPopupMenu(TComponent* AOwner) : TPopupMenu(AOwner) { }

// Returning to msStandard goes through RefreshOwnerDraw, so owner drawing stays on only while the
// image list still has images.
TKsPopupMenu::~TKsPopupMenu() { SetStyle(msStandard); }

void TKsPopupMenu::SetStyle(TKsMenuStyle Value)
{
    if (Value == style_)
        return;
    style_ = Value;
    RefreshOwnerDraw();
}

void TKsPopupMenu::SetImages(TImageList* Value)
{
    // A list that gains or loses images later is looked at again before
    // each popup.
    TPopupMenu::SetImages(Value);
    RefreshOwnerDraw();
}

// An assigned but empty image list leaves the drawing to the platform.
bool TKsPopupMenu::IsOwnerDrawMenu() const { return style_ != msStandard || (Images() && Images()->Count() > 0); }

void TKsPopupMenu::ApplyOwnerDraw(bool Value) { OwnerDraw = Value; }

void TKsPopupMenu::RefreshOwnerDraw()
{
    // ApplyOwnerDraw is reached only on a real change, so an override sees each switch once.
    if (OwnerDraw != IsOwnerDrawMenu())
        ApplyOwnerDraw(IsOwnerDrawMenu());
}

void TKsPopupMenu::Notification(TComponent* AComponent, TOperation Operation)
{
    // Decided before the base call, against the image list as it stood when the notification
    // arrived.
    const bool imagesGo = Operation == opRemove && AComponent == Images();
    TPopupMenu::Notification(AComponent, Operation);
    if (imagesGo)
        RefreshOwnerDraw();
}

void TKsPopupMenu::Popup(int X, int Y)
{
    popupPoint_ = {X, Y};
    TPopupMenu::Popup(X, Y);
}

void TKsPopupMenu::DoPopup()
{
    // The refresh follows the base call, so style or image changes made during it are taken into
    // account.
    TPopupMenu::DoPopup();
    RefreshOwnerDraw();
}

void TKsPopupMenu::Highlighted(TMenuItem* Item)
{
    // With no item highlighted the application's hint is cleared; otherwise the long part of the
    // entry's Hint is shown.
    Application->SetHint(Item ? GetLongHint(Item->Hint) : std::string());
    // With no Cursor set the menu cursor is never touched; otherwise it follows the highlight and
    // falls back to crDefault when nothing is highlighted.
    if (Cursor != crDefault)
        SetMenuCursor(Item ? Cursor : crDefault);
}

void TKsPopupMenu::GetItemParams(TMenuItem* Item, TOwnerDrawState State, TFont& Font, TColor& Color, TGraphic*& Graphic,
                                 int& NumGlyphs)
{
    if (OnGetItemParams)
        OnGetItemParams(this, Item, State, Font, Color, Graphic, NumGlyphs);
    // Cleared after the handler runs, so a separator never gets a graphic, whatever the handler
    // sets.
    if (Item->IsLine())
        Graphic = nullptr;
}

void TKsPopupMenu::GetImageIndex(TMenuItem* Item, TOwnerDrawState State, int& ImageIndex)
{
    // Without a list, or for a separator, the handler is not asked and the index passed in stays
    // as it is.
    if (Images() && !Item->IsLine() && OnGetImageIndex)
        OnGetImageIndex(this, Item, State, ImageIndex);
}

void TKsPopupMenu::MeasureItem(TMenuItem* Item, int& Width, int& Height)
{
    if (OnMeasureItem)
        OnMeasureItem(this, Item, Width, Height);
}

namespace {

bool ValidIndex(TImageList* images, int index) { return images && index >= 0 && index < images->Count(); }

} // namespace

void TKsPopupMenu::MeasureMenuItem(TMenuItem* Item, TCanvas* ACanvas, int& Width, int& Height)
{
    // While this runs, Canvas() returns the measuring canvas to the handlers; the previous value
    // is put back at the end.
    TCanvas* previous = std::exchange(canvas_, ACanvas);
    ACanvas->Font.SetStyle(Item->Default ? TFontStyles{fsBold} : TFontStyles{});
    TColor background = ACanvas->Brush.Color;
    TGraphic* graphic = nullptr;
    int glyphs = 1;
    // Parameters and image index are asked for with an empty draw state, since measuring is not
    // tied to highlight or focus.
    GetItemParams(Item, {}, ACanvas->Font, background, graphic, glyphs);
    int index = Item->ImageIndex;
    GetImageIndex(Item, {}, index);

    // With c = 4 the base width is 8; a 16-pixel image list with MinTextOffset 0 gives a columnMin
    // of 18.
    const int c = KsMenus::CheckUnit();
    Height = EntryHeight;
    Width = 2 * c;
    const int columnMin = Images() ? std::max(MinTextOffset, Images()->Width() + 2) : MinTextOffset;
    int caption = 0;
    int shortcut = 0;
    for (TMenuItem* entry : Column(Item)) {
        caption = std::max(caption, ACanvas->TextWidth(KsMenus::MeasuredCaption(entry->Caption)));
        if (entry->ShortCut != scNone)
            shortcut = std::max(shortcut, ACanvas->TextWidth(ShortCutToText(entry->ShortCut) + " "));
    }
    Width += caption + shortcut + (Item->Count() > 0 ? ACanvas->TextWidth("\t\t") : 0);
    if (ShowCheckMarks)
        Width += CheckMarkWidth;
    // A separator is half a line of text but at least 9 pixels high: a text height of 16 gives 8,
    // so 9 is used. It reserves no image column.
    if (Item->IsLine()) {
        Height = std::max(ACanvas->TextHeight("-") / 2, 9);
    } else {
        Height = std::max(Height, ACanvas->TextHeight(Item->Caption));
        // Any assigned list reserves the image column, even for entries without a valid index;
        // only a valid index can raise the height, so 16-pixel images give 20.
        if (Images()) {
            Width += columnMin;
            if (ValidIndex(Images(), index))
                Height = std::max(Height, Images()->Height() + 4);
        } else if (graphic && !graphic->Empty()) {
            // A graphic is used only when there is no image list. It widens the column to its
            // glyph width plus 2 when that exceeds columnMin, and its height plus 4 can raise the
            // entry's height.
            Width += std::max(KsMenus::GraphicWidth(*graphic, glyphs) + 2, columnMin);
            Height = std::max(Height, KsMenus::GraphicHeight(*graphic) + 4);
        } else {
            Width += columnMin;
        }
    }
    // The handler sees the computed size and may change it; the top-level margin is added
    // afterwards, so a handler cannot take away the strip's room.
    MeasureItem(Item, Width, Height);
    if (IsTopLevel(Item))
        Width += LeftMargin + 1;
    canvas_ = previous;
}

int TKsPopupMenu::MeasuredHeight(TMenuItem* Item)
{
    // On the canvas of the entry being drawn, with that entry's font put back.
    const TFontStyles style = canvas_->Font.Style();
    const TColor colour = canvas_->Font.Color();
    int width = 0;
    int height = 0;
    // Needs canvas_ to be set, so this works only while an entry is drawn or measured;
    // MeasureMenuItem sets the font style and the handler may change the colour.
    MeasureMenuItem(Item, canvas_, width, height);
    canvas_->Font.SetStyle(style);
    canvas_->Font.SetColor(colour);
    return height;
}

TRect TKsPopupMenu::MarginStrip(TMenuItem* Item, const TRect& Entry) const
{
    // MeasuredHeight and Items() are non-const, hence the cast.
    auto* self = const_cast<TKsPopupMenu*>(this);
    TMenuItem& top = self->Items();
    int above = 0;
    int total = 0;
    // For entries of 18, 9 and 18 with Item third, above is 27 and total is 45, so the strip runs
    // from Entry.Top - 27 to Entry.Top + 18. An item that is not found has IndexOf -1 and nothing
    // above it.
    for (int i = 0; i < top.Count(); ++i) {
        TMenuItem* entry = top.Items(i);
        if (!entry->Visible)
            continue;
        const int height = self->MeasuredHeight(entry);
        if (top.IndexOf(Item) > i)
            above += height;
        total += height;
    }
    return Rect(Entry.Left, Entry.Top - above, Entry.Left + LeftMargin, Entry.Top - above + total);
}
