/*
 * Renders the current slide into an off-screen back buffer, SlideBitmap, and puts it on the paint
 * box through a blending effect, sizing the scroll box and paint box to fit. ShowPicture drives
 * each step or redraw: it gets the picture from a plain colour, from the one-slide cache
 * NextBitmap, from a load started ahead, or by loading it directly. It then places the picture
 * with PlaceSlidePicture and draws picture and comment through BlendSlide, after which it renders
 * the following slide into NextBitmap. A failed load either shows a placeholder or skips the
 * slide, and a set of failed indices detects that no visible slide loads at all. The cache only
 * counts for the same index at the same bitmap size, so every size change must invalidate it.
 */
#include "player/SlideDisplay.h"

#include "core/Blendings.h"
#include "core/CommentText.h"
#include "core/PictureAhead.h"
#include "core/PictureLoading.h"
#include "core/Setup.h"
#include "core/ShowStepper.h"
#include "core/VisteloNPics.h"
#include "platform/graphics/CanvasText.h"
#include "platform/graphics/Picture.h"
#include "platform/graphics/TextEngine.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/StartTrace.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/ScrollBox.h"
#include "platform/ui/StdLabel.h"
#include "widgets/FileLbl.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

// The scroll box's client size at the first ShowPicture call, kept for the rest of the process; -1
// until then.
std::int32_t OrigWidth = -1;
std::int32_t OrigHeight = -1;

using namespace Setup;
using PictureLoading::RelFileName;

namespace {

// Comment text always wraps at words and prints '&' literally.
unsigned CommentFormat(TCommentAlignment alignment)
{
    switch (alignment) {
    case caCenter: return DT_WORDBREAK | DT_NOPREFIX | DT_CENTER;
    case caRight: return DT_WORDBREAK | DT_NOPREFIX | DT_RIGHT;
    default: return DT_WORDBREAK | DT_NOPREFIX | DT_LEFT;
    }
}

TAlignment LabelAlignment(TCommentAlignment alignment)
{
    switch (alignment) {
    case caCenter: return taCenter;
    case caRight: return taRightJustify;
    default: return taLeftJustify;
    }
}

// Fills the whole bitmap, whatever its size.
void FillBitmap(TBitmap& bitmap, TColor colour)
{
    bitmap.Canvas().Brush.Color = colour;
    bitmap.Canvas().Brush.Style = bsSolid;
    bitmap.Canvas().FillRect(Rect(0, 0, bitmap.Width(), bitmap.Height()));
}

// The file name to load for a slide (its resolved file, else the name its
// entry stores).
const std::string& SlideFileName(const TPicInfoObject& entry, const std::string& file)
{
    // An empty resolved name falls back to the name stored in the entry.
    return file.empty() ? entry.FileName : file;
}

// A picture scaled into its placement box never shows more pixels than the
// box has, so the loader may decode a JPEG at the coarsest scale that still
// covers the box: a large photo then costs a fraction of the decode time and
// memory. A picture shown at its own size, or sized relative to itself,
// keeps every pixel.
TLoadError LoadSlideSource(const TPicInfoObject& entry, const std::string& file, int areaWidth, int areaHeight,
                           TPicture& picture)
{
    return PictureLoading::LoadPicture(SlideFileName(entry, file), VisteloFilename, picture,
                                       PictureLoading::SlideLoadOptions(entry, areaWidth, areaHeight));
}

// The font files a show carries for a comment font: the named string list
// "1" + font name, whose lines starting with "1" name the files. Installed
// for the time of one comment.
class TShowFonts {
public:
    // Nothing is installed when the show has no string lists, the comment has no font, or no list
    // is named "1" plus the font's name.
    TShowFonts(const TVistelo& show, const TFont* font)
    {
        if (!show.StringLists || !font)
            return;
        const int index = show.StringLists->IndexOf("1" + font->Name());
        const TStringList* files = index < 0 ? nullptr : VisteloNPics::NamedStringList(*show.StringLists, index);
        if (!files)
            return;
        for (int i = 0; i < files->Count(); ++i) {
            const std::string& line = files->Strings(i);
            // Only lines starting with '1' name files; that first character is cut off before the
            // name is resolved against the show file.
            if (line.empty() || line[0] != '1')
                continue;
            const std::string file = RelFileName(line.substr(1), VisteloFilename);
            // installed_ is set if at least one file was added, and only then does the destructor
            // call RemoveAddedFontFiles.
            if (!file.empty() && gfx::AddFontFileToEngine(file))
                installed_ = true;
        }
    }
    // The object lives on DrawSlideComment's stack, so the fonts stay installed until the comment
    // is drawn.
    ~TShowFonts()
    {
        if (installed_)
            gfx::RemoveAddedFontFiles();
    }
    TShowFonts(const TShowFonts&) = delete;
    TShowFonts& operator=(const TShowFonts&) = delete;

private:
    bool installed_ = false;
};

} // namespace

