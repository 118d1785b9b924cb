/*
 * Builds the picture editor's form in code and routes its events. The form has a left column with
 * a preview, action buttons, a zoom bar and a progress bar, a scrolled paint box with save buttons
 * and a status bar, and four popup menus. Every editing command goes to the TVexaPaintPicture
 * member, whose change events the constructor ties back to the view. Changes that move pixels
 * forget the selection, colour changes only erase the frame, and each change ends in
 * PictureChanged. Dialog values are kept in form fields, and a shared BitmapTools progress hook
 * drives the progress bar until the destructor unhooks it.
 */
#include "editor/tools/VexaPaint.h"
#include "editor/controls/FormKit.h"

#include <functional>

#include "core/BitmapTools.h"
#include "editor/controls/KsMenus.h"
#include "editor/tools/AskBC.h"
#include "editor/tools/AskDegrees.h"
#include "editor/tools/AskGamma.h"
#include "editor/tools/AskRGB.h"
#include "editor/tools/ToolResources.h"
#include "editor/tools/VexaPaintView.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/rtl/Clock.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/ImgList.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "widgets/Placemnt.h"

IMPLEMENT_CLASS(TVexaPaintForm)

namespace {

// The left column is as wide as its longest caption with its glyph; the
// picture lies right of it.
constexpr int LeftColumnWidth = 144;
// 8 pixels of margin, the column, and an 8 pixel gap: the centre starts at 160.
constexpr int CentreLeft = 8 + LeftColumnWidth + 8;

// A button of the left column with its glyph from the bitmap resource.
TButton* AddGlyphButton(TWinControl* Parent, const std::string& Caption, const std::string& Glyph, int Top)
{
    // Each glyph button is 25 pixels high and as wide as the column, at x 8; the callers space
    // them 30 pixels apart starting at 116.
    auto* button = FormKit::Button<TBitBtn>(Parent, Caption, 8, Top, LeftColumnWidth, 25);
    ToolResources::LoadGlyph(button, Glyph);
    return button;
}

// An image list of cells of the given size cut from the bitmap resource,
// magenta see-through.
TImageList* ResourceImages(TComponent* Owner, const std::string& Name, int Size)
{
    auto* images = new TImageList(Owner);
    images->SetWidth(Size);
    images->SetHeight(Size);
    TBitmap strip;
    ToolResources::LoadBitmap(strip, Name);
    // The strip is cut into cells Size pixels wide, and fuchsia pixels become transparent.
    images->AddMasked(strip, clFuchsia);
    return images;
}

// The entries of the four menus; "-" is a separator, the last entry
// "Abbrechen" does nothing.
const std::vector<std::vector<const char*>> MenuEntries = {
    {"&Horizontal Spiegeln", "&Vertikal Spiegeln", "Drehen Rechts - &90°", "Drehen Rechts - &180°",
     "Drehen Rechts - &270°", "&Drehen (frei)", "-", "&Abbrechen"},
    {"&Rot/Grün/Blau-Korrektur", "Bild &invertieren", "&Graustufen", "-", "&Abbrechen"},
    {"&Helligkeit/Kontrast", "&Gamma-Korrektur", "-", "&Abbrechen"},
    {"&Mittelwert", "Mittelwert (&stark)", "&Gauss-Weichzeichner", "&Verwackeln", "Verwackeln (m&ehr)",
     "Verwackeln (S&tark)", "-", "&Abbrechen"},
};

// The pictures of the menus' entries, one 24 x 24 cell per entry.
const char* const MenuImageResources[4] = {"VexaPaintTurnImages", "VexaPaintColourImages", "VexaPaintBrightnessImages",
                                           "VexaPaintFilterImages"};

} // namespace

