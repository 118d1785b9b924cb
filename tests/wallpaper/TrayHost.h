#pragma once

// A desktop with a notification area for the tray tests: a private X
// server, a panel whose notification area takes the icons docked into it
// (trayer), the icon window docked there, windows found by title, and the
// pointer and keys moved as a person would (xdotool). Free of Xlib's names,
// so tests that use the toolkit can include it.

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace trayhost {

// The programs these tests drive.
bool ToolsInstalled();

inline bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit,
                    const std::function<void()>& meanwhile = {})
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < end) {
        if (meanwhile)
            meanwhile();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
}

// A window on the screen: its id and where it lies.
struct TPlace {
    unsigned long Id = 0;
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
};

class TDesktop {
public:
    TDesktop(int width, int height, int firstDisplay);
    ~TDesktop();
    TDesktop(const TDesktop&) = delete;
    TDesktop& operator=(const TDesktop&) = delete;

    bool Runs() const;
    const std::string& Name() const;
    // What a program needs to show itself there.
    std::vector<std::string> ClientEnv() const;

    // Starts a panel along the top edge with a notification area, and
    // waits until the area runs.
    void StartArea();
    bool AreaRuns() const;

    // The icon window the area embeds; Id 0 when none is on screen.
    TPlace DockedIcon() const;
    // Moves the pointer onto the middle of the docked icon and waits until
    // the server has it over the icon on two looks a while apart: the panel
    // lays itself out again as an icon joins it, so an icon first seen may
    // still move. False when that does not come within the limit.
    bool PointAtIcon(std::chrono::milliseconds limit) const;
    // The shown top-level window whose title holds the text (0: none).
    unsigned long WindowTitled(const std::string& title) const;
    // The number of windows on the screen.
    std::size_t ShownWindowCount() const;
    // Whether the screen's pixel is near the colour.
    bool ColourNear(int x, int y, const std::array<int, 3>& rgb, int tolerance) const;

    // Runs xdotool on the display and waits for it.
    bool Xdotool(std::vector<std::string> args) const;
    // Presses a key in a window, the window given the focus first.
    bool PressKey(unsigned long window, const std::string& key) const;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

} // namespace trayhost
