/*
 * Draws each command's 16x16 glyph in code and maps the image lists' picture names to glyphs.
 * Paint looks up the painter in Painters, whose slots follow the TGlyph enum, and hands it to
 * EditorGlyphs::PaintOnKey. Named folds a name through PanelName and searches GlyphNames.
 * FillImageList chains the two, then falls back to the panel's own pictures and finally to a blank
 * key-coloured bitmap, so every name adds exactly one image and the list's positions stay aligned
 * with Names.
 */
#include "catalog/CommandGlyphs.h"

#include "catalog/EditorGlyphs.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/ui/ImgList.h"

#include <array>
#include <functional>
#include <string_view>
#include <utility>

namespace CommandGlyphs {
namespace {

using EditorGlyphs::Green;
using EditorGlyphs::Line;
using EditorGlyphs::Red;
using EditorGlyphs::Solid;

// The glyphs' key colour: what is drawn in it lets the button show through.
constexpr TColor SeeThrough = EditorGlyphs::KeyColour;

// Pen, solid brush and fill are set before every rectangle, so a painter that left the brush clear
// (as Html does) doesn't carry that into the next shape.
void Outlined(TCanvas& Canvas, TColor Fill, TColor Outline, int Left, int Top, int Right, int Bottom)
{
    Canvas.Pen.Color = Outline;
    Canvas.Brush.Style = bsSolid;
    Canvas.Brush.Color = Fill;
    Canvas.Rectangle(Left, Top, Right, Bottom);
}

// The ellipse counterpart, with the same reset of pen and brush.
void Disc(TCanvas& Canvas, TColor Fill, TColor Outline, int Left, int Top, int Right, int Bottom)
{
    Canvas.Pen.Color = Outline;
    Canvas.Brush.Style = bsSolid;
    Canvas.Brush.Color = Fill;
    Canvas.Ellipse(Left, Top, Right, Bottom);
}

// A sheet of paper with a folded corner.
void Page(TCanvas& Canvas, int Left, int Top)
{
    Canvas.Pen.Color = clBlack;
    Canvas.Brush.Style = bsSolid;
    Canvas.Brush.Color = clWhite;
    // The outline cuts the top-right corner from (Left+7, Top) to (Left+10, Top+3); the line below
    // traces the fold's two edges along that cut.
    Canvas.Polygon({{Left, Top}, {Left + 7, Top}, {Left + 10, Top + 3}, {Left + 10, Top + 13}, {Left, Top + 13}});
    Line(Canvas, clBlack, 1, {{Left + 7, Top}, {Left + 7, Top + 3}, {Left + 10, Top + 3}});
}

// A small picture: a framed sky with a green hill.
void Picture(TCanvas& Canvas, int Left, int Top, int Width, int Height)
{
    Outlined(Canvas, clSkyBlue, clBlack, Left, Top, Left + Width, Top + Height);
    // The hill's peak sits at the frame's centre. For example, an 11x9 picture at (0,1) gives base
    // points (1,8) and (9,8) and a peak at (5,5).
    Solid(Canvas, clGreen,
          {{Left + 1, Top + Height - 2}, {Left + Width / 2, Top + Height / 2}, {Left + Width - 2, Top + Height - 2}});
}

// A triangle 9 pixels wide starting at x=Left, spanning y 2 to 14 with its tip at y 8.
void PlayTriangle(TCanvas& Canvas, int Left) { Solid(Canvas, Green, {{Left, 2}, {Left + 9, 8}, {Left, 14}}); }

void New(TCanvas& Canvas) { Page(Canvas, 3, 1); }

void Open(TCanvas& Canvas)
{
    // The back with its tab comes first, then the yellow front is drawn over its lower part.
    Solid(Canvas, TColor(0x0080C0), {{1, 3}, {6, 3}, {7, 5}, {14, 5}, {14, 14}, {1, 14}});
    Solid(Canvas, clYellow, {{3, 8}, {15, 8}, {13, 14}, {1, 14}});
}

void Save(TCanvas& Canvas)
{
    // A navy body, a white window near the top and a silver block at the bottom, each drawn over
    // the last.
    Outlined(Canvas, clNavy, clBlack, 1, 1, 15, 15);
    Outlined(Canvas, clWhite, clWhite, 4, 2, 12, 7);
    Outlined(Canvas, clSilver, clSilver, 5, 10, 11, 15);
}

// Three sliders: the show's settings.
void Settings(TCanvas& Canvas)
{
    for (int row = 0; row < 3; ++row) {
        // The rows lie at y 3, 8 and 13. The knob's x is 4, then 8, then 4+8-6=6, so the knobs
        // don't line up.
        const int y = 3 + row * 5;
        Line(Canvas, clBlack, 1, {{1, y}, {15, y}});
        const int knob = 4 + row * 4 - (row == 2 ? 6 : 0);
        Outlined(Canvas, clSilver, clBlack, knob, y - 2, knob + 4, y + 3);
    }
}

void AddPictures(TCanvas& Canvas)
{
    Picture(Canvas, 0, 1, 11, 9);
    // Two 3-pixel strokes crossing at (12,12) make a plus; RemovePictures keeps only a horizontal
    // stroke as a minus.
    Line(Canvas, Green, 3, {{12, 8}, {12, 15}});
    Line(Canvas, Green, 3, {{9, 12}, {15, 12}});
}

void RemovePictures(TCanvas& Canvas)
{
    Picture(Canvas, 0, 1, 11, 9);
    Line(Canvas, Red, 3, {{8, 12}, {15, 12}});
}

// A name field with the text cursor in it.
void Rename(TCanvas& Canvas)
{
    // A white field; the two navy strokes are the text, and the three black lines around x 12 form
    // the cursor with its top and bottom bars.
    Outlined(Canvas, clWhite, clBlack, 0, 4, 16, 12);
    Line(Canvas, clNavy, 1, {{2, 10}, {4, 6}, {6, 10}});
    Line(Canvas, clNavy, 1, {{8, 6}, {8, 10}, {10, 10}, {10, 8}, {8, 8}});
    Line(Canvas, clBlack, 1, {{12, 2}, {12, 14}});
    Line(Canvas, clBlack, 1, {{11, 2}, {14, 2}});
    Line(Canvas, clBlack, 1, {{11, 14}, {14, 14}});
}

void SortMode(TCanvas& Canvas)
{
    // A navy up arrow on the left and a maroon down arrow on the right, each a solid head plus a
    // 2-pixel shaft.
    Solid(Canvas, clNavy, {{1, 6}, {5, 1}, {9, 6}});
    Line(Canvas, clNavy, 2, {{5, 5}, {5, 14}});
    Solid(Canvas, clMaroon, {{7, 10}, {11, 15}, {15, 10}});
    Line(Canvas, clMaroon, 2, {{11, 2}, {11, 11}});
}

void Edit(TCanvas& Canvas)
{
    Picture(Canvas, 0, 0, 10, 9);
    // A yellow slanted body across the lower right with a black tip at its lower-left end.
    Solid(Canvas, clYellow, {{5, 13}, {12, 6}, {14, 8}, {7, 15}});
    Solid(Canvas, clBlack, {{3, 15}, {5, 13}, {7, 15}});
}

void Print(TCanvas& Canvas)
{
    Outlined(Canvas, clWhite, clBlack, 4, 1, 12, 7);
    Outlined(Canvas, clSilver, clBlack, 1, 6, 15, 12);
    Outlined(Canvas, clWhite, clBlack, 4, 10, 12, 15);
    // A single lime pixel on the middle block.
    Canvas.SetPixels(13, 8, clLime);
}

// An eye over a picture: look at the picture.
void Preview(TCanvas& Canvas)
{
    // The picture comes first so that the eye drawn next sits over its top; the white pixel is the
    // pupil's highlight.
    Picture(Canvas, 0, 6, 16, 10);
    Canvas.Pen.Color = clBlack;
    Canvas.Brush.Style = bsSolid;
    Canvas.Brush.Color = clWhite;
    Canvas.Polygon({{1, 5}, {5, 1}, {11, 1}, {15, 5}, {11, 9}, {5, 9}});
    Disc(Canvas, clNavy, clBlack, 5, 2, 11, 9);
    Canvas.SetPixels(7, 4, clWhite);
}

void Catalog(TCanvas& Canvas)
{
    // A 2x2 grid of 7x6 pictures, placed 8 apart across and 7 apart down.
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 2; ++column)
            Picture(Canvas, column * 8, 1 + row * 7, 7, 6);
}

void Start(TCanvas& Canvas) { PlayTriangle(Canvas, 4); }

void StartAtMarked(TCanvas& Canvas)
{
    // A navy bar to the left of the triangle marks the starting picture.
    Outlined(Canvas, clNavy, clNavy, 2, 2, 5, 14);
    PlayTriangle(Canvas, 6);
}

void CompactDisc(TCanvas& Canvas)
{
    Disc(Canvas, clSilver, clBlack, 1, 1, 15, 15);
    Line(Canvas, clWhite, 1, {{4, 7}, {6, 4}});
    // The hole is filled with the key colour, so once masked the button shows through it.
    Disc(Canvas, SeeThrough, clBlack, 6, 6, 10, 10);
}

void Html(TCanvas& Canvas)
{
    Disc(Canvas, TColor(0xE0A040), clNavy, 1, 1, 15, 15);
    // A clear brush makes the narrow ellipse an outline only, so it doesn't cover the filled disc.
    Canvas.Brush.Style = bsClear;
    Canvas.Pen.Color = clNavy;
    Canvas.Ellipse(5, 1, 11, 15);
    Line(Canvas, clNavy, 1, {{1, 8}, {15, 8}});
    Line(Canvas, clNavy, 1, {{8, 1}, {8, 15}});
}

// One picture becomes another: two sheets with an arrow between them.
void Convert(TCanvas& Canvas)
{
    // The white sheet first, then the yellow one; a maroon shaft and head point from the first to
    // the second.
    Outlined(Canvas, clWhite, clBlack, 0, 1, 7, 10);
    Outlined(Canvas, clYellow, clBlack, 9, 6, 16, 15);
    Line(Canvas, clMaroon, 1, {{4, 12}, {7, 12}});
    Solid(Canvas, clMaroon, {{7, 10}, {9, 12}, {7, 14}});
}

void Sound(TCanvas& Canvas)
{
    // One 2-pixel polyline forms both stems and the beam; the two discs are the heads at the
    // stems' lower ends.
    Line(Canvas, clBlack, 2, {{7, 12}, {7, 2}, {13, 1}, {13, 10}});
    Disc(Canvas, clBlack, clBlack, 2, 10, 8, 15);
    Disc(Canvas, clBlack, clBlack, 9, 8, 15, 13);
}

void Import(TCanvas& Canvas)
{
    // A grey body with a small grey block on top and a navy disc in front; the white pixel lights
    // the disc.
    Outlined(Canvas, clGray, clBlack, 0, 4, 16, 14);
    Outlined(Canvas, clGray, clBlack, 3, 2, 8, 5);
    Disc(Canvas, clNavy, clBlack, 5, 6, 12, 13);
    Canvas.SetPixels(7, 8, clWhite);
}

void Wallpaper(TCanvas& Canvas)
{
    Outlined(Canvas, clSilver, clBlack, 0, 1, 16, 12);
    Picture(Canvas, 2, 3, 12, 7);
    Outlined(Canvas, clSilver, clBlack, 5, 12, 11, 15);
}

// Shows stacked into a list.
void Manager(TCanvas& Canvas)
{
    // Drawn back to front: step 2 at (4,0), step 1 at (2,3), step 0 at (0,6), so the lowest-left
    // picture ends up on top.
    for (int step = 2; step >= 0; --step)
        Picture(Canvas, step * 2, 6 - step * 3, 10, 8);
}

// Two shows stacked, with the sign of what happens to the list.
void Shows(TCanvas& Canvas)
{
    // The back picture first, so the front one at (0,4) covers part of it.
    Picture(Canvas, 2, 1, 10, 8);
    Picture(Canvas, 0, 4, 10, 8);
}

void AddShow(TCanvas& Canvas)
{
    Shows(Canvas);
    Line(Canvas, Green, 3, {{12, 8}, {12, 15}});
    Line(Canvas, Green, 3, {{9, 12}, {15, 12}});
}

void RemoveShow(TCanvas& Canvas)
{
    Shows(Canvas);
    Line(Canvas, Red, 3, {{8, 12}, {15, 12}});
}

// Three bars over a base line.
void Statistics(TCanvas& Canvas)
{
    // The bars' tops are at 7, 2 and 9; the base line at y 15 is drawn last, over their bottoms.
    Outlined(Canvas, clNavy, clBlack, 1, 7, 5, 15);
    Outlined(Canvas, Green, clBlack, 6, 2, 10, 15);
    Outlined(Canvas, Red, clBlack, 11, 9, 15, 15);
    Line(Canvas, clBlack, 1, {{0, 15}, {16, 15}});
}

// A magnifying glass whose lens ends at the middle of the glyph.
void Lens(TCanvas& Canvas)
{
    // The handle is drawn first, so the lens disc covers its inner end.
    Line(Canvas, clBlack, 3, {{10, 10}, {14, 14}});
    Disc(Canvas, clWhite, clBlack, 1, 1, 12, 12);
}

void Search(TCanvas& Canvas)
{
    Lens(Canvas);
    // A small sky-blue arc inside the lens as a highlight.
    Line(Canvas, clSkyBlue, 1, {{4, 7}, {4, 5}, {6, 3}});
}

void ZoomIn(TCanvas& Canvas)
{
    Lens(Canvas);
    // A navy plus inside the lens; ZoomOut keeps only its horizontal stroke.
    Line(Canvas, clNavy, 1, {{4, 6}, {9, 6}});
    Line(Canvas, clNavy, 1, {{6, 4}, {6, 9}});
}

void ZoomOut(TCanvas& Canvas)
{
    Lens(Canvas);
    Line(Canvas, clNavy, 1, {{4, 6}, {9, 6}});
}

// "1:1" on a sheet.
void OriginalSize(TCanvas& Canvas)
{
    Outlined(Canvas, clWhite, clBlack, 0, 2, 16, 14);
    // Each one is a short hook plus a stem; the two navy pixels between them make the colon.
    Line(Canvas, clNavy, 1, {{3, 5}, {4, 4}, {4, 11}});
    Canvas.SetPixels(7, 6, clNavy);
    Canvas.SetPixels(7, 9, clNavy);
    Line(Canvas, clNavy, 1, {{10, 5}, {11, 4}, {11, 11}});
}

// A flash of lightning: the quick, unsmoothed picture.
void FastPreview(TCanvas& Canvas)
{
    Canvas.Pen.Color = clBlack;
    Canvas.Brush.Style = bsSolid;
    Canvas.Brush.Color = clYellow;
    // One yellow polygon with a black outline.
    Canvas.Polygon({{9, 0}, {3, 9}, {7, 9}, {5, 15}, {13, 5}, {9, 5}, {11, 0}});
}

// A window with its close box lit.
void Close(TCanvas& Canvas)
{
    // The body first, then the navy title bar over its top rows, then the red box over the bar's
    // right end, x 10 to 16.
    Outlined(Canvas, clWhite, clBlack, 0, 1, 16, 15);
    Outlined(Canvas, clNavy, clBlack, 0, 1, 16, 5);
    Outlined(Canvas, Red, clBlack, 10, 1, 16, 5);
    Line(Canvas, clBlack, 1, {{3, 8}, {12, 8}});
    Line(Canvas, clBlack, 1, {{3, 11}, {10, 11}});
}

// The picture panel's default pictures, drawn by the panel's own painters.
std::function<void(TCanvas&)> PanelGlyph(const char* Name)
{
    // Only the pointer Name is captured; the table passes string literals, which last for the
    // whole program. Each call repaints the panel picture into a fresh bitmap and draws it at the
    // origin.
    return [Name](TCanvas& Canvas) {
        TBitmap glyph;
        EditorGlyphs::Paint(glyph, Name);
        Canvas.Draw(0, 0, glyph);
    };
}

// The painters by glyph, in the order of TGlyph.
const std::array<std::function<void(TCanvas&)>, cgGlyphCount>& Painters()
{
    // Built on the first call and then kept. The order must match TGlyph exactly, with nullptr in
    // the cgNone slot, because Paint indexes by the enum value. The five picture-setting glyphs
    // reuse the panel's red default pictures.
    static const std::array<std::function<void(TCanvas&)>, cgGlyphCount> painters = {
        nullptr,
        New,
        Open,
        Save,
        Settings,
        AddPictures,
        RemovePictures,
        Rename,
        SortMode,
        Edit,
        Print,
        Preview,
        Catalog,
        Start,
        StartAtMarked,
        CompactDisc,
        Html,
        Convert,
        Sound,
        Import,
        Wallpaper,
        Manager,
        AddShow,
        RemoveShow,
        Statistics,
        Search,
        PanelGlyph("SpeakerRed"),
        PanelGlyph("ARed"),
        PanelGlyph("Black"),
        PanelGlyph("SleepRed"),
        PanelGlyph("LandScapeRed"),
        ZoomIn,
        ZoomOut,
        OriginalSize,
        FastPreview,
        Close,
    };
    return painters;
}

// The picture names of the image lists and what they show. Two names stand
// for each start glyph: the catalog's lists call them after the player.
constexpr std::pair<std::string_view, TGlyph> GlyphNames[] = {
    {"FileNew", cgNew},
    {"FileOpen", cgOpen},
    {"FileSave", cgSave},
    {"DiaOptions", cgShowOptions},
    {"AddPics", cgAdd},
    {"DelPics", cgRemove},
    {"SortMode", cgSortMode},
    {"StartVistelo", cgStart},
    {"Autovane", cgStart},
    {"CDAssist", cgCompilation},
    {"HTMLAssist", cgHtml},
    {"Winbackground", cgWallpaper},
    {"EditPic", cgEdit},
    {"ConvertAssist", cgConvert},
    {"SoundAssist", cgSound},
    {"ImportAssist", cgImport},
    {"Katalog", cgCatalog},
    {"Rename", cgRename},
    {"StartVisteloAt", cgStartAtMarked},
    {"AutovaneAt", cgStartAtMarked},
    {"Print", cgPrint},
    {"Preview", cgPreview},
    {"AddVistelo", cgAddShow},
    {"DelVistelo", cgRemoveShow},
    {"VisteloList", cgManager},
    {"Vistelostatistik", cgStatistics},
    {"Search", cgSearch},
    {"SpeakerRed", cgPictureSound},
    {"ARed", cgPictureComment},
    {"Black", cgBackgroundColour},
    {"SleepRed", cgPicturePause},
    {"LandScapeRed", cgPicturePlacement},
};

// The panel spells its landscapes with a capital S; the lists may not.
std::string PanelName(std::string Name)
{
    // Only a leading "Landscape" (9 characters) is rewritten, e.g. "LandscapeRed" becomes
    // "LandScapeRed"; other names pass through unchanged.
    if (Name.starts_with("Landscape"))
        Name.replace(0, 9, "LandScape");
    return Name;
}

} // namespace

