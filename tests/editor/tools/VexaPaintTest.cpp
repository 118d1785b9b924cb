/*
 * Tests the paint editor in two layers: the VexaPaintView free functions, and the TVexaPaintForm
 * dialog driven through its handlers. The free functions compute zoom steps, captions, status
 * texts and selection rectangles. The form shows modally inside EditPicture or EditShowPicture, so
 * each form test first registers a callback with During. A fixture timer polls the screen's forms,
 * finds the modal editor, switches itself off and runs the callback once. The callback ends with
 * OKClick or CancelClick so the modal call returns. Several tests write pictures under per-process
 * temporary folders, point Setup::VisteloFilename there and remove the folders at the end.
 */
#include "editor/tools/VexaPaint.h"

#include "tests/support/ScopedGlobal.h"
#include "tests/support/WriteRights.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catalog/PicInfoUnit.h"
#include "core/Setup.h"
#include "core/VisteloNPics.h"
#include "editor/app/EditorHost.h"
#include "editor/controls/JPEGCompressionDlgForm.h"
#include "editor/controls/KsMenus.h"
#include "editor/tools/VexaPaintView.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Jpeg.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/ImgList.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FormLayoutCheck.h"
#include "tests/ui/UiFixture.h"

namespace fs = std::filesystem;
using namespace VexaPaintView;

// Steps run from -16 to 16 and stop at both ends. Going in from -2 lands on 1, and going out from
// 1 lands on -2, so -1 and 0 are never reached through the ladder. A negative step n means a
// factor 1/n, as -4 gives 0.25.
TEST(VexaPaintViewTest, TheZoomLadderSaturatesAndSkipsOneToOneOnlyOnce)
{
    const struct {
        int from, in, out;
    } steps[] = {{-16, -15, -16}, {-2, 1, -3}, {1, 2, -2}, {15, 16, 14}, {16, 16, 15}};
    for (const auto& s : steps) {
        EXPECT_EQ(ZoomIn(s.from), s.in) << s.from;
        EXPECT_EQ(ZoomOut(s.from), s.out) << s.from;
    }
    EXPECT_DOUBLE_EQ(ZoomFactor(-4), 0.25);
}

// A positive step n reads n:1 and a negative one 1:n; an empty file name drops the bracketed part.
// The size text matches 100 * 50 * 3 = 15000 bytes over 1024, about 14.65, shown as 14,6. The
// selection size is right minus left by bottom minus top, here 10x5.
TEST(VexaPaintViewTest, CaptionsAndStatusTexts)
{
    EXPECT_EQ(Caption(3, "foto.jpg"), "Bild bearbeiten (Vergrößerung 3:1) [foto.jpg]");
    EXPECT_EQ(Caption(-3, "foto.jpg"), "Bild bearbeiten (Vergrößerung 1:3) [foto.jpg]");
    EXPECT_EQ(Caption(1, ""), "Bild bearbeiten (Vergrößerung 1:1)");
    EXPECT_EQ(SizeText(100, 50), "100 x 50 (14,6 KB)");
    EXPECT_EQ(SelectionText(Rect(1, 2, 11, 7)), "(X: 1, Y: 2) -> (X: 11, Y: 7) (10x5)");
    EXPECT_EQ(WidestSelectionText(80, 600), "(X: 888, Y: 888) -> (X: 888, Y: 888) (888x888)");
    EXPECT_EQ(PointText(3, 4), "(X: 3, Y: 4)");
}

TEST(VexaPaintViewTest, SelectionsAreNormalisedAndKeptInTheBox)
{
    // The rectangle was dragged up and left, so its corners are sorted first and then divided by
    // the factor. 19 / 2 = 9.5 gives 10 and 41 / 2 = 20.5 gives 20, each to its even neighbour.
    EXPECT_EQ(ToPicture(Rect(30, 41, 10, 19), 2.0), Rect(5, 10, 15, 20)) << "dragged up and left, halves to even";
    // With factor 1/3 the fractions are cut: 5 / 3 gives 1 and 20 / 3 gives 6.
    EXPECT_EQ(ToScreen(Rect(5, 10, 15, 20), 1.0 / 3), Rect(1, 3, 5, 6));
    // ClampToBox puts each edge into 0..width and 0..height: 50 and -5 become 40 and 0, and 200
    // becomes 100. The edges are not sorted.
    EXPECT_EQ(ClampToBox(Rect(50, 60, -5, 200), 40, 100), Rect(40, 60, 0, 100));
}

