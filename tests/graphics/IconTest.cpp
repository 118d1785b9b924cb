#include "platform/graphics/Icon.h"

#include <gtest/gtest.h>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/rtl/ByteOrder.h"
#include "platform/rtl/Streams.h"
#include "tests/graphics/ToolOutput.h"
#include "tests/support/LoadBytes.h"

namespace {

using testenv::LoadBytesInto;
using tooltest::ReadBytes;
using tooltest::Shell;

void Put16(std::vector<std::uint8_t>& b, size_t at, std::uint16_t v) { rtl::PutLE16(&b[at], v); }
void Put32(std::vector<std::uint8_t>& b, size_t at, std::uint32_t v) { rtl::PutLE32(&b[at], v); }

// An 8 x 8 icon of one bit per pixel: the right half green, the left half
// black with the AND mask set (background shows).
std::vector<std::uint8_t> MonochromeIcon()
{
    const size_t image = 6 + 16;
    const size_t size = 40 + 8 + 8 * 4 + 8 * 4;
    std::vector<std::uint8_t> b(image + size, 0);
    Put16(b, 2, 1);
    Put16(b, 4, 1);
    b[6] = b[7] = 8;
    Put16(b, 6 + 4, 1);
    Put16(b, 6 + 6, 1);
    Put32(b, 6 + 8, static_cast<std::uint32_t>(size));
    Put32(b, 6 + 12, static_cast<std::uint32_t>(image));
    Put32(b, image, 40);
    Put32(b, image + 4, 8);
    Put32(b, image + 8, 16);
    Put16(b, image + 12, 1);
    Put16(b, image + 14, 1);
    Put32(b, image + 44, 0x0000FF00); // palette entry 1: green (B,G,R,0)
    for (int row = 0; row < 8; ++row) {
        b[image + 48 + 4 * row] = 0x0F; // XOR: index 1 on the right
        b[image + 80 + 4 * row] = 0xF0; // AND: left half transparent
    }
    return b;
}

// Where an image's colour profile lies in its block.
// InPlaceOfMask: the profile follows the pixels and the mask is left out.
enum class Profile { None, BeforePixels, BetweenPixelsAndMask, BehindMask, InPlaceOfMask };

// A 2 x 2 icon whose image has a longer header than the plain 40 bytes: a
// transparent pixel and green on top, blue and white below; the top-left
// pixel is transparent by the AND mask, and by the alpha channel when `alpha`
// is set. The profile's bytes (all set) would make every pixel white or
// transparent if taken for the image.
std::vector<std::uint8_t> LongHeaderIcon(std::uint32_t headerSize, int bits, std::uint32_t compression, bool alpha,
                                         Profile place)
{
    std::vector<std::uint8_t> header(headerSize, 0);
    Put32(header, 0, headerSize);
    Put32(header, 4, 2);
    Put32(header, 8, 4);
    Put16(header, 12, 1);
    Put16(header, 14, static_cast<std::uint16_t>(bits));
    Put32(header, 16, compression);
    const std::uint32_t masks[] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    for (int i = 0; i < 4; ++i)
        Put32(header, 40 + 4 * static_cast<size_t>(i), masks[i]);
    const int bytes = bits / 8;
    const std::uint8_t opaque = alpha ? 0xFF : 0;
    auto pixel = [&](std::vector<std::uint8_t>& row, std::uint32_t rgb, std::uint8_t a) {
        for (int i = 0; i < 3; ++i)
            row.push_back(static_cast<std::uint8_t>(rgb >> (8 * i)));
        if (bytes == 4)
            row.push_back(a);
    };
    std::vector<std::uint8_t> pixels; // bottom-up rows of 8 bytes
    pixel(pixels, 0x0000FF, opaque);
    pixel(pixels, 0xFFFFFF, opaque);
    pixels.resize(8, 0);
    pixel(pixels, 0x000000, 0); // black, as writers leave what the mask lets through
    pixel(pixels, 0x00FF00, opaque);
    pixels.resize(16, 0);
    const std::vector<std::uint8_t> mask = {0x00, 0, 0, 0, 0x80, 0, 0, 0};
    const std::vector<std::uint8_t> profile(48, 0xFF);

    std::vector<std::uint8_t> image = header;
    auto append = [&](const std::vector<std::uint8_t>& part) { image.insert(image.end(), part.begin(), part.end()); };
    auto appendProfile = [&] {
        Put32(image, 56, 0x4D424544); // 'MBED': the profile's data is in the block
        Put32(image, 112, static_cast<std::uint32_t>(image.size()));
        Put32(image, 116, static_cast<std::uint32_t>(profile.size()));
        append(profile);
    };
    if (place == Profile::BeforePixels)
        appendProfile();
    append(pixels);
    if (place == Profile::BetweenPixelsAndMask || place == Profile::InPlaceOfMask)
        appendProfile();
    if (place != Profile::InPlaceOfMask)
        append(mask);
    if (place == Profile::BehindMask)
        appendProfile();

    std::vector<std::uint8_t> file(6 + 16, 0);
    Put16(file, 2, 1);
    Put16(file, 4, 1);
    file[6] = file[7] = 2;
    Put16(file, 6 + 4, 1);
    Put16(file, 6 + 6, static_cast<std::uint16_t>(bits));
    Put32(file, 6 + 8, static_cast<std::uint32_t>(image.size()));
    Put32(file, 6 + 12, static_cast<std::uint32_t>(file.size()));
    file.insert(file.end(), image.begin(), image.end());
    return file;
}

class IconTest : public ::testing::Test {
protected:
    // A page of one colour to draw icons on.
    static std::unique_ptr<TBitmap> Page(int w, int h, TColor color)
    {
        auto page = std::make_unique<TBitmap>(w, h, pf24bit);
        page->Canvas().Brush.Color = color;
        page->Canvas().FillRect({0, 0, w, h});
        return page;
    }

