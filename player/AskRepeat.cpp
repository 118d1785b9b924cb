/*
 * Builds the modal question asked when a show ends or is stopped: repeat, end or stop asking, and
 * in the two derived forms also load another file or play the next one. The base form lays out an
 * icon, a wrapped question and a column of buttons. Each AddButton call places the next button
 * below the last one and regrows the client area. A button's click stores its answer code and ends
 * the modal loop, and Run returns that code once the window closes. Each derived form supplies
 * only its wording and any extra button, and its Execute wraps Run.
 */
#include "player/AskRepeat.h"

#include "platform/graphics/Bitmap.h"
#include "platform/rtl/Resources.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/StdLabel.h"
#include "player/PlayerHelp.h"
#include "player/PlayerSetup.h"

IMPLEMENT_CLASS(TAskRepeatBaseForm)
IMPLEMENT_CLASS(TAskRepeatForm)
IMPLEMENT_CLASS(TAskRepeatLoadForm)
IMPLEMENT_CLASS(TAskRepeatNextForm)

namespace {

// Text and buttons start at TextLeft = 12 + 32 + 12 = 56, right of the icon, so the client width
// comes to 56 + 360 + 12 = 428.
constexpr int Margin = 12;
constexpr int ImageSize = 32;
constexpr int TextLeft = Margin + ImageSize + Margin;
constexpr int TextWidth = 360;
constexpr int TextHeight = 96;
constexpr int ButtonWidth = 220;
constexpr int ButtonHeight = 25;
constexpr int ButtonGap = 6;

// The repeat button takes this caption when playback was stopped rather than at its end.
constexpr char StoppedGoOn[] = "&Ja, weitermachen";

// Each wording holds, in order, the title, the text at a show's end, the text when stopped and the
// caption of the stop-asking button.
const TAskRepeatWording RepeatWording{
    "Vistelo wiederholen?",
    "Das Ende der Vistelo wurde erreicht.\r\n\r\nMöchten Sie, dass die Vistelo wiederholt wird, oder möchten Sie "
    "sie beenden?",
    "Die Vistelo wurde gestoppt.\r\rMöchten Sie sie weiterlaufen lassen, oder möchten Sie die Vistelo beenden?",
    "Ja, und nicht mehr &fragen"};

const TAskRepeatWording RepeatLoadWording{
    "Vistelo wiederholen oder neue Vistelo laden?",
    "Das Ende der Vistelo wurde erreicht.\r\n\r\nMöchten Sie, dass diese Vistelo wiederholt oder beendet wird, "
    "oder möchten Sie eine andere Vistelo laden?",
    "Die Vistelo wurde gestoppt.\r\rMöchten Sie sie weiterlaufen lassen, beenden oder möchten Sie eine neue "
    "Vistelo laden?",
    "Ja, und nicht mehr &fragen"};

const TAskRepeatWording RepeatNextWording{
    "Vistelo wiederholen oder nächste laden?",
    "Das Ende der Vistelo wurde erreicht.\r\n\r\nMöchten Sie, dass diese Vistelo wiederholt oder beendet wird, "
    "oder möchten Sie die nächste Vistelo aus diesem Verzeichnise abspielen?",
    "Die Vistelo wurde gestoppt.\r\rMöchten Sie sie weiterlaufen lassen, beenden oder möchten Sie die nächste "
    "Vistelo aus dem Verzeichnis abspielen?",
    "Ja, und nicht mehr &fragen"};

} // namespace

