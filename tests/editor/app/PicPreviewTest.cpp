// The preview window: zoom steps down to a quarter, the middle kept while
// zooming, the window placed in the work area, and the window opened twice
// from the main window, each time a window of its own.

#include "editor/app/PicPreview.h"

#include "editor/app/PicInfoTools.h"

#include "core/Setup.h"
#include "editor/app/Config.h"
#include "editor/app/EditorHost.h"
#include "editor/app/VisteloSetup.h"
#include "editor/controls/SymbolChkList.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Picture.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/ScrollBox.h"
#include "tests/editor/EditorScratch.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/ui/UiFixture.h"
#include "widgets/KSCtrls.h"

namespace {

TEST(PicPreviewZoomTest, ZoomingOutStopsAtAQuarter)
{
    std::vector<double> seen;
    double zoom = 1.0;
    for (int i = 0; i < 5; ++i)
        seen.push_back(zoom = PicPreview::ZoomedOut(zoom));
    EXPECT_EQ(seen, (std::vector<double>{0.75, 0.5, 0.25, 0.25, 0.25}));
    // Zooming in from 0.25 takes one quarter step up, to 0.5; at 4.0 with a side of 4096 the
    // factor is kept as it is.
    EXPECT_EQ(PicPreview::ZoomedIn(0.25, 640, 480), 0.5);
    EXPECT_EQ(PicPreview::ZoomedIn(4.0, 4096, 100), 4.0) << "no bitmap beyond the largest side";
    EXPECT_EQ(PicPreview::ZoomedSize(101, 50, 0.25), (TSize{25, 12})) << "25.25 and 12.5, halves to even";
}

TEST(PicPreviewZoomTest, TheMiddleOfTheViewStays)
{
    // A view of 100 at 150 on a range of 400 sees 150..250, middle 200 (half).
    EXPECT_EQ(PicPreview::CentredPosition(150, 100, 400, 500), 200);
    // The middle of 0..100 is 50, an eighth of 400; an eighth of 800 is 100, and less half the
    // view gives 50.
    EXPECT_EQ(PicPreview::CentredPosition(0, 100, 400, 800), 50);
    EXPECT_EQ(PicPreview::CentredPosition(300, 100, 400, 500), 388) << "437.5 - 50, halves to even";
    // The middle 350 of 400 maps to 105 of 120, less 50 is 55, but the furthest a view of 100 can
    // start on 120 is 20.
    EXPECT_EQ(PicPreview::CentredPosition(300, 100, 400, 120), 20) << "never past the end";
    EXPECT_EQ(PicPreview::CentredPosition(150, 100, 400, 80), 0) << "a picture smaller than the view does not scroll";
}

TEST(PicPreviewZoomTest, TheWindowIsCentredOrFillsTheWorkArea)
{
    const TRect work = Rect(0, 30, 1024, 768);
    // The work area is 1024 wide and 738 high from y 30, so x = (1024 - 400) / 2 = 312 and y = 30
    // + (738 - 300) / 2 = 249.
    EXPECT_EQ(PicPreview::PlaceInWorkArea({400, 300}, work), Bounds(312, 249, 400, 300));
    // 1100 is wider than 1024, and below 739 is taller than 738, so in either case the window
    // takes the whole work area.
    EXPECT_EQ(PicPreview::PlaceInWorkArea({1100, 300}, work), work);
    EXPECT_EQ(PicPreview::PlaceInWorkArea({400, 739}, work), work);
}

class PicPreviewFormTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // Setup::HomeDir and Setup::FastPreview are globals; they are saved here and put back in
        // TearDown so later tests see them unchanged.
        savedHomeDir_ = Setup::HomeDir;
        savedFast_ = Setup::FastPreview;
        Setup::HomeDir = scratch.Path("");
        // Only rot.bmp is written, a 120 × 80 red picture; fehlt.bmp goes into the list but is
        // never created, so it is the picture that fails to load.
        TBitmap bitmap(120, 80, pf24bit);
        bitmap.Canvas().Brush.Color = clRed;
        bitmap.Canvas().FillRect(Rect(0, 0, 120, 80));
        bitmap.SaveToFile(scratch.Path("rot.bmp"));
        form = new TAAForm(nullptr);
        form->StartTimerTimer(nullptr);
        form->AddPictureFiles({scratch.Path("rot.bmp"), scratch.Path("fehlt.bmp")}, false);
        // Clears whatever the main window's start-up recorded, so each test sees only its own
        // dialogs.
        ui::ClearRecordedDialogs();
    }
    void TearDown() override
    {
        delete form;
        Setup::HomeDir = savedHomeDir_;
        Setup::FastPreview = savedFast_;
        UiTest::TearDown();
    }
    void SelectOnly(int index)
    {
        for (int i = 0; i < form->PicCount(); ++i)
            form->PicListBox->SetSelected(i, i == index);
        // After every other item is deselected, the current item is moved and then selected again,
        // so current and selected both point at index.
        form->PicListBox->SetItemIndex(index);
        form->PicListBox->SetSelected(index, true);
    }

    EditorScratch scratch;
    TAAForm* form = nullptr;

