/*
 * Helpers shared by the drag-out code. A stored picture name is resolved beside the open show
 * (Setup::VisteloFilename), falling back to the stored text. The picture is loaded with default
 * options and converted to a bitmap. A white label image shows the count of dragged file names.
 */
#include "catalog/PictureDragOut.h"

#include "core/BitmapTools.h"
#include "core/PictureLoading.h"
#include "core/Setup.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Picture.h"

#include <cstdio>

namespace PictureDragOut {

std::string OfferedFileName(const std::string& StoredName)
{
    // RelFileName gives an empty string when no candidate exists, and the stored text is offered
    // unchanged then.
    const std::string found = PictureLoading::RelFileName(StoredName, Setup::VisteloFilename);
    return found.empty() ? StoredName : found;
}

std::unique_ptr<TBitmap> LoadedBitmap(const std::string& StoredName)
{
    TPicture picture;
    // LoadPicture also writes Setup::OrigWidth and OrigHeight whenever the decode learns the size.
    if (PictureLoading::LoadPicture(StoredName, Setup::VisteloFilename, picture, TPictureLoadOptions{}) != leOK ||
        !picture.Graphic())
        return nullptr;
    return BitmapTools::PicToBMP(picture);
}

void PaintFileCount(TBitmap& Image, int Count)
{
    char text[64];
    std::snprintf(text, sizeof text, "%d Dateinamen", Count);
    // The size is measured with the canvas's current font before SetSize, leaving one pixel of
    // margin on each side around the text drawn at (1, 1).
    const int width = Image.Canvas().TextWidth(text) + 2;
    const int height = Image.Canvas().TextHeight(text) + 2;
    Image.SetSize(width, height);
    Image.Canvas().Brush.Color = clWhite;
    Image.Canvas().FillRect(Rect(0, 0, width, height));
    Image.Canvas().TextOut(1, 1, text);
}

} // namespace PictureDragOut
