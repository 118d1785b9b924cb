#pragma once

// What the wallpaper program says where its menu cannot be reached through
// its icon: once after the start on a desktop without a notification area
// (whether the change goes on, the icon comes when an area starts, and how
// to end the program till then), and at a second start while it runs.

#include <cstdint>
#include <string>

#include "platform/ui/Forms.h"

class TButton;
class TLabel;

namespace TrayNotice {

// How long after the start the notification area may take to come up (a
// session starts the program and its panel side by side).
inline constexpr unsigned AreaGraceMs = 5000;

// What the wallpaper does while the notice shows.
enum class TChange : std::uint8_t {
    Running,    // a show's pictures change it
    NoShow,     // no show is chosen yet
    NoPictures, // the chosen show gives no picture
};

// ProcessId names the command that ends the running program; 0 when it is
// not known.
std::string NoAreaText(TChange Change, long ProcessId);
std::string AlreadyRunningText(bool ConfigMode, bool AreaRuns, long ProcessId);

} // namespace TrayNotice

// The no-area notice: shown beside the running program, not in its way,
// so the change goes on and the end of the session still ends it. Frees
// itself when closed.
class TTrayNotice : public TForm {
    DECLARE_CLASS(TTrayNotice, TForm)
public:
    TTrayNotice(TComponent* AOwner, const std::string& Text);

    TLabel* TextLabel = nullptr;
    TButton* OKButton = nullptr;
};
