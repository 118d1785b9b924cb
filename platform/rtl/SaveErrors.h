#pragma once

// Why a file could not be saved, in the user's words: every writer of a
// user's file (shows, show lists, presets, pictures, recordings, pages)
// tells the reason the system gave, not only that the save failed.

#include <exception>
#include <string>

namespace rtl {

// The German reason for the errno of a failed call while saving (no rights,
// disk full, folder missing, ...); 0 or an unknown value give a general text
// that still names the number.
std::string SaveErrorReason(int errorCode);

// The German reason for the errno of a failed delete of a file: a folder in
// its place is no file to delete; the rest read as for a save.
std::string DeleteErrorReason(int errorCode);

// The errno a failure raised while saving carries (EInOutError,
// ERegistryException, EOutOfMemory);
// 0 when it carries none.
int SaveErrorCode(const std::exception& failure);

// Makes Folder with its missing parents; "" when it exists afterwards, else
// the reason why the first folder on the way could not be made.
std::string ForceFolderTellingWhy(const std::string& folder);

// "Fehler beim Speichern der Datei "<file>": <reason>" for a message box.
std::string SaveErrorMessage(const std::string& fileName, int errorCode);
std::string SaveErrorMessage(const std::string& fileName, const std::exception& failure);

} // namespace rtl