    std::string MadeByImageMagick(const std::string& arguments, const std::string& name)
    {
        const std::string path = dir.File(name);
        Shell("convert " + arguments + " ICO:" + path);
        return path;
    }

    tooltest::ScratchFolder dir;
};

TEST_F(IconTest, TheImageNearestTheRequestedSizeIsChosen)
{
    const std::string path = MadeByImageMagick(
        "-size 48x48 xc:none -fill blue -draw 'rectangle 8,8 39,39' -define icon:auto-resize=16,32,48,256",
        "sizes.ico");
    TIcon icon;
    icon.LoadFromFile(path);
    EXPECT_EQ(icon.Width(), TIcon::DefaultSize);
    struct Case {
        int requested, chosen;
    };
    for (const Case c : {Case{16, 16}, Case{20, 16}, Case{48, 48}, Case{40, 32}, Case{256, 48}}) {
        icon.SetSize(c.requested, c.requested);
        EXPECT_EQ(icon.Width(), c.chosen) << c.requested;
        EXPECT_EQ(icon.Height(), c.chosen) << c.requested;
    }
}

TEST_F(IconTest, DrawingLetsTheBackgroundShowWhereTheMaskSaysSo)
{
    const std::string path = MadeByImageMagick("-size 32x32 xc:none -fill blue -draw 'rectangle 8,8 23,23'",
                                               "square.ico");
    TIcon icon;
    icon.LoadFromFile(path);
    EXPECT_TRUE(icon.Transparent());
    auto page = Page(32, 32, clWhite);
    page->Canvas().Draw(0, 0, icon);
    EXPECT_EQ(page->Canvas().Pixels(16, 16), clBlue);
    EXPECT_EQ(page->Canvas().Pixels(2, 2), clWhite);
    EXPECT_EQ(page->Canvas().Pixels(8, 8), clBlue);
    EXPECT_EQ(page->Canvas().Pixels(7, 8), clWhite);

    auto large = Page(64, 64, clYellow);
    large->Canvas().StretchDraw({0, 0, 64, 64}, icon);
    EXPECT_EQ(large->Canvas().Pixels(32, 32), clBlue);
    EXPECT_EQ(large->Canvas().Pixels(4, 60), clYellow);
}

TEST_F(IconTest, AnAndMaskOfAPaletteIconIsApplied)
{
    TIcon icon;
    LoadBytesInto(icon, MonochromeIcon());
    ASSERT_EQ(icon.Width(), 8);
    auto page = Page(8, 8, clRed);
    page->Canvas().Draw(0, 0, icon);
    for (int y = 0; y < 8; ++y) {
        EXPECT_EQ(page->Canvas().Pixels(1, y), clRed) << y;
        EXPECT_EQ(page->Canvas().Pixels(6, y), clLime) << y;
    }
}

TEST_F(IconTest, ImagesWithLongerHeadersReadAsBitmapFilesDo)
{
    struct Case {
        const char* Name;
        std::uint32_t HeaderSize;
        int Bits;
        std::uint32_t Compression; // 0 none, 3 bit-field masks
        bool Alpha;
        Profile Place;
        TColor TopLeft; // the page where the mask lets it through, else the image's black
    };
    const Case cases[] = {
        {"version 5, profile before the pixels", 124, 24, 0, false, Profile::BeforePixels, clYellow},
        {"version 5, profile between pixels and mask", 124, 24, 0, false, Profile::BetweenPixelsAndMask, clYellow},
        {"version 5, masks, alpha, profile behind", 124, 32, 3, true, Profile::BehindMask, clYellow},
        {"version 5, masks without alpha, profile between", 124, 32, 3, false, Profile::BetweenPixelsAndMask, clYellow},
        {"version 4, masks, alpha", 108, 32, 3, true, Profile::None, clYellow},
        {"version 5, profile in place of the mask: opaque", 124, 24, 0, false, Profile::InPlaceOfMask, clBlack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TIcon icon;
        LoadBytesInto(icon, LongHeaderIcon(c.HeaderSize, c.Bits, c.Compression, c.Alpha, c.Place));
        ASSERT_EQ(icon.Width(), 2);
        ASSERT_EQ(icon.Height(), 2);
        auto page = Page(2, 2, clYellow);
        page->Canvas().Draw(0, 0, icon);
        EXPECT_EQ(page->Canvas().Pixels(0, 0), c.TopLeft);
        EXPECT_EQ(page->Canvas().Pixels(1, 0), clLime);
        EXPECT_EQ(page->Canvas().Pixels(0, 1), clBlue);
        EXPECT_EQ(page->Canvas().Pixels(1, 1), clWhite);
    }
    // A profile said to reach beyond the image leaves no room for the pixels.
    std::vector<std::uint8_t> damaged = LongHeaderIcon(124, 24, 0, false, Profile::BeforePixels);
    Put32(damaged, 22 + 116, 0x7FFFFFFF);
    TIcon icon;
    EXPECT_THROW(LoadBytesInto(icon, damaged), EInvalidGraphic);
    EXPECT_TRUE(icon.Empty());
}

TEST_F(IconTest, TheBytesAreSavedUnchanged)
{
    const std::vector<std::uint8_t> bytes = ReadBytes(MadeByImageMagick("-size 16x16 xc:red", "red.ico"));
    TIcon icon;
    LoadBytesInto(icon, bytes);
    icon.SetSize(16, 16);
    TMemoryStream out;
    icon.SaveToStream(out);
    EXPECT_EQ(std::vector<std::uint8_t>(out.Memory(), out.Memory() + out.Size()), bytes);
}

TEST_F(IconTest, PngImagesAndDamagedFilesAreRefusedCleanly)
{
    std::vector<std::vector<std::uint8_t>> bad = {ReadBytes(MadeByImageMagick("-size 256x256 xc:red", "png.ico")), {}};
    const std::vector<std::uint8_t> good = MonochromeIcon();
    for (size_t length = 1; length < good.size(); length += 3)
        bad.emplace_back(good.begin(), good.begin() + length);
    auto patched = [&](size_t at, std::uint32_t value, int bytes) {
        std::vector<std::uint8_t> b = good;
        if (bytes == 2)
            Put16(b, at, value);
        else
            Put32(b, at, value);
        bad.push_back(b);
    };
    patched(4, 0xFFFF, 2);          // more images than the file holds
    patched(6 + 12, 0x7FFFFFF0, 4); // image offset beyond the end
    patched(6 + 8, 0xFFFFFFFF, 4);  // image size beyond the end
    patched(22 + 4, 0, 4);          // width 0
    patched(22 + 4, 100000, 4);     // width far beyond an icon
    patched(22 + 8, 0xFFFFFFF0, 4); // negative height
    patched(22 + 14, 7, 2);         // 7 bits per pixel
    patched(22 + 16, 1, 4);         // compressed
    patched(22, 0xFFFFFF00, 4);     // header size beyond the image
    patched(2, 2, 2);               // a cursor, not an icon
    for (const auto& bytes : bad) {
        TIcon icon;
        EXPECT_THROW(LoadBytesInto(icon, bytes), EInvalidGraphic) << bytes.size() << " bytes";
        EXPECT_TRUE(icon.Empty());
        EXPECT_EQ(icon.Width(), 0);
    }
}

} // namespace
