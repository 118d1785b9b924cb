/*
 * Window that lists search hits as owner-drawn rows, each a thumbnail plus a comment. SetFound
 * fills the list, and FormShow prepares the window each time it appears. Selecting a row selects
 * that picture in the catalog, Cancel restores the selection that was current when the window
 * showed, and the mark button selects every hit. Rows carry TSearchResultInfo objects owned by
 * found_, and every access goes through PictureOf, which tolerates hits that no longer exist in
 * the picture list.
 */
#include "editor/app/SearchResultsUnit.h"

#include "catalog/PicInfoUnit.h"
#include "core/Setup.h"
#include "core/VisteloNPics.h"
#include "editor/controls/FormKit.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/CanvasText.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/StdLabel.h"
#include "widgets/Placemnt.h"

IMPLEMENT_CLASS(TSearchResultInfo)
IMPLEMENT_CLASS(TSearchResultsForm)

namespace SearchResultsUnit {

// A count of zero, or a negative one, reads as keine.
std::string FoundText(int Count) { return (Count > 0 ? std::to_string(Count) : "keine") + " Bilder gefunden"; }

std::string ItemText(int PictureIndex, const std::string& Comment)
{
    return "Bild " + std::to_string(PictureIndex) + ": " + Comment;
}

// Counts from one for display: index 0 reads Bild 1, while ItemText shows the index unchanged.
std::string PicNrText(int PictureIndex) { return "Bild " + std::to_string(PictureIndex + 1); }

} // namespace SearchResultsUnit

namespace {

// Puts a button made by the caller on the button panel.
TButton* PlaceButton(TWinControl* Parent, TButton* Button, const std::string& Caption, TModalResult Result, int Left,
                     int Width)
{
    Button->SetParent(Parent);
    Button->SetCaption(Caption);
    Button->ModalResult = Result;
    // All buttons share a top of 8 and a height of 25 inside the 41-pixel panel.
    Button->SetBounds(Left, 8, Width, 25);
    return Button;
}

} // namespace

TSearchResultsForm::TSearchResultsForm(TComponent* AOwner, TSearchCatalog& Catalog) : TForm(AOwner), catalog_(Catalog)
{
    SetCaption("Suchergebnisse");
    SetPosition(poOwnerFormCenter);
    KeyPreview = true;
    SetClientWidth(440);
    SetClientHeight(360);

    ButtonsPanel = FormKit::PlainPanel(this, alBottom);
    ButtonsPanel->SetHeight(41);
    OKBtn = PlaceButton(ButtonsPanel, new TButton(this), "&Ok, gehe zu", mrOk, 8, 100);
    OKBtn->Default = true;
    CancelBtn = PlaceButton(ButtonsPanel, new TButton(this), "&Abbrechen", mrCancel, 113, 100);
    CancelBtn->Cancel = true;
    CancelBtn->OnClick = [this](TObject* Sender) { CancelBtnClick(Sender); };
    BitBtn1 = new TBitBtn(this);
    // This button also carries mrOk, so marking all hits closes the window with OK after its click
    // handler has run.
    PlaceButton(ButtonsPanel, BitBtn1, "alle gefundenen Bilder &markieren", mrOk, 218, 214);
    BitBtn1->OnClick = [this](TObject* Sender) { BitBtn1Click(Sender); };

    ListBoxPanel = FormKit::PlainPanel(this, alClient);
    ItemsFoundLabel = new TLabel(this);
    ItemsFoundLabel->SetParent(ListBoxPanel);
    ItemsFoundLabel->SetBounds(8, 8, 200, 16);
    PicNrLabel = new TLabel(this);
    PicNrLabel->SetParent(ListBoxPanel);
    PicNrLabel->SetAlignment(taRightJustify);
    PicNrLabel->SetBounds(232, 8, 200, 16);
    ItemsFoundListBox = new TListBox(this);
    ItemsFoundListBox->SetParent(ListBoxPanel);
    ItemsFoundListBox->SetBounds(8, 28, 404, 280);
    ItemsFoundListBox->SetStyle(lbOwnerDrawFixed);
    ItemsFoundListBox->OnDrawItem = [this](TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State) {
        ItemsFoundListBoxDrawItem(Control, Index, Rect, State);
    };
    ItemsFoundListBox->OnClick = [this](TObject* Sender) { ItemsFoundListBoxClick(Sender); };
    ItemsFoundListBox->OnDblClick = [this](TObject* Sender) { ItemsFoundListBoxDblClick(Sender); };
    ListBoxPanel->OnResize = [this](TObject* Sender) { ListBoxPanelResize(Sender); };

    FormPlacement = new TFormPlacement(this);
    FormPlacement->UseRegistry = true;
    FormPlacement->SetEvents();

    OnShow = [this](TObject* Sender) { FormShow(Sender); };
}