namespace {

class VexaPaintFormTest : public UiTest {
protected:
    // Runs `during` once the editor shows modally.
    void During(const std::function<void(TVexaPaintForm&)>& during)
    {
        // Must be called before the modal call, since that call blocks. The timer lives in the
        // fixture so it keeps firing while the editor waits, scanning the screen's forms every 20
        // ms for a modal TVexaPaintForm.
        timer_ = std::make_unique<TTimer>(nullptr);
        timer_->SetInterval(20);
        timer_->OnTimer = [this, during](TObject*) {
            for (int i = 0; i < Screen->FormCount(); ++i)
                if (auto* form = dynamic_cast<TVexaPaintForm*>(Screen->Forms(i)); form && form->Modal()) {
                    // Switching off first keeps the callback from being started again while it is
                    // itself running inside the editor.
                    timer_->SetEnabled(false);
                    during(*form);
                    return;
                }
        };
    }

    std::unique_ptr<TTimer> timer_;
};

// Every channel of pixel (x, y) holds 16 * y + x, so a pixel's origin can be read from its first
// byte: 32 is pixel (0, 2).
std::unique_ptr<TBitmap> Numbered(int width, int height)
{
    auto bitmap = std::make_unique<TBitmap>(width, height);
    for (int y = 0; y < height; ++y)
        for (int i = 0; i < width * 3; ++i)
            bitmap->ScanLine(y)[i] = static_cast<std::uint8_t>(y * 16 + i / 3);
    return bitmap;
}

} // namespace

TEST_F(VexaPaintFormTest, ADraggedSelectionIsCroppedAndOkHandsTheResultBack)
{
    auto caller = Numbered(12, 10);
    bool stillOpenAfterCropMessage = false;
    During([&](TVexaPaintForm& form) {
        EXPECT_EQ(form.Caption(), "Bild bearbeiten (Vergrößerung 1:1)") << "no file name in bitmap mode";
        EXPECT_EQ(form.OKButton->Caption(), "&OK");
        EXPECT_FALSE(form.UndoButton->Enabled());
        // Crop with nothing marked only shows the MarkFirst message; the editor must stay open.
        form.CropClick();
        EXPECT_EQ(ui::RecordedDialogs().back().Request.Text, VexaPaintTexts::MarkFirst);
        stillOpenAfterCropMessage = form.Modal();
        // At zoom step 2 one picture pixel covers two screen pixels, so the mouse coordinates
        // below are halved.
        form.SetZoomStep(2);
        // Dragged from below right up to the left, partly out of the box.
        form.PaintBoxMouseDown(mbLeft, 14, 12);
        form.PaintBoxMouseMove(TShiftState{ssLeft}, 14, 12);
        form.PaintBoxMouseMove(TShiftState{ssLeft}, -7, 4);
        EXPECT_EQ(form.SelectionState(), ssDragging);
        form.PaintBoxMouseUp(mbLeft, -7, 4);
        EXPECT_EQ(form.SelectionState(), ssMarked);
        // The drag from (14, 12) to (-7, 4) is sorted to -7..14 by 4..12 and halved to -3.5..7 by
        // 2..6. The left edge is then clamped to 0, giving Rect(0, 2, 7, 6).
        EXPECT_EQ(form.PictureSelection(), Rect(0, 2, 7, 6));
        form.CropClick();
        // Cropping to that rectangle gives 7 x 4, drops the selection and enables Undo; the paint
        // box follows the zoom to 7 * 2 = 14.
        EXPECT_EQ(form.Picture().Bitmap().Width(), 7);
        EXPECT_EQ(form.Picture().Bitmap().Height(), 4);
        EXPECT_EQ(form.SelectionState(), ssNone);
        EXPECT_TRUE(form.UndoButton->Enabled());
        EXPECT_EQ(form.Caption(), "Bild bearbeiten (Vergrößerung 2:1)");
        EXPECT_EQ(form.PaintBox->Width(), 14);
        form.OKClick();
    });
    auto* form = new TVexaPaintForm(nullptr);
    EXPECT_TRUE(form->EditPicture(nullptr, caller.get()));
    EXPECT_TRUE(stillOpenAfterCropMessage);
    // OK copies the edited picture into the caller's bitmap: its top-left is source pixel (0, 2),
    // whose bytes hold 32.
    ASSERT_EQ(caller->Width(), 7);
    EXPECT_EQ(caller->ScanLine(0)[0], 2 * 16 + 0);
}

