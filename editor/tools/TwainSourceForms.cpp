/*
 * Connects the editor to the scanner layer through two dialogs: one lists the scanner library's
 * devices for the user to pick from, and the other edits the open device's mode, document source,
 * resolution and scan area. ShowDeviceSettings reads the device's current values into the
 * controls, and TakeSettings writes the controls back after OK. Between those two calls, the
 * settings dialog can run a low-resolution scan of the whole glass on a scan thread, and
 * PreviewFinished puts the device's resolution and area back afterwards. The area is kept in the
 * four edge spin edits, and the preview box converts between those device units and box pixels.
 */
#include "editor/tools/TwainSourceForms.h"

#include <algorithm>
#include <cmath>

#include "editor/controls/FormKit.h"
#include "editor/tools/MultiTWAIN.h"
#include "platform/graphics/Bitmap.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/StringList.h"
#include "platform/scanner/ScanThread.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/StdLabel.h"
#include "widgets/Spin.h"

IMPLEMENT_CLASS(TSourceSelectForm)
IMPLEMENT_CLASS(TScanSettingsForm)

namespace {

// The common values of the scanner library's options in German words; a
// value the table does not know is shown as the device names it.
std::string ShownValue(const std::string& Value)
{
    // Values are matched ignoring case, and the first matching row wins, so "COLOR" also shows as
    // "Farbe".
    static const std::pair<const char*, const char*> words[] = {
        {"Color", "Farbe"},
        {"Colour", "Farbe"},
        {"Gray", "Graustufen"},
        {"Grey", "Graustufen"},
        {"Lineart", "Schwarzweiß"},
        {"Binary", "Schwarzweiß"},
        {"Halftone", "Halbton"},
        {"Flatbed", "Flachbett"},
        {"ADF", "Vorlageneinzug"},
        {"Automatic Document Feeder", "Vorlageneinzug"},
        {"ADF Front", "Vorlageneinzug (Vorderseite)"},
        {"ADF Back", "Vorlageneinzug (Rückseite)"},
        {"ADF Duplex", "Vorlageneinzug (beidseitig)"},
        {"Transparency Adapter", "Durchlichtaufsatz"},
        {"Transparency Unit", "Durchlichtaufsatz"},
        {"Negative", "Negativfilm"},
        {"Negative Film", "Negativfilm"},
        {"Slide", "Dias"},
    };
    for (const auto& [device, german] : words)
        if (rtl::AnsiSameText(Value, device))
            return german;
    // An unknown value is returned unchanged, so the user sees the device's own word.
    return Value;
}

// Fills the combo with an option's choices in the user's words, and Values
// with the device's own; disabled when the source has none.
void ShowChoices(TComboBox* combo, const char* option, std::vector<std::string>& values)
{
    // Choices fills values with the option's choices and value with the current one, and reports
    // whether the option is offered at all.
    std::string value;
    const bool offered = scanner::Choices(option, values, value);
    combo->Items().Clear();
    // The items are added in the order of values, so a combo index is also an index into values,
    // and TakeChoice relies on that.
    for (const std::string& item : values)
        combo->Items().Add(ShownValue(item));
    const auto current = std::find(values.begin(), values.end(), value);
    // If the current value is not among the choices, nothing is selected (-1).
    combo->SetItemIndex(current == values.end() ? -1 : static_cast<int>(current - values.begin()));
    combo->SetEnabled(offered);
}

// Writes the selection back only when the combo is enabled and its index lies within values, so an
// option the device did not offer is never set.
void TakeChoice(TComboBox* combo, const char* option, const std::vector<std::string>& values)
{
    const int index = combo->ItemIndex();
    if (combo->Enabled() && index >= 0 && index < static_cast<int>(values.size()))
        scanner::SetChoice(option, values[static_cast<std::size_t>(index)]);
}

// Below this a scan is too coarse for a picture; a device that starts lower
// (some start at 1 dpi) gets this proposed instead.
constexpr int LeastProposedResolution = 75;

// The width of the preview in pixels that the preview's resolution aims at.
constexpr int PreviewPixels = 240;
constexpr double MillimetresPerInch = 25.4;

} // namespace

