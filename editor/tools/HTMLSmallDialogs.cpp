/*
 * Three modal dialogs of the HTML export assistant. The thumbnail dialog and the navigation-links
 * dialog fill their controls from a TMyHTMLPreset held by reference and write back only when OK
 * passes, setting ModalResult themselves because their OK buttons carry mrNone. Cancel leaves the
 * preset unchanged, except for the JPEG setting, which the compression sub-dialog stores at once.
 * The navigation dialog checks each link template with HTMLTemplate::TemplateProblem and keeps the
 * window open on the first problem. The exit dialog sizes itself to its text and to the list of
 * failed pictures, and can open the export's start address in a browser.
 */
#include "editor/tools/HTMLSmallDialogs.h"

#include "editor/controls/ComboEdit.h"
#include "editor/controls/FormKit.h"
#include "editor/controls/JPEGCompressionDlg.h"
#include "editor/tools/HTMLPreset.h"
#include "editor/tools/HTMLTemplate.h"
#include "editor/tools/SmallEditor.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ShellApi.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/StdLabel.h"
#include "widgets/Spin.h"

#include <cmath>

IMPLEMENT_CLASS(TThumbNailSizeDlg)
IMPLEMENT_CLASS(THTMLFormatNavigationLinks)
IMPLEMENT_CLASS(THTMLExitDlg)

namespace {

// Each fixed thumbnail size offered by the radio group, in item order.
struct TSquare {
    int Width, Height;
};
constexpr TSquare ThumbSizes[] = {{60, 60}, {80, 80}, {100, 100}, {120, 120}};
// Index of "Andere", which is added right after the four fixed sizes; choosing it keeps whatever
// values the edits hold.
constexpr int OtherSizeItem = 4;

using FormKit::Captioned;
using FormKit::Place;
using FormKit::SpinEdit;

// The exit dialog's border and text width, which make the window 464 pixels wide (440 + 2 × 12).
constexpr int ExitMargin = 12;
constexpr int ExitTextWidth = 440;

// A label whose text wraps at its width; wrapping is set before the text,
// so the label keeps the width.
TLabel* WrappedLabel(TForm* Form, int Left, int Top, int Width)
{
    auto* label = Place<TLabel>(Form, Left, Top, Width, 16);
    label->SetWordWrap(true);
    return label;
}

} // namespace