TEST_F(VexaPaintFormTest, CancelLeavesTheCallersBitmapAndARightClickClearsTheSelection)
{
    auto caller = Numbered(8, 8);
    During([&](TVexaPaintForm& form) {
        // Turn entry 2 turns right by 90 degrees, so the top-left of the 8 x 8 picture holds
        // source pixel (0, 7), that is 112.
        form.MenuItemClick(vmTurn, 2);
        EXPECT_EQ(form.Picture().Bitmap().ScanLine(0)[0], 7 * 16) << "turned right";
        // A left drag marks a selection, and the right button release after it clears it again.
        form.PaintBoxMouseDown(mbLeft, 1, 1);
        form.PaintBoxMouseMove(TShiftState{ssLeft}, 4, 4);
        form.PaintBoxMouseUp(mbLeft, 4, 4);
        form.PaintBoxMouseUp(mbRight, 4, 4);
        EXPECT_EQ(form.SelectionState(), ssNone);
        // After the right turn, target (7, 7) comes from source (7, 0), which holds 7. Byte 21 of
        // row 7 is its first channel, inverted to 248.
        form.MenuItemClick(vmColour, 1);
        EXPECT_EQ(form.Picture().Bitmap().ScanLine(7)[21], 255 - 7) << "no selection: the whole picture is inverted";
        form.CancelClick();
    });
    auto* form = new TVexaPaintForm(nullptr);
    // Cancel returns false, and the caller's bitmap keeps its first byte 0, neither turned nor
    // inverted.
    EXPECT_FALSE(form->EditPicture(nullptr, caller.get()));
    EXPECT_EQ(caller->ScanLine(0)[0], 0);
}

// A selection marks pixels by their places: what moves the pixels (a crop,
// mirror or turn, and the undo of one) drops it with its figures in the
// status bar, where it would mark other pixels; new colours keep it.
TEST_F(VexaPaintFormTest, WhatMovesThePixelsForgetsTheSelectionAndItsStatus)
{
    using TAct = std::function<void(TVexaPaintForm&)>;
    // Builds an action that clicks the given entry of one of the editor's menus.
    auto menu = [](TVexaPaintMenu which, int entry) -> TAct {
        return [=](TVexaPaintForm& form) { form.MenuItemClick(which, entry); };
    };
    const TAct nothing = [](TVexaPaintForm&) {};
    const TAct undo = [](TVexaPaintForm& form) { form.UndoClick(); };
    // Each row gives an action to run before the drag, needed where Act is an undo. It then gives
    // the act itself and whether that act must drop the selection.
    const struct {
        const char* What;
        TAct Before; // before the selection is dragged
        TAct Act;
        bool Forgets;
    } rows[] = {
        {"Horizontal Spiegeln", nothing, menu(vmTurn, 0), true},
        {"Vertikal Spiegeln", nothing, menu(vmTurn, 1), true},
        {"Drehen Rechts - 90°", nothing, menu(vmTurn, 2), true},
        {"Drehen Rechts - 180°", nothing, menu(vmTurn, 3), true},
        {"Drehen Rechts - 270°", nothing, menu(vmTurn, 4), true},
        {"Drehen (frei)", nothing, [](TVexaPaintForm& form) { form.Picture().RotateFree(30, clBlack); }, true},
        {"Rückgängig nach Drehen", menu(vmTurn, 2), undo, true},
        {"Bild invertieren", nothing, menu(vmColour, 1), false},
        {"Graustufen", nothing, menu(vmColour, 2), false},
        {"Mittelwert", nothing, menu(vmFilter, 0), false},
        {"Rückgängig nach Graustufen", menu(vmColour, 2), undo, false},
        // Last: the picture is smaller afterwards.
        {"Zuschneiden", nothing, [](TVexaPaintForm& form) { form.CropClick(); }, true},
    };
    // The rows run one after another on the same picture, so each starts from what the rows before
    // it left.
    auto caller = Numbered(12, 12);
    During([&](TVexaPaintForm& form) {
        for (const auto& row : rows) {
            SCOPED_TRACE(row.What);
            row.Before(form);
            // At zoom 1 the drag from (2, 3) to (8, 7) marks a 6 x 4 selection, shown as the
            // figures in the first status panel.
            form.PaintBoxMouseDown(mbLeft, 2, 3);
            form.PaintBoxMouseMove(TShiftState{ssLeft}, 8, 7);
            form.PaintBoxMouseUp(mbLeft, 8, 7);
            EXPECT_EQ(form.SelectionState(), ssMarked);
            const std::string figures = "(X: 2, Y: 3) -> (X: 8, Y: 7) (6x4)";
            EXPECT_EQ(form.StatusBar->Panels(0).Text, figures);
            row.Act(form);
            // A dropped selection must also clear the position panel; a kept one keeps both its
            // rectangle and its figures.
            EXPECT_EQ(form.SelectionState(), row.Forgets ? ssNone : ssMarked);
            EXPECT_EQ(form.PictureSelection(), row.Forgets ? TRect{} : Rect(2, 3, 8, 7));
            EXPECT_EQ(form.StatusBar->Panels(0).Text, row.Forgets ? "" : figures);
        }
        form.CancelClick();
    });
    auto* form = new TVexaPaintForm(nullptr);
    form->EditPicture(nullptr, caller.get());
}

