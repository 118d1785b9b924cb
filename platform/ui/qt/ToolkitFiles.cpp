#include "platform/ui/ToolkitFiles.h"

#include <dlfcn.h>

#include <QGuiApplication>
#include <QLibraryInfo>

namespace ui {

namespace {

// The program draws into plain windows of the X display: the X platform
// plug-in is the one it needs. Others (other window systems, input methods,
// themes, picture formats it reads itself) would only pull in libraries.
const char* const NeededPlugins[][2] = {{"platforms", "libqxcb.so"}};
constexpr const char* GermanCatalogue = "qtbase_de.qm";
constexpr const char* TranslationsFolder = "translations";

// The library file a loaded object lies in.
std::string FileHolding(const void* object)
{
    Dl_info info{};
    return ::dladdr(object, &info) && info.dli_fname ? info.dli_fname : std::string();
}

} // namespace

ToolkitFiles ToolkitFilesForCopy(const std::string& PluginFolder)
{
    ToolkitFiles files;
    files.LoadingLibrary = FileHolding(&QGuiApplication::staticMetaObject);
    const std::string plugins = QLibraryInfo::path(QLibraryInfo::PluginsPath).toStdString();
    for (const auto& [folder, file] : NeededPlugins)
        files.Plugins.push_back({plugins + "/" + folder + "/" + file, folder});
    // The German catalogue of the toolkit's own windows and key names.
    const std::string translations = QLibraryInfo::path(QLibraryInfo::TranslationsPath).toStdString();
    files.Catalogues.push_back({translations + "/" + GermanCatalogue, TranslationsFolder});
    // Paths in the file are taken from the folder it stands in.
    files.ConfigFileName = "qt.conf";
    files.ConfigText = "[Paths]\nPrefix = .\nPlugins = " + PluginFolder + "\nTranslations = " + PluginFolder + "/" +
        TranslationsFolder + "\n";
    return files;
}

} // namespace ui
