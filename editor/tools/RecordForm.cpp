/*
 * A small dialog shown during a sound recording. A timer updates the time elapsed since the form
 * was created ten times a second. It also holds a VU-style level bar and a button that closes the
 * form. Closing stops the timer and frees the form.
 */
#include "editor/tools/RecordForm.h"

#include "core/Tools.h"
#include "editor/controls/FormKit.h"
#include "editor/controls/VexaPrgrBr.h"
#include "platform/rtl/Clock.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/StdLabel.h"

IMPLEMENT_CLASS(TRecordForm)

TRecordForm::TRecordForm(TComponent* AOwner) : TForm(AOwner)
{
    SetCaption("Soundaufnahme");
    SetBorderStyle(bsDialog);
    SetPosition(poMainFormCenter);
    SetClientWidth(300);
    SetClientHeight(132);

    RecordingLabel = FormKit::Boxed<TLabel>(this, "Aufnahme läuft...", 12, 12, 150, 16);
    DurationLabel = FormKit::Boxed<TLabel>(this, "Dauer der Aufnahme:", 12, 36, 150, 16);
    TimeLabel = FormKit::Boxed<TLabel>(this, Tools::TickCountToStr(0), 150, 36, 150, 16);
    // Narrows the duration label to end 4 pixels before the time label: 150 - 12 - 4 = 134 wide.
    DurationLabel->SetWidth(TimeLabel->Left() - DurationLabel->Left() - 4);

    // A meter from green through yellow to red on black.
    LevelBar = new TVexaProgressBar(this);
    LevelBar->SetParent(this);
    LevelBar->SetBounds(12, 62, 276, 18);
    LevelBar->SetColorFirst(clLime);
    LevelBar->SetColorSecond(clYellow);
    LevelBar->SetColorThird(clRed);
    LevelBar->SetColorBackground(clBlack);
    LevelBar->SetBitmapstyle(pbsVUMeter);

    StopButton = new TButton(this);
    StopButton->SetParent(this);
    StopButton->SetCaption("Aufnahme stoppen");
    StopButton->SetBounds(80, 94, 140, 25);
    StopButton->Default = true;
    // Default and Cancel make both Enter and Escape press the stop button.
    StopButton->Cancel = true;
    StopButton->OnClick = [this](TObject* Sender) { StopButtonClick(Sender); };

    Timer1 = new TTimer(this);
    // 100 ms gives ten updates of the time label a second.
    Timer1->SetInterval(100);
    Timer1->OnTimer = [this](TObject* Sender) { Timer1Timer(Sender); };

    OnClose = [this](TObject* Sender, TCloseAction& Action) { FormClose(Sender, Action); };
    // Taken last; each timer tick shows the time passed since this count.
    startTicks_ = rtl::GetTickCount();
}

void TRecordForm::Timer1Timer(TObject*)
{
    TimeLabel->SetCaption(Tools::TickCountToStr(rtl::GetTickCount() - startTicks_));
}

void TRecordForm::StopButtonClick(TObject*) { Close(); }

void TRecordForm::FormClose(TObject*, TCloseAction& Action)
{
    Timer1->SetEnabled(false);
    // caFree has the form freed once it is closed, after the timer has been stopped so it fires no
    // more.
    Action = caFree;
}
