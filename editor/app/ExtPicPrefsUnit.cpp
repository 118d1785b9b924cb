// The picture options dialog's windows and controls; what they do is in
// ExtPicPrefsUnit.Handlers.cpp.

#include "editor/app/ExtPicPrefsUnit.h"

#include "catalog/EditorHelp.h"
#include "editor/controls/ColorPickerButton.h"
#include "editor/controls/FilenameEdit.h"
#include "editor/controls/FormKit.h"
#include "platform/graphics/Font.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/StdLabel.h"
#include "widgets/Spin.h"

IMPLEMENT_CLASS(TExtPicPrefsDlg)

namespace {

constexpr const char* SoundFilter =
    "Alle unterstützten Soundformate|*.WAV;*.MP3;*.MP2;*.MP1;*.MPEG3;*.MPEG2;*.MPEG1;*.MID;*.RMI|Wavedateien "
    "(*.WAV)|*.WAV|MP123-Dateien (*.MP3;*.MP2;*.MP1)|*.MP3;*.MP2;*.MP1;*.MPEG3;*.MPEG2;*.MPEG1|Mididateien "
    "(*.MID;*.RMI)|*.MID;*.RMI|Alle Dateien|*.*";

} // namespace

// The working copy exists from construction on, so BindCopy can tie the controls to it before any
// picture is known. CurrentEntry stays null until the dialog is activated.
TExtPicPrefsDlg::TExtPicPrefsDlg(TComponent* AOwner) : TForm(AOwner), copy_(std::make_unique<TPicInfoObject>())
{
    SetCaption("Erweiterte Bildeinstellungen");
    SetBorderStyle(bsDialog);
    SetPosition(poMainFormCenter);
    // Wide enough for the four tabs in a row in the desktop's font.
    SetClientWidth(520);
    SetClientHeight(372);

    // The box fills the client width with 8 pixels on each side (8 + 504 + 8 = 520). It ends at
    // 326, leaving 12 pixels above the buttons at 338.
    PageControl = FormKit::Boxed<TPageControl>(this, "", 8, 8, 504, 318);
    // The sheets are created in the order of TExtPicPrefsPage, so each enum value is also that
    // page's index in PageControl.
    CreateSoundSheet();
    CreateCommentSheet();
    CreatePauseSheet();
    CreatePlacementSheet();
    // BindCopy needs every control in place, so it runs only after all four sheets are built.
    BindCopy();
    // Each page gets its own help number, so HelpBtn and F1 open the help of whichever tab is
    // active.
    EditorHelp::NumberPages(*PageControl, EditorHelp::PictureOptionsPages);

    const FormKit::TDialogButtons buttons = FormKit::DialogButtons(this, {.Left = 256, .Top = 338});
    OKBtn = buttons.OK;
    OKBtn->OnClick = [this](TObject*) { OKBtnClick(); };
    CancelBtn = buttons.Cancel;
    HelpBtn = buttons.Help;
    HelpBtn->OnClick = [this](TObject*) { EditorHelp::ShowActivePageHelp(*PageControl); };
    // Setting Key to 0 consumes F1, so the focused control does not handle it a second time after
    // the help opens.
    OnKeyDown = [this](TObject*, WORD& Key, TShiftState) {
        if (Key == VK_F1) {
            Key = 0;
            HelpBtn->Click();
        }
    };
    // Without KeyPreview, OnKeyDown would see F1 only when the form itself had focus, not while an
    // edit or button on a sheet has it.
    KeyPreview = true;

    ExitTimer = new TTimer(this);
    ExitTimer->SetEnabled(false);
    // With an interval of 1 ms the timer fires at the first timer message after it is enabled, so
    // Close runs from the message loop rather than inside the code that enabled it.
    ExitTimer->SetInterval(1);
    ExitTimer->OnTimer = [this](TObject*) {
        // The timer switches itself off first, so each time it is enabled the dialog closes once.
        ExitTimer->SetEnabled(false);
        Close();
    };
    OnActivate = [this](TObject*) { FormActivate(); };
}

TExtPicPrefsDlg::~TExtPicPrefsDlg() = default;

