/*
 * Assembles the notice texts for a desktop without a notification area and for a second start, and
 * shows one in a small non-modal dialog. The texts vary with what the wallpaper is doing and with
 * whether a process id is known. The dialog sizes itself to the wrapped text and frees itself when
 * closed.
 */
#include "wallpaper/TrayNotice.h"

#include "platform/ui/StdCtrls.h"
#include "platform/ui/StdLabel.h"
#include "wallpaper/WallPaperUnit.h"

IMPLEMENT_CLASS(TTrayNotice)

namespace TrayNotice {

namespace {

// The way to end the program without its menu.
std::string EndCommand(long ProcessId)
{
    // A zero or negative id, as HolderId gives when nothing can be read, leaves logging out as the
    // only way named to end the program.
    if (ProcessId <= 0)
        return "mit dem Abmelden.";
    return "mit dem Abmelden oder mit dem Befehl:\nkill " + std::to_string(ProcessId);
}

} // namespace

std::string NoAreaText(TChange Change, long ProcessId)
{
    std::string text = "Wallpaper-Vistelo kann sein Symbol nicht zeigen: Auf diesem Desktop läuft kein Infobereich "
                       "(der Bereich der Leiste für Programmsymbole), der es aufnimmt.\n\n";
    switch (Change) {
    case TChange::Running: text += "Das Hintergrundbild wird trotzdem weiter gewechselt. "; break;
    case TChange::NoShow:
        text += "Es ist noch keine Vistelo gewählt, deshalb wechselt das Hintergrundbild nicht. Sie wählen eine in "
                "den Einstellungen. ";
        break;
    case TChange::NoPictures:
        text += "Die gewählte Vistelo liefert keine Bilder, deshalb wechselt das Hintergrundbild nicht. Eine andere "
                "wählen Sie in den Einstellungen. ";
        break;
    }
    text += "Sobald ein Infobereich startet, erscheint das Symbol dort; mit der rechten Maustaste öffnen Sie dann "
            "sein Menü mit Einstellungen und Beenden.\n\n";
    text += "Bis dahin beenden Sie das Programm " + EndCommand(ProcessId);
    // Only when the wallpaper is not changing does the text add the switch that opens the options
    // after the end.
    if (Change != TChange::Running)
        text += "\n\nDanach öffnet „wallpaper /C“ die Einstellungen.";
    return text;
}

std::string AlreadyRunningText(bool ConfigMode, bool AreaRuns, long ProcessId)
{
    std::string text = "Wallpaper-Vistelo läuft bereits.";
    // With an area running, the text only points to the icon's menu and stops there; the end
    // command is added only when no area runs.
    if (AreaRuns)
        return text +
            (ConfigMode ? " Die Einstellungen öffnen Sie über sein Symbol im Infobereich (rechte Maustaste, "
                          "„Einstellungen“)."
                        : " Sein Menü öffnen Sie mit der rechten Maustaste auf sein Symbol im Infobereich.");
    text += " Es hat kein Symbol, weil auf diesem Desktop kein Infobereich läuft.\n\nBeenden Sie es " +
        EndCommand(ProcessId);
    if (ConfigMode)
        text += "\n\nDanach öffnet „wallpaper /C“ die Einstellungen.";
    return text;
}

} // namespace TrayNotice

TTrayNotice::TTrayNotice(TComponent* AOwner, const std::string& Text) : TForm(AOwner)
{
    SetCaption(WallPaperUnit::Title);
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(420);

    TextLabel = new TLabel(this);
    TextLabel->SetParent(this);
    TextLabel->SetTransparent(true);
    TextLabel->SetWordWrap(true);
    TextLabel->SetAutoSize(true);
    TextLabel->SetBounds(12, 12, 396, 16);
    TextLabel->SetCaption(Text);

    OKButton = new TButton(this);
    OKButton->SetParent(this);
    OKButton->SetCaption("OK");
    OKButton->Default = true;
    OKButton->Cancel = true;
    // The button is placed after the caption is set, so its top follows the auto-sized label
    // height. A 64-pixel label puts it at 12+64+16=92, and the client height then becomes
    // 92+25+12=129.
    OKButton->SetBounds(172, TextLabel->Top() + TextLabel->Height() + 16, 75, 25);
    OKButton->OnClick = [this](TObject*) { Close(); };
    SetClientHeight(OKButton->Top() + OKButton->Height() + 12);
    OnClose = [](TObject*, TCloseAction& Action) { Action = caFree; };
}