TAskRepeatBaseForm::TAskRepeatBaseForm(TComponent* AOwner, const TAskRepeatWording& Wording)
    : TForm(AOwner), endText_(Wording.EndText), stoppedText_(Wording.StoppedText)
{
    SetCaption(Wording.Caption);
    HelpContext = PlayerHelp::Playing;
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);

    QuestionImage = new TImage(this);
    QuestionImage->SetParent(this);
    QuestionImage->SetBounds(Margin, Margin, ImageSize, ImageSize);
    QuestionImage->Picture().Bitmap().LoadFromResourceName(rtl::HInstance(), "BigQuestion");

    QuestionLabel = new TLabel(this);
    QuestionLabel->SetParent(this);
    QuestionLabel->SetAutoSize(false);
    QuestionLabel->SetWordWrap(true);
    QuestionLabel->SetBounds(TextLeft, Margin, TextWidth, TextHeight);

    // Buttons start below the question at 12 + 96 + 12 = 120, and each adds 31, so after the three
    // made here the next would go at 213.
    nextButtonTop_ = Margin + TextHeight + Margin;
    RepeatButton = AddButton("&Ja, wiederholen", arRepeat);
    // Default and Cancel let Enter repeat and Escape end.
    RepeatButton->Default = true;
    EndButton = AddButton("&Nein, beenden", arEnd);
    EndButton->Cancel = true;
    DontAskButton = AddButton(Wording.DontAsk, arDontAskMore);
    // The window is as wide as its title when it shows: the question takes
    // the width it gets.
    QuestionLabel->SetAnchors(TAnchors{akLeft, akTop, akRight});
}

TButton* TAskRepeatBaseForm::AddButton(const std::string& Caption, int Answer)
{
    auto* button = new TButton(this);
    button->SetParent(this);
    button->SetCaption(Caption);
    button->SetBounds(TextLeft, nextButtonTop_, ButtonWidth, ButtonHeight);
    nextButtonTop_ += ButtonHeight + ButtonGap;
    // The load button gets no answer here, because its own handler answers only after a file is
    // chosen.
    if (Answer != arLoadOther) {
        button->OnClick = [this, Answer](TObject*) {
            answer_ = Answer;
            ModalResult = mrOk;
        };
    }
    // Layout runs after every button, so buttons added by a derived constructor grow the window
    // too.
    Layout();
    return button;
}

void TAskRepeatBaseForm::Answer(int Code)
{
    answer_ = Code;
    ModalResult = mrOk;
}

void TAskRepeatBaseForm::Layout()
{
    // The height drops the gap after the last button and adds a margin: three buttons give 213 - 6
    // + 12 = 219.
    SetClientWidth(TextLeft + TextWidth + Margin);
    SetClientHeight(nextButtonTop_ - ButtonGap + Margin);
}

int TAskRepeatBaseForm::Run(bool Stopped)
{
    QuestionLabel->SetCaption(Stopped ? stoppedText_ : endText_);
    RepeatButton->SetCaption(Stopped ? StoppedGoOn : "&Ja, wiederholen");
    // Closing the window without a button leaves arEnd as the answer.
    answer_ = arEnd;
    ShowModal();
    return answer_;
}

TAskRepeatForm::TAskRepeatForm(TComponent* AOwner) : TAskRepeatBaseForm(AOwner, RepeatWording) { }

int TAskRepeatForm::Execute(bool Stopped) { return Run(Stopped); }

TAskRepeatLoadForm::TAskRepeatLoadForm(TComponent* AOwner) : TAskRepeatBaseForm(AOwner, RepeatLoadWording)
{
    LoadButton = AddButton("neue Vistelo laden", arLoadOther);
    LoadButton->OnClick = [this](TObject* Sender) { LoadButtonClick(Sender); };
}

int TAskRepeatLoadForm::Execute(bool Stopped, std::string& FileName)
{
    // Cleared first, so a file from an earlier run is never handed back; FileName changes only for
    // arLoadOther.
    chosen_.clear();
    const int answer = Run(Stopped);
    if (answer == arLoadOther)
        FileName = chosen_;
    return answer;
}

void TAskRepeatLoadForm::LoadButtonClick(TObject*)
{
    // The question stays open until a file is chosen.
    chosen_ = PlayerSetup::ChoosePlayerFilename();
    if (!chosen_.empty())
        Answer(arLoadOther);
}

TAskRepeatNextForm::TAskRepeatNextForm(TComponent* AOwner) : TAskRepeatBaseForm(AOwner, RepeatNextWording)
{
    // The next button answers arNextShow through AddButton's own click handler.
    NextButton = AddButton("nächste Vistelo", arNextShow);
}

int TAskRepeatNextForm::Execute(bool Stopped) { return Run(Stopped); }
