#pragma once

// For tests: the delays the toolkit's tool tips go by now.

namespace ui::test {

// How long the toolkit lets the mouse rest before it shows a hint now, and
// how long after a hint it keeps a wake-up of its own (milliseconds).
struct THintDelays {
    int WakeUp = 0;
    int FallAsleep = 0;
};
THintDelays ToolkitHintDelays();

} // namespace ui::test
