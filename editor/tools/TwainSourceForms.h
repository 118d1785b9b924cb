#pragma once

// The scanner layer's own windows: choosing the source among the scanner
// library's devices, and the source's settings before a scan: scan mode,
// document source, resolution and, where the device offers them, a preview
// of the whole glass and the area to scan, chosen by dragging over the
// preview or by typing its edges.

#include <memory>
#include <string>
#include <vector>

#include "platform/scanner/Scanner.h"
#include "platform/ui/Forms.h"

class TBitmap;
class TButton;
class TComboBox;
class TLabel;
class TListBox;
class TPaintBox;
class TProgressBar;
class TSpinEdit;

namespace scanner {
class TScanThread;
}

class TSourceSelectForm : public TForm {
    DECLARE_CLASS(TSourceSelectForm, TForm)
public:
    explicit TSourceSelectForm(TComponent* AOwner);

    TListBox* SourceList = nullptr;
    TButton* OKButton = nullptr;
    TButton* CancelButton = nullptr;
};

class TScanSettingsForm : public TForm {
    DECLARE_CLASS(TScanSettingsForm, TForm)
public:
    explicit TScanSettingsForm(TComponent* AOwner);
    ~TScanSettingsForm() override;

    // Reads the open device's settings into the controls.
    void ShowDeviceSettings();
    // Gives the device the settings of the controls.
    void TakeSettings();

    // The area the edges hold, within the device's limits; the edges set.
    scanner::TScanArea ChosenArea() const;
    void SetChosenArea(const scanner::TScanArea& Area);
    bool AreaOffered() const { return areaOffered_; }
    const scanner::TScanArea& AreaLimits() const { return limits_; }
    // Where the whole glass and the chosen area lie in the preview box.
    TRect GlassInPreview() const;
    TRect AreaInPreview() const;

    // Scans the whole glass at a low resolution on a scan thread; the
    // settings of the controls stay as they were.
    void StartPreview();
    bool PreviewRunning() const { return previewRunning_; }
    // The last preview; nullptr before the first.
    const TBitmap* PreviewPicture() const { return previewPicture_.get(); }

    TComboBox* ModeCombo = nullptr;
    TComboBox* SourceCombo = nullptr;
    TSpinEdit* ResolutionEdit = nullptr;
    // Left, top, right, bottom.
    TSpinEdit* AreaEdits[4] = {};
    TLabel* AreaLabel = nullptr;
    TPaintBox* PreviewBox = nullptr;
    TButton* PreviewButton = nullptr;
    TProgressBar* PreviewProgress = nullptr;
    TLabel* PreviewStatus = nullptr;
    TButton* ScanButton = nullptr;
    TButton* CancelButton = nullptr;

private:
    void BuildAreaControls();
    void UpdateButtons();
    void PaintPreview();
    void PreviewMouseDown(int X, int Y);
    void PreviewMouseMove(int X, int Y);
    void PreviewMouseUp(int X, int Y);
    void DragTo(int X, int Y);
    void PreviewFinished(int Status);
    TPoint ToPreview(double X, double Y) const;
    scanner::TScanArea FromPreview(const TRect& Box) const;

    // The device's own values behind the entries of the mode and source
    // lists, which show them in German.
    std::vector<std::string> modeValues_;
    std::vector<std::string> sourceValues_;
    bool hasResolution_ = false;
    bool areaOffered_ = false;
    bool inPixels_ = false;
    scanner::TScanArea limits_;
    std::unique_ptr<scanner::TScanThread> preview_;
    std::unique_ptr<TBitmap> previewPicture_;
    bool previewRunning_ = false;
    // What the preview changed on the device, put back when it is done.
    int resolutionBeforePreview_ = 0;
    scanner::TScanArea areaBeforePreview_;
    bool dragging_ = false;
    TPoint dragStart_;
    scanner::TScanArea areaBeforeDrag_;
};

namespace TwainSourceForms {

// What the source list shows of each device: its maker and model, as a
// user knows it; the library's name for it joins them where two would read
// alike, and stands alone where the library names neither.
std::vector<std::string> SourceCaptions(const std::vector<scanner::TDevice>& devices);
// The user picks one of the devices; chosen is the name of the device, and
// false when cancelled.
bool SelectSource(const std::vector<scanner::TDevice>& devices, std::string& chosen);
// The open source's settings; false when the user closed the window
// without scanning.
bool AskScanSettings();
// Says why a scan failed (a status of the scanner layer).
void TellScanFailure(int status);

} // namespace TwainSourceForms