void TExtPicPrefsDlg::CreateSoundSheet()
{
    SoundSheet = FormKit::Sheet(PageControl, "Sound", this);
    auto* soundLabel = FormKit::Boxed<TLabel>(SoundSheet, "&Sounddatei, die zu diesem Bild abgespielt wird:", 12, 12,
                                              400, 16);
    SoundFilenameEdit = new TFilenameEdit(this);
    SoundFilenameEdit->SetParent(SoundSheet);
    SoundFilenameEdit->SetBounds(12, 32, 330, 22);
    // The label's accelerator moves focus to the filename edit.
    soundLabel->SetFocusControl(SoundFilenameEdit);
    SoundFilenameEdit->SetDialogTitle("Sounddatei auswählen");
    SoundFilenameEdit->SetFilter(SoundFilter);
    PreviewSoundBtn = FormKit::Boxed<TButton>(SoundSheet, "&Probehören", 350, 31, 78, 25);
    PreviewSoundBtn->OnClick = [this](TObject*) { PreviewSoundBtnClick(); };

    auto* group = FormKit::Boxed<TGroupBox>(SoundSheet, " Synchronisation ", 12, 70, 416, 100);
    DontSynchronizeCheck = FormKit::Boxed<TRadioButton>(group, "&nicht synchronisieren", 12, 20, 390, 20);
    SynchronizeExactCheck = FormKit::Boxed<TRadioButton>(group, "Bild erst nach dem Ende des Sounds &wechseln", 12, 44,
                                                         390, 20);
    SynchronizeCheck = FormKit::Boxed<TRadioButton>(group, "&Verweildauer an die Länge des Sounds anpassen", 12, 68,
                                                    390, 20);
    // The three radios share one group box, which makes them mutually exclusive, and they share
    // one handler.
    for (TRadioButton* radio : {DontSynchronizeCheck, SynchronizeExactCheck, SynchronizeCheck})
        radio->OnClick = [this](TObject*) { SynchronizeClick(); };
    RepeatSoundCheck = FormKit::Boxed<TCheckBox>(SoundSheet, "Sound wiede&rholen", 12, 182, 400, 20);
    DontStopSoundCheck = FormKit::Boxed<TCheckBox>(SoundSheet, "Sound beim &Bildwechsel nicht anhalten", 12, 206, 400,
                                                   20);
}

