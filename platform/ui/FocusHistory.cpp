#include "platform/ui/FocusHistory.h"

#include <array>
#include <cstddef>

#include "platform/rtl/Clock.h"

namespace ui {

namespace {

struct TFocusLoss {
    HWND Wnd = nullptr;
    std::uint32_t Time = 0;
};

// The last losses: keys typed ahead span a few focus changes at most.
struct TLosses {
    std::array<TFocusLoss, 16> Recent{};
    std::size_t Next = 0;
};

TLosses& Losses()
{
    static auto* losses = new TLosses;
    return *losses;
}

} // namespace

void NoteFocusLost(HWND Wnd)
{
    TLosses& losses = Losses();
    losses.Recent[losses.Next] = {Wnd, rtl::GetTickCount()};
    losses.Next = (losses.Next + 1) % losses.Recent.size();
}

bool LostFocusSince(HWND Wnd, std::uint32_t Time)
{
    for (const TFocusLoss& loss : Losses().Recent)
        // Tick counts wrap: "at or after" is a difference below half the range.
        if (loss.Wnd == Wnd && Wnd && static_cast<std::int32_t>(loss.Time - Time) >= 0)
            return true;
    return false;
}

} // namespace ui
