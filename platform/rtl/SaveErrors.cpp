#include "platform/rtl/SaveErrors.h"

#include "platform/rtl/Exceptions.h"

#include <cerrno>
#include <new>

namespace rtl {

std::string SaveErrorReason(int errorCode)
{
    switch (errorCode) {
    case EACCES:
    case EPERM: return "Sie haben keine Schreibrechte für diesen Ordner oder diese Datei.";
    case EROFS: return "Der Datenträger ist schreibgeschützt.";
    case ENOSPC:
    case EDQUOT: return "Der Datenträger ist voll.";
    case ENOENT:
    case ENOTDIR: return "Der Ordner ist nicht vorhanden.";
    case EISDIR: return "Unter diesem Namen gibt es schon einen Ordner.";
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

int SaveErrorCode(const std::exception& failure)
{
    if (const auto* io = dynamic_cast<const EInOutError*>(&failure))
        return io->ErrorCode;
    if (dynamic_cast<const EOutOfMemory*>(&failure) || dynamic_cast<const std::bad_alloc*>(&failure))
        return ENOMEM;
    return 0;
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