TVexaPaintForm::TVexaPaintForm(TComponent* AOwner) : TForm(AOwner)
{
    SetCaption("Bild bearbeiten");
    SetPosition(poScreenCenter);
    SetClientWidth(772);
    SetClientHeight(540);
    KeyPreview = true;
    BuildLeftColumn();
    BuildCentre();
    BuildMenus();
    // The window's size and place are stored in the registry under PlacementKey, and the window
    // cannot be dragged smaller than 395 by 477.
    FormPlacement = new TFormPlacement(this);
    FormPlacement->UseRegistry = true;
    FormPlacement->IniSection = VexaPaintTexts::PlacementKey;
    FormPlacement->MinMaxInfo().SetMinTrackWidth(395);
    FormPlacement->MinMaxInfo().SetMinTrackHeight(477);
    FormPlacement->SetEvents();
    // Changes that move pixels (pcPlaces) make the selection meaningless, so it goes along with
    // its status text. Any other change only hides the frame, and the frame is drawn again when
    // PictureChanged runs UpdateView.
    picture_.OnBeforeChange = [this](TPictureChange change) {
        if (change == pcPlaces)
            ForgetSelection();
        else
            EraseFrame();
    };
    picture_.OnChanged = [this] { PictureChanged(); };
    // The Undo button is enabled exactly while the picture holds an undo copy.
    picture_.OnUndoChanged = [this](bool canUndo) { UndoButton->SetEnabled(canUndo); };
    // The progress object belongs to BitmapTools and is shared; this form hooks it for as long as
    // the form lives.
    BitmapTools::BitmapProgress->OnProgress = [this](TObject*) { BitmapProgress(); };
    // KeyPreview lets the form see keys before the focused control. '+' and '-' step the zoom
    // through VexaPaintView, '*' returns to step 1, and other keys pass through.
    OnKeyPress = [this](TObject*, char32_t& Key) {
        if (Key == U'+')
            SetZoomStep(VexaPaintView::ZoomIn(zoomStep_));
        else if (Key == U'-')
            SetZoomStep(VexaPaintView::ZoomOut(zoomStep_));
        else if (Key == U'*')
            SetZoomStep(1);
    };
    // caFree makes the form free itself when it is closed.
    OnClose = [](TObject*, TCloseAction& Action) { Action = caFree; };
}

TVexaPaintForm::~TVexaPaintForm()
{
    // The hook points at this form; clearing it keeps later progress reports from calling into a
    // destroyed form.
    if (BitmapTools::BitmapProgress)
        BitmapTools::BitmapProgress->OnProgress = nullptr;
}

void TVexaPaintForm::BuildLeftColumn()
{
    PreviewPanel = new TPanel(this);
    PreviewPanel->SetParent(this);
    PreviewPanel->SetBounds(8, 8, LeftColumnWidth, 100);
    PreviewPanel->SetBevelOuter(bvLowered);
    PreviewPanel->SetCaption("");
    PreviewBox = new TPaintBox(this);
    PreviewBox->SetParent(PreviewPanel);
    // Inside the lowered bevel until a picture gives it its proportions.
    PreviewBox->SetBounds(1, 1, LeftColumnWidth - 2, 98);
    PreviewBox->OnPaint = [this](TObject*) { PaintPicture(PreviewBox); };
    CropButton = AddGlyphButton(this, "Zuschneiden", "CropBitmap", 116);
    CropButton->OnClick = [this](TObject*) { CropClick(); };
    TurnButton = AddGlyphButton(this, "Drehen/Spiegeln", "TurnBitmap", 146);
    // The four menu buttons open their menu below themselves, while Crop and Undo act directly.
    TurnButton->OnClick = [this](TObject*) { ShowMenu(vmTurn, TurnButton); };
    ColourButton = AddGlyphButton(this, "Farbkorrektur", "RGBBitmap", 176);
    ColourButton->OnClick = [this](TObject*) { ShowMenu(vmColour, ColourButton); };
    BrightnessButton = AddGlyphButton(this, "Helligkeit/Kontrast", "BCBitmap", 206);
    BrightnessButton->OnClick = [this](TObject*) { ShowMenu(vmBrightness, BrightnessButton); };
    FilterButton = AddGlyphButton(this, "Effekte/Filter", "BlurStrongBitmap", 236);
    FilterButton->OnClick = [this](TObject*) { ShowMenu(vmFilter, FilterButton); };
    UndoButton = AddGlyphButton(this, "Rückgängig", "UndoBitmap", 266);
    UndoButton->OnClick = [this](TObject*) { UndoClick(); };
    BuildZoomToolBar();
    ProgressBar = new TProgressBar(this);
    ProgressBar->SetParent(this);
    ProgressBar->SetBounds(8, 334, LeftColumnWidth, 16);
    // The maximum is 100 until the first progress report brings its own.
    ProgressBar->SetMax(100);
}

