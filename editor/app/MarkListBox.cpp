/*
 * An owner-drawn list box that draws its image list's first image at the left of each item and,
 * when there is a second, that one at the right, with the text between them. Free notification
 * drops a freed image list instead of drawing from it.
 */
#include "editor/app/MarkListBox.h"

#include "platform/graphics/CanvasText.h"
#include "platform/ui/ImgList.h"

IMPLEMENT_CLASS(TMarkListBox)

TMarkListBox::TMarkListBox(TComponent* AOwner) : TListBox(AOwner) { SetStyle(lbOwnerDrawFixed); }

// The old list stops notifying this box before the new one starts.
void TMarkListBox::SetImages(TImageList* Value)
{
    if (images_)
        images_->RemoveFreeNotification(this);
    images_ = Value;
    if (images_)
        images_->FreeNotification(this);
    Invalidate();
}

void TMarkListBox::SetCenterText(bool Value)
{
    centerText_ = Value;
    Invalidate();
}

unsigned TMarkListBox::TextFlags() const
{
    unsigned flags = DT_NOPREFIX;
    if (centerText_)
        flags |= DT_CENTER;
    if (Ellipsis == teEnd)
        flags |= DT_END_ELLIPSIS;
    else if (Ellipsis == tePath)
        flags |= DT_PATH_ELLIPSIS;
    return flags;
}

// The item's own state (selected, focused) does not change the marks.
void TMarkListBox::DrawItem(int Index, const TRect& Rect, TOwnerDrawState State)
{
    // A user's OnDrawItem replaces this drawing entirely.
    if (OnDrawItem)
        return TListBox::DrawItem(Index, Rect, State);
    TCanvas& canvas = *Canvas();
    canvas.FillRect(Rect);
    TRect r = Rect;
    const int middle = (r.Bottom - r.Top) / 2;
    if (images_ && images_->Count() > 0) {
        // For a 20-pixel item and a 16-pixel image, y = Top + 10 - 8 = Top + 2, which centres the
        // image.
        const int y = r.Top + middle - images_->Height() / 2;
        images_->Draw(canvas, r.Left, y, 0);
        if (images_->Count() >= 2) {
            images_->Draw(canvas, r.Right - images_->Width(), y, 1);
            r.Right -= images_->Width();
        }
        r.Left += images_->Width();
    }
    // The text keeps off the marks and the list's edges, so its first and
    // last character show whole beside the focus frame.
    r.Left += TextMargin;
    r.Right -= TextMargin;
    const std::string text = Items().Strings(Index);
    r.Top = r.Top + middle - canvas.TextHeight(text) / 2;
    gfx::DrawText(canvas, text, r, TextFlags());
}

void TMarkListBox::Resize()
{
    // The right-hand mark is placed from the width, so every item is redrawn after a resize.
    TListBox::Resize();
    Invalidate();
}

void TMarkListBox::Notification(TComponent* AComponent, TOperation Operation)
{
    TListBox::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == images_)
        images_ = nullptr;
}