// Lists the captions from TwainSourceForms::SourceCaptions in device order; SelectSource maps the
// chosen row back to devices by that order.
TSourceSelectForm::TSourceSelectForm(TComponent* AOwner) : TForm(AOwner)
{
    SetCaption("Quelle auswählen");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(324);
    SetClientHeight(210);
    SourceList = new TListBox(this);
    SourceList->SetParent(this);
    SourceList->SetBounds(12, 12, 300, 150);
    // A double click on a source chooses it, as OK does.
    SourceList->OnDblClick = [this](TObject*) {
        // A double click on empty space, with no row selected, leaves the dialog open.
        if (SourceList->ItemIndex() >= 0)
            ModalResult = mrOk;
    };
    OKButton = FormKit::Button(this, "&OK", 104, 172, 100, 25, mrOk);
    OKButton->Default = true;
    CancelButton = FormKit::Button(this, "&Abbrechen", 212, 172, 100, 25, mrCancel);
    CancelButton->Cancel = true;
}

// The layout uses fixed client coordinates, and the scan area controls and the preview are built
// by BuildAreaControls. UpdateButtons runs at the end because the button states depend on flags
// that ShowDeviceSettings sets later.
TScanSettingsForm::TScanSettingsForm(TComponent* AOwner) : TForm(AOwner)
{
    SetCaption("Scannen");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(580);
    SetClientHeight(352);
    FormKit::Boxed<TLabel>(this, "Modus:", 12, 12 + 4, 90, 16);
    ModeCombo = FormKit::DropDownList(this, 110, 12, 200, 24);
    FormKit::Boxed<TLabel>(this, "Vorlage:", 12, 44 + 4, 90, 16);
    SourceCombo = FormKit::DropDownList(this, 110, 44, 200, 24);
    FormKit::Boxed<TLabel>(this, "Auflösung:", 12, 76 + 4, 90, 16);
    ResolutionEdit = new TSpinEdit(this);
    ResolutionEdit->SetParent(this);
    ResolutionEdit->SetBounds(110, 76, 90, 24);
    ResolutionEdit->MinValue = 1;
    ResolutionEdit->MaxValue = 9600;
    FormKit::Boxed<TLabel>(this, "dpi", 206, 76 + 4, 40, 16);
    BuildAreaControls();
    ScanButton = FormKit::Button(this, "&Scannen", 360, 316, 100, 25, mrOk);
    ScanButton->Default = true;
    // While a preview runs, "Abbrechen" stops the preview, not the dialog.
    CancelButton = FormKit::Button(this, "&Abbrechen", 468, 316, 100, 25, mrNone);
    CancelButton->Cancel = true;
    CancelButton->OnClick = [this](TObject*) {
        if (previewRunning_)
            preview_->Cancel();
        else
            ModalResult = mrCancel;
    };
    UpdateButtons();
}