TThumbNailSizeDlg::TThumbNailSizeDlg(TComponent* AOwner, TMyHTMLPreset& Preset) : TForm(AOwner), preset_(Preset)
{
    SetCaption("Thumbnaileinstellungen");
    SetBorderStyle(bsDialog);
    SetPosition(poMainFormCenter);
    // The group is as wide as its caption.
    SetClientWidth(548);
    SetClientHeight(250);

    // Items 0 to 3 come from ThumbSizes as "60x60" and so on, and item 4 is "Andere".
    ThumbNailSizeGroup = Place<TRadioGroup>(this, 8, 8, 300, 160);
    ThumbNailSizeGroup->SetCaption(" Größe eines Thumbnails (in Bildpunkten/Pixeln): ");
    for (const TSquare& size : ThumbSizes)
        ThumbNailSizeGroup->Items().Add(std::to_string(size.Width) + "x" + std::to_string(size.Height));
    ThumbNailSizeGroup->Items().Add("Andere");

    auto* widthLabel = Captioned<TLabel>(this, "&Breite: ", 320, 16, 70);
    ThumbNailWidthEdit = SpinEdit(this, 400, 14, 70, 22, 1, HTMLPreset::MaxThumbSize);
    widthLabel->SetFocusControl(ThumbNailWidthEdit);
    auto* heightLabel = Captioned<TLabel>(this, "&Höhe: ", 320, 46, 70);
    ThumbNailHeightEdit = SpinEdit(this, 400, 44, 70, 22, 1, HTMLPreset::MaxThumbSize);
    heightLabel->SetFocusControl(ThumbNailHeightEdit);
    KeepProportionsCheck = Captioned<TCheckBox>(this, "Seiten&verhältnisse beibehalten", 320, 76, 220);
    ShadowCheck = Captioned<TCheckBox>(this, "&Schatten erstellen", 320, 106, 220);
    ShadowWidthLabel = Captioned<TLabel>(this, "Schattenb&reite:", 336, 134, 90);
    ShadowWidthEdit = SpinEdit(this, 440, 132, 70, 22, 1, HTMLPreset::MaxWidthSetting);
    ShadowWidthLabel->SetFocusControl(ShadowWidthEdit);
    SetupCompressionBtn = Captioned<TButton>(this, "&JPEG-Kompression einstellen", 8, 180, 200);
    SetupCompressionBtn->SetHeight(25);
    // OK carries mrNone, so the dialog closes only after OKBtnClick has copied the values and set
    // mrOk.
    OKBtn = FormKit::Button(this, "&OK", 350, 214, 90, 25, mrNone);
    OKBtn->Default = true;
    CancelBtn = FormKit::Button(this, "&Abbrechen", 450, 214, 90, 25, mrCancel);
    CancelBtn->Cancel = true;

    // Filling the edits here selects "Andere", as any change of them does.
    Updating = false;
    ThumbNailWidthEdit->OnChange = [this](TObject* Sender) { SizeEditChange(Sender); };
    ThumbNailHeightEdit->OnChange = ThumbNailWidthEdit->OnChange;
    ShadowWidthEdit->OnChange = ThumbNailWidthEdit->OnChange;
    ThumbNailWidthEdit->SetValue(preset_.ThumbWidth);
    ThumbNailHeightEdit->SetValue(preset_.ThumbHeight);
    KeepProportionsCheck->SetChecked(preset_.ThumbKeepProportions);
    ShadowCheck->SetChecked(preset_.ThumbShadow);
    // Called directly because OnClick is hooked up only later, so the shadow width edit and its
    // label start enabled to match the stored flag.
    ShadowCheckClick(ShadowCheck);
    // The edit's minimum is 1, so a stored width below 1 shows as 1 and is saved as 1 on OK.
    ShadowWidthEdit->SetValue(std::max(preset_.ThumbShadowWidth, 1));
    // This is set before OnClick is attached, and the click handler ignores item 4 anyway, so the
    // loaded values stay.
    ThumbNailSizeGroup->SetItemIndex(OtherSizeItem);

    ThumbNailSizeGroup->OnClick = [this](TObject* Sender) { ThumbNailSizeGroupClick(Sender); };
    ShadowCheck->OnClick = [this](TObject* Sender) { ShadowCheckClick(Sender); };
    SetupCompressionBtn->OnClick = [this](TObject* Sender) { SetupCompressionBtnClick(Sender); };
    OKBtn->OnClick = [this](TObject* Sender) { OKBtnClick(Sender); };
}

void TThumbNailSizeDlg::ThumbNailSizeGroupClick(TObject*)
{
    const int item = ThumbNailSizeGroup->ItemIndex();
    if (item < 0 || item >= OtherSizeItem)
        return;
    // Updating keeps SizeEditChange from switching the group back to "Andere" while the fixed size
    // is filled in; for example, item 2 puts 100 and 100 into the edits and leaves item 2
    // selected.
    Updating = true;
    ThumbNailWidthEdit->SetValue(ThumbSizes[item].Width);
    ThumbNailHeightEdit->SetValue(ThumbSizes[item].Height);
    Updating = false;
}

void TThumbNailSizeDlg::SizeEditChange(TObject*)
{
    // The shadow width edit shares this handler, so changing it also selects "Andere".
    if (!Updating)
        ThumbNailSizeGroup->SetItemIndex(OtherSizeItem);
}

void TThumbNailSizeDlg::ShadowCheckClick(TObject*)
{
    ShadowWidthEdit->SetEnabled(ShadowCheck->Checked());
    ShadowWidthLabel->SetEnabled(ShadowCheck->Checked());
}

void TThumbNailSizeDlg::SetupCompressionBtnClick(TObject*)
{
    TJPEGCompressionDlg dialog(nullptr);
    dialog.CompressionWord = preset_.ThumbJPEG;
    // This is stored in the preset as soon as the sub-dialog confirms, whether this dialog later
    // ends with OK or Cancel.
    if (dialog.Execute())
        preset_.ThumbJPEG = dialog.CompressionWord;
}

