#pragma once

// Waiting for something another process or the X server does: the
// condition is asked until it holds or the time is up, a little apart so
// that the test does not keep a core busy. Screen tests wait so, never a
// fixed sleep.

#include <chrono>
#include <functional>
#include <thread>

namespace testwait {

// True once the condition holds; asked a last time when the time is up.
inline bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit)
{
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return condition();
}

} // namespace testwait
