/*
 * Gives each test its own temporary folder and points the registry, desktop data and desktop
 * config variables into it, while program launches are appended to Launches and reported as
 * started. The constructor creates the folder, then sets the variables, then installs the launcher
 * hook. The destructor undoes these in reverse order: it removes the hook, puts the variables
 * back, then deletes the folder.
 */
#pragma once

// A scratch world for the editor's tests: a temporary folder that holds the
// registry file and the desktop's data folder, and program starts recorded
// instead of run. Everything is put back when the object goes.

#include "platform/ui/ShellApi.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class EditorScratch {
public:
    EditorScratch()
        : folder_(std::filesystem::temp_directory_path() /
                  ("vistelo_editor_" + std::to_string(::getpid()) + "_" + std::to_string(++counter_)))
    {
        std::filesystem::create_directories(folder_);
        Remember("VISTELO_REGISTRY", (folder_ / "registry.reg").string());
        Remember("XDG_DATA_HOME", (folder_ / "data").string());
        Remember("XDG_CONFIG_HOME", (folder_ / "config").string());
        ui::SetLauncherForTests([this](const ui::TLaunch& launch) {
            Launches.push_back(launch);
            return true;
        });
    }
    ~EditorScratch()
    {
        ui::SetLauncherForTests(nullptr);
        // A variable that was unset before is unset again rather than left set to an empty value.
        for (const auto& [name, value] : saved_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        // Removal errors are swallowed into the error_code, so the destructor never throws.
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    EditorScratch(const EditorScratch&) = delete;
    EditorScratch& operator=(const EditorScratch&) = delete;

    std::string Path(const std::string& name) const { return (folder_ / name).string(); }
    // The trailing slash lets callers append a file name directly.
    std::string DataHome() const { return (folder_ / "data").string() + "/"; }
    std::string ConfigHome() const { return (folder_ / "config").string() + "/"; }

    std::vector<ui::TLaunch> Launches;

private:
    void Remember(const std::string& name, const std::string& value)
    {
        const char* previous = std::getenv(name.c_str());
        // nullopt records an unset variable, so the destructor can tell it from one set to an
        // empty string.
        saved_.emplace_back(name, previous ? std::optional<std::string>(previous) : std::nullopt);
        setenv(name.c_str(), value.c_str(), 1);
    }

    // Shared by all objects and never reset, so folder names stay distinct within one run.
    static inline int counter_ = 0;
    std::filesystem::path folder_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};
