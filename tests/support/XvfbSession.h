#pragma once

// The real programs on a private X server, for the tests and benchmarks that
// start them: the server and its window manager (tests/support/PrivateScreen.h)
// with a connection to it, screenshots of its root window and the placement
// of the windows on it. X errors are recorded, not fatal: a window that went
// while a test looked at it, or a server that went away, fails the test with
// a message instead of ending the test program (and leaving its programs
// behind). Header-only, so that a test program and a benchmark can share it
// without a library of their own.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/PrivateScreen.h"

namespace xvfb {

// The X errors this program met, in order, as its handlers recorded them.
class TXErrors {
public:
    static TXErrors& Recorded()
    {
        static TXErrors errors;
        return errors;
    }
    void Add(const std::string& error)
    {
        std::fprintf(stderr, "%s\n", error.c_str());
        const std::lock_guard<std::mutex> lock(mutex_);
        errors_.push_back(error);
    }
    std::vector<std::string> All() const
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        return errors_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> errors_;
};

// Xlib's own handlers end the program; these record the error and let the
// call that caused it fail as it would (a window that went reads as none).
inline int RecordXError(Display* display, XErrorEvent* error)
{
    char text[256] = {};
    XGetErrorText(display, error->error_code, text, sizeof text);
    char line[512];
    std::snprintf(line, sizeof line, "X error: %s (request %d.%d, resource 0x%lx)", text, error->request_code,
                  error->minor_code, error->resourceid);
    TXErrors::Recorded().Add(line);
    return 0;
}

inline int RecordLostConnection(Display*)
{
    TXErrors::Recorded().Add("X error: the connection to the X server broke");
    return 0;
}

// Returning from here, rather than exiting, leaves the connection dead: every
// later call on it fails, and the test with it.
inline void KeepRunningWithoutConnection(Display*, void*) { }

inline void RecordXErrorsOf(Display* display)
{
    XSetErrorHandler(RecordXError);
    XSetIOErrorHandler(RecordLostConnection);
    if (display)
        XSetIOErrorExitHandler(display, KeepRunningWithoutConnection, nullptr);
}

// A screenshot: RGB bytes, row after row.
struct TScreenshot {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Rgb;
    std::array<int, 3> At(int x, int y) const
    {
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(Width) + x) * 3;
        return {Rgb[i], Rgb[i + 1], Rgb[i + 2]};
    }
};

// True when every channel of a pixel read off the screen lies within the
// tolerance of the colour drawn: scaling and dithering move it a little.
inline bool NearColour(const std::array<int, 3>& got, const std::array<int, 3>& want, int tolerance = 40)
{
    for (int i = 0; i < 3; ++i)
        if (std::abs(got[i] - want[i]) > tolerance)
            return false;
    return true;
}

// Where a window lies on the screen.
struct TWindowBox {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    friend bool operator==(const TWindowBox&, const TWindowBox&) = default;
};

// A private Xvfb server (TServerProcess) and a connection to it, with this
// program's X errors recorded; both end with the object.
class TPrivateServer {
public:
    TPrivateServer(int width, int height, int firstDisplay)
        : width_(width), height_(height), server_(width, height, firstDisplay)
    {
        if (!server_.Runs())
            return;
        display_ = XOpenDisplay(server_.Name().c_str());
        RecordXErrorsOf(display_);
    }
    ~TPrivateServer()
    {
        if (display_)
            XCloseDisplay(display_);
    }
    TPrivateServer(const TPrivateServer&) = delete;
    TPrivateServer& operator=(const TPrivateServer&) = delete;

    Display* Connection() const { return display_; }
    const std::string& Name() const { return server_.Name(); }

    // What a program needs to draw on this server with the desktop toolkit
    // and without a sound device.
    std::vector<std::string> ClientEnv() const { return server_.ClientEnv(); }

    // The whole root window; false when the server does not answer.
    bool Grab(TScreenshot& shot) const
    {
        XImage* image = XGetImage(display_, DefaultRootWindow(display_), 0, 0, static_cast<unsigned>(width_),
                                  static_cast<unsigned>(height_), AllPlanes, ZPixmap);
        if (!image)
            return false;
        shot.Width = width_;
        shot.Height = height_;
        shot.Rgb.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 3);
        std::uint8_t* out = shot.Rgb.data();
        // A 24-bit screen keeps its pixels as 32-bit words, red in the high
        // byte: read them straight; any other layout pixel by pixel.
        const bool words = image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 && image->green_mask == 0xFF00 &&
            image->blue_mask == 0xFF && image->byte_order == LSBFirst;
        for (int y = 0; y < height_; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(
                image->data + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line);
            for (int x = 0; x < width_; ++x) {
                const unsigned long pixel = words ? row[x] : XGetPixel(image, x, y);
                *out++ = static_cast<std::uint8_t>((pixel >> 16) & 0xFF);
                *out++ = static_cast<std::uint8_t>((pixel >> 8) & 0xFF);
                *out++ = static_cast<std::uint8_t>(pixel & 0xFF);
            }
        }
        XDestroyImage(image);
        return true;
    }

    // The windows on the screen (mapped children of the root), in stacking
    // order from the bottom.
    std::vector<TWindowBox> ShownWindows() const
    {
        std::vector<TWindowBox> boxes;
        for (const auto& [window, attributes] : ShownTopWindows())
            boxes.push_back({attributes.x, attributes.y, attributes.width, attributes.height});
        return boxes;
    }

    // The shown windows at the top of the window tree, bottom first, with
    // their attributes.
    std::vector<std::pair<Window, XWindowAttributes>> ShownTopWindows() const
    {
        std::vector<std::pair<Window, XWindowAttributes>> shown;
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count))
            return shown;
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attributes{};
            if (XGetWindowAttributes(display_, children[i], &attributes) && attributes.map_state == IsViewable)
                shown.emplace_back(children[i], attributes);
        }
        if (children)
            XFree(children);
        return shown;
    }

private:
    int width_;
    int height_;
    TServerProcess server_;
    Display* display_ = nullptr;
};

// A window manager on the server, as on a user's desktop: it frames, places
// and activates the windows. Null when it is not installed or did not take
// over the screen.
inline std::unique_ptr<TWindowManagerProcess> StartWindowManager(const TPrivateServer& server,
                                                                 TWindowManager manager = TWindowManager::Openbox)
{
    return StartWindowManager(server.Name(), manager);
}

} // namespace xvfb
