/*
 * Tests the process-wide registry that maps file extensions to graphic classes, and the TPicture
 * that holds one graphic chosen through it. Registering an extension again replaces its class, and
 * unregistering a class also drops every class derived from it. Tests that load use a fresh 60 x
 * 40 JPEG made by the convert tool in a scratch folder. Because the registry outlives each test,
 * the fixture's TearDown puts back the jpg entry and removes the test class after every test,
 * whatever the test changed.
 */
#include "platform/graphics/Picture.h"

#include <gtest/gtest.h>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Icon.h"
#include "platform/graphics/Jpeg.h"
#include "platform/graphics/Metafile.h"
#include "tests/graphics/ToolOutput.h"

// A picture class of the test's own, to register in place of others.
class TTestGraphic : public TBitmap {
    // Gives the class its own class reference, so the registry can tell it apart from TBitmap
    // while it still reads files as a bitmap does.
    DECLARE_CLASS(TTestGraphic, TBitmap)
};
IMPLEMENT_CLASS(TTestGraphic)

namespace {

using tooltest::Shell;

class PictureTest : public ::testing::Test {
protected:
    // The registry is shared by the whole process: put back what a test changed.
    void TearDown() override
    {
        // Restores the jpg entry that ALaterRegistrationReplacesTheEarlierOne pointed at
        // TTestGraphic. Unregistering the test class then removes tst and any other extension it
        // was given.
        TPicture::RegisterFileFormat("jpg", "JPEG Image File", TJPEGImage::StaticClass());
        TPicture::UnregisterGraphicClass(TTestGraphic::StaticClass());
    }

    // Writes the JPEG again on each call and returns its path; the 60 x 40 size is what the load
    // and assign tests check for.
    std::string Jpeg()
    {
        const std::string path = dir.File("bild.jpg");
        Shell("convert -size 60x40 gradient:white-black -quality 90 " + path);
        return path;
    }

