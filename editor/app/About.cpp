/*
 * Builds a borderless info dialog that shows the program name, the version and release, a link
 * label, a picture and a credits panel. The credits panel is switched on when the form is
 * activated and off again when it closes, and closing frees the form. Clicking the picture hands
 * the picture's file to whatever function is stored in About::LogoWindow(); if that slot is empty,
 * the click does nothing. ShowAboutBox creates the form and shows it modally.
 */
#include "editor/app/About.h"

#include "core/Setup.h"
#include "editor/controls/FormKit.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/StdLabel.h"
#include "widgets/BorderLabel.h"
#include "widgets/SecretPanel.h"
#include "widgets/URL.h"

IMPLEMENT_CLASS(TAboutForm)

namespace {

constexpr const char* VersionFormat = "Version %s%s";
constexpr const char* VersionNumber = "3.5";
constexpr const char* VersionBuild = "09";

// Replaces each "%s" in turn with the next part, for example "Version %s%s" to "Version 3.5%s" to
// "Version 3.509". VersionFormat must hold at least as many "%s" as there are parts, or find()
// returns npos and replace() throws.
std::string VersionText()
{
    std::string text = VersionFormat;
    for (const char* part : {VersionNumber, VersionBuild})
        text.replace(text.find("%s"), 2, part);
    return text;
}

const char* const CreditLines[] = {
    "Vistelo",
    "",
    "Programmierung und Gestaltung:",
    "Ostrelind",
    "",
    "Vielen Dank an alle,",
    "die Vistelo getestet haben!",
};

} // namespace

TAboutForm::TAboutForm(TComponent* AOwner) : TForm(AOwner)
{
    SetCaption("Info");
    SetBorderStyle(bsNone);
    SetPosition(poMainFormCenter);
    SetBounds(Left(), Top(), 397, 347);

    MainPanel = new TPanel(this);
    MainPanel->SetParent(this);
    MainPanel->SetAlign(alClient);
    MainPanel->SetBevelOuter(bvRaised);

    BorderLabel1 = new TBorderLabel(this);
    BorderLabel1->SetParent(MainPanel);
    BorderLabel1->SetCaption("Vistelo");
    BorderLabel1->SetBorderColor(clNavy);
    BorderLabel1->Font().SetSize(24);
    BorderLabel1->SetBounds(16, 12, 200, 40);

    VersionLabel = FormKit::Boxed<TLabel>(MainPanel, VersionText(), 16, 58, 200, 16);
    ReleaseLabel = FormKit::Boxed<TLabel>(MainPanel, "Release: 06.02.2001", 16, 76, 200, 16);
    NoteLabel = FormKit::Boxed<TLabel>(
        MainPanel, "Es wird keine Garantie oder Haftung für den Inhalt der angezeigten Vistelo übernommen.", 16, 270,
        365, 16);
    NoteLabel->SetWordWrap(true);
    NoteLabel->SetHeight(32);

    HomePageLabel = new TURL(this);
    HomePageLabel->SetParent(MainPanel);
    HomePageLabel->SetCaption("Vistelo im Internet");
    HomePageLabel->SetBounds(16, 96, 200, 16);

    ImagePanel = new TPanel(this);
    ImagePanel->SetParent(MainPanel);
    ImagePanel->SetBevelOuter(bvLowered);
    ImagePanel->SetBounds(236, 12, 145, 110);
    AboutImage = new TImage(this);
    AboutImage->SetParent(ImagePanel);
    AboutImage->SetAlign(alClient);
    AboutImage->SetStretch(true);
    AboutImage->OnClick = [this](TObject* Sender) { AboutImageClick(Sender); };
    try {
        AboutImage->Picture().LoadFromFile(PictureFile());
    } catch (const std::exception&) {
        // A missing or unreadable picture leaves the image empty.
    }

    Credits = new TSecretPanel(this);
    Credits->SetParent(MainPanel);
    Credits->SetBounds(16, 132, 365, 130);
    Credits->SetInterval(120);
    for (const char* line : CreditLines)
        Credits->Lines().Add(line);

    BitBtn1 = new TButton(this);
    BitBtn1->SetParent(MainPanel);
    BitBtn1->SetCaption("&OK");
    BitBtn1->ModalResult = mrOk;
    BitBtn1->Default = true;
    // The button is both Default and Cancel, so Enter and Esc both close the dialog with mrOk.
    BitBtn1->Cancel = true;
    BitBtn1->SetBounds(306, 310, 75, 25);

    OnActivate = [this](TObject* Sender) { FormActivate(Sender); };
    OnClose = [this](TObject* Sender, TCloseAction& Action) { FormClose(Sender, Action); };
}

// The same path is used for loading the picture and for the LogoWindow call, so both use one file.
std::string TAboutForm::PictureFile() { return Setup::HomeDir + "Vistelo.jpg"; }

void TAboutForm::FormActivate(TObject*) { Credits->SetActive(true); }

void TAboutForm::FormClose(TObject*, TCloseAction& Action)
{
    Credits->SetActive(false);
    // With caFree the form deletes itself once closed, which is why ShowAboutBox keeps no pointer
    // to it.
    Action = caFree;
}

void TAboutForm::AboutImageClick(TObject*)
{
    if (About::LogoWindow())
        About::LogoWindow()(PictureFile());
}

namespace About {

// One function slot shared by the whole program; it stays empty until other code assigns to the
// returned reference.
std::function<void(const std::string& FileName)>& LogoWindow()
{
    static std::function<void(const std::string&)> window;
    return window;
}

void ShowAboutBox(TComponent* AOwner)
{
    // The form frees itself through FormClose, so nothing here deletes it after ShowModal returns.
    auto* form = new TAboutForm(AOwner);
    form->ShowModal();
}

} // namespace About