// The picture a slide is drawn from: loaded, made up, or none because the
// cache already holds the finished slide.
struct TSlideDisplay::TSlideRender {
    // Null when FromCache is set.
    std::unique_ptr<TPicture> Picture;
    bool FromCache = false;
};

TSlideDisplay::~TSlideDisplay() = default;

TSlideDisplay::TSlideDisplay(TShowStepper& Stepper, TScrollBox& ScrollBox, TPaintBox& Image, TFileLabel& FilenameLabel,
                             TLabel& MessageLabel)
    : stepper_(Stepper), scrollBox_(ScrollBox), image_(Image), filenameLabel_(FilenameLabel),
      messageLabel_(MessageLabel)
{
    // The back buffer starts empty, at 0 by 0 and 24 bits per pixel.
    SlideBitmap = std::make_unique<TSmoothBitmap>(0, 0, pf24bit);
    SlideBitmap->Smooth = SmoothScale;
    // The scroll box gets its window handle before its client sizes are read.
    scrollBox_.HandleNeeded();
    TCanvas& screen = *image_.Canvas();
    screen.Brush.Color = clBlack;
    screen.FillRect(image_.ClientRect());
}

// Paint copies the back buffer to the paint box's origin.
void TSlideDisplay::Paint() { image_.Canvas()->Draw(0, 0, *SlideBitmap); }

void TSlideDisplay::Resize()
{
    if (!stepper_.Show)
        return;
    // The cache was rendered for the old size, so it is dropped.
    InvalidateNextBitmap();
    const TPicInfoObject* pic = stepper_.Show->Dia();
    if (!pic)
        return;
    SetDiaImageSize(*pic, *SlideBitmap);
    // Only stretched slides are redrawn, by re-placing the current back buffer without a reload or
    // transition; nothing is redrawn before the first slide has been shown.
    if (pic->Stretch && !FirstSlide)
        ShowPicture(false, false);
}

void TSlideDisplay::RedrawStretchedSlide()
{
    // Redraws with a reload (Draw true) but without a transition (NewStep false).
    const TPicInfoObject* pic = stepper_.Show ? stepper_.Show->Dia() : nullptr;
    if (pic && pic->Stretch)
        ShowPicture(true, false);
}

void TSlideDisplay::SetDiaImageSize(const TPicInfoObject& Pic, const TBitmap& Bitmap)
{
    const TRect client = scrollBox_.ClientRect();
    // Scroll bars appear only for an unstretched bitmap larger than the client area.
    scrollBox_.SetAutoScroll(!Pic.Stretch && (Bitmap.Width() > client.Width() || Bitmap.Height() > client.Height()));
    scrollBox_.HorzScrollBar().SetPosition(0);
    scrollBox_.VertScrollBar().SetPosition(0);
    image_.SetAlign(alClient);
    if (!Pic.Stretch)
        image_.SetAlign(alNone);
    // The paint box is never smaller than the client area, so a small unstretched picture sits on
    // a full-sized background.
    image_.SetWidth(std::max(Bitmap.Width(), client.Width()));
    image_.SetHeight(std::max(Bitmap.Height(), client.Height()));
}

