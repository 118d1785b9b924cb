#pragma once

// The system's scanner library: its devices opened by name, their scan mode,
// source, resolution and scan area set, and one scanned picture read into a
// device-independent bitmap block. Status values are the library's; 0 is
// success.
//
// The library runs in a program of its own, the scanner service
// (ServiceLink.h), never in this process: a device module may leave the
// process it runs in unable to allocate memory after a cancelled scan. The
// service is started when the layer is first asked something and ended with
// the session (Exit), after a scan that was stopped before its end, and when
// it does not answer. A service started afresh opens the session's device
// again with the settings it was given, so a stop costs the user nothing.
// No call waits without end: each waits at most the answer limit, a scan's
// calls too, and these stop at once when their watch says so.
//
// The calls on a device are made by one thread at a time: the main thread
// sets the options, then a scan thread (ScanThread.h) starts and reads. A
// call while another thread's call waits gets StatusDeviceBusy at once.

#include <chrono>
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

// The scanner service's program, beside the running program; and how long
// a call waits for the service's answer before it gives up with
// StatusIoError and the service is ended (opening a device on the network,
// a start while the lamp warms up, or a block of a slow scan may take a
// while).
constexpr const char* ServiceProgramName = "vistelo-scanner";
constexpr std::chrono::milliseconds DefaultAnswerLimit{30000};
// Another program and limit (the tests' programs lie apart from the
// programs).
void SetService(const std::string& Program, std::chrono::milliseconds AnswerLimit = DefaultAnswerLimit);

// Loading opens the layer for a session: false when there is no service
// program to run the library; unloading ends the session's service.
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

// What a scan's calls tell while they run, on the scanning thread, and how
// they are stopped.
struct TReadWatch {
    // Bytes read so far of the picture and the bytes it has in all (0 while
    // the device cannot tell).
    std::function<void(std::uint64_t done, std::uint64_t total)> Progress;
    // Asked between the blocks the device delivers and while the device is
    // silent: true ends the call with StatusCancelled, and ends the service
    // if it was still busy with it. A device silent for the answer limit
    // ends the call with StatusIoError.
    std::function<bool()> Stop;
};

// Starts a scan (or the next frame of a three-pass device); a start may take
// long while the device warms up.
int Start(const TReadWatch& watch = {});
// Ends the device's current operation; after the last frame of a scan it
// must be called before the next scan or closing. A scan stopped before its
// end is cancelled by ending its service.
void Cancel();
// Reads the started picture into a new bitmap block: one frame, or the red,
// green and blue frames of a three-pass device (each further frame started
// here). A status other than success leaves `dib` empty.
int ReadImage(HGLOBAL& dib, const TReadWatch& watch = {});

// Why a scan failed, in the user's words (German).
std::string StatusText(int status);

} // namespace scanner
