#pragma once

// A session bus of the test's own: a dbus-daemon on a socket in a folder of
// its own, with the recording screen-saver service of
// tests/support/ScreenSaverService.cpp on it (or without a service). Both end
// with the object. Header-only, for the tests of every layer that keeps the
// screen awake.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ChildProcess.h"

namespace sessionbus {

// True when dbus-daemon can be started from a folder of PATH.
inline bool DaemonInstalled() { return testproc::OnPath("dbus-daemon"); }

class TPrivateSessionBus {
public:
    // With servicePath empty the bus runs without a screen-saver service.
    TPrivateSessionBus(const std::filesystem::path& folder, const std::string& servicePath) : folder_(folder)
    {
        namespace fs = std::filesystem;
        fs::create_directories(folder_);
        const fs::path socket = folder_ / "bus";
        address_ = "unix:path=" + socket.string();
        WriteConfig(socket);
        daemon_ = Spawn({"dbus-daemon", "--nofork", "--config-file=" + (folder_ / "bus.conf").string()});
        // A minute: a busy machine starts programs slowly.
        const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (daemon_->Running() && !fs::exists(socket) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!fs::exists(socket))
            return;
        if (servicePath.empty()) {
            ready_ = true;
            return;
        }
        service_ = Spawn({servicePath, address_, Record().string()});
        while (service_->Running() && !ready_ && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            const std::vector<std::string> lines = ReadLines();
            ready_ = !lines.empty() && lines.front() == "ready";
        }
    }
    ~TPrivateSessionBus()
    {
        service_.reset();
        daemon_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    TPrivateSessionBus(const TPrivateSessionBus&) = delete;
    TPrivateSessionBus& operator=(const TPrivateSessionBus&) = delete;

    // The daemon listens (and the service owns its name, when there is one).
    bool Ready() const { return ready_; }
    const std::string& Address() const { return address_; }
    // The calls the service answered, in order, without its "ready" line.
    std::vector<std::string> Calls() const
    {
        std::vector<std::string> lines = ReadLines();
        if (!lines.empty() && lines.front() == "ready")
            lines.erase(lines.begin());
        return lines;
    }

private:
    std::filesystem::path Record() const { return folder_ / "calls.txt"; }

    std::vector<std::string> ReadLines() const
    {
        std::vector<std::string> lines;
        std::ifstream in(Record());
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    // Only this bus: no activation of the desktop's services, every name may
    // be owned and called.
    void WriteConfig(const std::filesystem::path& socket) const
    {
        std::ofstream config(folder_ / "bus.conf");
        config << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                  " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                  "<busconfig>\n  <type>session</type>\n  <listen>unix:path="
               << socket.string()
               << "</listen>\n  <auth>EXTERNAL</auth>\n  <policy context=\"default\">\n"
                  "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n    <allow eavesdrop=\"true\"/>\n"
                  "    <allow own=\"*\"/>\n  </policy>\n</busconfig>\n";
    }

    // Started with its output in the folder's log.
    std::unique_ptr<testproc::TChildProcess> Spawn(const std::vector<std::string>& args) const
    {
        return std::make_unique<testproc::TChildProcess>(args, std::vector<std::string>{},
                                                         testproc::TStartOptions{(folder_ / "log.txt").string()});
    }

    std::filesystem::path folder_;
    std::string address_;
    std::unique_ptr<testproc::TChildProcess> daemon_;
    std::unique_ptr<testproc::TChildProcess> service_;
    bool ready_ = false;
};

} // namespace sessionbus
