/*
 * Decides, before the module loads, whether a command line names something the module acts on, and
 * which window a preview would draw into. Fault and PreviewWindow find switches the same way:
 * IsSwitch picks out "/" or "-" arguments that are not absolute paths of existing files,
 * SwitchLetter upper-cases the second character, and SwitchWithLetter returns the first switch
 * with a given letter. Fault tries C, then A, P and L, then S or "-root"; PreviewWindow yields
 * nothing for C or A and then takes P before L. Both get the window number from WindowNumberText.
 */
#include "screensaver/launcher/CommandLineCheck.h"

#include "screensaver/WindowId.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>

namespace CommandLineCheck {

namespace {

// As the module reads switches: "/" or "-" first, except that an existing
// file's absolute path is a file name.
bool IsSwitch(const std::string& Arg)
{
    std::error_code ignored;
    // An empty argument, or one starting with neither "/" nor "-", is a file name or a window
    // number, never a switch.
    if (Arg.empty() || (Arg[0] != '/' && Arg[0] != '-'))
        return false;
    // A lone "/" stays a switch, but a longer "/" argument that names an existing file or folder
    // does not; the error_code overload keeps exists from throwing on paths it cannot inspect.
    return !(Arg.size() > 1 && Arg[0] == '/' && std::filesystem::exists(Arg, ignored));
}

bool IsDaemonRoot(const std::string& Arg) { return Arg == "-root" || Arg == "--root"; }

char SwitchLetter(const std::string& Arg)
{
    // A lone "/" or "-" yields '\0', which is not among "CAPLS", so Fault reports it as an unknown
    // switch.
    return Arg.size() > 1 ? static_cast<char>(std::toupper(static_cast<unsigned char>(Arg[1]))) : '\0';
}

std::optional<std::string> SwitchWithLetter(const std::vector<std::string>& Args, char Letter)
{
    for (const std::string& arg : Args)
        if (IsSwitch(arg) && !IsDaemonRoot(arg) && SwitchLetter(arg) == Letter)
            return arg;
    return std::nullopt;
}

// The window number's text as the module takes it: the first argument that
// is not a switch, else the switch's own text after its digit-free start.
std::string WindowNumberText(const std::vector<std::string>& Args, const std::string& Switch)
{
    // The first non-switch argument wins wherever it stands, even before the switch: {"/p",
    // "0x2a00007"} gives "0x2a00007". With only "/p:0x2a00007", the switch's own text ":0x2a00007"
    // has its first digit at index 1, which also gives "0x2a00007".
    const auto file = std::find_if(Args.begin(), Args.end(), [](const std::string& a) { return !IsSwitch(a); });
    if (file != Args.end())
        return *file;
    const std::string own = Switch.substr(2);
    const std::size_t digit = own.find_first_of("0123456789");
    // Without any digit the text is empty; Fault accepts that, and PreviewWindow turns it into
    // window 0.
    return digit == std::string::npos ? std::string() : own.substr(digit);
}

} // namespace

std::string Fault(const std::vector<std::string>& Args)
{
    // With no arguments the module shows its settings, so nothing is wrong.
    if (Args.empty())
        return {};
    for (const std::string& arg : Args)
        if (IsSwitch(arg) && !IsDaemonRoot(arg) && std::string("CAPLS").find(SwitchLetter(arg)) == std::string::npos)
            return "unbekannter Schalter \"" + arg + "\"";
    // The module's order: the settings first, then the switches that take a window.
    if (SwitchWithLetter(Args, 'C'))
        return {};
    // Only the first of A, P and L that is present is checked; its number is judged only when
    // there is text, so "/p" alone passes.
    for (const char letter : {'A', 'P', 'L'}) {
        if (const std::optional<std::string> given = SwitchWithLetter(Args, letter)) {
            const std::string text = WindowNumberText(Args, *given);
            if (!text.empty() && !WindowId::ParseWindowNumber(text))
                return "\"" + text + "\" ist keine Fensternummer";
            return {};
        }
    }
    // Without C, A, P or L, only S or "-root" leaves the module something to do; otherwise every
    // argument was a non-switch, and the first one is named.
    if (SwitchWithLetter(Args, 'S') || std::any_of(Args.begin(), Args.end(), IsDaemonRoot))
        return {};
    return "kein Schalter, nur \"" + Args.front() + "\"";
}

std::optional<std::uint32_t> PreviewWindow(const std::vector<std::string>& Args)
{
    // C and A outrank P and L, so a line holding "/a" and "/p" asks for no preview.
    if (Args.empty() || SwitchWithLetter(Args, 'C') || SwitchWithLetter(Args, 'A'))
        return std::nullopt;
    for (const char letter : {'P', 'L'})
        if (const std::optional<std::string> given = SwitchWithLetter(Args, letter)) {
            const std::string text = WindowNumberText(Args, *given);
            // Empty text gives window 0, which HostWindow reports as missing; text that does not
            // parse gives nothing.
            return text.empty() ? 0 : WindowId::ParseWindowNumber(text);
        }
    return std::nullopt;
}

std::string Usage()
{
    return "Aufruf: slumbrix-launcher [Schalter]\n"
           "  (ohne Schalter), /c         die Einstellungen des Bildschirmschoners\n"
           "  /s                          den Bildschirmschoner zeigen, in einem eigenen Fenster über allem\n"
           "  -root                       den Bildschirmschoner im Fenster des Bildschirmschoner-Dienstes zeigen\n"
           "  /p <Fenster>, /l <Fenster>  die Vorschau im Fenster <Fenster> zeigen (auch /p:<Fenster>)\n"
           "  -window-id <Fenster>        wie /p <Fenster>\n"
           "  /a <Fenster>                das Kennwort ändern: das übernimmt das Sperrprogramm des Desktops\n"
           "<Fenster> ist eine Fensternummer, dezimal oder hexadezimal mit 0x (z. B. 0x2a00007).\n";
}

} // namespace CommandLineCheck