bool TSlideDisplay::CacheHolds(std::int32_t PictureIndex) const
{
    // A hit needs the same index and the back buffer's current size; a resize between the preload
    // and the step voids it.
    return NextBitmap && NextBitmapIndex == PictureIndex && NextBitmap->Width() == SlideBitmap->Width() &&
        NextBitmap->Height() == SlideBitmap->Height();
}

void TSlideDisplay::InvalidateNextBitmap()
{
    NextBitmap.reset();
    NextBitmapIndex = -1;
}

void TSlideDisplay::ForgetMissingPictures()
{
    missingPictures_.clear();
    firstMissingFile_.clear();
}

int TSlideDisplay::VisibleSlides() const
{
    int visible = 0;
    // Only entries with ShowImage count; null entries are skipped.
    for (std::int32_t index = 0; index < Show().Count; ++index) {
        const TPicInfoObject* pic = Show().GetPicInfo(index);
        if (pic && pic->ShowImage)
            ++visible;
    }
    return visible;
}

bool TSlideDisplay::NoteMissingPicture(const std::string& File, TLoadError Error)
{
    // The first failure's file and error are kept for the report.
    if (missingPictures_.empty()) {
        firstMissingFile_ = File;
        firstMissingError_ = Error;
    }
    // A set of indices: the same slide failing again on a later pass does not count twice. E.g.
    // with 3 visible slides, failures at 0, 2 and 0 give a size of 2 < 3, and only a third
    // distinct slide triggers the report.
    missingPictures_.insert(stepper_.PictureOnScreen());
    // If no slide is visible, the first failure already reports.
    return static_cast<int>(missingPictures_.size()) >= VisibleSlides();
}

void TSlideDisplay::ShowLoadingMessage(const TPicInfoObject& Pic, const std::string& File)
{
    filenameLabel_.SetFileName("");
    // A comment placed in the navigation bar keeps the message label for itself, so no loading
    // note is written there.
    if (Pic.CommentPlacement != cpNavBar) {
        messageLabel_.SetAlignment(taRightJustify);
        if (Show().ShowFilenameInNavigationBar)
            messageLabel_.SetCaption(rtl::ExtractFileName(File) + " wird geladen... ");
        else if (Show().ShowPleaseWait)
            messageLabel_.SetCaption("Bitte warten, Bild wird geladen... ");
        else
            messageLabel_.SetCaption("");
    }
    filenameLabel_.Repaint();
    messageLabel_.Repaint();
}

void TSlideDisplay::ShowFileLabels(const TPicInfoObject& Pic, const std::string& File)
{
    if (Pic.CommentPlacement != cpNavBar)
        messageLabel_.SetCaption("");
    // The file name is hidden when a comment occupies the navigation bar.
    const bool commentInBar = Pic.CommentPlacement == cpNavBar && !Pic.Comments.empty();
    filenameLabel_.SetFileName(Show().ShowFilenameInNavigationBar && !commentInBar ? File : std::string());
}

