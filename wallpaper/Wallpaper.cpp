// The wallpaper program: one instance per user, no window of its own, an
// icon in the notification area; "/C" (or "-C") opens only the options. A
// second start says that the program runs and how to reach it. The end of
// the session ends it as its menu does, the settings saved.

#include "editor/controls/ClipIcon.h"
#include "platform/rtl/Clock.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/SessionEnd.h"
#include "platform/ui/TrayIcon.h"
#include "wallpaper/OnlyStartOnce.h"
#include "wallpaper/TrayNotice.h"
#include "wallpaper/WallPaperUnit.h"
#include "widgets/Parameters.h"

#include <exception>
#include <string>
#include <vector>

namespace {

// The second start's word: the running program has the menu (with the
// options), or, without a notification area, the command that ends it.
int SayAlreadyRunning(long RunningId)
{
    const std::string text = TrayNotice::AlreadyRunningText(Parameters::Param('C'), ui::TTrayIcon::Available(),
                                                            RunningId);
    ui::MessageBox(nullptr, text, WallPaperUnit::Title, MB_OK | MB_ICONINFORMATION);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // The end of the session ends the program as its menu does, but without
    // the quit password: nobody can answer it while the session goes. Watched
    // before the lock is taken: a kill that follows the lock (another start
    // seeing it) must find the program ready to end cleanly.
    ui::EndWithSession();
    const std::string lockFile = OnlyStartOnce::LockFileName();
    const OnlyStartOnce::TInstanceLock instance(lockFile);
    const bool second = instance.OtherInstanceRuns();
    rtl::Randomize();
    // Icons copied in any program of the system paste here as icons.
    ClipIcon::RegisterIconClipboardFormat();
    Parameters::SetPlatformArguments(std::vector<std::string>(argv, argv + argc));
    Application->Initialize();
    Application->Title = WallPaperUnit::Title;
    if (second)
        return SayAlreadyRunning(OnlyStartOnce::TInstanceLock::HolderId(lockFile));
    try {
        // The form stays hidden: the loop runs without showing it.
        auto* form = new TWallPaperForm(Application, Parameters::Param('C'));
        Application->SetMainForm(form);
        while (!Application->Terminated())
            Application->HandleMessage();
        delete form;
    } catch (const std::exception& e) {
        Application->ShowException(e);
        return 1;
    }
    return 0;
}
