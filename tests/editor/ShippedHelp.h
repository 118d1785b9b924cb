#pragma once

// The help book this build ships beside the programs, and a recorder of the
// pages the help hands to the browser: while it lives, the program's help is
// that book and no browser starts.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/Forms.h"
#include "platform/ui/ShellApi.h"

class ShippedHelp {
public:
    ShippedHelp() : savedHelpFile_(Application->HelpFile)
    {
        Application->HelpFile = File();
        ui::SetLauncherForTests([this](const ui::TLaunch& launch) {
            if (launch.Arguments.size() == 2 && launch.Arguments[0] == "xdg-open")
                opened_.push_back(std::filesystem::path(launch.Arguments[1]).filename().string());
            else
                opened_.push_back("(not a page: " + launch.Arguments.front() + ")");
            return true;
        });
    }
    ~ShippedHelp()
    {
        ui::SetLauncherForTests(nullptr);
        Application->HelpFile = savedHelpFile_;
    }
    ShippedHelp(const ShippedHelp&) = delete;
    ShippedHelp& operator=(const ShippedHelp&) = delete;

    static std::string File() { return std::string(VISTELO_BIN_DIR_PATH) + "/Vistelo.hlp"; }
    static std::filesystem::path Folder() { return std::filesystem::path(VISTELO_BIN_DIR_PATH) / "help"; }

    // The names of the pages opened so far, in order; Take also forgets them.
    const std::vector<std::string>& Opened() const { return opened_; }
    std::vector<std::string> Take() { return std::exchange(opened_, {}); }

private:
    std::string savedHelpFile_;
    std::vector<std::string> opened_;
};