bool TSlideDisplay::LoadSlidePicture(const TPicInfoObject& Pic, const std::string& File, TSlideRender& Render)
{
    Render.Picture = std::make_unique<TPicture>();
    // An entry without a file becomes a plain bitmap in its background colour at the paint box's
    // size; it counts as a success and clears the failure record.
    if (Pic.FileName.empty()) {
        ForgetMissingPictures();
        TBitmap& plain = Render.Picture->Bitmap();
        plain.SetPixelFormat(pf24bit);
        plain.SetSize(image_.Width(), image_.Height());
        FillBitmap(plain, Pic.BackgroundColor);
        return true;
    }
    // On a cache hit there is no picture; BlendSlide copies NextBitmap instead.
    if (CacheHolds(stepper_.PictureOnScreen())) {
        ForgetMissingPictures();
        Render.Picture.reset();
        Render.FromCache = true;
        return true;
    }
    const TRect area = scrollBox_.ClientRect();
    SizeSlideBitmapWhileDecoding(Pic);
    // If the load ahead hands nothing over, Picture stays null and the picture is loaded here.
    TakePictureAhead(stepper_.PictureOnScreen(), SlideFileName(Pic, File),
                     PictureLoading::SlideLoadOptions(Pic, area.Width(), area.Height()), Render.Picture);
    TLoadError error = leOK;
    if (!Render.Picture) {
        Render.Picture = std::make_unique<TPicture>();
        error = LoadSlideSource(Pic, File, area.Width(), area.Height(), *Render.Picture);
    }
    // A reader that gives up without complaint leaves an empty picture.
    if (error == leOK && (Render.Picture->Width() <= 0 || Render.Picture->Height() <= 0))
        error = leInvalidGraphic;
    if (error == leOK) {
        ForgetMissingPictures();
        return true;
    }
    // With ShowErrorInShow off, the slide is skipped. With it on, an error picture at the paint
    // box's size is shown for the slide's pause.
    if (!ShowErrorInShow) {
        Render.Picture.reset();
        // The report names the resolved file, else the stored name.
        SkipFailedSlide(File.empty() ? Pic.FileName : File, error);
        return false;
    }
    Render.Picture = std::make_unique<TPicture>();
    PictureLoading::PicLoadError(*Render.Picture, image_.Width(), image_.Height(), error);
    return true;
}

void TSlideDisplay::SkipFailedSlide(const std::string& File, TLoadError Error)
{
    if (NoteMissingPicture(File, Error)) {
        // A show copied without its pictures would otherwise step through
        // nothing for ever. One that goes on after the report gets a whole
        // pass again.
        const std::string first = firstMissingFile_;
        const TLoadError firstError = firstMissingError_;
        ForgetMissingPictures();
        if (OnNoPictureLoads)
            OnNoPictureLoads(first, firstError);
        return;
    }
    // The next tick moves on at once.
    stepper_.NextStepAtOnce();
}

// A picture that loaded but cannot be drawn at the size its placement asks
// (many times the screen's) fails as a picture too large to load: the slide
// is skipped, or shows the placeholder for its pause. It never stops the
// show on a message.
bool TSlideDisplay::PlaceTooLargeSlide(const TPicInfoObject& Pic, const std::string& File, TSlideRender& Render,
                                       TRect& Rect)
{
    // The cache is dropped because the failed placement may have left sizes that no longer match
    // it.
    Render.FromCache = false;
    InvalidateNextBitmap();
    if (!ShowErrorInShow) {
        Render.Picture.reset();
        SkipFailedSlide(File, leOutOfMemory);
        return false;
    }
    const TRect client = scrollBox_.ClientRect();
    Render.Picture = std::make_unique<TPicture>();
    PictureLoading::PicLoadError(*Render.Picture, client.Width(), client.Height(), leOutOfMemory);
    // The placeholder keeps the slide's other settings but is drawn unscaled, at its own size, at
    // the top left.
    TPicInfoObject asPlaceholder;
    asPlaceholder.Assign(&Pic);
    asPlaceholder.Stretch = false;
    asPlaceholder.Proportions = false;
    asPlaceholder.SizePercent = pNone;
    asPlaceholder.Placement = spTopLeft;
    PlaceSlidePicture(asPlaceholder, Render.Picture.get(), *SlideBitmap, Rect, false, true, &Render);
    return true;
}