void TThumbNailSizeDlg::OKBtnClick(TObject*)
{
    // The spin values are written as they stand; nothing here ties width and height to the
    // keep-proportions box.
    preset_.ThumbWidth = ThumbNailWidthEdit->Value();
    preset_.ThumbHeight = ThumbNailHeightEdit->Value();
    preset_.ThumbKeepProportions = KeepProportionsCheck->Checked();
    preset_.ThumbShadow = ShadowCheck->Checked();
    preset_.ThumbShadowWidth = ShadowWidthEdit->Value();
    ModalResult = mrOk;
}

THTMLFormatNavigationLinks::THTMLFormatNavigationLinks(TComponent* AOwner, TMyHTMLPreset& Preset, TSmallEditor* Editor)
    : TForm(AOwner), preset_(Preset), editor_(Editor)
{
    SetCaption("Navigationslinks formatieren");
    SetBorderStyle(bsDialog);
    SetPosition(poMainFormCenter);
    SetClientWidth(460);
    SetClientHeight(290);

    // Builds one label and combo-edit pair per template. The combo's button opens the shared small
    // editor on the combo's text and takes the edited text back only when the editor confirms;
    // without an editor it does nothing.
    auto edit = [this](const std::string& Caption, int Top) {
        auto* label = Captioned<TLabel>(this, Caption, 8, Top, 440);
        auto* combo = Place<TComboEdit>(this, 8, Top + 18, 440, 22);
        label->SetFocusControl(combo);
        combo->OnButtonClick = [this, combo](TObject*) {
            if (!editor_)
                return;
            editor_->Text = combo->Text();
            if (editor_->Execute())
                combo->SetText(editor_->Text);
        };
        return combo;
    };
    NavPrevEdit = edit("&Voriges Bild:", 8);
    NavNextEdit = edit("&Nächstes Bild:", 52);
    NavBackEdit = edit("&Zurück zur Übersicht:", 96);
    NavCenterCheck = Captioned<TCheckBox>(this, "Navigation&links zentrieren", 8, 142, 300);
    auto* hint = Place<TLabel>(this, 8, 168, 444, 80);
    hint->SetWordWrap(true);
    hint->SetCaption(HTMLSmallDialogs::NavigationHint);
    // As in the thumbnail dialog, OK carries mrNone, so Button1Click decides whether the dialog
    // closes.
    Button1 = FormKit::Button(this, "&OK", 262, 258, 90, 25, mrNone);
    Button1->Default = true;
    Button2 = FormKit::Button(this, "A&bbrechen", 362, 258, 90, 25, mrCancel);
    Button2->Cancel = true;
    Button1->OnClick = [this](TObject* Sender) { Button1Click(Sender); };
    // Filled once: the refusal's message activates the window again, and
    // the user's text must still be there to mend.
    FormActivate(this);
}

void THTMLFormatNavigationLinks::FormActivate(TObject*)
{
    NavCenterCheck->SetChecked(preset_.NavCenter);
    NavPrevEdit->SetText(preset_.NavPrevLink);
    NavNextEdit->SetText(preset_.NavNextLink);
    NavBackEdit->SetText(preset_.NavBackLink);
}

// The templates are checked by the one formatter the pages are filled with,
// so what passes here is what the pages can use.
void THTMLFormatNavigationLinks::Button1Click(TObject*)
{
    // Stored before the templates are checked, so the centring choice stays in the preset even
    // when a template is refused and the user then cancels.
    preset_.NavCenter = NavCenterCheck->Checked();
    const std::pair<TComboEdit*, const char*> edits[] = {
        {NavPrevEdit, "Voriges Bild"}, {NavNextEdit, "Nächstes Bild"}, {NavBackEdit, "Zurück zur Übersicht"}};
    // Templates are checked in screen order. The first one with a problem gets the focus and a
    // message naming its field, and the return leaves ModalResult unset, so the window stays open
    // and none of the three links is saved.
    for (const auto& [edit, name] : edits) {
        const std::string problem = HTMLTemplate::TemplateProblem(edit->Text());
        if (problem.empty())
            continue;
        if (edit->CanFocus())
            edit->SetFocus();
        ui::MessageDlg(std::string(HTMLSmallDialogs::FormatErrorText) + "\r\r" + name + ": " + problem, mtError,
                       TMsgDlgButtons{mbOK}, 0);
        return;
    }
    // Reached only when all three templates passed, so these fields never receive a template the
    // formatter rejects.
    preset_.NavPrevLink = NavPrevEdit->Text();
    preset_.NavNextLink = NavNextEdit->Text();
    preset_.NavBackLink = NavBackEdit->Text();
    ModalResult = mrOk;
}