void TVexaPaintForm::BuildZoomToolBar()
{
    ZoomImages = ResourceImages(this, "VexaPaintZoomImages", 16);
    ZoomToolBar = new TToolBar(this);
    ZoomToolBar->SetParent(this);
    ZoomToolBar->SetAlign(alNone);
    ZoomToolBar->SetBounds(8, 298, LeftColumnWidth, 26);
    ZoomToolBar->SetFlat(true);
    ZoomToolBar->SetImages(ZoomImages);
    // Each button applies its step function to the step current at click time. Step is copied into
    // the click handler, so it outlives this lambda.
    auto button = [this](int Image, std::function<int(int)> Step) {
        auto* b = new TToolButton(this);
        b->SetParent(ZoomToolBar);
        b->SetImageIndex(Image);
        b->OnClick = [this, Step](TObject*) { SetZoomStep(Step(zoomStep_)); };
        return b;
    };
    // Image indices 0, 1 and 2 are the first three 16 pixel cells of VexaPaintZoomImages.
    ZoomInButton = button(0, VexaPaintView::ZoomIn);
    ZoomOutButton = button(1, VexaPaintView::ZoomOut);
    ZoomOneButton = button(2, [](int) { return 1; });
}

void TVexaPaintForm::BuildCentre()
{
    ScrollBox = new TScrollBox(this);
    ScrollBox->SetParent(this);
    // The paint box gets no size here; UpdateView sizes and centres it for each picture and zoom.
    ScrollBox->SetBounds(CentreLeft, 8, 604, 454);
    PaintBox = new TPaintBox(this);
    PaintBox->SetParent(ScrollBox);
    PaintBox->OnPaint = [this](TObject*) { PaintPicture(PaintBox); };
    PaintBox->OnMouseDown = [this](TObject*, TMouseButton Button, TShiftState, int X, int Y) {
        PaintBoxMouseDown(Button, X, Y);
    };
    PaintBox->OnMouseMove = [this](TObject*, TShiftState Shift, int X, int Y) { PaintBoxMouseMove(Shift, X, Y); };
    PaintBox->OnMouseUp = [this](TObject*, TMouseButton Button, TShiftState, int X, int Y) {
        PaintBoxMouseUp(Button, X, Y);
    };
    // The three buttons sit under the scroll box at 160, 318 and 456, with 8 pixels between them.
    OKButton = FormKit::Button(this, "&OK, Bild speichern", CentreLeft, 470, 150, 25);
    OKButton->OnClick = [this](TObject*) { OKClick(); };
    SaveAsButton = FormKit::Button(this, "Speichern unter...", CentreLeft + 158, 470, 130, 25);
    SaveAsButton->OnClick = [this](TObject*) { SaveAs(false); };
    CancelButton = FormKit::Button(this, "Abbrechen", CentreLeft + 296, 470, 110, 25);
    CancelButton->OnClick = [this](TObject*) { CancelClick(); };
    StatusBar = FormKit::HintStatusBar(this);
    // Panel 0 shows the mouse position or the selection, and panel 1 the picture size; UpdateView
    // widens panel 0 as needed.
    StatusBar->AddPanel().Width = VexaPaintView::PositionPanelWidth;
    StatusBar->AddPanel().Width = 150;
}

void TVexaPaintForm::BuildMenus()
{
    for (int m = 0; m < 4; ++m) {
        MenuImages[m] = ResourceImages(this, MenuImageResources[m], 24);
        auto* menu = new TKsPopupMenu(this);
        // The menus open only through ShowMenu, never on a right click.
        menu->AutoPopup = false;
        Menus[m] = menu;
        const auto& entries = MenuEntries[static_cast<std::size_t>(m)];
        for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
            auto* item = new TMenuItem(menu);
            item->Caption = entries[static_cast<std::size_t>(i)];
            // Separators get no image, but every other entry uses its own position. So in the
            // filter menu "Abbrechen" at index 7 takes cell 7.
            if (!item->IsLine())
                item->ImageIndex = i;
            // m runs in the order of TVexaPaintMenu, so the menu number doubles as the enum value.
            const auto which = static_cast<TVexaPaintMenu>(m);
            // Each item carries its menu and index, and MenuItemClick decides by these, not by
            // caption.
            item->OnClick = [this, which, i](TObject*) { MenuItemClick(which, i); };
            menu->Items().Add(item);
        }
        menu->SetImages(MenuImages[m]);
    }
}