void TScanSettingsForm::BuildAreaControls()
{
    AreaLabel = FormKit::Boxed<TLabel>(this, "Scanbereich (mm):", 12, 116 + 4, 200, 16);
    const char* const edges[4] = {"Links:", "Oben:", "Rechts:", "Unten:"};
    // Edge i sits in column i % 2 and row i / 2: left and top on the first row, right and bottom
    // on the second. This matches the left, top, right, bottom order of AreaEdits.
    for (int i = 0; i < 4; ++i) {
        const int left = i % 2 == 0 ? 12 : 164;
        const int top = i < 2 ? 144 : 176;
        FormKit::Boxed<TLabel>(this, edges[i], left, top + 4, 54, 16);
        AreaEdits[i] = FormKit::Place<TSpinEdit>(this, left + 56, top, 80, 24);
        // Any typed edge repaints the preview, so the frame follows the numbers.
        AreaEdits[i]->OnChange = [this](TObject*) { PreviewBox->Invalidate(); };
    }
    PreviewBox = new TPaintBox(this);
    PreviewBox->SetParent(this);
    PreviewBox->SetBounds(330, 12, 238, 238);
    PreviewBox->OnPaint = [this](TObject*) { PaintPreview(); };
    // Only the left button starts or ends a drag; a move continues a drag that a left press
    // started.
    PreviewBox->OnMouseDown = [this](TObject*, TMouseButton Button, TShiftState, int X, int Y) {
        if (Button == mbLeft)
            PreviewMouseDown(X, Y);
    };
    PreviewBox->OnMouseMove = [this](TObject*, TShiftState, int X, int Y) { PreviewMouseMove(X, Y); };
    PreviewBox->OnMouseUp = [this](TObject*, TMouseButton Button, TShiftState, int X, int Y) {
        if (Button == mbLeft)
            PreviewMouseUp(X, Y);
    };
    PreviewButton = FormKit::Button(this, "&Vorschau", 330, 258, 100, 25, mrNone);
    PreviewButton->OnClick = [this](TObject*) { StartPreview(); };
    PreviewProgress = new TProgressBar(this);
    PreviewProgress->SetParent(this);
    PreviewProgress->SetBounds(440, 262, 128, 17);
    PreviewProgress->SetMax(100);
    PreviewStatus = FormKit::Boxed<TLabel>(this, "", 330, 284 + 4, 238, 16);
    PreviewStatus->SetAutoSize(false);
}

TScanSettingsForm::~TScanSettingsForm()
{
    // The preview's last events reach the controls: they go after it.
    preview_.reset();
}

// Must run before the dialog is shown, because it fills the value lists, the flags and the limits
// that every other method reads.
void TScanSettingsForm::ShowDeviceSettings()
{
    ShowChoices(ModeCombo, scanner::ModeOption, modeValues_);
    ShowChoices(SourceCombo, scanner::SourceOption, sourceValues_);
    int dpi = 0;
    hasResolution_ = scanner::Resolution(dpi);
    // For example, a device that reports 1 dpi gets LowestResolutionFrom(75) proposed instead,
    // while a device without a resolution option keeps 0 in a disabled edit.
    if (hasResolution_ && dpi < LeastProposedResolution)
        dpi = scanner::LowestResolutionFrom(LeastProposedResolution);
    ResolutionEdit->SetValue(dpi);
    ResolutionEdit->SetEnabled(hasResolution_);
    scanner::TScanArea area;
    // Area fills the current area and the limits, and says whether the limits are in pixels
    // instead of millimetres.
    areaOffered_ = scanner::Area(area, limits_, inPixels_);
    AreaLabel->SetCaption(inPixels_ ? "Scanbereich (Pixel):" : "Scanbereich (mm):");
    for (int i = 0; i < 4; ++i) {
        const bool horizontal = i % 2 == 0;
        // Even indices (left, right) take the horizontal limits and odd ones the vertical limits.
        // Rounding outward with floor and ceil keeps the full fractional range inside the integer
        // spin edits.
        AreaEdits[i]->MinValue = std::floor(horizontal ? limits_.Left : limits_.Top);
        AreaEdits[i]->MaxValue = std::ceil(horizontal ? limits_.Right : limits_.Bottom);
        AreaEdits[i]->SetEnabled(areaOffered_);
    }
    if (areaOffered_)
        SetChosenArea(area);
    UpdateButtons();
}

// Called only after OK. Options the device did not offer stay untouched, because each step is
// guarded by the flag that ShowDeviceSettings set.
void TScanSettingsForm::TakeSettings()
{
    TakeChoice(ModeCombo, scanner::ModeOption, modeValues_);
    TakeChoice(SourceCombo, scanner::SourceOption, sourceValues_);
    if (hasResolution_)
        scanner::SetResolution(ResolutionEdit->Value());
    if (areaOffered_)
        scanner::SetArea(ChosenArea());
}