void TSlideDisplay::ShowPicture(bool Draw, bool NewStep)
{
    // Set on the first call only.
    if (::OrigWidth == -1)
        ::OrigWidth = scrollBox_.ClientWidth();
    if (::OrigHeight == -1)
        ::OrigHeight = scrollBox_.ClientHeight();
    // Nothing is drawn once an exit is requested or when there is no show.
    if (stepper_.ExitRequested || !stepper_.Show)
        return;
    const TPicInfoObject* pic = stepper_.Show->Dia();
    if (!pic)
        return;
    // Read later in the same call chain by PlaceSlidePicture and BlendSlide.
    drawFlag_ = Draw;
    newStepFlag_ = NewStep;
    rtl::StartTrace::Mark("step");
    const std::string resolved = RelFileName(pic->FileName, VisteloFilename);
    const std::string& file = resolved.empty() ? pic->FileName : resolved;
    TSlideRender render;
    if (Draw) {
        ShowLoadingMessage(*pic, file);
        try {
            // The paint box is reset to the client size before loading; if memory runs out here,
            // the user is told and the step goes on.
            image_.SetBounds(0, 0, scrollBox_.ClientWidth(), scrollBox_.ClientHeight());
        } catch (const std::bad_alloc&) {
            ui::ShowMessage("Nicht genügend Arbeitsspeicher!");
        } catch (const EOutOfMemory&) {
            ui::ShowMessage("Nicht genügend Arbeitsspeicher!");
        }
        // false means the slide was skipped.
        if (!LoadSlidePicture(*pic, resolved, render))
            return;
    } else {
        // Without Draw, the back buffer itself is re-placed as the picture, e.g. for a new size.
        // It is copied first because placing it may resize SlideBitmap, which is also the target.
        TSmoothBitmap copy;
        copy.Smooth = SmoothScale;
        copy.Assign(SlideBitmap.get());
        render.Picture = std::make_unique<TPicture>();
        render.Picture->SetGraphic(&copy);
    }
    // Runs only for a new step that draws, before the new slide goes on screen.
    if (Draw && NewStep && OnBeforeTransition)
        OnBeforeTransition(*pic);
    TRect rect;
    try {
        // Running out of memory while placing or drawing takes the too-large path.
        PlaceSlidePicture(*pic, render.Picture.get(), *SlideBitmap, rect, false, true, &render);
    } catch (const std::bad_alloc&) {
        if (!PlaceTooLargeSlide(*pic, file, render, rect))
            return;
    } catch (const EOutOfMemory&) {
        if (!PlaceTooLargeSlide(*pic, file, render, rect))
            return;
    }
    if (Draw)
        ShowNavBarComment(*pic);
    if (Draw && NewStep && OnSlideShown)
        OnSlideShown(*pic);
    // A slide drawn again (for a new size) also ends its loading note.
    if (Draw)
        ShowFileLabels(*pic, file);
    // The picture is freed before the next one is loaded, so both are not held at once.
    render.Picture.reset();
    PreloadNextPicture();
}

void TSlideDisplay::PlaceSlidePicture(const TPicInfoObject& Pic, TPicture* Picture, TBitmap& Bitmap, TRect& Rect,
                                      bool CacheOnly, bool Render, TSlideRender* Slide)
{
    // Without a picture, the target bitmap's own size is the source size.
    const int sourceWidth = Picture ? Picture->Width() : Bitmap.Width();
    const int sourceHeight = Picture ? Picture->Height() : Bitmap.Height();
    const TRect client = scrollBox_.ClientRect();
    // With CacheOnly, the scroll box and paint box are left untouched and only Bitmap is sized.
    if (!CacheOnly) {
        scrollBox_.SetAutoScroll(!Pic.Stretch && (sourceWidth > client.Width() || sourceHeight > client.Height()));
        scrollBox_.HorzScrollBar().SetPosition(0);
        scrollBox_.VertScrollBar().SetPosition(0);
        image_.SetAlign(alClient);
        if (!Pic.Stretch)
            image_.SetAlign(alNone);
    }
    // A stretched slide fills the client area; otherwise the area grows to the picture. E.g. an
    // 800×600 client and an unstretched 1200×500 picture give a 1200×600 area.
    const int areaWidth = Pic.Stretch ? client.Width() : std::max(sourceWidth, client.Width());
    const int areaHeight = Pic.Stretch ? client.Height() : std::max(sourceHeight, client.Height());
    // A redraw of the slide on screen copies it whole; a slide rendered ahead
    // is always placed as its picture asks.
    if (!drawFlag_ && !CacheOnly)
        Rect = ::Rect(0, 0, areaWidth, areaHeight);
    else
        Rect = PictureLoading::PicPos(sourceWidth, sourceHeight, Pic, areaWidth, areaHeight);
    const int rw = Rect.Width();
    const int rh = Rect.Height();
    // The canvas never shrinks below the client area.
    const int width = std::max(rw, client.Width());
    const int height = std::max(rh, client.Height());
    if (CacheOnly) {
        if (Bitmap.Width() != width || Bitmap.Height() != height)
            Bitmap.SetSize(width, height);
    } else {
        if (image_.Width() != width || image_.Height() != height)
            image_.SetBounds(image_.Left(), image_.Top(), width, height);
        // The back buffer follows the paint box's size.
        if (Bitmap.Width() != image_.Width() || Bitmap.Height() != image_.Height())
            Bitmap.SetSize(image_.Width(), image_.Height());
    }
    // Note the argument order: the height comes before the width.
    if (Render && Slide)
        BlendSlide(Pic, Rect.Left, Rect.Top, rh, rw, *Slide);
}