private:
    std::string savedHomeDir_;
    bool savedFast_ = false;
};

TEST_F(PicPreviewFormTest, OpenedTwiceEachTimeAWindowOfItsOwn)
{
    SelectOnly(0);
    std::vector<TPicPreviewForm*> windows;
    for (int run = 0; run < 2; ++run) {
        // The callback runs once the modal preview is up; it drives the window and closes it,
        // which lets PreviewPictureClick return.
        LaterOnModalForm<TPicPreviewForm>([&](TPicPreviewForm& preview) {
            windows.push_back(&preview);
            EXPECT_EQ(preview.Caption(), "Vorschau [rot.bmp]");
            EXPECT_EQ(preview.PreviewImage->Width(), 120);
            EXPECT_EQ(PicPreview::ZoomFaktor, 1.0);
            preview.ZoomOutBtn->Click();
            preview.ZoomOutBtn->Click();
            preview.ZoomOutBtn->Click();
            preview.ZoomOutBtn->Click();
            // Four steps from 1.0 give 0.75, 0.5, 0.25, 0.25; the image is then 120 × 0.25 = 30
            // wide, and the horizontal scroll range matches it.
            EXPECT_EQ(PicPreview::ZoomFaktor, 0.25);
            EXPECT_EQ(preview.PreviewImage->Width(), 30);
            EXPECT_EQ(preview.ScrollBox->HorzScrollBar().Range(), 30);
            preview.ZoomInBtn->Click();
            // One step in from 0.25 gives 0.5, so the 80 high picture shows 40 high.
            EXPECT_EQ(preview.PreviewImage->Height(), 40);
            // Original size brings the factor back to 1.0 before closing, so the next run's check
            // of 1.0 holds.
            preview.OriginalSizeBtn->Click();
            EXPECT_EQ(preview.PreviewImage->Height(), 80);
            preview.CloseBtn->Click();
        });
        form->PreviewPictureClick(nullptr);
        EXPECT_EQ(ModalForm<TPicPreviewForm>(), nullptr);
    }
    ASSERT_EQ(windows.size(), 2u) << "the second preview came up as well";
    // Every remaining form is checked, so a preview that was only hidden would also fail here.
    for (int i = 0; i < Screen->FormCount(); ++i)
        EXPECT_EQ(dynamic_cast<TPicPreviewForm*>(Screen->Forms(i)), nullptr) << "no preview window is left behind";
}

TEST_F(PicPreviewFormTest, KeysZoomAndEscapeCloses)
{
    SelectOnly(0);
    LaterOnModalForm<TPicPreviewForm>([&](TPicPreviewForm& preview) {
        // From 1.0 the quarter steps give 1.25, 1.5 and back to 1.25; the key's text is passed
        // along with its code.
        for (const char* zoom : {"+", "+", "-"})
            ui::test::SendKey(&preview, TKeyAction::Press, *zoom == '+' ? TKey::Plus : TKey::Minus, {}, zoom);
        ui::test::SendKey(&preview, TKeyAction::Press, TKey::Escape);
    });
    form->PreviewPictureClick(nullptr);
    EXPECT_EQ(ModalForm<TPicPreviewForm>(), nullptr) << "Escape closed it";
    EXPECT_EQ(PicPreview::ZoomFaktor, 1.25);
}

TEST_F(PicPreviewFormTest, APictureThatDoesNotLoadOpensNoWindow)
{
    // Item 1 is fehlt.bmp; no modal callback is scheduled, and the failure shows only as the last
    // recorded message.
    SelectOnly(1);
    form->PreviewPictureClick(nullptr);
    ASSERT_FALSE(ui::RecordedDialogs().empty());
    EXPECT_EQ(ui::RecordedDialogs().back().Request.Text,
              "Das Bild \"" + scratch.Path("fehlt.bmp") + "\" kann nicht geladen werden.");
}

TEST_F(PicPreviewFormTest, PrintingHandsTheShownPictureOn)
{
    SelectOnly(0);
    int printedWidth = 0;
    // While printing lives, the print hook records the width of the picture it is handed.
    testenv::TScopedGlobal printing(EditorHost::Tools().PrintLoadedPicture,
                                    [&](TPicture& picture) { printedWidth = picture.Width(); });
    LaterOnModalForm<TPicPreviewForm>([&](TPicPreviewForm& preview) {
        preview.ZoomOutBtn->Click();
        preview.PrintBtn->Click();
        preview.CloseBtn->Click();
    });
    form->PreviewPictureClick(nullptr);
    // The preview was zoomed once to 0.75, which would show 90 wide, yet the file's 120 arrives.
    EXPECT_EQ(printedWidth, 120) << "the picture itself, not the zoomed view";

    printedWidth = 0;
    // Item 1 never loads, so the hook is not reached and only the error message is recorded.
    PicInfoTools::PrintPicture(*form->GetPicInfoObject(1), nullptr);
    EXPECT_EQ(printedWidth, 0);
    EXPECT_EQ(ui::RecordedDialogs().back().Request.Text, "Fehler beim Laden des Bildes!");
}

} // namespace