scanner::TScanArea TScanSettingsForm::ChosenArea() const
{
    // Clamps each typed edge into the device's limits, so values outside the device's range never
    // reach SetArea.
    const auto edge = [this](int i, double lowest, double highest) {
        return std::clamp(static_cast<double>(AreaEdits[i]->Value()), lowest, highest);
    };
    scanner::TScanArea area{edge(0, limits_.Left, limits_.Right), edge(1, limits_.Top, limits_.Bottom),
                            edge(2, limits_.Left, limits_.Right), edge(3, limits_.Top, limits_.Bottom)};
    // Edges typed the wrong way round still mean the area between them.
    if (area.Right < area.Left)
        std::swap(area.Left, area.Right);
    if (area.Bottom < area.Top)
        std::swap(area.Top, area.Bottom);
    return area;
}

void TScanSettingsForm::SetChosenArea(const scanner::TScanArea& Area)
{
    // The spin edits hold whole numbers, so a device area such as 215.9 mm shows as 216.
    const double values[4] = {Area.Left, Area.Top, Area.Right, Area.Bottom};
    for (int i = 0; i < 4; ++i)
        AreaEdits[i]->SetValue(std::round(values[i]));
    PreviewBox->Invalidate();
}

void TScanSettingsForm::UpdateButtons()
{
    // A preview needs an area on the device, and neither a preview nor a scan can start while a
    // preview runs.
    PreviewButton->SetEnabled(areaOffered_ && !previewRunning_);
    ScanButton->SetEnabled(!previewRunning_);
}

