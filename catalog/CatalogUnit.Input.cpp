// The catalog's mouse and keys: selecting, moving through the grid, and
// dragging pictures, inside the grid to reorder them or out to other
// programs as files or a picture.

#include "catalog/CatalogUnit.h"

#include "catalog/PictureDragOut.h"
#include "core/Setup.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Picture.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/ImgList.h"
#include "platform/ui/ScrollBox.h"
#include "platform/ui/StdCtrls.h"
#include "widgets/DropBMPSource.h"
#include "widgets/DropSource.h"
#include "widgets/DropTarget.h"

#include <algorithm>

using namespace CatalogGrid;

void TCatalogForm::ScrollToItem(int Index)
{
    // Does nothing for -1 and before the grid has been measured, while Columns is 0.
    if (Index < 0 || Grid.Columns == 0)
        return;
    const int scrollY = ScrollPosition().Y;
    const int wanted = Grid.ScrollPositionFor(Index, scrollY, ScrollBox->ClientRect().Height());
    if (wanted == scrollY)
        return;
    // The drag image is hidden while the box scrolls and repaints, and shown again afterwards.
    if (inImageDrag_)
        ui::ImageList_DragShowNolock(false);
    ScrollBox->VertScrollBar().SetPosition(wanted);
    if (inImageDrag_)
        ui::ImageList_DragShowNolock(true);
}

// --- mouse ---

void TCatalogForm::PaintBoxMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // The press point is kept for every button; CatalogStartDrag measures the drag threshold from
    // it.
    PressPoint = {X, Y};
    if (Button == mbLeft) {
        if (Shift.Contains(ssDouble)) {
            if (Shift.Contains(ssShift))
                PreviewClick();
            else
                RunHostCommand(ccOpenInApplication);
            // Clearing the press point keeps the moves that follow a double click from starting a
            // drag.
            PressPoint = {-1, -1};
            return;
        }
        // -1 arms drag-selection. The move handler runs at once, so the press itself selects the
        // picture under it.
        Selection.DragSelectAnchor = -1;
        PaintBoxMouseMove(Shift, X, Y);
        if (KeyMemo->CanFocus())
            KeyMemo->SetFocus();
    } else {
        Selection.DragSelectAnchor = -2;
    }
}

void TCatalogForm::PaintBoxMouseMove(TShiftState Shift, int X, int Y)
{
    const int count = PicCount();
    const int index = Grid.GetItemIndex(X, Y, count);
    const bool buttonDown = Shift.Contains(ssLeft) || Shift.Contains(ssRight);
    // ScrollToItem ignores -1, so a drag over empty space does not scroll.
    if (buttonDown)
        ScrollToItem(index);
    if (!Dragging) {
        const std::string name = index >= 0 ? ShownFileName(*Picture(index)) : "";
        if (name != CatalogPaintBox->Hint)
            CatalogPaintBox->Hint = name;
    }
    if (Dragging) {
        CatalogDoDrag(X, Y);
        return;
    }
    bool goOn = true;
    // Ctrl and Shift never start a drag. CatalogStartDrag returns true below the threshold, so
    // selecting goes on, and false once a drag has begun.
    if (!Shift.Contains(ssCtrl) && !Shift.Contains(ssShift) && buttonDown)
        goOn = CatalogStartDrag(X, Y);
    if (goOn && !Dragging && Selection.DragSelectAnchor != -2 && Shift.Contains(ssLeft)) {
        // The first move after a press fixes the anchor at the cell under it and resets
        // CtrlSelectMode, so a Ctrl gesture decides anew from its first picture.
        if (Selection.DragSelectAnchor == -1) {
            Selection.DragSelectAnchor = index;
            Selection.CtrlSelectMode = -1;
        }
        DoSelect(index, Shift, true);
    }
}

void TCatalogForm::PaintBoxMouseUp(TMouseButton, TShiftState Shift, int X, int Y)
{
    if (Dragging) {
        CatalogEndDrag(X, Y);
    } else if (!Shift.Contains(ssShift) && !Shift.Contains(ssCtrl)) {
        // A plain click selects exactly the picture under the release; on empty space GetItemIndex
        // gives -1, which clears the selection. Shift and Ctrl clicks were already handled during
        // the move.
        if (Selection.Select(Grid.GetItemIndex(X, Y, PicCount()))) {
            CatalogOnClick();
            PartialRedraw();
        }
    }
    CatalogPaintBox->SetShowHint(true);
    Selection.DragSelectAnchor = -2;
    PressPoint = {-1, -1};
    // Without Shift, the next Shift gesture starts from the current picture.
    if (!Shift.Contains(ssShift))
        Selection.ShiftAnchor = ItemIndex();
}

