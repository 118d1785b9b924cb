/*
 * Holds the editor's picture and a single undo copy, and applies every edit through Run. Run saves
 * the undo copy, reports the change kind through OnBeforeChange, changes the bitmap in place, then
 * calls OnChanged. Edits that produce a new bitmap go through RunReplacing, which copies the
 * result back and shows a failure in a message box instead of passing exceptions on. Undo puts the
 * copy back, reports the kind of change it reverses and empties the copy, so only one step can be
 * undone.
 */
#include "editor/tools/VexaPaintPicture.h"

#include <cmath>
#include <new>

#include "core/BitmapTools.h"
#include "editor/tools/BitmapBC.h"
#include "editor/tools/BitmapRotate.h"
#include "platform/graphics/Bitmap.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/Dialogs.h"

using namespace BitmapTools;

// Both bitmaps exist from the start; an empty undo bitmap means there is nothing to undo.
TVexaPaintPicture::TVexaPaintPicture() : bitmap_(std::make_unique<TBitmap>()), undo_(std::make_unique<TBitmap>()) { }

TVexaPaintPicture::~TVexaPaintPicture() = default;

bool TVexaPaintPicture::CanUndo() const { return !undo_->Empty(); }

void TVexaPaintPicture::Reset(const TBitmap& picture)
{
    bitmap_->Assign(&picture);
    // A new picture also turns undo back on after a memory failure turned it off.
    undoEnabled_ = true;
    SetUndo(std::make_unique<TBitmap>());
}

void TVexaPaintPicture::SetUndo(std::unique_ptr<TBitmap> undo)
{
    undo_ = std::move(undo);
    // This fires on every replacement, even when CanUndo does not change.
    if (OnUndoChanged)
        OnUndoChanged(CanUndo());
}

bool TVexaPaintPicture::SaveUndo()
{
    // With undo turned off, the edit goes ahead without a copy.
    if (!undoEnabled_)
        return true;
    try {
        auto copy = std::make_unique<TBitmap>();
        copy->Assign(bitmap_.get());
        SetUndo(std::move(copy));
        return true;
    } catch (...) {
        // A failed copy turns undo off until the next Reset, and the user chooses whether to edit
        // without it.
        undoEnabled_ = false;
    }
    const bool goOn = ui::MessageDlg(VexaPaintTexts::NoMemoryForUndo, mtConfirmation, {mbYes, mbNo}, 0) == mrYes;
    // The older copy is dropped whatever the answer; a no stops the edit in Run.
    DropUndo();
    return goOn;
}

void TVexaPaintPicture::Undo()
{
    // Without a copy there is nothing to go back to: an empty copy must not
    // replace the picture.
    if (bitmap_->Empty() || undo_->Empty())
        return;
    // undoneChange_ is the kind of the last edit, so undoing a crop or a turn also forgets the
    // selection.
    if (OnBeforeChange)
        OnBeforeChange(undoneChange_);
    bitmap_->Assign(undo_.get());
    if (OnChanged)
        OnChanged();
    // After undoing, the copy is empty, so undo cannot be repeated or redone.
    SetUndo(std::make_unique<TBitmap>());
}

void TVexaPaintPicture::DropUndo() { SetUndo(std::make_unique<TBitmap>()); }

void TVexaPaintPicture::Run(TPictureChange kind, const std::function<void(TBitmap&)>& change)
{
    if (!SaveUndo())
        return;
    // The kind is recorded before the change so that Undo can report the same kind.
    undoneChange_ = kind;
    if (OnBeforeChange)
        OnBeforeChange(kind);
    // When SaveUndo refused, this point is never reached and neither event fires.
    change(*bitmap_);
    if (OnChanged)
        OnChanged();
}

void TVexaPaintPicture::RunReplacing(TPictureChange kind, const std::function<std::unique_ptr<TBitmap>(TBitmap&)>& make)
{
    Run(kind, [&](TBitmap& bitmap) {
        const char* failure = nullptr;
        try {
            std::unique_ptr<TBitmap> result = make(bitmap);
            if (result)
                bitmap.Assign(result.get());
            else
                failure = VexaPaintTexts::OperationFailed;
        } catch (const std::bad_alloc&) {
            failure = VexaPaintTexts::NoMemoryForOperation;
        } catch (const EOutOfMemory&) {
            failure = VexaPaintTexts::NoMemoryForOperation;
        } catch (...) {
            failure = VexaPaintTexts::OperationFailed;
        }
        // On failure the bitmap stays as it was, but the undo copy is already taken and OnChanged
        // still fires.
        if (failure)
            ui::MessageDlg(failure, mtError, {mbOK}, 0);
    });
}