    tooltest::ScratchFolder dir;
};

TEST_F(PictureTest, ThePlatformFormatsAreRegisteredAtStart)
{
    struct Case {
        const char* extension;
        TGraphicClass graphicClass;
    };
    // The ".JPEG" and "EMF" cases show that lookup ignores a leading dot and letter case; an
    // unknown or empty extension gives nullptr.
    const Case cases[] = {{"bmp", TBitmap::StaticClass()},
                          {"dib", TBitmap::StaticClass()},
                          {"rle", TBitmap::StaticClass()},
                          {"jpg", TJPEGImage::StaticClass()},
                          {".JPEG", TJPEGImage::StaticClass()},
                          {"jpe", TJPEGImage::StaticClass()},
                          {"jfif", TJPEGImage::StaticClass()},
                          {"ico", TIcon::StaticClass()},
                          {"wmf", TMetafile::StaticClass()},
                          {"EMF", TMetafile::StaticClass()},
                          {"xyz", nullptr},
                          {"", nullptr}};
    for (const Case& c : cases)
        EXPECT_EQ(gfx::GraphicClassOfExtension(c.extension), c.graphicClass) << c.extension;
}

TEST_F(PictureTest, ALaterRegistrationReplacesTheEarlierOne)
{
    const size_t count = gfx::RegisteredFileFormats().size();
    // ".JPG" names the existing jpg entry, so it replaces that entry rather than adding one; only
    // "tst" grows the list, hence count + 1.
    TPicture::RegisterFileFormat(".JPG", "Testbilder", TTestGraphic::StaticClass());
    TPicture::RegisterFileFormat("tst", "Testbilder", TTestGraphic::StaticClass());
    EXPECT_EQ(gfx::GraphicClassOfExtension("jpg"), TTestGraphic::StaticClass());
    const auto formats = gfx::RegisteredFileFormats();
    EXPECT_EQ(formats.size(), count + 1);
    EXPECT_EQ(std::count_if(formats.begin(), formats.end(), [](const auto& f) { return f.Extension == "jpg"; }), 1);

    // The new class reads the file now: a bitmap reader refuses a JPEG.
    TPicture picture;
    EXPECT_THROW(picture.LoadFromFile(Jpeg()), EInvalidGraphic);
}

TEST_F(PictureTest, UnregisteringAClassRemovesItsDescendantsToo)
{
    TPicture::RegisterFileFormat("tst", "Testbilder", TTestGraphic::StaticClass());
    // This also removes tst, because TTestGraphic derives from TBitmap. The loop below restores
    // the three bitmap extensions, since TearDown does not.
    TPicture::UnregisterGraphicClass(TBitmap::StaticClass());
    EXPECT_EQ(gfx::GraphicClassOfExtension("tst"), nullptr);
    EXPECT_EQ(gfx::GraphicClassOfExtension("bmp"), nullptr);
    for (const char* ext : {"bmp", "dib", "rle"})
        TPicture::RegisterFileFormat(ext, "Bitmaps", TBitmap::StaticClass());
    EXPECT_EQ(gfx::GraphicClassOfExtension("bmp"), TBitmap::StaticClass());
}

TEST_F(PictureTest, LoadingChoosesTheClassByExtension)
{
    TPicture picture;
    int changes = 0;
    picture.OnChange = [&](TObject*) { ++changes; };
    picture.LoadFromFile(Jpeg());
    ASSERT_NE(dynamic_cast<TJPEGImage*>(picture.Graphic()), nullptr);
    EXPECT_EQ(picture.Width(), 60);
    EXPECT_EQ(picture.Height(), 40);
    // Only "at least one" change is checked; the exact number of notifications during a load is
    // not fixed.
    EXPECT_GE(changes, 1);

    const std::string unknown = dir.File("bild.xyz");
    tooltest::WriteBytes(unknown, {1, 2, 3});
    EXPECT_THROW(picture.LoadFromFile(unknown), EInvalidGraphic);
    const std::string metafile = dir.File("bild.wmf");
    // Only the four bytes of the placeable-header key that WmfWriter writes, then two zero bytes:
    // too short to read, so the load must fail.
    tooltest::WriteBytes(metafile, {0xD7, 0xCD, 0xC6, 0x9A, 0, 0});
    EXPECT_THROW(picture.LoadFromFile(metafile), EInvalidGraphic);
    EXPECT_NE(dynamic_cast<TJPEGImage*>(picture.Graphic()), nullptr); // a failed load keeps the picture
}

TEST_F(PictureTest, ProgressOfTheHeldGraphicIsPassedOn)
{
    TPicture picture;
    picture.LoadFromFile(Jpeg());
    std::vector<TProgressStage> stages;
    picture.OnProgress = [&](TObject* sender, TProgressStage stage, std::uint8_t, bool, const TRect&,
                             const std::string&) {
        EXPECT_EQ(sender, picture.Graphic());
        stages.push_back(stage);
    };
    TBitmap page(60, 40, pf24bit);
    // Drawing makes the JPEG decode, and that is when progress is reported; the sender is the held
    // graphic, not the picture.
    page.Canvas().Draw(0, 0, *picture.Graphic()); // decodes
    ASSERT_GE(stages.size(), 2u);
    EXPECT_EQ(stages.front(), psStarting);
    EXPECT_EQ(stages.back(), psEnding);
}

TEST_F(PictureTest, AssignCopiesTheGraphicAndBitmapReplacesOtherKinds)
{
    TPicture source;
    source.LoadFromFile(Jpeg());
    TPicture copy;
    // Assign builds a new graphic of the source's class instead of sharing the source's object.
    copy.Assign(&source);
    ASSERT_NE(copy.Graphic(), nullptr);
    EXPECT_NE(copy.Graphic(), source.Graphic());
    EXPECT_EQ(copy.Graphic()->ClassType(), TJPEGImage::StaticClass());
    EXPECT_EQ(copy.Width(), 60);

    // Asking for Bitmap() while a JPEG is held replaces it with an empty TBitmap, which becomes
    // the held graphic.
    TBitmap& bitmap = copy.Bitmap();
    EXPECT_EQ(copy.Graphic(), &bitmap);
    EXPECT_TRUE(bitmap.Empty());
    copy.Assign(nullptr);
    EXPECT_EQ(copy.Graphic(), nullptr);
    EXPECT_EQ(copy.Width(), 0);
}

TEST_F(PictureTest, ATakenGraphicIsHeldItselfAndReportsItsChanges)
{
    TPicture picture;
    int changes = 0;
    picture.OnChange = [&](TObject*) { ++changes; };
    auto bitmap = std::make_unique<TBitmap>(7, 5, pf24bit);
    TBitmap* held = bitmap.get();
    // The picture owns the bitmap from here on; held still points at it because the picture keeps
    // that same object.
    picture.TakeGraphic(std::move(bitmap));
    EXPECT_EQ(picture.Graphic(), held);
    EXPECT_EQ(picture.Width(), 7);
    const int afterTaking = changes;
    EXPECT_GT(afterTaking, 0);
    // A change made directly on the graphic reaches the picture's OnChange, so the picture listens
    // to its graphic.
    held->SetSize(9, 5);
    EXPECT_GT(changes, afterTaking);
    picture.TakeGraphic(nullptr);
    EXPECT_EQ(picture.Graphic(), nullptr);
}

TEST_F(PictureTest, SavingWritesTheHeldGraphicsBytes)
{
    const std::string original = Jpeg();
    TPicture picture;
    picture.LoadFromFile(original);
    const std::string saved = dir.File("kopie.jpg");
    // Saving an unchanged loaded JPEG writes its original bytes, so the files compare equal rather
    // than merely alike.
    picture.SaveToFile(saved);
    EXPECT_EQ(tooltest::ReadBytes(saved), tooltest::ReadBytes(original));
}

TEST_F(PictureTest, FiltersListTheFormatsOfAClassAndItsDescendants)
{
    EXPECT_EQ(gfx::GraphicFilter(TJPEGImage::StaticClass()),
              "Alle (*.jpg;*.jpeg;*.jpe;*.jfif)|*.jpg;*.jpeg;*.jpe;*.jfif|"
              "JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg|"
              "JPEG Image File (*.jpe)|*.jpe|JPEG Image File (*.jfif)|*.jfif");
    EXPECT_EQ(gfx::GraphicFileMask(TMetafile::StaticClass()), "*.wmf;*.emf");
    EXPECT_EQ(gfx::GraphicExtension(TIcon::StaticClass()), "ico");
    const std::string all = gfx::GraphicFilter(TGraphic::StaticClass());
    EXPECT_EQ(all.rfind("Alle (", 0), 0u) << all;
    for (const char* entry : {"Bitmaps (*.bmp)|*.bmp", "Icons (*.ico)|*.ico", "Enhanced Metafiles (*.emf)|*.emf"})
        EXPECT_NE(all.find(entry), std::string::npos) << entry;
    // A class with no registered extension of its own or of any descendant gives an empty filter.
    EXPECT_EQ(gfx::GraphicFilter(TTestGraphic::StaticClass()), "");
}

} // namespace