void TVexaPaintForm::ShowMenu(TVexaPaintMenu Menu, TButton* Button)
{
    // The menu opens under the button's middle: for a 144 by 25 button, at its client point (72,
    // 25) in screen coordinates.
    const TPoint at = Button->ClientToScreen(Point(Button->Width() / 2, Button->Height()));
    Menus[Menu]->Popup(at.X, at.Y);
}

void TVexaPaintForm::CropClick()
{
    // A selection still being dragged, or an empty one, cannot be cropped.
    if (selectionState_ != ssMarked || pictureSelection_.IsEmpty()) {
        ui::MessageDlg(VexaPaintTexts::MarkFirst, mtInformation, {mbOK}, 0);
        return;
    }
    // Crop is a place change, so the picture's OnBeforeChange clears the selection before the
    // bitmap is cut.
    picture_.Crop(pictureSelection_);
}

void TVexaPaintForm::UndoClick() { picture_.Undo(); }

void TVexaPaintForm::MenuItemClick(TVexaPaintMenu Menu, int Index)
{
    switch (Menu) {
    // Index 6 is the separator and 7 is "Abbrechen"; both fall to default.
    case vmTurn:
        switch (Index) {
        case 0: picture_.MirrorHorizontal(); break;
        case 1: picture_.MirrorVertical(); break;
        case 2: picture_.Rotate90(); break;
        case 3: picture_.Rotate180(); break;
        case 4: picture_.Rotate270(); break;
        case 5: FreeRotation(); break;
        default: break;
        }
        break;
    case vmColour:
        if (Index == 0)
            ColourCorrection();
        else if (Index == 1)
            picture_.Invert(selectionState_ == ssMarked ? pictureSelection_ : TRect{});
        else if (Index == 2)
            picture_.GrayScale();
        break;
    case vmBrightness:
        if (Index == 0)
            BrightnessContrast();
        else if (Index == 1)
            GammaCorrection();
        break;
    case vmFilter:
        // Indexes 0 to 5 follow the order of the picture's filter table; 6 (the separator) and 7
        // ("Abbrechen") are left out.
        if (Index >= 0 && Index < 6)
            picture_.Filter(static_cast<TPaintFilter>(Index));
        break;
    }
    // Colour and brightness entries repaint the box even when a dialog was cancelled or
    // "Abbrechen" was chosen. The other two menus repaint only through the picture's change
    // events.
    if (Menu != vmTurn && Menu != vmFilter)
        PaintBox->Invalidate();
}

void TVexaPaintForm::FreeRotation()
{
    // The turn runs only when Execute returns true; the angle and fill colour fields start at 45
    // and black.
    if ((new TAskDegreesForm(this))->Execute(rotationAngle_, fillColour_))
        picture_.RotateFree(rotationAngle_, fillColour_);
}

void TVexaPaintForm::ColourCorrection()
{
    // The dialog also receives the picture, and the change runs only when Execute returns true.
    if ((new TAskRGBForm(this, &picture_))->Execute(red_, green_, blue_))
        picture_.ApplyRGB(red_, green_, blue_);
}

void TVexaPaintForm::BrightnessContrast()
{
    if ((new TAskBCForm(this, &picture_))->Execute(brightness_, contrast_))
        picture_.ApplyBC(brightness_, contrast_);
}

void TVexaPaintForm::GammaCorrection()
{
    if ((new TAskGammaForm(this, &picture_))->Execute(redGamma_, greenGamma_, gammaInvert_, blueGamma_))
        picture_.ApplyGamma(redGamma_, greenGamma_, blueGamma_, gammaInvert_);
}

void TVexaPaintForm::BitmapProgress()
{
    const TBitmapProgress& progress = *BitmapTools::BitmapProgress;
    // The bar takes over the current maximum whenever it differs.
    if (ProgressBar->Max() != progress.Maximum)
        ProgressBar->SetMax(progress.Maximum);
    const std::int64_t now = rtl::GetTickCount();
    // Updates are held to one per 51 milliseconds, except at the start and end of a run. With the
    // last update at 1000, a report at 1030 with position 40 of 100 is skipped, and one at 1060 is
    // shown.
    if (now - lastProgress_ < 51 && progress.Position != 0 && progress.Position != progress.Maximum)
        return;
    if (ProgressBar->Position() != progress.Position) {
        // The time is taken only when the bar really moves, so unchanged reports do not delay the
        // next update.
        lastProgress_ = now;
        ProgressBar->SetPosition(progress.Position);
    }
}
