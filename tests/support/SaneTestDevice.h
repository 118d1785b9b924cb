#pragma once

// The scanner library's test device for the tests: a configuration folder of
// the test's own, for SANE_CONFIG_DIR, that names only the "test" device
// module and chooses its options: how many devices, mode, three passes, the
// picture it draws, how slowly it delivers and how its reads end. (Do not
// ask it for no device at all: it fails then; a dll.conf without it lists
// none.) The library reads the folder in the scanner service, which the
// layer starts with the test's environment.

#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/scanner/Scanner.h"

namespace sane_test {

struct TTestDevice {
    int Devices = 2;
    std::string Mode = "Color";
    int Depth = 8;
    double Resolution = 50;
    std::string Picture = "Color pattern";
    // The status every read ends with ("Default": the picture's end).
    std::string ReadStatus = "Default";
    bool ThreePass = false;
    std::string ThreePassOrder = "RGB";
    // A slow device: it waits this long before each block of about 32 KiB
    // it makes (at most 200 ms), and each read delivers at most this many
    // bytes (0: no wait, no limit).
    int ReadDelayMicroseconds = 0;
    int ReadLimitBytes = 0;
    // The scan area in millimetres.
    double Left = 0;
    double Top = 0;
    double Right = 10;
    double Bottom = 8;
};

// Writes dll.conf and test.conf into the folder (made when missing).
inline void Configure(const std::filesystem::path& folder, const TTestDevice& device)
{
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "dll.conf") << "test\n";
    std::ofstream conf(folder / "test.conf");
    conf << "number_of_devices " << device.Devices << "\nmode " << device.Mode << "\ndepth " << device.Depth
         << "\nresolution " << device.Resolution << "\ntest-picture \"" << device.Picture << "\"\nread-status-code \""
         << device.ReadStatus << "\"\nthree-pass " << (device.ThreePass ? "true" : "false") << "\nthree-pass-order "
         << device.ThreePassOrder << "\nread-delay " << (device.ReadDelayMicroseconds > 0 ? "true" : "false")
         << "\nread-delay-duration " << std::max(device.ReadDelayMicroseconds, 1000) << "\nread-limit "
         << (device.ReadLimitBytes > 0 ? "true" : "false") << "\nread-limit-size " << std::max(device.ReadLimitBytes, 1)
         << "\ntl_x " << device.Left << "\ntl_y " << device.Top << "\nbr_x " << device.Right << "\nbr_y "
         << device.Bottom << "\n";
}

// The test programs lie apart from the programs: the scanner layer is to
// run the scanner service of the build.
inline void UseBuiltService()
{
    scanner::SetService(std::string(VISTELO_BIN_DIR_PATH) + "/" + scanner::ServiceProgramName);
}

// The scanner services this program runs (ended ones not yet reaped
// aside).
inline std::vector<pid_t> RunningServices()
{
    std::vector<pid_t> services;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator("/proc")) {
        std::string stat;
        std::getline(std::ifstream(entry.path() / "stat"), stat);
        // "pid (name) state parent ..."
        const std::size_t open = stat.find('(');
        const std::size_t close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close < open)
            continue;
        std::istringstream rest(stat.substr(close + 1));
        char state = 0;
        pid_t parent = 0;
        rest >> state >> parent;
        if (parent == ::getpid() && state != 'Z' &&
            stat.substr(open + 1, close - open - 1) == scanner::ServiceProgramName)
            services.push_back(std::stoi(stat.substr(0, open)));
    }
    return services;
}

} // namespace sane_test