TSearchResultsForm::~TSearchResultsForm()
{
    // The list's items point into found_, which goes before the list does.
    ItemsFoundListBox->Items().Clear();
}

void TSearchResultsForm::SetFound(const std::vector<int>& Pictures)
{
    TStrings& items = ItemsFoundListBox->Items();
    // Items are cleared before found_, so no item is left pointing at a freed info object; the
    // update bracket avoids a repaint for each added row.
    items.BeginUpdate();
    items.Clear();
    found_.clear();
    for (int index : Pictures) {
        found_.push_back(std::make_unique<TSearchResultInfo>(index));
        // Row text stays empty; drawing takes everything from the info object.
        items.AddObject("", found_.back().get());
    }
    items.EndUpdate();
}

TPicInfoObject* TSearchResultsForm::PictureOf(int Item) const
{
    // An item past the hits, or a hit whose index is beyond the current picture count, yields
    // null, so a row whose picture was removed after the search draws blank and selects nothing.
    if (Item < 0 || Item >= FoundCount())
        return nullptr;
    const int index = FoundPicture(Item);
    return index < PicInfoUnit::PicCount() ? PicInfoUnit::GetPicInfoObject(index) : nullptr;
}

void TSearchResultsForm::FormShow(TObject*)
{
    ItemsFoundLabel->SetCaption(SearchResultsUnit::FoundText(FoundCount()));
    // The four extra pixels give the two-pixel margin above and below each thumbnail that
    // DrawThumbnail uses.
    ItemsFoundListBox->SetItemHeight(Setup::CatalogThumbHeight + 4);
    // At least one entry stays in sight however small the window is made.
    FormPlacement->MinMaxInfo().SetMinTrackHeight(Height() + ListBoxPanel->Height() + Setup::CatalogThumbHeight +
                                                  ButtonsPanel->Height() - ItemsFoundListBox->Height() -
                                                  ClientHeight() + 8);
    // Remembered so that Cancel can put the catalog back where it was.
    ReturnIndex = PicInfoUnit::PicItemIndex();
    const bool found = FoundCount() > 0;
    ItemsFoundListBox->SetItemIndex(found ? 0 : -1);
    OKBtn->SetEnabled(found);
    // With no hits, OK is disabled and Cancel becomes the default, so Enter closes the window.
    OKBtn->Default = found;
    CancelBtn->Default = !found;
    // The click handler is run directly so that the first hit's number shows and the hit is
    // selected in the catalog at once.
    if (found)
        ItemsFoundListBoxClick(ItemsFoundListBox);
    else
        PicNrLabel->SetCaption(SearchResultsUnit::NothingPicked);
}

void TSearchResultsForm::ListBoxPanelResize(TObject*)
{
    const int left = ItemsFoundListBox->Left();
    // The list keeps its left margin on the right and at the bottom too: with a left of 8 and a
    // panel 440 wide, the list becomes 424 wide.
    ItemsFoundListBox->SetBounds(left, ItemsFoundListBox->Top(), ListBoxPanel->Width() - 2 * left,
                                 ListBoxPanel->Height() - ItemsFoundListBox->Top() - left);
    // The number label stays flush with the list's right edge.
    PicNrLabel->SetLeft(ItemsFoundListBox->Left() + ItemsFoundListBox->Width() - PicNrLabel->Width());
    ItemsFoundListBox->Invalidate();
}