void TSlideDisplay::BlendSlide(const TPicInfoObject& Pic, int Left, int Top, int RH, int RW, TSlideRender& Slide)
{
    // Effect 0 is passed unless blendings are on and this is a new step that draws.
    const int effect = Show().UseBlendings && drawFlag_ && newStepFlag_ ? Blendings::GetBlending(Pic.Blending) : 0;
    std::unique_ptr<TBitmap> old;
    if (Blendings::NeedOldBitmap(effect)) {
        // The first slide blends from a black frame at the paint box's size.
        if (FirstSlide) {
            old = std::make_unique<TBitmap>(image_.ClientWidth(), image_.ClientHeight(), pf24bit);
            FillBitmap(*old, clBlack);
        } else {
            old = std::make_unique<TBitmap>();
            // The old frame is copied before SlideBitmap is overwritten.
            old->Assign(SlideBitmap.get());
        }
    }
    FirstSlide = false;
    // The cache is checked again because placing the slide may have changed SlideBitmap's size.
    if (Slide.FromCache && CacheHolds(stepper_.PictureOnScreen())) {
        SlideBitmap->Assign(NextBitmap.get());
        SetDiaImageSize(Pic, *SlideBitmap);
    } else {
        DrawSlidePicture(Pic, Left, Top, *SlideBitmap, Slide.Picture.get(), RH, RW, drawFlag_);
    }
    Slide.Picture.reset();
    // The blending gets a callback that flushes the screen canvas.
    auto flush = [](TCanvas& screen) { ui::FlushCanvas(screen); };
    rtl::StartTrace::Mark("slide drawn");
    Blendings::BlendNr(*SlideBitmap, old.get(), *image_.Canvas(), effect, flush);
    rtl::StartTrace::Finish("slide on screen");
}

void TSlideDisplay::DrawSlidePicture(const TPicInfoObject& Pic, int Left, int Top, TBitmap& Bitmap, TPicture* Picture,
                                     int H, int W, bool WithComment)
{
    // Background first, then the picture stretched into its rectangle, with the comment drawn on
    // top.
    FillBitmap(Bitmap, Pic.BackgroundColor);
    const TRect pictureRect = Rect(Left, Top, Left + W, Top + H);
    if (Picture && Picture->Graphic())
        Bitmap.Canvas().StretchDraw(pictureRect, *Picture->Graphic());
    if (WithComment)
        DrawSlideComment(Pic, Bitmap, pictureRect);
}