void TVexaPaintPicture::ApplyRGB(int red, int green, int blue)
{
    Run(pcColours, [=](TBitmap& bitmap) { RGBBitmap24Bit(bitmap, red, green, blue); });
}

void TVexaPaintPicture::ApplyBC(int brightness, int contrast)
{
    Run(pcColours, [=](TBitmap& bitmap) { BitmapBC::ApplyBrightnessContrast(bitmap, brightness, contrast); });
}

void TVexaPaintPicture::ApplyGamma(double red, double green, double blue, bool invert)
{
    Run(pcColours, [=](TBitmap& bitmap) {
        if (invert)
            GammaBitmap24BitInvert(bitmap, red, green, blue);
        else
            GammaBitmap24Bit(bitmap, red, green, blue);
    });
}

void TVexaPaintPicture::Crop(const TRect& rect)
{
    // The rectangle by value: the view forgets its selection, which the
    // caller may have handed in, before the crop.
    Run(pcPlaces, [rect](TBitmap& bitmap) { CropBitmap(bitmap, rect); });
}

void TVexaPaintPicture::MirrorHorizontal()
{
    Run(pcPlaces, [](TBitmap& bitmap) { MirrorBitmap(bitmap, true, false); });
}

void TVexaPaintPicture::MirrorVertical()
{
    Run(pcPlaces, [](TBitmap& bitmap) { MirrorBitmap(bitmap, false, true); });
}

void TVexaPaintPicture::Rotate180()
{
    // Mirroring both axes moves pixel (x, y) to (w-1-x, h-1-y), which is a half turn.
    Run(pcPlaces, [](TBitmap& bitmap) { MirrorBitmap(bitmap, true, true); });
}

void TVexaPaintPicture::Rotate90()
{
    // A turn of 270 degrees counterclockwise is the same as 90 degrees clockwise.
    RunReplacing(pcPlaces, [](TBitmap& bitmap) { return Rotate270DegreesCounterClockwise(bitmap); });
}

void TVexaPaintPicture::Rotate270()
{
    RunReplacing(pcPlaces, [](TBitmap& bitmap) { return Rotate90DegreesCounterClockwise(bitmap); });
}

void TVexaPaintPicture::RotateFree(double degrees, TColor fillColor)
{
    // A whole turn would still pass through the interpolation and its
    // rounding would darken some pixels by one.
    if (std::fmod(degrees, 360.0) == 0.0)
        return;
    // Angles such as 720 or -360 stop at the check above, with no undo copy and no events. The
    // lambda captures by reference, which holds because Run calls it before returning.
    RunReplacing(pcPlaces, [&](TBitmap& bitmap) -> std::unique_ptr<TBitmap> {
        auto rotated = std::make_unique<TBitmap>();
        // ColorToRGB turns system colours into plain RGB before the channels are split.
        const TColor rgb = ColorToRGB(fillColor);
        BitmapRotate::SetRotateFillColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
        // The turn is about the centre in integer halves: a 101 by 50 picture turns about (50,
        // 25). The angle is passed as (360 - degrees) in radians, so 45 becomes 315 degrees, about
        // 5.498.
        if (!BitmapRotate::RotateBitmapBilinear(bitmap, *rotated, bitmap.Width() / 2, bitmap.Height() / 2,
                                                (360 - degrees) * 0.017453292519943295))
            return nullptr;
        return rotated;
    });
}

void TVexaPaintPicture::Invert(const TRect& rect)
{
    Run(pcColours, [rect](TBitmap& bitmap) {
        const bool whole = rect.IsEmpty();
        // An empty rectangle stands for the whole bitmap.
        InvertBitmap(bitmap, whole ? TRect{0, 0, bitmap.Width(), bitmap.Height()} : rect);
    });
}

void TVexaPaintPicture::GrayScale()
{
    Run(pcColours, [](TBitmap& bitmap) { GrayScaleBitmap24Bit(bitmap); });
}

void TVexaPaintPicture::Filter(TPaintFilter filter)
{
    using Make = std::unique_ptr<TBitmap> (*)(const TBitmap&);
    static constexpr Make filters[] = {MedianFilterBitmap24Bit,     MedianStrongFilterBitmap24Bit,
                                       GaussFilterBitmap24Bit,      BlurFilterBitmap24Bit,
                                       BlurMediumFilterBitmap24Bit, BlurStrongFilterBitmap24Bit};
    // The filter value indexes the table directly, so TPaintFilter values map in this order and
    // must stay below 6.
    const Make make = filters[filter];
    RunReplacing(pcColours, [make](TBitmap& bitmap) { return make(bitmap); });
}
