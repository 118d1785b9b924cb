#include "catalog/EditorGlyphs.h"

#include "core/BitmapTools.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/ui/ImgList.h"

#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <vector>

namespace EditorGlyphs {

void Line(TCanvas& Canvas, TColor Colour, int Width, std::initializer_list<TPoint> Points)
{
    Canvas.Pen.Color = Colour;
    Canvas.Pen.Width = Width;
    auto point = Points.begin();
    Canvas.MoveTo(point->X, point->Y);
    for (++point; point != Points.end(); ++point)
        Canvas.LineTo(point->X, point->Y);
    Canvas.Pen.Width = 1;
}

void Solid(TCanvas& Canvas, TColor Colour, std::vector<TPoint> Points)
{
    Canvas.Pen.Color = Colour;
    Canvas.Brush.Color = Colour;
    Canvas.Brush.Style = bsSolid;
    Canvas.Polygon(Points);
}

namespace {

void Tick(TCanvas& Canvas) { Line(Canvas, Green, 3, {{3, 8}, {6, 12}, {13, 3}}); }

void Cross(TCanvas& Canvas)
{
    Line(Canvas, Red, 3, {{4, 4}, {12, 12}});
    Line(Canvas, Red, 3, {{12, 4}, {4, 12}});
}

// The four pictures of the picture panel's buttons are edged in black: a
// button that cannot be used greys only the black, so it still shows what it
// is for.

void Speaker(TCanvas& Canvas, TColor Colour, bool Synchronised)
{
    Canvas.Pen.Color = clBlack;
    Canvas.Brush.Color = Colour;
    Canvas.Brush.Style = bsSolid;
    Canvas.Polygon({{1, 5}, {5, 5}, {9, 1}, {10, 1}, {10, 14}, {9, 14}, {5, 10}, {1, 10}});
    Line(Canvas, Colour, 1, {{11, 5}, {12, 7}, {11, 10}});
    if (Synchronised) // a clock hand beside the speaker: the slide waits for the sound
        Line(Canvas, clBlack, 1, {{13, 11}, {13, 14}, {15, 14}});
    else
        Line(Canvas, Colour, 1, {{13, 3}, {15, 7}, {13, 12}});
}

void Letter(TCanvas& Canvas, TColor Colour)
{
    Line(Canvas, clBlack, 4, {{2, 14}, {8, 2}, {14, 14}});
    Line(Canvas, clBlack, 3, {{5, 10}, {11, 10}});
    Line(Canvas, Colour, 2, {{2, 14}, {8, 2}, {14, 14}});
    Line(Canvas, Colour, 1, {{5, 10}, {11, 10}});
}

void Sleep(TCanvas& Canvas, TColor Colour)
{
    Canvas.Pen.Color = clBlack;
    Canvas.Brush.Color = Colour;
    Canvas.Brush.Style = bsSolid;
    Canvas.Ellipse(0, 0, 16, 16);
    Canvas.Pen.Color = Colour;
    Canvas.Brush.Color = clWhite;
    Canvas.Ellipse(2, 2, 14, 14);
    Line(Canvas, clBlack, 1, {{8, 4}, {8, 8}, {11, 11}});
}

void Landscape(TCanvas& Canvas, TColor Colour)
{
    Canvas.Pen.Color = clBlack;
    Canvas.Brush.Color = clWhite;
    Canvas.Brush.Style = bsSolid;
    Canvas.Rectangle(0, 2, 16, 14);
    Solid(Canvas, Colour, {{2, 12}, {6, 6}, {9, 10}, {11, 8}, {14, 12}});
    Canvas.Pen.Color = Colour;
    Canvas.Brush.Style = bsClear;
    Canvas.Rectangle(1, 3, 15, 13);
}

// A box with the tick or the cross, each edged in black: a switch that
// cannot be used shows only the black, so its state still shows.
void SwitchMark(TCanvas& Canvas, bool On)
{
    Canvas.Pen.Color = clBlack;
    Canvas.Brush.Style = bsSolid;
    Canvas.Brush.Color = clWhite;
    Canvas.Rectangle(0, 0, 16, 16);
    const auto mark = [&](TColor Colour, int Width) {
        if (On) {
            Line(Canvas, Colour, Width, {{3, 8}, {6, 12}, {13, 3}});
        } else {
            Line(Canvas, Colour, Width, {{4, 4}, {12, 12}});
            Line(Canvas, Colour, Width, {{12, 4}, {4, 12}});
        }
    };
    mark(clBlack, 4);
    mark(On ? Green : Red, 2);
}

// A field of colour in a frame: the picture's background colour.
void ColourField(TCanvas& Canvas)
{
    Canvas.Pen.Color = clBlack;
    Canvas.Brush.Style = bsSolid;
    Canvas.Brush.Color = clWhite;
    Canvas.Rectangle(1, 1, 15, 15);
    Canvas.Brush.Color = clBlack;
    Canvas.FillRect(Rect(3, 3, 13, 13));
}

// The pipette: its tip at the bottom left is the cursor's hot spot.
void Pipette(TCanvas& Canvas)
{
    Line(Canvas, clBlack, 1, {{1, 14}, {9, 6}});
    Line(Canvas, clBlack, 2, {{3, 13}, {10, 6}});
    Solid(Canvas, clBlack, {{9, 3}, {12, 1}, {14, 3}, {12, 6}});
}

const std::map<std::string, std::function<void(TCanvas&)>>& Painters()
{
    static const std::map<std::string, std::function<void(TCanvas&)>> painters = {
        {"Haken", Tick},
        {"Kreuz", Cross},
        {"SpeakerRed", [](TCanvas& c) { Speaker(c, Red, false); }},
        {"SpeakerGreen", [](TCanvas& c) { Speaker(c, Green, false); }},
        {"SpeakerGreenS", [](TCanvas& c) { Speaker(c, Green, true); }},
        {"ARed", [](TCanvas& c) { Letter(c, Red); }},
        {"AGreen", [](TCanvas& c) { Letter(c, Green); }},
        {"SleepRed", [](TCanvas& c) { Sleep(c, Red); }},
        {"SleepGreen", [](TCanvas& c) { Sleep(c, Green); }},
        {"LandScapeRed", [](TCanvas& c) { Landscape(c, Red); }},
        {"LandScapeGreen", [](TCanvas& c) { Landscape(c, Green); }},
        {"Black", ColourField},
        {"SwitchOn", [](TCanvas& c) { SwitchMark(c, true); }},
        {"SwitchOff", [](TCanvas& c) { SwitchMark(c, false); }},
        {"Pipette", Pipette},
    };
    return painters;
}

// One frame: a slide whose sky turns through the colours while the sun
// crosses it and a second slide pushes in from the right.
void PaintLogoFrame(TCanvas& Canvas, int Left, int Frame)
{
    const double turn = static_cast<double>(Frame) / LogoFrameCount;
    Canvas.Brush.Style = bsSolid;
    Canvas.Brush.Color = clSilver;
    Canvas.FillRect(Rect(Left, 0, Left + LogoFrameWidth, LogoFrameHeight));
    Canvas.Pen.Color = clBlack;
    Canvas.Brush.Color = BitmapTools::HSVToRGB(THSV{static_cast<int>(turn * 360) % 360, 120, 230});
    Canvas.Rectangle(Left + 4, 4, Left + 44, 28);
    const int sunX = Left + 8 + static_cast<int>(turn * 28);
    const int sunY = 16 - static_cast<int>(std::sin(turn * std::numbers::pi) * 9);
    Canvas.Pen.Color = clYellow;
    Canvas.Brush.Color = clYellow;
    Canvas.Ellipse(sunX - 3, sunY - 3, sunX + 4, sunY + 4);
    Solid(Canvas, clGreen, {{Left + 5, 27}, {Left + 16, 17}, {Left + 24, 23}, {Left + 31, 15}, {Left + 43, 27}});
}

} // namespace

void PaintOnKey(TBitmap& Bitmap, const std::function<void(TCanvas&)>& Painter)
{
    Bitmap.SetPixelFormat(pf24bit);
    Bitmap.SetSize(GlyphSize, GlyphSize);
    TCanvas& canvas = Bitmap.Canvas();
    canvas.Brush.Style = bsSolid;
    canvas.Brush.Color = KeyColour;
    canvas.FillRect(Rect(0, 0, GlyphSize, GlyphSize));
    Painter(canvas);
    // The key colour must stay in the corner the buttons read it from.
    canvas.SetPixels(0, GlyphSize - 1, KeyColour);
}

bool Paint(TBitmap& Bitmap, const std::string& Name)
{
    const auto painter = Painters().find(Name);
    if (painter == Painters().end())
        return false;
    PaintOnKey(Bitmap, painter->second);
    return true;
}

void FillSymbols(TImageList& Images)
{
    Images.Clear();
    Images.SetWidth(GlyphSize);
    Images.SetHeight(GlyphSize);
    for (const char* name : {"Haken", "Kreuz"}) {
        TBitmap glyph;
        Paint(glyph, name);
        Images.AddMasked(glyph, KeyColour);
    }
}

void PaintLogoFrames(TBitmap& Strip)
{
    Strip.SetPixelFormat(pf24bit);
    Strip.SetSize(LogoFrameWidth * LogoFrameCount, LogoFrameHeight);
    for (int frame = 0; frame < LogoFrameCount; ++frame)
        PaintLogoFrame(Strip.Canvas(), frame * LogoFrameWidth, frame);
}

} // namespace EditorGlyphs