// --- keys ---

void TCatalogForm::KeyMemoKeyDown(WORD& Key, TShiftState Shift)
{
    TCatalogKey key;
    switch (Key) {
    case VK_LEFT: key = ckLeft; break;
    case VK_RIGHT: key = ckRight; break;
    case VK_UP: key = ckUp; break;
    case VK_DOWN: key = ckDown; break;
    case VK_HOME: key = ckHome; break;
    case VK_END: key = ckEnd; break;
    case VK_PRIOR: key = ckPageUp; break;
    case VK_NEXT: key = ckPageDown; break;
    // Other keys pass through unchanged; a navigation key is consumed by setting Key to 0.
    default: return;
    }
    Key = 0;
    const int target = NavigateKey(key, ItemIndex(), PicCount(), Grid.Columns, Grid.PageRows);
    // NavigateKey gives -1 only when there are no pictures.
    if (target >= 0)
        DoSelect(target, Shift, true);
}

void TCatalogForm::FormKeyUp(WORD& Key, TShiftState)
{
    if (Key == VK_ESCAPE) {
        Key = 0;
        Close();
        return;
    }
    // Insert and Delete act only while KeyMemo has the focus; Escape closes the window from any
    // control.
    if (!KeyMemo->Focused())
        return;
    if (Key == VK_INSERT) {
        Key = 0;
        RunHostCommand(ccAddPictures);
    } else if (Key == VK_DELETE) {
        Key = 0;
        DeletePicturesClick();
    }
}

// --- dragging ---

bool TCatalogForm::CatalogStartDrag(int X, int Y)
{
    // Returns true, meaning no drag, when there was no press or the move is below the threshold.
    if (PressPoint == TPoint{-1, -1} || !DragThresholdPassed(PressPoint, {X, Y}))
        return true;
    if (Dragging)
        return false;
    CatalogPaintBox->SetShowHint(false);
    Dragging = true;
    MakeDragImage();
    // Pictures are reordered inside the grid only in sort mode and when the host allows editing;
    // otherwise the pictures are dragged out.
    if (CatalogUnit::CatalogSortMode && host_.CanEdit()) {
        const TPoint hotSpot{DropSourceImageList->Width() / 2, DropSourceImageList->Height() / 2};
        ui::ImageList_BeginDrag(DropSourceImageList, 0, hotSpot.X, hotSpot.Y);
        // The press point is converted from paint-box to scroll-box coordinates, because the drag
        // image is entered on the scroll box.
        const TPoint at = ScrollBox->ScreenToClient(CatalogPaintBox->ClientToScreen(PressPoint));
        ui::ImageList_DragEnter(ScrollBox->Handle(), at.X, at.Y);
        inImageDrag_ = true;
    } else {
        DragOut();
    }
    return false;
}

void TCatalogForm::MakeDragImage()
{
    DropSourceImageList->Clear();
    TBitmap image;
    image.SetPixelFormat(pf24bit);
    // A single selected picture is shown as its own thumbnail, and any other selection as a file
    // count. Once the thumbnail has been drawn, its bitmap data is cleared.
    const int one = SelCount() == 1 ? CommandIndex() : -1;
    TThumbnailJPEGImage* thumbnail = one >= 0 ? Picture(one)->Thumbnail.GetThumbnail() : nullptr;
    if (thumbnail) {
        image.SetSize(thumbnail->Width(), thumbnail->Height());
        image.Canvas().Draw(0, 0, *thumbnail);
        Picture(one)->Thumbnail.ClearBitmapData();
    } else {
        PictureDragOut::PaintFileCount(image, SelCount());
    }
    DropSourceImageList->SetWidth(image.Width());
    DropSourceImageList->SetHeight(image.Height());
    DropSourceImageList->AddMasked(image, clNone);
}