bool Paint(TBitmap& Bitmap, TGlyph Glyph)
{
    // cgNone has no painter (its slot is nullptr), and values at or past cgGlyphCount would index
    // past the array.
    if (Glyph == cgNone || Glyph >= cgGlyphCount)
        return false;
    EditorGlyphs::PaintOnKey(Bitmap, Painters()[Glyph]);
    return true;
}

TGlyph Named(const std::string& Name)
{
    // The name is folded first, so a list's "LandscapeRed" finds the "LandScapeRed" row. The
    // comparison is exact, case included, and the first matching row is returned.
    const std::string panelName = PanelName(Name);
    for (const auto& [name, glyph] : GlyphNames)
        if (name == panelName)
            return glyph;
    return cgNone;
}

void FillImageList(TImageList& Images, std::span<const char* const> Names)
{
    // Clearing first lets a list be refilled. Sizes are set before any image is added.
    Images.Clear();
    Images.SetWidth(EditorGlyphs::GlyphSize);
    Images.SetHeight(EditorGlyphs::GlyphSize);
    for (const char* name : Names) {
        TBitmap glyph;
        // The panel's green state pictures are no command's.
        if (!Paint(glyph, Named(name)) && !EditorGlyphs::Paint(glyph, PanelName(name)))
            EditorGlyphs::PaintOnKey(glyph, [](TCanvas&) {});
        // Pixels in KeyColour become the transparent part of the mask.
        Images.AddMasked(glyph, EditorGlyphs::KeyColour);
    }
}

} // namespace CommandGlyphs
