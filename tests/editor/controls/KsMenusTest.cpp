// The menu that draws its own entries: when it does, what its drawing shows
// on the screen (the margin strip's gradient, the highlight, the image, the
// caption), how the strip moves only the top-level entries, and the hint
// and cursor of the highlighted entry.

#include "editor/controls/KsMenus.h"

#include <algorithm>
#include <memory>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/ui/ImgList.h"
#include "ui/UiFixture.h"

namespace {

class KsMenusTest : public UiTest {
protected:
    // A list of 16 x 16 images, each of one colour.
    std::unique_ptr<TImageList> ImagesOf(std::initializer_list<TColor> colours)
    {
        auto images = std::make_unique<TImageList>(16, 16);
        for (TColor colour : colours) {
            TBitmap picture(16, 16, pf24bit);
            picture.Canvas().Brush.Color = colour;
            picture.Canvas().FillRect(Rect(0, 0, 16, 16));
            images->AddMasked(picture, clFuchsia);
        }
        return images;
    }

    TMenuItem* Add(TMenuItem& parent, const std::string& caption, int imageIndex = -1)
    {
        auto* item = new TMenuItem(nullptr);
        item->Caption = caption;
        item->ImageIndex = imageIndex;
        parent.Add(item);
        return item;
    }
};

TEST_F(KsMenusTest, ItDrawsItsEntriesWithALookOfItsOwnOrWithImages)
{
    TKsPopupMenu menu(nullptr);
    Add(menu.Items(), "&Öffnen", 0);
    menu.Popup(10, 10);
    EXPECT_FALSE(menu.OwnerDraw) << "no look and no images: the platform draws";

    auto empty = ImagesOf({});
    menu.SetImages(empty.get());
    menu.Popup(10, 10);
    EXPECT_FALSE(menu.OwnerDraw) << "an empty list";

    auto images = ImagesOf({clRed});
    menu.SetImages(images.get());
    EXPECT_TRUE(menu.OwnerDraw);
    images.reset();
    EXPECT_EQ(menu.Images(), nullptr);
    EXPECT_FALSE(menu.OwnerDraw) << "the list went with its images";

    for (TKsMenuStyle style : {msOwnerDraw, msBtnLowered, msBtnRaised}) {
        menu.SetStyle(style);
        EXPECT_TRUE(menu.OwnerDraw) << static_cast<int>(style);
    }
    menu.SetStyle(msStandard);
    EXPECT_FALSE(menu.OwnerDraw);
}

// The box of the pixels near a colour inside an area; empty when none.
TRect BoxOf(const ui::test::TShownImage& shot, const TRect& area, TColor colour)
{
    TRect box(area.Right, area.Bottom, area.Left, area.Top);
    for (int y = area.Top; y < area.Bottom; ++y)
        for (int x = area.Left; x < area.Right; ++x)
            if (shot.Color(x, y) == colour) {
                box.Left = std::min(box.Left, x);
                box.Top = std::min(box.Top, y);
                box.Right = std::max(box.Right, x + 1);
                box.Bottom = std::max(box.Bottom, y + 1);
            }
    return box.Left < box.Right ? box : TRect();
}

int Blue(TColor colour) { return static_cast<int>((ColorToRGB(colour) >> 16) & 0xFF); }

TEST_F(KsMenusTest, TheDrawnMenuShowsTheStripTheHighlightTheImageAndTheCaption)
{
    auto images = ImagesOf({clRed, clLime});
    TKsPopupMenu menu(nullptr);
    menu.SetImages(images.get());
    menu.LeftMargin = 20;
    Add(menu.Items(), "&Drehen", 0);
    Add(menu.Items(), "-", 1);
    Add(menu.Items(), "Abbrechen");
    menu.Popup(20, 20);
    Turn();
    ASSERT_TRUE(ui::test::PopupShown(menu));
    ui::test::HighlightPopupEntry(menu, 0);
    Turn();
    const std::vector<ui::test::TShownEntry> entries = ui::test::PopupEntries(menu);
    ASSERT_EQ(entries.size(), 3u);
    const ui::test::TShownImage shot = ui::test::GrabPopup(menu);
    const TRect first = entries[0].Area;
    const TRect last = entries[2].Area;

    // The strip: blue at the top, darkening to a quarter at the bottom.
    const int strip = first.Left + 8;
    EXPECT_EQ(shot.Color(strip, first.Top), clBlue);
    const int bottomBlue = Blue(shot.Color(strip, last.Bottom - 1));
    EXPECT_GE(bottomBlue, 0xFF / 4);
    EXPECT_LE(bottomBlue, 0xFF / 4 + 0xFF / 16) << "in 32 steps";
    const int middleBlue = Blue(shot.Color(strip, (first.Top + last.Bottom) / 2));
    EXPECT_LT(middleBlue, 0xFF);
    EXPECT_GT(middleBlue, bottomBlue);
    EXPECT_EQ(shot.Color(strip, entries[1].Area.Top + 1) & 0xFFFF, 0) << "the separator's part too";

    // The highlighted entry right of the strip, the others in the menu colour.
    EXPECT_EQ(shot.Color(first.Right - 3, first.Top + 2), ColorToRGB(clHighlight));
    EXPECT_EQ(shot.Color(last.Right - 3, last.Top + 2), ColorToRGB(clMenu));
    EXPECT_EQ(shot.Color(first.Left + menu.LeftMargin + 2, first.Top + 2), ColorToRGB(clHighlight))
        << "the highlight starts right of the strip";

    // The image: all 16 x 16 of it, right of the strip and the check column.
    const TRect image = BoxOf(shot, first, clRed);
    EXPECT_EQ(image.Width(), 16);
    EXPECT_EQ(image.Height(), 16);
    EXPECT_GT(image.Left, first.Left + menu.LeftMargin + TKsPopupMenu::CheckMarkWidth);
    EXPECT_TRUE(BoxOf(shot, entries[1].Area, clLime).IsEmpty()) << "a separator shows no image";

    // The captions right of the image column, in the text colours.
    const TRect highlighted = BoxOf(shot, Rect(image.Right, first.Top, first.Right, first.Bottom),
                                    ColorToRGB(clHighlightText));
    EXPECT_FALSE(highlighted.IsEmpty());
    const TRect caption = BoxOf(shot, last, ColorToRGB(clMenuText));
    ASSERT_FALSE(caption.IsEmpty());
    EXPECT_GE(caption.Left, image.Right) << "the captions line up right of the images";
}

TEST_F(KsMenusTest, TheStripMovesOnlyTheTopLevelEntriesAndASeparatorTakesNoGraphic)
{
    TBitmap graphic(40, 30, pf24bit);
    TKsPopupMenu menu(nullptr);
    TMenuItem* top = Add(menu.Items(), "Farben");
    TMenuItem* inner = Add(*top, "Rot");
    TMenuItem* line = Add(menu.Items(), "-");
    menu.OnGetItemParams = [&](TObject*, TMenuItem*, TOwnerDrawState, TFont&, TColor&, TGraphic*& Graphic, int&) {
        Graphic = &graphic;
    };
    TBitmap surface(300, 100, pf24bit);
    auto measure = [&](TMenuItem* item) {
        int width = 0, height = 0;
        menu.MeasureMenuItem(item, &surface.Canvas(), width, height);
        return std::pair{width, height};
    };
    const auto topBefore = measure(top);
    const auto innerBefore = measure(inner);
    EXPECT_EQ(topBefore.second, 30 + 4) << "as high as its graphic";
    EXPECT_LT(measure(line).second, 30) << "a separator never gets the graphic";

    // A top-level entry keeps a pixel beside the strip, also without one.
    menu.LeftMargin = 20;
    EXPECT_EQ(measure(top).first, topBefore.first + 20);
    EXPECT_EQ(measure(inner).first, innerBefore.first) << "sub-menu entries stay";
}

TEST_F(KsMenusTest, AHighlightedEntryShowsItsHintAndTheMenusCursor)
{
    TKsPopupMenu menu(nullptr);
    menu.SetStyle(msOwnerDraw);
    menu.Cursor = crCross;
    TMenuItem* turn = Add(menu.Items(), "&Drehen");
    turn->Hint = "Dreht das Bild um 90 Grad";
    Add(menu.Items(), "Abbrechen");
    Application->SetHint("vorher");
    menu.Popup(20, 20);
    Turn();
    EXPECT_EQ(ui::test::PopupCursor(menu), crDefault);

    ui::test::HighlightPopupEntry(menu, 0);
    EXPECT_EQ(Application->Hint(), "Dreht das Bild um 90 Grad");
    EXPECT_EQ(ui::test::PopupCursor(menu), crCross);
    ui::test::HighlightPopupEntry(menu, 1);
    EXPECT_EQ(Application->Hint(), "") << "an entry without a hint clears it";

    menu.Highlighted(nullptr); // the menu closed
    EXPECT_EQ(Application->Hint(), "");
    EXPECT_EQ(ui::test::PopupCursor(menu), crDefault);
}

} // namespace