void TExtPicPrefsDlg::CreateCommentSheet()
{
    CommentSheet = FormKit::Sheet(PageControl, "Kommentar/Beschriftung", this);
    FormKit::Boxed<TLabel>(CommentSheet, "Schrift:", 12, 14, 60, 16);
    // The caption stays empty here; the font's name is filled in when the controls are filled.
    FontNameLabel = FormKit::Boxed<TLabel>(CommentSheet, "", 76, 14, 180, 16);
    ChooseFontBtn = FormKit::Boxed<TButton>(CommentSheet, "&Wählen", 262, 9, 70, 25);
    ChooseFontBtn->OnClick = [this](TObject*) { ChooseFontBtnClick(); };
    // The panel serves as a colour swatch and button. It has no caption, so the hint is the only
    // thing that names it.
    FontColorPanel = FormKit::Boxed<TPanel>(CommentSheet, "", 340, 9, 40, 25);
    FontColorPanel->Hint = "Schriftfarbe";
    FontColorPanel->SetShowHint(true);
    FontColorPanel->OnClick = [this](TObject*) { FontColorPanelClick(); };
    FontDialog = new TFontDialog(this);

    PixelHeightCheck = FormKit::Boxed<TCheckBox>(CommentSheet, "Schrifthöhe in &Pixeln:", 12, 44, 160, 20);
    PixelHeightCheck->OnClick = [this](TObject*) { PixelHeightCheckClick(); };
    // The spin edit sits on its own plain panel so it can be switched on and off as one unit, the
    // way UserDelayCheck does with UserDelayPanel.
    PixelHeightPanel = FormKit::PlainPanel(CommentSheet, 176, 42, 90, 24);
    // Allowed pixel heights run from 1 to 1000, starting at 1. Every change repaints the preview.
    PixelHeightEdit = FormKit::SpinEdit<TKsSpinEdit>(PixelHeightPanel, 0, 0, 80, 22, 1, 1000, 1);
    PixelHeightEdit->OnChange = [this](TObject*) { RedrawPreview(); };

    auto* effectLabel = FormKit::Boxed<TLabel>(CommentSheet, "&Effekt:", 12, 80, 60, 16);
    EffectsComboBox = FormKit::Boxed<TComboBox>(CommentSheet, "", 76, 76, 120, 22);
    effectLabel->SetFocusControl(EffectsComboBox);
    // With csDropDownList, only the four listed effects can be chosen; nothing can be typed.
    EffectsComboBox->SetStyle(csDropDownList);
    for (const char* effect : {"Keine", "Rand", "Schatten", "3D-Rand"})
        EffectsComboBox->Items().Add(effect);
    EffectsComboBox->OnChange = [this](TObject*) { EffectsChange(); };
    EffectColor1Group = FormKit::Boxed<TGroupBox>(CommentSheet, " Effektfarbe 1 ", 206, 68, 108, 50);
    // The colour buttons are owned by the form but placed inside their group boxes, so the form
    // frees them and the groups position them.
    EffectColor1 = new TColorPickerButton(this);
    EffectColor1->SetParent(EffectColor1Group);
    EffectColor1->SetBounds(10, 18, 88, 24);
    EffectColor2Group = FormKit::Boxed<TGroupBox>(CommentSheet, " Effektfarbe 2 ", 320, 68, 108, 50);
    EffectColor2 = new TColorPickerButton(this);
    EffectColor2->SetParent(EffectColor2Group);
    EffectColor2->SetBounds(10, 18, 88, 24);
    // Either effect colour changing repaints the preview straight away.
    for (TColorPickerButton* button : {EffectColor1, EffectColor2})
        button->OnChange = [this](TObject*) { RedrawPreview(); };

    UserCommentPosCheck = FormKit::Boxed<TCheckBox>(CommentSheet, "&beliebige Position", 12, 130, 180, 20);
    UserCommentPosCheck->OnClick = [this](TObject*) { UserCommentPosCheckClick(); };
    SetUserCommentPosBtn = FormKit::Boxed<TButton>(CommentSheet, "&Festlegen", 196, 127, 90, 25);
    SetUserCommentPosBtn->OnClick = [this](TObject*) { SetUserCommentPosBtnClick(); };

    // The colour button takes no focus: a letter here would lead nowhere.
    FormKit::Boxed<TLabel>(CommentSheet, "Vorschauhintergrundfarbe:", 12, 166, 170, 16);
    PreviewBackgroundColor = new TColorPickerButton(this);
    PreviewBackgroundColor->SetParent(CommentSheet);
    PreviewBackgroundColor->SetBounds(186, 162, 88, 24);
    PreviewBackgroundColor->OnChange = [this](TObject*) { RedrawPreview(); };
    // The preview has no state of its own. FontPreviewPaint draws it on every paint, and the
    // change handlers above ask for that through RedrawPreview.
    FontPreview = new TPaintBox(this);
    FontPreview->SetParent(CommentSheet);
    FontPreview->SetBounds(12, 196, 416, 82);
    FontPreview->OnPaint = [this](TObject*) { FontPreviewPaint(); };
}

void TExtPicPrefsDlg::CreatePauseSheet()
{
    PauseSheet = FormKit::Sheet(PageControl, "Verweildauer", this);
    UserDelayCheck = FormKit::Boxed<TCheckBox>(PauseSheet, "Andere Verweildauer verwenden:", 12, 16, 232, 20);
    // Enabling the panel switches the spin edit and its "ms" label together.
    UserDelayCheck->OnClick = [this](TObject*) { UserDelayPanel->SetEnabled(UserDelayCheck->Checked()); };
    UserDelayPanel = FormKit::PlainPanel(PauseSheet, 248, 14, 178, 24);
    // Delays run from 0 to 999999999 milliseconds, with 500 as the starting value.
    UserDelayEdit = FormKit::SpinEdit<TKsSpinEdit>(UserDelayPanel, 0, 0, 110, 22, 0, 999999999, 500);
    FormKit::Boxed<TLabel>(UserDelayPanel, "ms", 116, 4, 40, 16);
}