// The whole glass keeps its proportions in the box.
TRect TScanSettingsForm::GlassInPreview() const
{
    const int boxWidth = PreviewBox->Width();
    const int boxHeight = PreviewBox->Height();
    const double width = limits_.Right - limits_.Left;
    const double height = limits_.Bottom - limits_.Top;
    if (!areaOffered_ || width <= 0 || height <= 0)
        return Rect(0, 0, boxWidth, boxHeight);
    // The smaller ratio makes the glass fit both ways. For limits of 216 × 297 mm in a 238-pixel
    // square box, the scale is min(1.102, 0.801) = 0.801, giving w = 173 and h = 238, so the
    // rectangle is (32, 0, 205, 238).
    const double scale = std::min(boxWidth / width, boxHeight / height);
    const int w = std::max(1, static_cast<int>(std::lround(width * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(height * scale)));
    const int left = (boxWidth - w) / 2;
    const int top = (boxHeight - h) / 2;
    return Rect(left, top, left + w, top + h);
}

TPoint TScanSettingsForm::ToPreview(double X, double Y) const
{
    const TRect glass = GlassInPreview();
    // Uses pixels per device unit; the same scale serves both axes because GlassInPreview keeps
    // the proportions.
    const double scale = glass.Width() / (limits_.Right - limits_.Left);
    return TPoint{glass.Left + static_cast<int>(std::lround((X - limits_.Left) * scale)),
                  glass.Top + static_cast<int>(std::lround((Y - limits_.Top) * scale))};
}

TRect TScanSettingsForm::AreaInPreview() const
{
    const scanner::TScanArea area = ChosenArea();
    const TPoint topLeft = ToPreview(area.Left, area.Top);
    const TPoint bottomRight = ToPreview(area.Right, area.Bottom);
    return Rect(topLeft.X, topLeft.Y, bottomRight.X, bottomRight.Y);
}

scanner::TScanArea TScanSettingsForm::FromPreview(const TRect& Box) const
{
    const TRect glass = GlassInPreview();
    // This is the inverse of ToPreview's scale, in device units per box pixel; max(1, …) keeps a
    // zero-width glass from dividing by zero.
    const double scale = (limits_.Right - limits_.Left) / std::max(1, glass.Width());
    const auto x = [&](int px) {
        return std::clamp(limits_.Left + (px - glass.Left) * scale, limits_.Left, limits_.Right);
    };
    const auto y = [&](int py) {
        return std::clamp(limits_.Top + (py - glass.Top) * scale, limits_.Top, limits_.Bottom);
    };
    // Taking min and max of the corners lets a drag run in any direction, and each clamp keeps a
    // drag that leaves the glass on its edge.
    return {x(std::min(Box.Left, Box.Right)), y(std::min(Box.Top, Box.Bottom)), x(std::max(Box.Left, Box.Right)),
            y(std::max(Box.Top, Box.Bottom))};
}

void TScanSettingsForm::PaintPreview()
{
    TCanvas& canvas = *PreviewBox->Canvas();
    canvas.Brush.Style = bsSolid;
    canvas.Brush.Color = clBtnFace;
    // The whole box is cleared first, so the margins around the letterboxed glass and a box
    // without an area show the button face.
    canvas.FillRect(Rect(0, 0, PreviewBox->Width(), PreviewBox->Height()));
    if (!areaOffered_)
        return;
    const TRect glass = GlassInPreview();
    if (previewPicture_) {
        canvas.StretchDraw(glass, *previewPicture_);
    } else {
        canvas.Brush.Color = clWhite;
        canvas.FillRect(glass);
    }
    // A clear brush makes Rectangle draw only outlines, so the picture under the frame stays
    // visible; the solid brush is restored at the end.
    canvas.Brush.Style = bsClear;
    canvas.Pen.Width = 1;
    canvas.Pen.Color = clGray;
    canvas.Rectangle(glass);
    // Black, white, black: the frame shows on any picture.
    TRect frame = AreaInPreview();
    for (TColor colour : {clBlack, clWhite, clBlack}) {
        canvas.Pen.Color = colour;
        canvas.Rectangle(frame);
        // Each pass shrinks the rectangle by one pixel on every side, giving three nested
        // one-pixel lines.
        frame = Rect(frame.Left + 1, frame.Top + 1, frame.Right - 1, frame.Bottom - 1);
    }
    canvas.Brush.Style = bsSolid;
}

void TScanSettingsForm::PreviewMouseDown(int X, int Y)
{
    // Dragging is ignored while a preview scans, because the area on the device is then the whole
    // glass.
    if (!areaOffered_ || previewRunning_)
        return;
    dragging_ = true;
    dragStart_ = TPoint{X, Y};
    // Kept so a mere click can put back the area it would otherwise replace.
    areaBeforeDrag_ = ChosenArea();
}

void TScanSettingsForm::PreviewMouseMove(int X, int Y)
{
    if (dragging_)
        DragTo(X, Y);
}

void TScanSettingsForm::PreviewMouseUp(int X, int Y)
{
    if (!dragging_)
        return;
    dragging_ = false;
    // A click without a drag chooses no area: the one before stays.
    if (std::abs(X - dragStart_.X) < 3 || std::abs(Y - dragStart_.Y) < 3)
        SetChosenArea(areaBeforeDrag_);
    else
        DragTo(X, Y);
}

// Each move sets the edges, and those changes repaint the box, so the frame follows the mouse
// live.
void TScanSettingsForm::DragTo(int X, int Y) { SetChosenArea(FromPreview(Rect(dragStart_.X, dragStart_.Y, X, Y))); }

void TScanSettingsForm::StartPreview()
{
    if (!areaOffered_ || previewRunning_)
        return;
    // Drops the thread object of the previous preview before a new one is made.
    preview_.reset();
    // The preview shows the glass as the chosen mode and source scan it.
    TakeChoice(ModeCombo, scanner::ModeOption, modeValues_);
    TakeChoice(SourceCombo, scanner::SourceOption, sourceValues_);
    // Remembers the user's resolution and area, because the preview sets the device to the whole
    // glass at its own resolution.
    resolutionBeforePreview_ = ResolutionEdit->Value();
    areaBeforePreview_ = ChosenArea();
    scanner::SetArea(limits_);
    if (hasResolution_) {
        // The glass width in inches comes from millimetres divided by 25.4, or, for limits in
        // pixels, divided by the current dpi. For 216 mm that is 8.50 inches, and 240 / 8.50
        // rounds to 28 dpi, which is passed to NearestResolution.
        const double inches = (limits_.Right - limits_.Left) /
            (inPixels_ ? resolutionBeforePreview_ : MillimetresPerInch);
        scanner::SetResolution(scanner::NearestResolution(
            std::max(1, static_cast<int>(std::lround(PreviewPixels / std::max(inches, 0.01))))));
    }
    previewRunning_ = true;
    PreviewStatus->SetCaption("Vorschau wird gescannt …");
    PreviewProgress->SetPosition(0);
    UpdateButtons();
    scanner::TScanThread::TEvents events;
    events.Progress = [this](int, std::uint64_t done, std::uint64_t total) {
        // Shown in percent, for example 512 of 2048 bytes shows 25; a total of zero shows 0.
        PreviewProgress->SetPosition(total > 0 ? static_cast<int>(done * 100 / total) : 0);
    };
    events.Picture = [this](HGLOBAL dib) {
        // Only a picture that converts replaces the previous preview, but the image memory is
        // freed in every case.
        if (std::unique_ptr<TBitmap> picture = MultiTWAIN::BitmapOfImage(dib))
            previewPicture_ = std::move(picture);
        ui::GlobalFree(dib);
        PreviewBox->Invalidate();
    };
    events.Finished = [this](int status) { PreviewFinished(status); };
    preview_ = std::make_unique<scanner::TScanThread>(false, std::move(events));
}

// On the main thread while the preview's thread waits: the device gets back
// what the preview changed, and the dialog says how the preview went (a
// message box here would run its loop inside the thread's event).
void TScanSettingsForm::PreviewFinished(int Status)
{
    previewRunning_ = false;
    if (hasResolution_)
        scanner::SetResolution(resolutionBeforePreview_);
    scanner::SetArea(areaBeforePreview_);
    PreviewProgress->SetPosition(0);
    // A good status clears the line, and any other status shows its text in the dialog.
    PreviewStatus->SetCaption(Status == scanner::StatusGood ? "" : scanner::StatusText(Status));
    UpdateButtons();
}

namespace TwainSourceForms {

std::vector<std::string> SourceCaptions(const std::vector<scanner::TDevice>& devices)
{
    // Joins maker and model with a space only when both are present; otherwise the one that
    // exists, or an empty string, is used.
    const auto known = [](const scanner::TDevice& device) {
        if (device.Vendor.empty() || device.Model.empty())
            return device.Vendor + device.Model;
        return device.Vendor + " " + device.Model;
    };
    std::vector<std::string> captions;
    for (const scanner::TDevice& device : devices) {
        const std::string caption = known(device);
        // The count includes the device itself, so alike > 1 means another device reads the same.
        // Two devices both shown as "Maker Model" become "Maker Model (name)", and a device with
        // neither maker nor model shows its library name.
        const auto alike = std::count_if(devices.begin(), devices.end(),
                                         [&](const scanner::TDevice& other) { return known(other) == caption; });
        captions.push_back(caption.empty() ? device.Name : alike > 1 ? caption + " (" + device.Name + ")" : caption);
    }
    return captions;
}

bool SelectSource(const std::vector<scanner::TDevice>& devices, std::string& chosen)
{
    TSourceSelectForm form(nullptr);
    for (const std::string& caption : SourceCaptions(devices))
        form.SourceList->Items().Add(caption);
    const auto current = std::find_if(devices.begin(), devices.end(),
                                      [&](const scanner::TDevice& device) { return device.Name == chosen; });
    // Preselects the device named by chosen, or the first device if there is none by that name,
    // and no row when the list is empty.
    form.SourceList->SetItemIndex(current != devices.end() ? static_cast<int>(current - devices.begin())
                                      : devices.empty()    ? -1
                                                           : 0);
    if (form.ShowModal() != mrOk || form.SourceList->ItemIndex() < 0)
        return false;
    // The list rows follow the order of devices, so the row index picks the device directly.
    chosen = devices[static_cast<std::size_t>(form.SourceList->ItemIndex())].Name;
    return true;
}

bool AskScanSettings()
{
    TScanSettingsForm form(nullptr);
    // The controls must be filled before the dialog shows, and the device is written only after
    // the user presses Scannen.
    form.ShowDeviceSettings();
    if (form.ShowModal() != mrOk)
        return false;
    form.TakeSettings();
    return true;
}

void TellScanFailure(int status)
{
    ui::MessageBox(nullptr, "Das Scannen ist fehlgeschlagen. " + scanner::StatusText(status), "Scannen",
                   MB_OK | MB_ICONEXCLAMATION);
}

} // namespace TwainSourceForms
