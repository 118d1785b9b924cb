#include "screensaver/SSaverInterface.h"
#include "core/ShowStartAhead.h"

#include "platform/rtl/Exceptions.h"
#include "platform/ui/Forms.h"
#include "platform/ui/KeepAwake.h"
#include "platform/ui/ScreenProbe.h"
#include "platform/ui/SessionEnd.h"
#include "screensaver/ScreenSaverConfig.h"
#include "screensaver/Show.h"
#include "screensaver/WindowId.h"
#include "widgets/Parameters.h"

#include <cstdlib>
#include <memory>

namespace SSaverInterface {

TScreenSaverMode Mode = ssmNone;
std::uint32_t WindowNumber = 0;
std::int32_t MouseThreshold = 5;
bool RunInDaemonWindow = false;

namespace {

std::uint32_t ToWindowNumber(const std::string& Text)
{
    const std::optional<std::uint32_t> number = WindowId::ParseWindowNumber(Text);
    if (!number)
        throw EConvertError("'" + Text + "' ist kein gültiger ganzzahliger Wert");
    return *number;
}

// The word X11 screen-saver daemons start their programs with to have them
// draw on the screen ("--root" in the spelling of newer daemons).
bool DaemonRootSwitch()
{
    for (int i = 1; i <= Parameters::ParamCount(); ++i)
        if (const std::string arg = Parameters::ParamStr(i); arg == "-root" || arg == "--root")
            return true;
    return false;
}

void SetMode(TScreenSaverMode NewMode, char Letter)
{
    Mode = NewMode;
    WindowNumber = Letter ? GetWindowNumberParam(Letter) : 0;
}

} // namespace

std::uint32_t GetWindowNumberParam(char Letter)
{
    std::string text;
    if (Parameters::FileNameCount() > 0) {
        text = Parameters::GetFileName(1);
    } else {
        text = Parameters::GetParamFileName(Letter);
        std::size_t digit = 0;
        while (digit < text.size() && (text[digit] < '0' || text[digit] > '9'))
            ++digit;
        text.erase(0, digit);
    }
    return text.empty() ? 0 : ToWindowNumber(text);
}

std::optional<std::uint32_t> DaemonNamedWindow()
{
    const char* named = std::getenv("XSCREENSAVER_WINDOW");
    return named ? WindowId::ParseWindowId(named) : std::nullopt;
}

void ParseScreenSaverMode()
{
    Mode = ssmNone;
    WindowNumber = 0;
    RunInDaemonWindow = false;
    const bool daemonWindow = DaemonNamedWindow().has_value();
    try {
        if (Parameters::Param('C') || (!Parameters::Params() && !daemonWindow))
            SetMode(ssmSettings, 0);
        else if (Parameters::Param('A'))
            SetMode(ssmPasswordChange, 'A');
        else if (Parameters::Param('P'))
            SetMode(ssmPreview, 'P');
        else if (Parameters::Param('L'))
            SetMode(ssmPreview, 'L');
        else if (Parameters::Param('S') || !Parameters::Params() || DaemonRootSwitch()) {
            SetMode(ssmRun, 0);
            RunInDaemonWindow = daemonWindow || DaemonRootSwitch();
        }
    } catch (const EConvertError&) {
        Mode = ssmNone;
        WindowNumber = 0;
    }
}

// The locker that started the saver owns the password; there is nothing to
// change here.
void ChangeScreenSaverPassword() { }

// The saver never locks: whoever needs a locked screen runs a locker, which
// asks for the password itself.
bool VerifyScreenSaverPassword(HWND) { return true; }

namespace {
// While the saver runs no other screen saver or screen blanking starts.
std::unique_ptr<ui::TKeepAwake> keepAwake;
} // namespace

void SetScreenSaverRunning(bool On)
{
    if (On)
        keepAwake = std::make_unique<ui::TKeepAwake>("Vistelo", "Der Bildschirmschoner läuft");
    else
        keepAwake.reset();
}

void StartScreenSaverPackage()
{
    // The daemon ends a saver it started with a signal: the saver then ends
    // as by the user's input, the pointer shown and the screen saver and
    // power settings given back.
    ui::EndWithSession();
    ParseScreenSaverMode();
    switch (Mode) {
    case ssmSettings: ScreenSaverConfig::ShowScreenSaverConfig(); break;
    case ssmPasswordChange: ChangeScreenSaverPassword(); break;
    case ssmPreview: Show::RunScreenSaver(); break;
    case ssmRun: {
        std::unique_ptr<TShowStartAhead> prepared = Show::PrepareScreenSaverRun(ui::PrimaryScreenSizeBeforeStart());
        // The pointer can be hidden only once the window system is up.
        Application->Initialize();
        // A daemon that runs the saver in its window owns blanking and power
        // saving itself; asked to hold them off it would even end the saver
        // it is showing.
        const bool ownRun = !RunInDaemonWindow;
        if (ownRun)
            SetScreenSaverRunning(true);
        ui::ShowCursor(false);
        try {
            Show::RunScreenSaver(std::move(prepared));
        } catch (...) {
            ui::ShowCursor(true);
            if (ownRun)
                SetScreenSaverRunning(false);
            throw;
        }
        ui::ShowCursor(true);
        if (ownRun)
            SetScreenSaverRunning(false);
        break;
    }
    case ssmNone: break;
    }
}

} // namespace SSaverInterface
