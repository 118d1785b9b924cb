/*
 * Turns the player's command line into one played file: the first argument, or a file chosen in an
 * open dialog when there is none, goes to the list or the show start function according to its
 * extension. TShowPreparedEarly is built before the toolkit starts. It begins font setup on a
 * worker and, when the first argument is an existing file that is not a show list, reads that show
 * ahead. Its destructor claims the file, so whatever the player did not take over is dropped.
 * PlayFromCommandLine turns the start function's result into the exit status.
 */
#include "launchers/rollavin/PlayFromCommandLine.h"

#include "core/PlayerPackageInterface.h"
#include "core/ShowStartAhead.h"
#include "platform/graphics/CanvasText.h"
#include "platform/graphics/Font.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/StartTrace.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ScreenProbe.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <optional>
#include <system_error>

namespace PlayFromCommandLine {

TPlayerStarts PackageStarts()
{
    return {PlayerPackageInterface::VisteloStartFilename, PlayerPackageInterface::VisteloListStartFilename};
}

bool IsShowListFile(const std::string& FileName)
{
    // The check ignores letter case: the extension is upper-cased byte by byte, so "a.Vsl" gives
    // ".VSL" and counts as a list.
    std::string extension = rtl::ExtractFileExt(FileName);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return extension == ".VSL";
}

void PrepareOpenShowDialog(TOpenDialog& Dialog, const std::string& HomeFolder)
{
    Dialog.Title = "Vistelo öffnen";
    Dialog.DefaultExt = "vsf";
    Dialog.Filter = "Vistelo-Dateien|*.vsf;*.vsl|Vistelos (*.vsf)|*.vsf|Vistelo-Listen (*.vsl)|*.vsl";
    Dialog.Options = TOpenOptions{ofHideReadOnly, ofFileMustExist, ofEnableSizing};
    Dialog.InitialDir = HomeFolder;
}

std::string OpenShowDialog(const std::string& HomeFolder)
{
    TOpenDialog dialog(nullptr);
    PrepareOpenShowDialog(dialog, HomeFolder);
    return dialog.Execute() ? dialog.FileName : std::string();
}

TShowPreparedEarly::TShowPreparedEarly(const std::vector<std::string>& Args)
{
    try {
        // If no thread can be started, std::async throws std::system_error, which is caught below;
        // fonts_ then stays an invalid future, and destroying it waits for nothing.
        fonts_ = std::async(std::launch::async, [] {
            try {
                gfx::FontOf(TFont());
            } catch (const std::exception&) {
                // A font engine that cannot start says so where text is drawn.
            }
        });
    } catch (const std::system_error&) {
        // Without a thread the engine starts where it is first needed.
    }
    // Only an existing show is read ahead. With no argument, a list or a missing path, fileName_
    // stays empty and the destructor claims nothing.
    if (Args.empty() || IsShowListFile(Args.front()) || !rtl::FileExists(Args.front()))
        return;
    fileName_ = Args.front();
    const std::optional<TSize> screen = ui::PrimaryScreenSizeBeforeStart();
    rtl::StartTrace::Mark("screen size asked");
    ShowStartAhead::Prepare(fileName_, screen);
    rtl::StartTrace::Mark("show read, decode started");
}

TShowPreparedEarly::~TShowPreparedEarly()
{
    if (!fileName_.empty())
        ShowStartAhead::Claim(fileName_);
}

int PlayFromCommandLine(const std::vector<std::string>& Args, const std::string& HomeFolder,
                        const TPlayerStarts& Starts)
{
    // An empty first argument counts as no argument and opens the dialog.
    std::string fileName = Args.empty() ? std::string() : Args.front();
    if (fileName.empty())
        fileName = OpenShowDialog(HomeFolder);
    // A folder is there, just not a show: the player reports it as one that
    // does not load.
    if (fileName.empty() || !(rtl::FileExists(fileName) || rtl::DirectoryExists(fileName))) {
        ui::ShowMessage("Datei \"" + fileName + "\" nicht gefunden!");
        return 1;
    }
    // The same extension test as the early reading decides between list and show.
    const bool played = IsShowListFile(fileName) ? Starts.List(fileName) : Starts.Show(fileName);
    return played ? 0 : 1;
}

} // namespace PlayFromCommandLine
