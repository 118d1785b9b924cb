// The command glyphs: each is a picture of its own, and the image lists the
// menus read are made of them.

#include "catalog/CommandGlyphs.h"

#include "catalog/EditorCommands.h"
#include "catalog/EditorGlyphs.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/ui/EventLoop.h"
#include "platform/ui/ImgList.h"
#include "tests/editor/GlyphPixels.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

using namespace CommandGlyphs;

// Counts the pixels that differ from EditorGlyphs::KeyColour, that is, the painted part of a
// glyph. A 16×16 glyph has 256 pixels, so the bounds 40 and 250 below leave room on both sides.
int Drawn(const std::vector<TColor>& Pixels)
{
    return static_cast<int>(
        std::count_if(Pixels.begin(), Pixels.end(), [](TColor c) { return c != EditorGlyphs::KeyColour; }));
}

// Each glyph strictly between cgNone and cgGlyphCount must paint successfully as a 16×16 bitmap.
// Between 41 and 249 of its pixels must be drawn, pixel (0, 15) must be the key colour, and its
// pixel set must be unique.
TEST(CommandGlyphsTest, EveryGlyphIsAPictureOfItsOwnOnTheKeyColour)
{
    std::map<std::vector<TColor>, int> seen;
    for (int g = cgNone + 1; g < cgGlyphCount; ++g) {
        TBitmap glyph;
        ASSERT_TRUE(Paint(glyph, static_cast<TGlyph>(g))) << g;
        ASSERT_EQ(glyph.Width(), 16) << g;
        ASSERT_EQ(glyph.Height(), 16) << g;
        const std::vector<TColor> pixels = GlyphPixels(glyph);
        // A recognisable picture covers a good part of the square but
        // leaves the button's face around it.
        EXPECT_GT(Drawn(pixels), 40) << g;
        EXPECT_LT(Drawn(pixels), 250) << g;
        EXPECT_EQ(glyph.Canvas().Pixels(0, 15), EditorGlyphs::KeyColour) << g << ": the key in its corner";
        // seen maps each pixel vector to the first glyph that produced it. On a duplicate, emplace
        // returns fresh as false and other points at the earlier glyph, which the failure message
        // names.
        const auto [other, fresh] = seen.emplace(pixels, g);
        EXPECT_TRUE(fresh) << g << " looks like " << other->second;
    }
    // Painting the two bounds, cgNone and cgGlyphCount, must return false and leave the 3×3
    // bitmap's size untouched.
    TBitmap untouched(3, 3);
    EXPECT_FALSE(Paint(untouched, cgNone));
    EXPECT_FALSE(Paint(untouched, cgGlyphCount));
    EXPECT_EQ(untouched.Width(), 3);
}

// Two names can resolve to one glyph: StartVistelo and Autovane both give cgStart. Both spellings
// of LandscapeRed give cgPicturePlacement. A name the table does not know, such as "nothing",
// gives cgNone, and so does SpeakerGreen.
TEST(CommandGlyphsTest, ThePictureNamesOfTheListsNameTheCommandsGlyphs)
{
    const struct {
        const char* name;
        TGlyph glyph;
    } cases[] = {
        {"FileNew", cgNew},
        {"StartVistelo", cgStart},
        {"Autovane", cgStart},
        {"AutovaneAt", cgStartAtMarked},
        {"Vistelostatistik", cgStatistics},
        {"Search", cgSearch},
        {"LandscapeRed", cgPicturePlacement},
        {"LandScapeRed", cgPicturePlacement},
        {"SpeakerGreen", cgNone},
        {"nothing", cgNone},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Named(c.name), c.glyph) << c.name;
}

// FillImageList must produce exactly one image per name: 24, 10 and 19 for the three lists. Each
// image is 16 wide, has more than 40 but fewer than 256 opaque pixels, and differs from every
// other image in its list.
TEST(CommandGlyphsTest, TheMenusImageListsHoldADrawnPictureForEveryName)
{
    // The platform is set up before any image list is created.
    ui::EnsurePlatform();
    const struct {
        const std::vector<const char*>* names;
        int count;
    } lists[] = {
        {&EditorCommands::MainMenuImages, 24},
        {&EditorCommands::PicturePrefsImages, 10},
        {&EditorCommands::CatalogMenuImages, 19},
    };
    for (const auto& list : lists) {
        TImageList images(nullptr);
        FillImageList(images, *list.names);
        ASSERT_EQ(images.Count(), list.count);
        std::map<std::vector<TColor>, const char*> seen;
        for (int i = 0; i < images.Count(); ++i) {
            const char* name = (*list.names)[static_cast<std::size_t>(i)];
            TBitmap image;
            images.GetBitmap(i, image);
            EXPECT_EQ(image.Width(), 16) << name;
            int opaque = 0;
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x)
                    opaque += images.Opaque(i, x, y) ? 1 : 0;
            EXPECT_GT(opaque, 40) << name << ": the key colour is see-through, the picture is not";
            EXPECT_LT(opaque, 256) << name;
            // Two names for one command (the start glyphs) show one picture;
            // no list holds such a pair.
            const auto [other, fresh] = seen.emplace(GlyphPixels(image), name);
            EXPECT_TRUE(fresh) << name << " looks like " << other->second;
        }
    }
}

} // namespace
