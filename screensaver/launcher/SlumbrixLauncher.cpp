// Starts the screen saver the way a screen-saver host does: loads the module
// beside this program, tells it the home folder and lets it read the command
// line. A daemon's command line is first put in the module's terms (and this
// program started again with it, so that the module reads what it knows); a
// command line the module would not know, or a preview whose window the X
// server does not have, ends with the usage and status 2.

#include "screensaver/launcher/CommandLineCheck.h"
#include "screensaver/launcher/DaemonArguments.h"
#include "screensaver/launcher/HostWindow.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

std::string ProgramFolder()
{
    char path[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return "./";
    std::string folder(path, static_cast<std::size_t>(n));
    return folder.substr(0, folder.rfind('/') + 1);
}

int RestartWith(const char* program, const std::vector<std::string>& args)
{
    std::vector<char*> argv{const_cast<char*>(program)};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv("/proc/self/exe", argv.data());
    std::perror("slumbrix-launcher: Neustart misslungen");
    return 1;
}

// A command line the module would do nothing with ends here, saying why.
int CommandLineFault(const std::string& Fault)
{
    std::fprintf(stderr, "slumbrix-launcher: %s\n%s", Fault.c_str(), CommandLineCheck::Usage().c_str());
    return 2;
}

// A preview needs its window on the X server; 0 when it is there.
int PreviewWindowFault(std::uint32_t Window)
{
    switch (HostWindow::Presence(Window)) {
    case HostWindow::TPresence::Present: return 0;
    case HostWindow::TPresence::NoServer:
        std::fprintf(stderr, "slumbrix-launcher: keine Verbindung zum X-Server (DISPLAY)\n");
        return 1;
    case HostWindow::TPresence::Missing: break;
    }
    char number[16];
    std::snprintf(number, sizeof number, "0x%x", static_cast<unsigned>(Window));
    return CommandLineFault(Window == 0 ? std::string("keine Fensternummer für die Vorschau")
                                        : "ein Fenster " + std::string(number) + " gibt es auf dem Bildschirm nicht");
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    const std::vector<std::string> own = DaemonArguments::Translate(args, error);
    if (!error.empty())
        return CommandLineFault(error);
    if (const std::string fault = CommandLineCheck::Fault(own); !fault.empty())
        return CommandLineFault(fault);
    if (own != args)
        return RestartWith(argv[0], own);
    if (const std::optional<std::uint32_t> window = CommandLineCheck::PreviewWindow(own))
        if (const int refused = PreviewWindowFault(*window); refused != 0)
            return refused;

    const std::string home = ProgramFolder();
    void* module = ::dlopen((home + "Slumbrix.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        std::fprintf(stderr, "slumbrix-launcher: %s\n", ::dlerror());
        return 1;
    }
    using TSetHomeDir = void (*)(const char*);
    using TStart = void (*)();
    auto setHomeDir = reinterpret_cast<TSetHomeDir>(::dlsym(module, "SetHomeDir"));
    auto start = reinterpret_cast<TStart>(::dlsym(module, "StartScreenSaverPackage"));
    if (!setHomeDir || !start) {
        std::fprintf(stderr, "slumbrix-launcher: Slumbrix.so fehlen SetHomeDir und StartScreenSaverPackage\n");
        return 1;
    }
    setHomeDir(home.c_str());
    start();
    // The module is left loaded: its toolkit's exit handlers run at the end.
    return 0;
}