void TCatalogForm::DragOut()
{
    const int selected = SelCount();
    // Example: with DragFilenames off and DragManyPicsUseFilenames on, 3 selected pictures are
    // dragged as files, but a single one as a bitmap.
    const bool asFiles = Setup::DragFilenames || (selected > 1 && Setup::DragManyPicsUseFilenames);
    // The catalog's own drop target is unregistered during the drag, so a drag-out released over
    // the catalog is not taken as added files. It is registered again only when editing is
    // allowed.
    DropFileTarget->Unregister();
    if (asFiles && selected > 0) {
        DropFileSource->ImageHotSpot = {DropSourceImageList->Width() / 2, DropSourceImageList->Height() / 2};
        DropFileSource->SetImages(DropSourceImageList);
        DropFileSource->SetImageIndex(0);
        DropFileSource->SetShowImage(true);
        DropFileSource->Files().Clear();
        const int count = PicCount();
        for (int i = 0; i < count; ++i) {
            if (!Selection.IsSelected(i))
                continue;
            // Files are offered in list order.
            DropFileSource->Files().Add(PictureDragOut::OfferedFileName(Picture(i)->FileName));
        }
        DropFileSource->Execute();
        DropFileSource->Files().Clear();
    } else if (selected == 1) {
        const TPicInfoObject* current = Picture(CommandIndex());
        // When the file cannot be loaded as a bitmap, no drag is started.
        if (std::unique_ptr<TBitmap> bitmap = current ? PictureDragOut::LoadedBitmap(current->FileName) : nullptr) {
            DropBMPSource->ImageHotSpot = {DropSourceImageList->Width() / 2, DropSourceImageList->Height() / 2};
            DropBMPSource->SetImages(DropSourceImageList);
            DropBMPSource->SetImageIndex(0);
            DropBMPSource->SetShowImage(true);
            DropBMPSource->SetBitmap(*bitmap);
            DropBMPSource->Execute();
        }
    }
    if (host_.CanEdit())
        DropFileTarget->Register(ScrollBox);
    DropSourceImageList->Clear();
    Dragging = false;
    CatalogPaintBox->SetShowHint(true);
}

void TCatalogForm::CatalogDoDrag(int X, int Y)
{
    // Only a drag inside the grid moves the image and marks a drop target.
    if (!inImageDrag_)
        return;
    const TPoint at = ScrollBox->ScreenToClient(CatalogPaintBox->ClientToScreen({X, Y}));
    ui::ImageList_DragMove(at.X, at.Y);
    // The unchecked index lets a point past the last picture mean "after the last".
    ShowDragDropTarget(Grid.GetItemIndexWithOutCheck(X, Y));
}

void TCatalogForm::CatalogEndDrag(int X, int Y)
{
    if (inImageDrag_) {
        ui::ImageList_DragLeave(ScrollBox->Handle());
        ui::ImageList_EndDrag();
        inImageDrag_ = false;
    }
    Dragging = false;
    ProcessDrop(X, Y);
}

void TCatalogForm::ShowDragDropTarget(int Index)
{
    if (!Setup::CatalogMarkDropTarget)
        return;
    const int count = PicCount();
    if (count == 0)
        return;
    // Example: with 10 pictures and an index of 13, the target becomes 10, and cell 9 gets
    // pfDropTarget and pfDropAfter. An unchanged target returns before any redraw.
    const bool after = Index >= count;
    const int target = after ? count : Index;
    if (DropTarget == target)
        return;
    if (inImageDrag_)
        ui::ImageList_DragShowNolock(false);
    HideLastDragDropTarget();
    const int marked = after ? count - 1 : target;
    Flags(marked) |= pfDirty | pfDropTarget | (after ? pfDropAfter : 0);
    DropTarget = target;
    PartialRedraw();
    if (inImageDrag_)
        ui::ImageList_DragShowNolock(true);
}

void TCatalogForm::HideLastDragDropTarget()
{
    if (!Setup::CatalogMarkDropTarget || DropTarget == -1)
        return;
    const int count = PicCount();
    // The mark of an after-the-end target sits on the last cell; min also copes with a list that
    // has shrunk since the mark was set.
    const int marked = std::min(DropTarget, count - 1);
    if (marked >= 0) {
        Flags(marked) &= ~(pfDropTarget | pfDropAfter);
        Flags(marked) |= pfDirty;
    }
    DropTarget = -1;
    PartialRedraw();
}

void TCatalogForm::ProcessDrop(int X, int Y)
{
    const int target = Grid.GetItemIndexWithOutCheck(X, Y);
    HideLastDragDropTarget();
    if (target < 0)
        return;
    // The form itself serves as the drop list, with Move and the picture flags.
    const TDropResult result = CatalogGrid::ProcessDrop(*this, target);
    if (!result.Moved)
        return;
    // The host is told the range of indices that moved.
    host_.PicturesMoved(result.Low, result.High);
    SetItemIndex(result.NewItemIndex);
    PartialRedraw();
}

void TCatalogForm::DropFileTargetDrop()
{
    std::vector<std::string> files;
    for (int i = 0; i < DropFileTarget->Files().Count(); ++i)
        files.push_back(DropFileTarget->Files().Strings(i));
    // Dropped files are followed by the same refresh steps as the add commands: validate the
    // selection, then AfterListChange.
    host_.AddFiles(files);
    ValidateSelection();
    AfterListChange();
}
