#pragma once

// The system's scanner library: its devices opened by name, their scan mode,
// source, resolution and scan area set, and one scanned picture read into a
// device-independent bitmap block. Status values are the library's; 0 is
// success. Only this layer includes the library's headers.
//
// The calls on a device are made by one thread at a time: the main thread
// sets the options, then a scan thread (ScanThread.h) starts and reads.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/GlobalMemory.h"

namespace scanner {

constexpr int StatusGood = 0;
// Options of a device by name.
constexpr const char* ModeOption = "mode";
constexpr const char* SourceOption = "source";
// The library's status codes the layer tells apart.
constexpr int StatusUnsupported = 1;
constexpr int StatusCancelled = 2;
constexpr int StatusDeviceBusy = 3;
constexpr int StatusInvalid = 4;
constexpr int StatusEof = 5;
constexpr int StatusJammed = 6;
constexpr int StatusNoDocs = 7;
constexpr int StatusCoverOpen = 8;
constexpr int StatusIoError = 9;
constexpr int StatusNoMem = 10;
constexpr int StatusAccessDenied = 11;

// The library is linked to the layer: loading it opens the layer for a
// session and cannot fail; unloading closes it again.
bool Load();
void Unload();
bool Loaded();

int Init();
void Exit();
// A device as the library lists it: the name it is opened by, and its
// maker and model as a user knows them (either may be empty).
struct TDevice {
    std::string Name;
    std::string Vendor;
    std::string Model;
};
// The devices; empty when there are none.
std::vector<TDevice> Devices();
int Open(const std::string& device);
void Close();

// The scan modes the open device offers (the "mode" option's list); false
// when it has no such list.
bool Modes(std::vector<std::string>& modes);
int SetMode(const std::string& mode);
int SetDepth(int bits);
// A string option's choices and its value (false when the device has no
// such option with a list), and setting it.
bool Choices(const char* name, std::vector<std::string>& list, std::string& value);
int SetChoice(const char* name, const std::string& value);
// The resolution in dots per inch (false when the device has none), and
// setting it.
bool Resolution(int& dpi);
int SetResolution(int dpi);
// True when the open device scans from a document feeder.
bool FromFeeder();

// The allowed resolution nearest to dpi (the device's list or range);
// dpi itself when the device names no limits.
int NearestResolution(int dpi);
// The lowest allowed resolution of at least dpi (the highest allowed when
// none reaches it); dpi itself when the device names no limits.
int LowestResolutionFrom(int dpi);

// A scan area in the device's units (millimetres, or pixels for some
// devices), left and top inclusive.
struct TScanArea {
    double Left = 0;
    double Top = 0;
    double Right = 0;
    double Bottom = 0;
    friend bool operator==(const TScanArea&, const TScanArea&) = default;
};
// The scan area and the largest area the device allows; false when the
// device does not offer all four edges of an area with their limits.
bool Area(TScanArea& area, TScanArea& limits, bool& inPixels);
int SetArea(const TScanArea& area);

int Start();
// Ends the device's current operation; after the last frame of a scan it
// must be called before the next scan or closing.
void Cancel();

// What a read tells while it runs, on the reading thread, and how it is
// stopped.
struct TReadWatch {
    // Bytes read so far of the picture and the bytes it has in all (0 while
    // the device cannot tell).
    std::function<void(std::uint64_t done, std::uint64_t total)> Progress;
    // Asked between the blocks the device delivers: true ends the read with
    // StatusCancelled.
    std::function<bool()> Stop;
};
// Reads the started picture into a new bitmap block: one frame, or the red,
// green and blue frames of a three-pass device (each further frame started
// here). A status other than success leaves `dib` empty.
int ReadImage(HGLOBAL& dib, const TReadWatch& watch = {});

// Why a scan failed, in the user's words (German).
std::string StatusText(int status);

} // namespace scanner