void TSearchResultsForm::DrawThumbnail(TCanvas& Canvas, const TRect& Rect, TPicInfoObject& Picture)
{
    const int thumbWidth = Setup::CatalogThumbWidth;
    const int thumbHeight = Setup::CatalogThumbHeight;
    // The thumbnail is made only while the checked flag is not yet set.
    if (!(Picture.Flags & pfThumbnailChecked))
        Picture.CreateThumbNail(thumbWidth, thumbHeight, true, false);
    if (TThumbnailJPEGImage* thumbnail = Picture.Thumbnail.GetThumbnail()) {
        // Centred in the thumbnail cell: a cell 100 wide and an image 80 wide put the image at
        // Left plus 12.
        Canvas.Draw(Rect.Left + 2 + (thumbWidth - thumbnail->Width()) / 2,
                    Rect.Top + 2 + (thumbHeight - thumbnail->Height()) / 2, *thumbnail);
        // Only the compressed thumbnails stay in memory.
        Picture.Thumbnail.ClearBitmapData();
    } else if (TBitmap* error = catalog_.ErrorPicture()) {
        // Used when there is no thumbnail and is centred the same way; with neither a thumbnail
        // nor an error picture, the cell stays empty.
        Canvas.Draw(Rect.Left + 2 + (thumbWidth - error->Width()) / 2,
                    Rect.Top + 2 + (thumbHeight - error->Height()) / 2, *error);
    }
}

void TSearchResultsForm::ItemsFoundListBoxDrawItem(TWinControl*, int Index, TRect Rect, TOwnerDrawState State)
{
    TCanvas& canvas = *ItemsFoundListBox->Canvas();
    const bool highlighted = State.Contains(odSelected) || State.Contains(odFocused);
    canvas.Brush.Style = bsSolid;
    canvas.Brush.Color = highlighted ? clHighlight : clWindow;
    // The background is filled before the picture check, so a row whose picture is gone still
    // paints as an empty row.
    canvas.FillRect(Rect);
    TPicInfoObject* picture = PictureOf(Index);
    if (!picture)
        return;
    DrawThumbnail(canvas, Rect, *picture);
    canvas.Font.SetColor(highlighted ? clHighlightText : clWindowText);
    canvas.Brush.Style = bsClear;
    TRect text = Rect;
    // Text starts six pixels after the thumbnail cell and wraps within the row.
    text.Left += Setup::CatalogThumbWidth + 6;
    gfx::DrawText(canvas, SearchResultsUnit::ItemText(FoundPicture(Index), picture->Comments), text,
                  DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
}

void TSearchResultsForm::ItemsFoundListBoxClick(TObject*)
{
    const int item = ItemsFoundListBox->ItemIndex();
    if (item < 0) {
        PicNrLabel->SetCaption(SearchResultsUnit::NothingPicked);
        return;
    }
    // The number label is updated even when the picture is gone; only the selection needs the
    // picture to exist.
    PicNrLabel->SetCaption(SearchResultsUnit::PicNrText(FoundPicture(item)));
    if (PictureOf(item))
        catalog_.DoSelect(FoundPicture(item), {}, true);
}

void TSearchResultsForm::ItemsFoundListBoxDblClick(TObject*) { ModalResult = mrOk; }

void TSearchResultsForm::CancelBtnClick(TObject*)
{
    catalog_.DoSelect(ReturnIndex, {}, true);
    ModalResult = mrCancel;
}

void TSearchResultsForm::BitBtn1Click(TObject*)
{
    bool first = true;
    // Missing pictures are skipped without using up the first place, and every selection after the
    // first passes Ctrl. The grid is invalidated once, at the end.
    for (int item = 0; item < FoundCount(); ++item) {
        if (!PictureOf(item))
            continue;
        catalog_.DoSelect(FoundPicture(item), first ? TShiftState{} : TShiftState{ssCtrl}, false);
        first = false;
    }
    catalog_.InvalidateGrid();
}