void TSlideDisplay::DrawSlideComment(const TPicInfoObject& Pic, TBitmap& Bitmap, const TRect& PictureRect)
{
    // No comment is drawn when the slide or the show turns comments off, when the comment goes to
    // the navigation bar, or when it is empty.
    if (!Pic.ShowComments || Show().ShowNoDescription || Pic.CommentPlacement == cpNavBar || Pic.Comments.empty())
        return;
    const int bw = Bitmap.Width();
    const int bh = Bitmap.Height();
    TRect rect;
    switch (Pic.CommentPlacement) {
    // A caption column spans the picture's width. The default is the whole bitmap inside a margin,
    // e.g. bw 800 gives 1 to 798.
    case cpPictureCaption: rect = Rect(PictureRect.Left, 1, PictureRect.Right, 1 + bh - 3); break;
    case cpUser: rect = PictureLoading::GetNormalRect(Pic.CommentUserPlacement, bw, bh); break;
    default: rect = Rect(1, 1, 1 + bw - 3, 1 + bh - 3); break;
    }
    // The show's fonts are installed before the font is assigned and stay installed until this
    // function returns.
    const TShowFonts fonts(Show(), Pic.CommentFont.get());
    TCanvas& canvas = Bitmap.Canvas();
    if (Pic.CommentFont)
        canvas.Font.Assign(*Pic.CommentFont);
    // -1 keeps the font's own height; any other value is used without its sign.
    if (Pic.CommentFontHeight != -1)
        canvas.Font.SetHeight(std::abs(Pic.CommentFontHeight));
    // The height is scaled to the paint box's size.
    const int scaledHeight = CommentText::ScaledFontHeight(Show(), canvas.Font.Height(), image_.ClientWidth(),
                                                           image_.ClientHeight());
    if (scaledHeight != canvas.Font.Height())
        canvas.Font.SetHeight(scaledHeight);
    const unsigned format = CommentFormat(Pic.CommentAlignment);
    TRect measured = rect;
    // DT_CALCRECT measures the wrapped text without drawing it; only the height is used.
    gfx::DrawText(canvas, Pic.Comments, measured, format | DT_CALCRECT);
    int textHeight = measured.Height();
    // Text effects need two more pixels of height.
    if (Pic.CommentEffects != ceNone)
        textHeight += 2;
    int top = rect.Top;
    switch (Pic.CommentPlacement) {
    case cpPictureTop: top = 0; break;
    case cpPictureMiddle: top = (bh - textHeight) / 2; break;
    case cpPictureBottom: top = bh - textHeight; break;
    case cpPictureCaption:
        // A caption goes 2 pixels below the picture unless the text does not fit there, in which
        // case it sits at the bottom. E.g. bh 600, picture bottom 560 and text 50 give 600 - 562 =
        // 38 < 50, so top is 550.
        top = bh - (PictureRect.Bottom + 2) < textHeight ? bh - textHeight : PictureRect.Bottom + 2;
        break;
    default: break;
    }
    rect = Rect(rect.Left, top, rect.Right, top + textHeight);
    // The colour comes from the comment font if there is one, else from the canvas font.
    const TColor colour = Pic.CommentFont ? Pic.CommentFont->Color() : canvas.Font.Color();
    CommentText::DrawCommentText(canvas, rect, -1, Pic.Comments, format, Pic.CommentEffects, colour, Pic.EffectColor1,
                                 Pic.EffectColor2);
}

void TSlideDisplay::ShowNavBarComment(const TPicInfoObject& Pic)
{
    if (Pic.CommentPlacement != cpNavBar)
        return;
    messageLabel_.SetAlignment(LabelAlignment(Pic.CommentAlignment));
    // The file name is cleared only when there is comment text, while an empty comment still
    // clears the caption.
    if (!Pic.Comments.empty())
        filenameLabel_.SetFileName("");
    messageLabel_.SetCaption(Pic.Comments);
}

// Takes ownership of a load already started elsewhere.
void TSlideDisplay::AdoptPictureAhead(std::unique_ptr<TPictureAhead> Ahead) { pictureAhead_ = std::move(Ahead); }

void TSlideDisplay::LoadFirstPictureAhead()
{
    if (!stepper_.Show)
        return;
    // The step that comes shows the position set from outside, else the next
    // slide the show may show.
    const std::int32_t index = stepper_.PositionSet ? stepper_.PictureOnScreen() : stepper_.FindNextPicNr();
    const TPicInfoObject* entry = Show().GetPicInfo(index);
    if (!entry)
        return;
    // A load for the same index and file is kept.
    if (pictureAhead_ && pictureAhead_->IsFor(index, SlidePictureFile(*entry, VisteloFilename)))
        return; // already on its way
    SetAside(std::move(pictureAhead_));
    const TRect area = scrollBox_.ClientRect();
    pictureAhead_ = TPictureAhead::StartForSlide(Show(), index, VisteloFilename, area.Width(), area.Height());
}

