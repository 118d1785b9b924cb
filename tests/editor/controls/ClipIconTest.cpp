// The icon cut down to the image that suits the screen, at that image's size,
// and icons on the clipboard, pasted as icons in this program (in another:
// tests/editor/onscreen/ClipIconOnscreen.cpp, where the toolkit runs on an X
// server).

#include "editor/controls/ClipIcon.h"

#include <gtest/gtest.h>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Graphic.h"
#include "platform/graphics/Icon.h"
#include "platform/graphics/Picture.h"
#include "platform/rtl/ByteOrder.h"
#include "platform/rtl/Streams.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/EventLoop.h"
#include "tests/support/IconFiles.h"

using namespace ClipIcon;

namespace {

// Writes the bytes to a memory stream and rewinds it to position 0 so LoadFromStream reads from
// the start. The returned icon holds every image of the file, not only the one it draws.
std::unique_ptr<TIcon> Loaded(const std::vector<std::uint8_t>& bytes)
{
    TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    stream.SetPosition(0);
    auto icon = std::make_unique<TIcon>();
    icon->LoadFromStream(stream);
    return icon;
}

// The colour count of each directory entry, the screen's colour count (0 for true colour, as
// ScreenColorCount gives for 24 and 32 bits), and the index of the entry that ReadIconOfRealSize
// should pick.
struct ChoiceCase {
    const char* Name;
    std::vector<std::uint16_t> Colors; // per entry, in file order
    int ScreenColors;
    int Expected;
};

// Each entry gets its own side (8, 16, 24, ...) so the image read tells
// which entry was chosen.
std::vector<iconfiles::Image> Images(const std::vector<std::uint16_t>& colors)
{
    std::vector<iconfiles::Image> images;
    for (size_t i = 0; i < colors.size(); ++i)
        images.push_back({static_cast<int>(8 * (i + 1)), 4, colors[i], 0, 0, 0});
    return images;
}

// Each case builds a file from its counts and checks the side of the icon that comes back, 8 *
// (index + 1). For example, {2, 16, 8} on a 256-colour screen: 2 is the first fit, 16 and 8 both
// exceed it, so the last one, entry 2 (24 x 24), is kept.
TEST(ClipIconTest, TheEntryChosenForTheScreen)
{
    const ChoiceCase cases[] = {
        {"256 colours on a 256-colour screen", {16, 256}, 256, 1},
        {"colour count 0 on a true-colour screen at once", {16, 0, 256}, 0, 1},
        {"nothing fits a true-colour screen: entry 0", {16, 256}, 0, 0},
        {"an equal count wins over an earlier fit", {2, 16}, 16, 1},
        {"later counts above the first fit replace it", {2, 16, 8}, 256, 2},
        {"a later count above the screen's replaces the fit too", {16, 1024}, 256, 1},
        {"a later smaller count does not", {16, 2}, 256, 0},
        {"counts above the screen's before any fit are passed", {1024, 16}, 256, 1},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::vector<std::uint8_t> file = iconfiles::File(Images(c.Colors));
        const std::unique_ptr<TIcon> icon = ReadIconOfRealSize(file, c.ScreenColors);
        EXPECT_EQ(icon->Width(), 8 * (c.Expected + 1));
        EXPECT_EQ(icon->Height(), 8 * (c.Expected + 1));
    }
}

// 8 bits give 2^8 = 256 colours and 4 bits give 16, while 24 and 32 bits give 0, the count the
// choice treats as true colour.
TEST(ClipIconTest, ScreenColourCounts)
{
    EXPECT_EQ(ScreenColorCount(8), 256);
    EXPECT_EQ(ScreenColorCount(4), 16);
    EXPECT_EQ(ScreenColorCount(24), 0);
    EXPECT_EQ(ScreenColorCount(32), 0);
}

TEST(ClipIconTest, TheIconKeepsTheChosenImageAtItsOwnSize)
{
    // The icon class draws the image nearest 32 x 32 (the 16-colour one);
    // the real-size icon holds the true-colour 48 x 48 image in its colour.
    const std::unique_ptr<TIcon> icon = Loaded(iconfiles::File({
        {32, 4, 16, 0, 0, 0},
        {48, 32, 0, 0x20, 0x40, 0xC0},
    }));
    ASSERT_EQ(icon->Width(), 32);

    // MakeIconOfRealSize returns a new icon, and MeasureIcon writes that icon's sides through its
    // two references.
    const std::unique_ptr<TIcon> real = MakeIconOfRealSize(*icon);
    int width = 0, height = 0;
    MeasureIcon(real.get(), width, height);
    EXPECT_EQ(width, 48);
    EXPECT_EQ(height, 48);
    ASSERT_NE(real->Image(), nullptr);
    const std::uint8_t* pixel = real->Image()->ScanLine(24) + 24 * 3;
    EXPECT_EQ(pixel[0], 0x20);
    EXPECT_EQ(pixel[1], 0x40);
    EXPECT_EQ(pixel[2], 0xC0);

    // The source is left as it was.
    EXPECT_EQ(icon->Width(), 32);
}

TEST(ClipIconTest, WithoutAnIconTheMeasureIsTheDesktopIconSize)
{
    int width = 0, height = 0;
    MeasureIcon(nullptr, width, height);
    EXPECT_EQ(width, TIcon::DefaultSize);
    EXPECT_EQ(height, TIcon::DefaultSize);
    TIcon empty;
    width = height = 0;
    MeasureIcon(&empty, width, height);
    EXPECT_EQ(width, TIcon::DefaultSize);
    EXPECT_EQ(height, TIcon::DefaultSize);
    // An icon without an image cannot be cut down, so MakeIconOfRealSize throws instead of
    // returning an empty icon.
    EXPECT_THROW(MakeIconOfRealSize(empty), EInvalidGraphic);
}

TEST(ClipIconTest, DamagedFilesAreRejected)
{
    // One 16 x 16 image at 32 bits. The lambda patches a single little-endian field, 2 or 4 bytes
    // wide, in a copy of these bytes.
    const std::vector<std::uint8_t> good = iconfiles::File({{16, 32, 0, 1, 2, 3}});
    auto with = [&](size_t at, std::uint32_t value, int bytes) {
        std::vector<std::uint8_t> b = good;
        if (bytes == 2)
            rtl::PutLE16(&b[at], static_cast<std::uint16_t>(value));
        else
            rtl::PutLE32(&b[at], value);
        return b;
    };
    // The offsets follow the icon file layout. A 6-byte header holds the type at byte 2 and the
    // image count at byte 4. Then come 16-byte directory entries, with the image size at byte 8
    // and the image offset at byte 12. So the first bitmap header starts at 22, and its width
    // field sits at 26.
    const struct {
        const char* Name;
        std::vector<std::uint8_t> Bytes;
    } cases[] = {
        {"empty", {}},
        {"header cut short", std::vector<std::uint8_t>(good.begin(), good.begin() + 5)},
        {"a cursor file", with(2, 2, 2)},
        {"no images", with(4, 0, 2)},
        {"directory cut short", std::vector<std::uint8_t>(good.begin(), good.begin() + 20)},
        {"more entries than the directory holds", with(4, 2, 2)},
        {"image offset into the directory", with(6 + 12, 8, 4)},
        {"image offset past the end", with(6 + 12, 0xFFFFFFF0u, 4)},
        {"image size past the end", with(6 + 8, 0xFFFFFFF0u, 4)},
        {"image too small for its bitmap header", with(6 + 8, 12, 4)},
        {"bitmap larger than its image", with(22 + 4, 4000, 4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Screen colour 0 is passed in every case, so only the damage decides the outcome.
        EXPECT_THROW(ReadIconOfRealSize(c.Bytes, 0), EInvalidGraphic);
    }
}

// Saves the graphic through SaveToStream and copies the stream's bytes out, so two graphics can be
// compared byte for byte.
std::vector<std::uint8_t> BytesOf(TGraphic& graphic)
{
    TMemoryStream stream;
    graphic.SaveToStream(stream);
    return {stream.Memory(), stream.Memory() + stream.Size()};
}

TEST(ClipIconTest, ACopiedIconPastesAsTheSameIcon)
{
    // The clipboard needs the platform running and the icon format registered before
    // IconClipboardFormat is nonzero.
    ui::EnsurePlatform();
    RegisterIconClipboardFormat();
    ASSERT_NE(IconClipboardFormat, 0u);
    const std::vector<std::uint8_t> file = iconfiles::File({{16, 32, 0, 10, 20, 30}, {32, 8, 256, 40, 50, 60}});
    const std::unique_ptr<TIcon> icon = Loaded(file);
    Clipboard().Assign(*icon);
    EXPECT_TRUE(Clipboard().HasFormat(IconClipboardFormat));

    TPicture picture;
    ASSERT_TRUE(Clipboard().GetPicture(picture));
    auto* pasted = dynamic_cast<TIcon*>(picture.Graphic());
    ASSERT_NE(pasted, nullptr) << "an icon, not a bitmap of it";
    // The pasted bytes must equal the whole file, including the 32 x 32 image that is not the one
    // drawn.
    EXPECT_EQ(BytesOf(*pasted), file) << "every image of the file";

    // Damaged icon data on the clipboard is refused and the picture kept.
    Clipboard().SetData(IconClipboardFormat, {0, 0, 1, 0, 9, 9});
    EXPECT_THROW(Clipboard().GetPicture(picture), EInvalidGraphic);
    // The failed paste leaves the picture holding the very graphic object it had before; they are
    // compared by pointer.
    EXPECT_EQ(picture.Graphic(), pasted);
}

} // namespace
