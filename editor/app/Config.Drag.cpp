// Dragging pictures out of the main window's preview: as a picture, or as
// the file names of the selected pictures. A target that moved the files
// gets them out of the list too.

#include "editor/app/Config.h"

#include "catalog/PictureDragOut.h"
#include "core/Setup.h"
#include "editor/controls/SymbolChkList.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Picture.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/ImgList.h"
#include "widgets/DropBMPSource.h"
#include "widgets/DropSource.h"
#include "widgets/DropTarget.h"

// Builds the objects for dragging out of the preview and runs one drag. StartPreviewDrag chooses
// picture or file names from the setup flags and the number of selected pictures. It takes the
// window's own drop targets off for the drag and calls DragPictureOut or DragFileNamesOut. Both of
// those put one drag image into the shared DropSourceImageList through BuildDragImage and clear it
// afterwards. CreateDragSources must run before any of this, because every other method uses the
// objects it creates.
void TAAForm::CreateDragSources()
{
    DropSourceImageList = new TImageList(this);
    DropFileSource = new TDropFileSource(this);
    DropFileSource->Dragtypes = TDragTypes{dtCopy, dtMove, dtLink};
    DropFileSource->SetPoint(1, 80);
    DropFileSource->SetPoint(2, 60);
    DropFileSource->OnDrop = [this](TObject*, TDragType DragType, bool&) {
        // The target moved the files: the list must not keep names of files gone.
        if (DragType == dtMove)
            DeletePictureClick(nullptr);
    };
    DropBMPSource = new TDropBMPSource(this);
    DropBMPSource->Dragtypes = TDragTypes{dtCopy, dtMove};
    DropFileTarget1 = new TDropFileTarget(this);
    DropFileTarget1->Dragtypes = TDragTypes{dtCopy};
    DropFileTarget1->OnDrop = [this](TObject* Sender, TShiftState Shift, TPoint Point, DWORD& Effect) {
        DropFileTargetDrop(Sender, Shift, Point, Effect);
    };
}

// Any earlier image is cleared first, so the list always holds exactly one image, at index 0.
void TAAForm::BuildDragImage(TDropSource& Source, int Selected)
{
    DropSourceImageList->Clear();
    TBitmap image;
    image.SetPixelFormat(pf24bit);
    // The file-count picture is used only when more than one picture is selected and the list
    // allows several. Its hot spot lies 16 pixels below the image, so the image rides above the
    // cursor.
    if (Selected > 1 && PicListBox->MultiSelect()) {
        PictureDragOut::PaintFileCount(image, Selected);
        Source.ImageHotSpot = TPoint{image.Width() / 2, image.Height() + 16};
    } else {
        // The preview is stretched to the panel's client size, with at least 1 pixel per side so a
        // collapsed panel still yields a valid bitmap.
        image.SetSize(std::max(1, PreviewImagePanel->ClientWidth()), std::max(1, PreviewImagePanel->ClientHeight()));
        image.Canvas().StretchDraw(Rect(0, 0, image.Width(), image.Height()), PreviewImage->Picture().Bitmap());
        Source.ImageHotSpot = TPoint{image.Width() / 2, image.Height() / 2};
    }
    // The image list is sized to this one bitmap before it is added.
    DropSourceImageList->SetWidth(image.Width());
    DropSourceImageList->SetHeight(image.Height());
    DropSourceImageList->AddMasked(image, clNone);
    Source.SetImages(DropSourceImageList);
    Source.SetImageIndex(0);
    Source.SetShowImage(true);
}

void TAAForm::DragPictureOut()
{
    const TPicInfoObject* current = GetPicInfoObject(PicItemIndex());
    // Only a single selection with a real current item can be dragged as a picture.
    if (PicSelCount() != 1 || !current)
        return;
    BuildDragImage(*DropBMPSource, 1);
    // If the picture cannot be loaded, no drag runs, but the drag image is still cleared.
    if (std::unique_ptr<TBitmap> bitmap = PictureDragOut::LoadedBitmap(current->FileName)) {
        DropBMPSource->SetBitmap(*bitmap);
        DropBMPSource->Execute();
    }
    DropSourceImageList->Clear();
}

void TAAForm::DragFileNamesOut(int Selected)
{
    if (Selected < 1)
        return;
    // The file list is emptied before filling and after the drag, so names never carry over from
    // one drag to the next.
    DropFileSource->Files().Clear();
    BuildDragImage(*DropFileSource, Selected);
    // Every picture is visited and only the selected ones are added, so the names keep the list's
    // order.
    for (int i = 0; i < PicCount(); ++i) {
        if (!PicSelected(i))
            continue;
        DropFileSource->Files().Add(PictureDragOut::OfferedFileName(GetPicInfoObject(i)->FileName));
    }
    DropFileSource->Execute();
    DropFileSource->Files().Clear();
    DropSourceImageList->Clear();
}

void TAAForm::StartPreviewDrag()
{
    const int selected = PicSelCount();
    PreviewImage->SetShowHint(false);
    // While the drag runs the window takes no drops, so dropping on its own list or preview does
    // nothing.
    DropFileTarget->Unregister();
    DropFileTarget1->Unregister();
    PreviewDragRunning = true;
    // For example, with DragFilenames off, 3 pictures selected and DragManyPicsUseFilenames on,
    // the names are dragged; with 1 picture selected, the picture itself is dragged.
    const bool asPicture = !Setup::DragFilenames && !(selected > 1 && Setup::DragManyPicsUseFilenames);
    if (asPicture)
        DragPictureOut();
    else
        DragFileNamesOut(selected);
    PreviewDragRunning = false;
    // The targets are registered again on the list and the preview panel, which are the controls
    // they serve.
    DropFileTarget->Register(PicListBox);
    DropFileTarget1->Register(PreviewImagePanel);
    PreviewImage->SetShowHint(true);
}