// The position panel shows the whole text of a drag over a large picture:
// at its first width it cut "(175x1…".
TEST_F(VexaPaintFormTest, TheStatusBarShowsTheWholeSelectionOverALargePicture)
{
    // A blank 1750 x 1120 picture makes the coordinates four digits long.
    auto caller = std::make_unique<TBitmap>(1750, 1120);
    std::vector<std::string> faults;
    During([&](TVexaPaintForm& form) {
        form.PaintBoxMouseDown(mbLeft, 1000, 1000);
        // The move alone already updates the panel; the button is never released.
        form.PaintBoxMouseMove(TShiftState{ssLeft}, 1175, 1120);
        EXPECT_EQ(form.StatusBar->Panels(0).Text, "(X: 1000, Y: 1000) -> (X: 1175, Y: 1120) (175x120)");
        // Handles pending messages so the layout check sees the form as laid out. The faults are
        // stored here and checked once the editor has closed.
        Application->ProcessMessages();
        faults = formlayout::StandardCheck().Faults(&form);
        form.CancelClick();
    });
    auto* form = new TVexaPaintForm(nullptr);
    form->EditPicture(nullptr, caller.get());
    EXPECT_TRUE(faults.empty()) << formlayout::Lines(faults);
}

TEST_F(VexaPaintFormTest, OkOnAPictureOfAnotherFormatAsksForABitmapNameAndACancelKeepsTheEditorOpen)
{
    // The process id in the folder name keeps concurrent runs apart.
    const fs::path folder = fs::temp_directory_path() / ("vexapaint-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string png = (folder / "x.png").string();
    Numbered(6, 4)->SaveToFile((folder / "x.bmp").string());
    // The PNG is made from a numbered bitmap by running the external convert program; the test
    // stops if that fails.
    ASSERT_TRUE(testproc::Run({"convert", (folder / "x.bmp").string(), png}).Succeeded());
    fs::remove(folder / "x.bmp");
    TPicInfoObject entry;
    entry.FileName = png;
    Setup::VisteloFilename = (folder / "show.vsf").string();
    bool stayed = false;
    During([&](TVexaPaintForm& form) {
        EXPECT_EQ(form.Caption(), "Bild bearbeiten (Vergrößerung 1:1) [x.png]");
        // The answer is queued before OKClick, so the question it raises, whose value names x.bmp,
        // gets Cancel.
        ui::ScriptAnswer(IDCANCEL);
        form.OKClick();
        const auto& asked = ui::RecordedDialogs().back().Request;
        EXPECT_NE(asked.Value.find("x.bmp"), std::string::npos) << asked.Value;
        // A cancelled question leaves the result at -1 and the editor modal.
        EXPECT_EQ(form.Result(), -1);
        stayed = form.Modal();
        form.CancelClick();
    });
    auto* form = new TVexaPaintForm(nullptr);
    // The editor is opened on the catalog entry rather than on a bitmap. After Cancel it reports
    // false, and the entry's file name is unchanged.
    EXPECT_FALSE(form->EditPicture(&entry, nullptr));
    EXPECT_TRUE(stayed);
    EXPECT_EQ(entry.FileName, png);
    fs::remove_all(folder);
}

// A save that fails keeps the editor open with its edits and says why; the
// picture's file and its entry's name stay as they were.
TEST_F(VexaPaintFormTest, AFailedSaveSaysWhyAndKeepsTheEditorOpenWithItsEdits)
{
    const fs::path folder = fs::temp_directory_path() / ("vexapaint-rights-" + std::to_string(::getpid()));
    fs::create_directories(folder / "nurlesen");
    Setup::VisteloFilename = (folder / "show.vsf").string();
    for (const char* name : {"bild.bmp", "bild.jpg"}) {
        SCOPED_TRACE(name);
        const fs::path file = folder / "nurlesen" / name;
        if (std::string(name).ends_with(".bmp")) {
            Numbered(6, 4)->SaveToFile(file.string());
        } else {
            TJPEGImage jpeg;
            jpeg.Assign(Numbered(6, 4).get());
            jpeg.SaveToFile(file.string());
        }
        const auto before = fs::file_size(file);
        TPicInfoObject entry;
        entry.FileName = file.string();
        ui::ClearRecordedDialogs();
        // Saving a JPEG shows the compression dialog modally. This timer clicks its OK button
        // whenever it finds the dialog, and it is switched off after the editor returns.
        TTimer compression(nullptr);
        compression.SetInterval(20);
        compression.OnTimer = [&](TObject*) {
            for (int i = 0; i < Screen->FormCount(); ++i)
                if (auto* jpeg = dynamic_cast<TJPEGCompressPrefsForm*>(Screen->Forms(i)); jpeg && jpeg->Modal())
                    jpeg->OKBtn->Click();
        };
        bool stayed = false;
        int result = 0;
        std::vector<std::uint8_t> edited;
        During([&](TVexaPaintForm& form) {
            form.MenuItemClick(vmColour, 1); // inverted
            {
                // Write rights are removed from the folder only around the save. They come back
                // when the scope ends, before the later checks and the folder's removal.
                testenv::TNoWriteRights readOnly(folder / "nurlesen");
                ASSERT_TRUE(readOnly.Bound());
                form.OKClick();
            }
            // Staying open means still modal with no modal result set.
            stayed = form.Modal() && form.ModalResult == mrNone;
            result = form.Result();
            edited.assign(form.Picture().Bitmap().ScanLine(0), form.Picture().Bitmap().ScanLine(0) + 3);
            form.CancelClick();
        });
        auto* form = new TVexaPaintForm(nullptr);
        EXPECT_FALSE(form->EditPicture(&entry, nullptr));
        compression.SetEnabled(false);
        EXPECT_TRUE(stayed) << "the editor stays open";
        EXPECT_EQ(result, -1);
        ASSERT_EQ(edited.size(), 3u);
        // The first byte was 0 in the numbered picture and is 255 inverted, so a value over 200
        // shows the edits survived.
        EXPECT_GT(edited[0], 200) << "with its edits";
        const auto& said = ui::RecordedDialogs();
        ASSERT_FALSE(said.empty());
        const std::string reason = "Fehler beim Speichern der Datei \"" + file.string() +
            "\": Sie haben keine Schreibrechte für diesen Ordner oder diese Datei.";
        // A JPEG keeps its advice to try the format that needs the least memory.
        const std::string advice = "Es ist ein Fehler beim Speichern des Bildes aufgetreten. Evtl. ist die Festplatte "
                                   "voll, oder es steht nicht genügend Arbeitsspeicher für den Speichervorgang zur "
                                   "Verfügung. Bei zu wenig Speicher, versuchen Sie es bitte mit dem BMP-Format.";
        // A BMP save reports the reason alone; a JPEG save puts the advice first, joined to the
        // reason by two carriage returns.
        EXPECT_EQ(said.back().Request.Text, file.extension() == ".bmp" ? reason : advice + "\r\r" + reason);
        // An unchanged size shows the read-only file was not rewritten.
        EXPECT_EQ(fs::file_size(file), before) << "the picture is as it was";
        EXPECT_EQ(entry.FileName, file.string());
    }
    fs::remove_all(folder);
}

TEST_F(VexaPaintFormTest, APictureOfTheShowIsOpenedByItsNumberAndSavedUnderItsName)
{
    const fs::path folder = fs::temp_directory_path() / ("vexapaint-show-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    TVistelo show;
    // The show gets two numbered 4 x 3 bitmaps, 0.bmp and 1.bmp, each added as an entry.
    for (int i = 0; i < 2; ++i) {
        Numbered(4, 3)->SaveToFile((folder / (std::to_string(i) + ".bmp")).string());
        TPicInfoObject entry;
        entry.FileName = (folder / (std::to_string(i) + ".bmp")).string();
        show.AddDia(entry);
    }
    // These globals point the picture lookup at this show and its file.
    testenv::TScopedGlobal showFile(Setup::VisteloFilename, (folder / "show.vsf").string());
    testenv::TScopedGlobal access(PicInfoUnit::PicInfoAccessMethod, paVistelo);
    testenv::TScopedGlobal accessed(PicInfoUnit::AccessVistelo, &show);
    std::string caption;
    During([&](TVexaPaintForm& form) {
        caption = form.Caption();
        form.MenuItemClick(vmColour, 1);
        form.OKClick();
    });
    // Index 1 opens the second picture: the caption names 1.bmp, and OK saves its inverted pixels
    // back under that name.
    EXPECT_TRUE(EditorHost::EditShowPicture(1));
    EXPECT_EQ(caption, "Bild bearbeiten (Vergrößerung 1:1) [1.bmp]");
    // Byte 3 of row 2 is pixel (1, 2) of 1.bmp, which held 33 and reads 255 - 33 = 222 after
    // inversion.
    TBitmap saved;
    saved.LoadFromFile((folder / "1.bmp").string());
    EXPECT_EQ(saved.ScanLine(2)[3], 255 - 33) << "inverted";
    saved.LoadFromFile((folder / "0.bmp").string());
    EXPECT_EQ(saved.ScanLine(0)[0], 0) << "the other picture is left alone";

    // Index 2 lies past the two pictures and -1 below them; both return false.
    EXPECT_FALSE(EditorHost::EditShowPicture(2)) << "no such picture, no editor";
    EXPECT_FALSE(EditorHost::EditShowPicture(-1));
    fs::remove_all(folder);
}

TEST_F(VexaPaintFormTest, TheMenusShowAPictureForEachEntryAndTheToolBarZooms)
{
    auto* form = new TVexaPaintForm(nullptr);
    // For each of the four menus, the image list has one image per entry. Each entry's ImageIndex
    // is its own position, with -1 for separator lines.
    for (int m = 0; m < 4; ++m) {
        const TMenuItem& items = form->Menus[m]->Items();
        EXPECT_EQ(form->Menus[m]->Images(), form->MenuImages[m]);
        EXPECT_TRUE(form->Menus[m]->IsOwnerDrawMenu()) << "the menu draws its entries with their images";
        EXPECT_EQ(form->MenuImages[m]->Count(), items.Count()) << "menu " << m;
        for (int i = 0; i < items.Count(); ++i)
            EXPECT_EQ(items.Items(i)->ImageIndex, items.Items(i)->IsLine() ? -1 : i) << "menu " << m << " entry " << i;
    }
    // Every tool button carries a glyph; the caption names the failing button.
    for (TButton* button : {form->CropButton, form->TurnButton, form->ColourButton, form->BrightnessButton,
                            form->FilterButton, form->UndoButton})
        EXPECT_FALSE(static_cast<TBitBtn*>(button)->Glyph().Empty()) << button->Caption();
    EXPECT_EQ(form->ZoomToolBar->Images()->Count(), 3);
    // Zoom starts at step 1: two zoom-ins reach 3, one zoom-out returns to 2, and the one-to-one
    // button resets it to 1.
    form->ZoomInButton->Click();
    form->ZoomInButton->Click();
    EXPECT_EQ(form->ZoomStep(), 3);
    form->ZoomOutButton->Click();
    EXPECT_EQ(form->ZoomStep(), 2);
    form->ZoomOneButton->Click();
    EXPECT_EQ(form->ZoomStep(), 1);
    delete form;
}
