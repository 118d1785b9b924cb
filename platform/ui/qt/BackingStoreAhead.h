#pragma once

// A window the size of the screen shows its first paint late when its
// backing store is made only then: the display server creates its copy of
// the window's pixels when asked, and the memory shared with it is mapped
// in page by page as the paint writes it, each page a trip through the
// hypervisor on a virtual machine. Made when the window is shown instead,
// the server works on its part while the window is mapped, and a worker
// maps the shared memory in meanwhile.

#include <thread>

class QWidget;

namespace ui {

class TBackingStoreAhead {
public:
    TBackingStoreAhead() = default;
    ~TBackingStoreAhead();
    TBackingStoreAhead(const TBackingStoreAhead&) = delete;
    TBackingStoreAhead& operator=(const TBackingStoreAhead&) = delete;

    // Sizes the top-level window's backing store to the window and maps a
    // large one's memory in on a worker. Nothing is painted.
    void Prepare(QWidget& Window);

private:
    void Finish();

    std::thread mapping_;
};

} // namespace ui
