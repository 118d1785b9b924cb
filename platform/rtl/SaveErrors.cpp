/*
 * Turns the errno of a failed save or delete into a German sentence for the user and wraps it into
 * a message-box text. SaveErrorCode takes the errno out of a caught exception, so a caller can go
 * from a failure straight to SaveErrorMessage. ForceFolderTellingWhy walks the path itself when
 * making a folder fails, to find which folder could not be made.
 */
#include "platform/rtl/SaveErrors.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Registry.h"

#include <cerrno>
#include <new>
#include <sys/stat.h>

namespace rtl {

std::string SaveErrorReason(int errorCode)
{
    // Codes with one cause share a sentence, EACCES and EPERM for example; 0 means the failure
    // carried no errno.
    switch (errorCode) {
    case EACCES:
    case EPERM: return "Sie haben keine Schreibrechte für diesen Ordner oder diese Datei.";
    case EROFS: return "Der Datenträger ist schreibgeschützt.";
    case ENOSPC:
    case EDQUOT: return "Der Datenträger ist voll.";
    case ENOENT:
    case ENOTDIR: return "Der Ordner ist nicht vorhanden.";
    case EISDIR: return "Unter diesem Namen gibt es schon einen Ordner.";
    case EEXIST: return "Unter diesem Namen gibt es schon eine Datei.";
    case ENAMETOOLONG: return "Der Dateiname ist zu lang.";
    case EFBIG: return "Die Datei ist zu groß für diesen Datenträger.";
    case EIO: return "Der Datenträger meldet einen Schreibfehler.";
    case ENOMEM: return "Es ist nicht genug Arbeitsspeicher frei.";
    case EMFILE:
    case ENFILE: return "Es sind zu viele Dateien geöffnet.";
    case EBUSY:
    case ETXTBSY: return "Die Datei wird gerade von einem anderen Programm benutzt.";
    case 0: return "Unbekannter Fehler.";
    default: return "Das System meldet den Fehler Nummer " + std::to_string(errorCode) + ".";
    }
}

std::string DeleteErrorReason(int errorCode)
{
    // EISDIR and ENOTEMPTY both read as a folder standing where the file was expected; every other
    // code reads as for a save.
    return errorCode == EISDIR || errorCode == ENOTEMPTY ? "Das ist ein Ordner, keine Datei."
                                                         : SaveErrorReason(errorCode);
}

int SaveErrorCode(const std::exception& failure)
{
    if (const auto* io = dynamic_cast<const EInOutError*>(&failure))
        return io->ErrorCode;
    if (const auto* registry = dynamic_cast<const ERegistryException*>(&failure))
        return registry->ErrorCode;
    // std::bad_alloc carries no code of its own, so memory failures map to ENOMEM; anything else
    // gives 0.
    if (dynamic_cast<const EOutOfMemory*>(&failure) || dynamic_cast<const std::bad_alloc*>(&failure))
        return ENOMEM;
    return 0;
}

namespace {

// The errno of the first folder on the way to target that is none and cannot
// be made: EEXIST where a file is in its place.
int WhyNoFolder(const std::string& target)
{
    // Checks each prefix ending before a '/', from after a leading one, then the whole path: for
    // /a/b/c that is /a, /a/b, /a/b/c. Missing folders are made on the way, and EEXIST from mkdir
    // counts as made.
    for (size_t end = target.find('/', 1);; end = target.find('/', end + 1)) {
        const std::string folder = target.substr(0, end);
        struct stat info { };
        if (stat(folder.c_str(), &info) == 0) {
            if (!S_ISDIR(info.st_mode))
                return EEXIST;
        } else if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) {
            return errno;
        }
        // Every folder on the path exists although ForceDirectories failed, so the reason falls
        // back to ENOENT.
        if (end == std::string::npos)
            return ENOENT;
    }
}

} // namespace

std::string ForceFolderTellingWhy(const std::string& folder)
{
    if (ForceDirectories(folder))
        return {};
    const std::string target = ExcludeTrailingPathDelimiter(folder);
    return SaveErrorReason(target.empty() ? ENOENT : WhyNoFolder(target));
}

std::string SaveErrorMessage(const std::string& fileName, int errorCode)
{
    return "Fehler beim Speichern der Datei \"" + fileName + "\": " + SaveErrorReason(errorCode);
}

std::string SaveErrorMessage(const std::string& fileName, const std::exception& failure)
{
    return SaveErrorMessage(fileName, SaveErrorCode(failure));
}

} // namespace rtl
