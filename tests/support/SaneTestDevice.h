#pragma once

// The scanner library's test device for the tests: a configuration folder of
// the test's own, for SANE_CONFIG_DIR, that names only the "test" device
// module and chooses its options: how many devices, mode, three passes, the
// picture it draws, how slowly it delivers and how its reads end. (Do not
// ask it for no device at all: it fails then; a dll.conf without it lists
// none.)

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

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

// The test device reads in a thread of its own and keeps what it read
// there; held in memory, it keeps its name for the leak check's
// suppressions after the library unloaded it.
inline void KeepTestDeviceLoaded()
{
    static void* kept = [] {
        for (const char* dir : {"/usr/lib/x86_64-linux-gnu/sane/", "/usr/lib64/sane/", "/usr/lib/sane/"})
            if (void* module = dlopen((std::string(dir) + "libsane-test.so.1").c_str(), RTLD_NOW | RTLD_NODELETE))
                return module;
        return static_cast<void*>(nullptr);
    }();
    (void)kept;
}

} // namespace sane_test
