/*
 * Finds, decodes and places show pictures. RelFileName resolves a stored name, possibly a Windows
 * path, by trying candidates beside the show file and then in the home folder. DecodePictureFile
 * loads the file, picks a reduced JPEG scale when the options limit the size, and converts most
 * graphics to a TSmoothBitmap; PrepareForDrawing applies the smoothing and buffer settings.
 * LoadPicture also stores the original size in Setup, while LoadPictureAside returns it instead.
 * BoxOf feeds both PicPos and SlideLoadOptions, so where a picture lands and the size it decodes
 * at come from one box.
 */
#include "core/PictureLoading.h"

#include "core/RectTools.h"

#include "core/Setup.h"
#include "core/SmoothBitmap.h"
#include "core/VisteloNPics.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Metafile.h"
#include "platform/graphics/Picture.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/WinPaths.h"
#include "platform/ui/ImgList.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

namespace PictureLoading {

namespace {

// A stored (possibly Windows) name split into what the lookup needs.
struct TStoredName {
    std::string Rest;     // without drive, "/" separators
    std::string FilePart; // the last component
    bool Relative = true;
};

// For names without a drive, "sub\b.png" gives Rest "sub/b.png", FilePart "b.png" and Relative
// true. "\pics\a.jpg" gives Rest "pics/a.jpg" with Relative false.
TStoredName SplitStoredName(const std::string& fileName)
{
    TStoredName name;
    const std::string drive = rtl::ExtractFileDrive(fileName);
    name.Rest = fileName.substr(drive.size());
    std::replace(name.Rest.begin(), name.Rest.end(), '\\', '/');
    name.Relative = drive.empty() && (name.Rest.empty() || name.Rest.front() != '/');
    // Leading slashes are dropped only after Relative is decided, because the candidates add "/"
    // or a folder themselves. A name made only of slashes becomes empty.
    name.Rest.erase(
        0, name.Rest.find_first_not_of('/') == std::string::npos ? name.Rest.size() : name.Rest.find_first_not_of('/'));
    const std::size_t slash = name.Rest.rfind('/');
    name.FilePart = slash == std::string::npos ? name.Rest : name.Rest.substr(slash + 1);
    return name;
}

std::string WithSlash(std::string folder)
{
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

// Candidates are tried in order and the first whose case-resolved path exists wins. Empty
// candidates and folder names ending in '/' are skipped.
std::string FirstExisting(const std::vector<std::string>& candidates)
{
    for (const std::string& candidate : candidates) {
        if (candidate.empty() || candidate.back() == '/')
            continue;
        const std::string found = rtl::ResolveFileCase(candidate);
        if (!found.empty() && rtl::FileExists(found))
            return found;
    }
    return {};
}

// Candidates of one base folder: the name itself (a relative one against the
// home folder: the working folder is nobody's to rely on), the name under the
// root, the file part in the base folder and under the root.
std::vector<std::string> Candidates(const TStoredName& name, const std::string& base)
{
    // Example: relative "sub/b.png" with the show in "/shows/" gives home + "sub/b.png",
    // "/sub/b.png", "/shows/b.png" and "/b.png". For an absolute name, the first two candidates
    // are equal.
    const std::string home = WithSlash(Setup::HomeDir);
    return {
        name.Relative ? home + name.Rest : "/" + name.Rest,
        "/" + name.Rest,
        WithSlash(base) + name.FilePart,
        "/" + name.FilePart,
    };
}

std::string NativeFolderOf(const std::string& showFile)
{
    std::string native = showFile;
    std::replace(native.begin(), native.end(), '\\', '/');
    const std::size_t slash = native.rfind('/');
    // Keeps the trailing '/'. A show file name without a separator gives an empty folder.
    return slash == std::string::npos ? std::string() : native.substr(0, slash + 1);
}

void ConvertToSmoothBitmap(TPicture& picture)
{
    TGraphic* graphic = picture.Graphic();
    // Metafiles stay as vector graphics, and a picture that is already a TSmoothBitmap is left
    // alone.
    if (!graphic || dynamic_cast<TMetafile*>(graphic) || dynamic_cast<TSmoothBitmap*>(graphic))
        return;
    try {
        auto bitmap = std::make_unique<TSmoothBitmap>();
        if (auto* jpeg = dynamic_cast<TJPEGImage*>(graphic)) {
            // The decoded pixels are already what drawing them at (0, 0)
            // would give: the JPEG decodes straight into the bitmap.
            bitmap->Assign(jpeg);
            bitmap->SetPixelFormat(pf24bit);
        } else {
            bitmap->SetPixelFormat(pf24bit);
            bitmap->SetSize(graphic->Width(), graphic->Height());
            bitmap->Canvas().Draw(0, 0, *graphic);
        }
        // The picture takes the bitmap itself: a copy would double the
        // memory of a large picture for a moment and cost a pass over it.
        picture.TakeGraphic(std::move(bitmap));
    } catch (const std::bad_alloc&) {
        // Not enough memory for the copy: the picture stays as loaded.
    } catch (const EOutOfMemory&) {
    }
}

} // namespace

std::string RelFileName(const std::string& fileName, const std::string& showFile)
{
    if (fileName.empty())
        return {};
    const TStoredName name = SplitStoredName(fileName);
    // The show's folder is searched in full before the home folder. An empty result means not
    // found, which LoadPictureAside reports as leInvalidGraphic.
    for (const std::string& base : {NativeFolderOf(showFile), WithSlash(Setup::HomeDir)}) {
        const std::string found = FirstExisting(Candidates(name, base));
        if (!found.empty())
            return found;
    }
    return {};
}

TJPEGScale JpegScaleFor(int width, int height, int boxWidth, int boxHeight)
{
    // Picks the smallest scale that still covers the box in both directions. 4000x3000 into
    // 800x600: an eighth gives 500x375, too small, while a quarter gives 1000x750, so jsQuarter.
    // 1200x900 into the same box: half gives 600x450, below the box, so full size.
    if (width / 8 >= boxWidth && height / 8 >= boxHeight)
        return jsEighth;
    if (width / 4 >= boxWidth && height / 4 >= boxHeight)
        return jsQuarter;
    if (width / 2 < boxWidth || height / 2 < boxHeight)
        return jsFullSize;
    return jsHalf;
}

TPictureLoadOptions SharedLoadOptions() { return {Setup::ReduceSize, Setup::WidthMaxRed, Setup::HeightMaxRed}; }

TLoadError LoadPicture(const std::string& fileName, const std::string& showFile, TPicture& picture,
                       const TPictureLoadOptions& options)
{
    std::optional<TSize> original;
    const TLoadError error = LoadPictureAside(fileName, showFile, picture, options, original);
    // The size is present only when loading got far enough to know it. A missing file leaves the
    // previous Setup values in place.
    if (original) {
        Setup::OrigWidth = original->cx;
        Setup::OrigHeight = original->cy;
    }
    return error;
}

TLoadError LoadPictureAside(const std::string& fileName, const std::string& showFile, TPicture& picture,
                            const TPictureLoadOptions& options, std::optional<TSize>& original)
{
    const std::string name = RelFileName(fileName, showFile);
    if (name.empty())
        return leInvalidGraphic;
    std::optional<TDecodedPicture> decoded;
    const TLoadError error = DecodePictureFile(name, picture, options, Setup::SpeedUpJPEGPreview, decoded);
    if (decoded)
        original = decoded->Original;
    if (error == leOK)
        PrepareForDrawing(picture);
    return error;
}

namespace {

// The scale a JPEG of `original` size decodes at under options.
TJPEGScale DecodingScale(TSize original, const TPictureLoadOptions& options, bool speedUpJpeg)
{
    // Full size unless both the speed-up setting and the options' ReduceSize are on.
    if (!speedUpJpeg || !options.ReduceSize)
        return jsFullSize;
    return JpegScaleFor(original.cx, original.cy, options.WidthMaxRed, options.HeightMaxRed);
}

} // namespace

TLoadError DecodePictureFile(const std::string& file, TPicture& picture, const TPictureLoadOptions& options,
                             bool speedUpJpeg, std::optional<TDecodedPicture>& decoded)
{
    try {
        picture.LoadFromFile(file);
        // Recorded right after loading, before the scale is set, so the original size survives a
        // later failure and reaches the caller with the error.
        decoded = TDecodedPicture{TSize{picture.Width(), picture.Height()}, std::nullopt};
        if (auto* jpeg = dynamic_cast<TJPEGImage*>(picture.Graphic())) {
            // JpegScale stays empty for other graphics, and DecodesAlike then accepts them under
            // any options.
            decoded->JpegScale = DecodingScale(decoded->Original, options, speedUpJpeg);
            jpeg->SetScale(*decoded->JpegScale);
        }
        ConvertToSmoothBitmap(picture);
        if (auto* smooth = dynamic_cast<TSmoothBitmap*>(picture.Graphic()))
            smooth->SetPixelFormat(pf24bit);
        return leOK;
    } catch (const std::bad_alloc&) {
        return leOutOfMemory;
    } catch (const EOutOfMemory&) {
        return leOutOfMemory;
    } catch (...) {
        // Any other exception, such as an unreadable or unknown file, counts as an invalid
        // graphic.
        return leInvalidGraphic;
    }
}

void PrepareForDrawing(TPicture& picture)
{
    if (auto* smooth = dynamic_cast<TSmoothBitmap*>(picture.Graphic())) {
        // Reads Setup, so it runs on the caller's thread after decoding and never in the
        // PictureAhead worker.
        smooth->Smooth = Setup::SmoothScale;
        smooth->DrawToBuffer = !Setup::LowMemory;
    }
}

bool DecodesAlike(const TDecodedPicture& decoded, const TPictureLoadOptions& options)
{
    return !decoded.JpegScale ||
        *decoded.JpegScale == DecodingScale(decoded.Original, options, Setup::SpeedUpJPEGPreview);
}

void PicLoadError(TPicture& picture, int width, int height, TLoadError error)
{
    TBitmap& bitmap = picture.Bitmap();
    bitmap.SetSize(width, height);
    TCanvas& canvas = bitmap.Canvas();
    // A bitmap starts black here: the black cross and text need the white
    // ground they are drawn for, or the placeholder plays as a black slide.
    canvas.Brush.Color = clWhite;
    canvas.Brush.Style = bsSolid;
    canvas.FillRect(Rect(0, 0, width, height));
    canvas.Pen.Color = clBlack;
    canvas.Pen.Width = 3;
    canvas.MoveTo(0, 0);
    canvas.LineTo(width - 1, height - 1);
    canvas.MoveTo(width - 1, 0);
    canvas.LineTo(0, height - 1);
    std::string line1 = "Bild kann nicht";
    std::string line2 = "geladen werden!";
    if (error == leOK) {
        line1 = "Alles";
        line2 = "OK";
    } else if (error == leOutOfMemory) {
        line1 = "Bild ist zu";
        line2 = "groß.";
    }
    const int height1 = canvas.TextHeight(line1);
    // The first line sits one and a half text heights above the middle, the second half a height
    // below it. Example: height 100 and text height 16 give y 26 and y 58.
    canvas.TextOut(width / 2 - canvas.TextWidth(line1) / 2, height / 2 - height1 - height1 / 2, line1);
    canvas.TextOut(width / 2 - canvas.TextWidth(line2) / 2, canvas.TextHeight(line2) / 2 + height / 2, line2);
}

TRect GetNormalRect(const TPlacementRectExt& placement, int width, int height)
{
    auto scaled = [](double fraction, int extent) {
        // The scaled value is clamped to the int range before rounding, so huge fractions cannot
        // overflow the conversion. Example: Left 0.25 of width 800 gives 200.
        return static_cast<int>(std::nearbyint(std::clamp(fraction * extent, -2147483648.0, 2147483647.0)));
    };
    return Rect(scaled(placement.Left, width), scaled(placement.Top, height), scaled(placement.Right, width),
                scaled(placement.Bottom, height));
}

namespace {

// A picture larger than the space gets offset 0, starting at the edge instead of a negative
// position.
int CenterOffset(int outer, int inner) { return inner < outer ? (outer - inner) / 2 : 0; }

// spUser and pWindow take the placement rectangle within the area. pPicture scales it by the
// picture's own size. Every other case uses the whole area.
TSize BoxOf(int pw, int ph, const TPicInfoObject& entry, int aw, int ah)
{
    TRect r = Rect(0, 0, aw, ah);
    if (entry.Placement == spUser || entry.SizePercent == pWindow)
        r = GetNormalRect(entry.PicPlacement, aw, ah);
    else if (entry.SizePercent == pPicture)
        r = GetNormalRect(entry.PicPlacement, pw, ph);
    return {r.Width(), r.Height()};
}

TSize SizeIn(int pw, int ph, const TPicInfoObject& entry, TSize box)
{
    if (!entry.Stretch && entry.SizePercent == pNone)
        return {pw, ph};
    if (!entry.Proportions)
        return box;
    // Width follows the box height and is capped at the box width; height then follows that width.
    // Example: 400x300 in an 800x500 box gives w 666 and h 499. A zero height gives width 1.
    int w = ph == 0 ? 1 : static_cast<int>(std::trunc(static_cast<double>(pw) / ph * box.cy));
    w = std::min(w, box.cx);
    const int h = pw == 0 ? 1 : static_cast<int>(std::trunc(static_cast<double>(ph) / pw * w));
    return {w, h};
}

} // namespace

TRect PicPos(int pw, int ph, const TPicInfoObject& entry, int aw, int ah)
{
    const TSize size = SizeIn(pw, ph, entry, BoxOf(pw, ph, entry, aw, ah));
    const int w = size.cx;
    const int h = size.cy;
    int x = 0;
    int y = 0;
    switch (entry.Placement) {
    case spCenter:
        x = CenterOffset(aw, w);
        y = CenterOffset(ah, h);
        break;
    case spTopLeft: break;
    case spTopCenter: x = CenterOffset(aw, w); break;
    // The edge placements use aw - w or ah - h directly, so a picture larger than the area gets a
    // negative position and is cut off on that side.
    case spTopRight: x = aw - w; break;
    case spRightCenter:
        x = aw - w;
        y = CenterOffset(ah, h);
        break;
    case spBottomRight:
        x = aw - w;
        y = ah - h;
        break;
    case spBottomCenter:
        x = CenterOffset(aw, w);
        y = ah - h;
        break;
    case spBottomLeft: y = ah - h; break;
    case spLeftCenter: y = CenterOffset(ah, h); break;
    // Centred within the placement rectangle, using the same rectangle BoxOf fitted it into.
    case spUser: {
        const TRect r = GetNormalRect(entry.PicPlacement, aw, ah);
        x = r.Left + CenterOffset(r.Width(), w);
        y = r.Top + CenterOffset(r.Height(), h);
        break;
    }
    }
    return Rect(x, y, x + w, y + h);
}

TPictureLoadOptions SlideLoadOptions(const TPicInfoObject& entry, int aw, int ah)
{
    if (!entry.Stretch || (entry.SizePercent == pPicture && entry.Placement != spUser))
        return {};
    // BoxOf gets no picture size here. That is enough because pPicture, the only case needing one,
    // returned above unless spUser, which takes the area branch first.
    const TSize box = BoxOf(0, 0, entry, aw, ah);
    if (box.cx <= 0 || box.cy <= 0)
        return {};
    return {true, box.cx, box.cy};
}

std::unique_ptr<TBitmap> DrawThumbnail(const TPicInfoObject& entry, std::int32_t width, std::int32_t height)
{
    TPicture picture;
    const TPictureLoadOptions fitBox{true, width, height};
    // fitBox lets a JPEG decode reduced when the speed-up setting is on. Like every LoadPicture
    // call, this also updates Setup::OrigWidth and OrigHeight.
    if (LoadPicture(entry.FileName, Setup::VisteloFilename, picture, fitBox) != leOK || !picture.Graphic())
        return nullptr;
    const TRect fitted = RectTools::ProportionalScale(Rect(0, 0, picture.Width(), picture.Height()),
                                                      Rect(0, 0, width, height), true);
    // At least 1x1, so a degenerate fit still yields a bitmap.
    auto bitmap = std::make_unique<TBitmap>(std::max(1, fitted.Width()), std::max(1, fitted.Height()), pf24bit);
    TCanvas& canvas = bitmap->Canvas();
    const TRect whole = Rect(0, 0, bitmap->Width(), bitmap->Height());
    // Metafiles are drawn over the entry's background colour; other graphics cover the whole
    // bitmap themselves.
    if (dynamic_cast<TMetafile*>(picture.Graphic())) {
        canvas.Brush.Color = entry.BackgroundColor;
        canvas.FillRect(whole);
    }
    canvas.StretchDraw(whole, *picture.Graphic());
    return bitmap;
}

void ShowPicCanvas(TCanvas& canvas, int areaWidth, int areaHeight, TGraphic& picture, const TPicInfoObject& entry,
                   bool stretch)
{
    // A copy is used so the entry keeps its own settings. stretch forces fitting, and a picture
    // that is neither stretched nor proportional is shown with proportions.
    TPicInfoObject shown;
    shown.Assign(&entry);
    shown.Stretch = entry.Stretch || stretch;
    if (!entry.Stretch && !entry.Proportions)
        shown.Proportions = true;
    canvas.Brush.Color = entry.BackgroundColor;
    canvas.Brush.Style = bsSolid;
    canvas.FillRect(Rect(0, 0, areaWidth, areaHeight));
    canvas.StretchDraw(PicPos(picture.Width(), picture.Height(), shown, areaWidth, areaHeight), picture);
}

TImageListItem CreateILI(const std::string& resourceName, TColor color) { return {resourceName, color}; }

namespace {

// The bitmap centred on a bitmap of width x height filled with its
// transparent colour; what does not fit is cut off on the right and bottom.
std::unique_ptr<TBitmap> CentredOn(TBitmap& bitmap, int width, int height, TColor fill)
{
    auto framed = std::make_unique<TBitmap>(width, height);
    framed->Canvas().Brush.Color = fill;
    framed->Canvas().FillRect(Rect(0, 0, width, height));
    const int w = std::min(bitmap.Width(), width);
    const int h = std::min(bitmap.Height(), height);
    const int x = (width - w) / 2;
    const int y = (height - h) / 2;
    framed->Canvas().CopyRect(Rect(x, y, x + w, y + h), bitmap.Canvas(), Rect(0, 0, w, h));
    return framed;
}

} // namespace

void FillImageList(TImageList& imageList, HMODULE module, const std::vector<TImageListItem>& items)
{
    imageList.Clear();
    for (const TImageListItem& item : items) {
        TBitmap bitmap;
        bitmap.LoadFromResourceName(module, item.ResName);
        // A Color of -1 takes the top-left pixel as the transparent colour, keeping only its low
        // 24 colour bits.
        const TColor transparent = item.Color == -1 ? (bitmap.Canvas().Pixels(0, 0) & 0x00FFFFFF) : item.Color;
        bitmap.SetTransparentColor(transparent);
        bitmap.SetTransparent(true);
        std::unique_ptr<TBitmap> framed;
        TBitmap* image = &bitmap;
        if (bitmap.Width() != imageList.Width() || bitmap.Height() != imageList.Height()) {
            // A bitmap of another size is centred on a canvas filled with the transparent colour,
            // so the added border is transparent too.
            framed = CentredOn(bitmap, imageList.Width(), imageList.Height(), transparent);
            image = framed.get();
        }
        // clNone adds the image without a mask; any other colour adds it masked by the transparent
        // colour.
        if (item.Color == clNone)
            imageList.Add(image, nullptr);
        else
            imageList.AddMasked(*image, transparent);
    }
}

} // namespace PictureLoading