THTMLExitDlg::THTMLExitDlg(TComponent* AOwner, std::string Address, const std::vector<std::string>& FailedPictures)
    : TForm(AOwner), address_(std::move(Address))
{
    SetCaption("Bestätigen");
    SetBorderStyle(bsDialog);
    SetPosition(poMainFormCenter);
    SetClientWidth(ExitTextWidth + 2 * ExitMargin);
    // Laid out as a message box: the text wrapped to the window's width,
    // the buttons in a row below it, Esc answering No.
    TextLabel = WrappedLabel(this, ExitMargin, ExitMargin, ExitTextWidth);
    // Overwritten in both branches once the captions are set.
    int below = TextLabel->Top() + TextLabel->Height();
    if (FailedPictures.empty()) {
        TextLabel->SetCaption(HTMLSmallDialogs::ExitText);
        below = TextLabel->Top() + TextLabel->Height();
    } else {
        // In a list of its own: however many there are, the buttons stay
        // on the screen.
        std::string text = HTMLSmallDialogs::ExitFailedText;
        // The "%d" in the text is replaced by the count, so three failed pictures give "3"; a
        // single failure uses its own wording instead.
        text.replace(text.find("%d"), 2, std::to_string(FailedPictures.size()));
        TextLabel->SetCaption(FailedPictures.size() == 1 ? HTMLSmallDialogs::ExitFailedOneText : text);
        // The memo has a fixed height of 110, so a long list scrolls inside it.
        FailedMemo = Place<TMemo>(this, ExitMargin, TextLabel->Top() + TextLabel->Height() + 6, ExitTextWidth, 110);
        for (const std::string& name : FailedPictures)
            FailedMemo->Lines().Add(name);
        FailedMemo->SetReadOnly(true);
        BrowserLabel = WrappedLabel(this, ExitMargin, FailedMemo->Top() + FailedMemo->Height() + 8, ExitTextWidth);
        BrowserLabel->SetCaption(HTMLSmallDialogs::ExitBrowserText);
        below = BrowserLabel->Top() + BrowserLabel->Height();
    }
    // Example: if the last label ends at 28, the buttons sit at 44 and the client height is 44 +
    // 25 + 12 = 81.
    const int buttonsTop = below + 16;
    SetClientHeight(buttonsTop + 25 + ExitMargin);
    // Yes and No close the dialog with mrYes and mrNo; Enter answers Yes and Esc answers No.
    YesBtn = FormKit::Button(this, "&Ja", ExitMargin, buttonsTop, 90, 25, mrYes);
    YesBtn->Default = true;
    NoBtn = FormKit::Button(this, "&Nein", ExitMargin + 98, buttonsTop, 90, 25, mrNo);
    NoBtn->Cancel = true;
    // This button has no modal result, so starting the browser leaves the dialog open.
    StartBrowserBtn = Place<TButton>(this, ExitMargin + 196, buttonsTop, 150, 25);
    StartBrowserBtn->SetCaption("&Webbrowser starten");
    // An empty address disables the button, so Launch is never called with an empty target.
    StartBrowserBtn->SetEnabled(!address_.empty());
    // Right-aligned to the text edge at 12 + 440 − 90 = 362, ending at 452; mrNone keeps the
    // dialog open while help is shown.
    HelpBtn = FormKit::Button(this, "&Hilfe", ExitMargin + ExitTextWidth - 90, buttonsTop, 90, 25, mrNone);
    StartBrowserBtn->OnClick = [this](TObject* Sender) { StartBrowserBtnClick(Sender); };
    HelpBtn->OnClick = [this](TObject* Sender) { HelpBtnClick(Sender); };
}

// Hands the address to xdg-open, which opens it with the desktop's default handler.
void THTMLExitDlg::StartBrowserBtnClick(TObject*) { ui::Launch({{"xdg-open", address_}, {}}); }

void THTMLExitDlg::HelpBtnClick(TObject*) { Application->HelpContext(HTMLSmallDialogs::ExitHelpContext); }