void TExtPicPrefsDlg::CreatePlacementSheet()
{
    // A doubled "&&" shows a single ampersand instead of marking an accelerator.
    PlacementSheet = FormKit::Sheet(PageControl, "Größe && Plazierung", this);
    auto* group = FormKit::Boxed<TGroupBox>(PlacementSheet, " Plazierung ", 12, 8, 416, 124);
    // The table's order is the TSpecialPlacement order and matches PlacementRadio's array. An
    // entry's index is therefore the placement value it reports: CenterCheck is 0 and
    // UserPlacementCheck is 9.
    const struct {
        TRadioButton** radio;
        const char* caption;
        int left, top;
    } radios[] = {
        {&CenterCheck, "&Zentriert", 150, 44},          {&TopLeftCheck, "Obe&n links", 12, 20},
        {&TopCenterCheck, "Oben &mittig", 150, 20},     {&TopRightCheck, "Oben &rechts", 288, 20},
        {&RightCenterCheck, "R&echts mittig", 288, 44}, {&BottomRightCheck, "Unten re&chts", 288, 68},
        {&BottomCenterCheck, "&Unten mittig", 150, 68}, {&BottomLeftCheck, "Unten &links", 12, 68},
        {&LeftCenterCheck, "L&inks mittig", 12, 44},    {&UserPlacementCheck, "&Benutzerdefiniert", 12, 94},
    };
    // The lambda captures placement by value, so each radio reports its own index and not the
    // loop's final count.
    for (int placement = 0; placement < static_cast<int>(std::size(radios)); ++placement) {
        // Buttons in the right column start at 288, and 288 + 124 = 412 stays inside the 416-wide
        // group, where 134 would end at 422. The left and middle columns keep 134, since 150 + 134
        // = 284 ends before 288.
        const auto& r = radios[placement];
        // The right column ends inside the group's frame.
        const int width = r.left < 288 ? 134 : 124;
        *r.radio = FormKit::Boxed<TRadioButton>(group, r.caption, r.left, r.top, width, 20);
        (*r.radio)->OnClick = [this, placement](TObject*) { PlacementClick(placement); };
    }
    // The button sits in the row of "Benutzerdefiniert".
    UserPlacementBtn = FormKit::Boxed<TButton>(group, "Anpassen", 150, 91, 90, 25);
    UserPlacementBtn->OnClick = [this](TObject*) { UserPlacementBtnClick(); };

    UserSizeCheck = FormKit::Boxed<TCheckBox>(PlacementSheet, "&Größe festlegen:", 12, 144, 200, 20);
    UserSizeCheck->OnClick = [this](TObject*) { UserSizeCheckClick(); };
    UserSizePanel = FormKit::PlainPanel(PlacementSheet, 12, 168, 416, 110);
    auto* widthLabel = FormKit::Boxed<TLabel>(UserSizePanel, "Brei&te (%):", 0, 6, 80, 16);
    // Width and height are percentages from 1 to 100. The handler is told which of the two edits
    // changed: true for width, false for height.
    WidthEdit = FormKit::SpinEdit<TKsSpinEdit>(UserSizePanel, 84, 2, 80, 22, 1, 100, 1);
    widthLabel->SetFocusControl(WidthEdit);
    WidthEdit->OnChange = [this](TObject*) { SizeEditChange(true); };
    auto* heightLabel = FormKit::Boxed<TLabel>(UserSizePanel, "H&öhe (%):", 0, 34, 80, 16);
    HeightEdit = FormKit::SpinEdit<TKsSpinEdit>(UserSizePanel, 84, 30, 80, 22, 1, 100, 1);
    heightLabel->SetFocusControl(HeightEdit);
    HeightEdit->OnChange = [this](TObject*) { SizeEditChange(false); };
    PicPercentCheck = FormKit::Boxed<TRadioButton>(UserSizePanel, "&Prozent der Bildgröße", 190, 4, 220, 20);
    PicPercentCheck->OnClick = [this](TObject*) {
        // Filling the controls sets these radios and so fires OnClick. While filling_ is set, that
        // click is not written back, so the copy keeps the value it was filled from.
        if (!filling_)
            copy_->SizePercent = pPicture;
    };
    WinPercentCheck = FormKit::Boxed<TRadioButton>(UserSizePanel, "Prozent der &Fenstergröße", 190, 32, 220, 20);
    WinPercentCheck->OnClick = [this](TObject*) {
        if (!filling_)
            copy_->SizePercent = pWindow;
    };
}

// The order must stay that of the radios table in CreatePlacementSheet.
TRadioButton* TExtPicPrefsDlg::PlacementRadio(int Placement) const
{
    const TRadioButton* radios[] = {CenterCheck,      TopLeftCheck,      TopCenterCheck,    TopRightCheck,
                                    RightCenterCheck, BottomRightCheck,  BottomCenterCheck, BottomLeftCheck,
                                    LeftCenterCheck,  UserPlacementCheck};
    // A value outside 0 to 9, such as -1 or 10, yields nullptr rather than reading past the array.
    if (Placement < 0 || Placement >= static_cast<int>(std::size(radios)))
        return nullptr;
    // The fields hold non-const pointers, so the cast only restores the type they were stored
    // with.
    return const_cast<TRadioButton*>(radios[Placement]);
}