// A load ahead that was not taken may still be running: it is kept until the
// playback ends, so the step does not wait for a picture it does not show.
void TSlideDisplay::SetAside(std::unique_ptr<TPictureAhead> Ahead)
{
    // Only one spent load is kept: a newer one replaces it, and the older one is destroyed then.
    if (Ahead)
        spentAhead_ = std::move(Ahead);
}

// A stretched slide fills the picture area: the back buffer can take that
// size while the picture still decodes. Memory fresh from the system costs
// more to touch for the first time than to fill, and that need not wait for
// the decode. Filled black, it looks like the empty picture area it paints.
void TSlideDisplay::SizeSlideBitmapWhileDecoding(const TPicInfoObject& Pic)
{
    // Only for a stretched slide while a load ahead exists.
    if (!pictureAhead_ || !Pic.Stretch)
        return;
    if (SlideBitmap->Width() == image_.Width() && SlideBitmap->Height() == image_.Height())
        return;
    SlideBitmap->SetSize(image_.Width(), image_.Height());
    FillBitmap(*SlideBitmap, clBlack);
}

void TSlideDisplay::TakePictureAhead(std::int32_t PictureIndex, const std::string& Name,
                                     const TPictureLoadOptions& Options, std::unique_ptr<TPicture>& Picture)
{
    // Picture stays null when there is no load ahead. After Take, the load ahead is spent and set
    // aside either way.
    Picture.reset();
    if (!pictureAhead_)
        return;
    pictureAhead_->Take(PictureIndex, Name, Options, Picture);
    SetAside(std::move(pictureAhead_));
}

void TSlideDisplay::PreloadNextPicture()
{
    const std::int32_t next = stepper_.FindNextPicNr();
    // Nothing is done when there is no next slide or when it is already cached.
    if (next == -1 || next == NextBitmapIndex)
        return;
    const TPicInfoObject* entry = Show().GetPicInfo(next);
    if (!entry) {
        InvalidateNextBitmap();
        return;
    }
    auto picture = std::make_unique<TPicture>();
    const std::string file = RelFileName(entry->FileName, VisteloFilename);
    const TRect area = scrollBox_.ClientRect();
    const TLoadError error = LoadSlideSource(*entry, file, area.Width(), area.Height(), *picture);
    // On any failure the cache is emptied; the slide's own step reports the error.
    if (error != leOK || picture->Width() <= 0 || picture->Height() <= 0) {
        InvalidateNextBitmap();
        return;
    }
    if (!NextBitmap)
        NextBitmap = std::make_unique<TBitmap>();
    // The cache gets the back buffer's format and size so that CacheHolds can match it.
    NextBitmap->SetPixelFormat(SlideBitmap->PixelFormat());
    NextBitmap->SetSize(SlideBitmap->Width(), SlideBitmap->Height());
    TRect rect;
    try {
        // CacheOnly sizes only NextBitmap and computes the rectangle; Render false leaves the
        // drawing to the next line.
        PlaceSlidePicture(*entry, picture.get(), *NextBitmap, rect, true, false, nullptr);
        // The slide rendered ahead is complete, comment included.
        DrawSlidePicture(*entry, rect.Left, rect.Top, *NextBitmap, picture.get(), rect.Height(), rect.Width(), true);
    } catch (const std::bad_alloc&) {
        // Too large to render ahead: its own step tells.
        InvalidateNextBitmap();
        return;
    } catch (const EOutOfMemory&) {
        InvalidateNextBitmap();
        return;
    }
    // The index is recorded only after the slide has rendered in full.
    NextBitmapIndex = next;
}
