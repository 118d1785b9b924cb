#pragma once

// A scan on a thread of its own, so that the windows stay responsive while
// the device works: it starts the open device, reads each picture (the three
// colour frames of a three-pass device joined into one) and, from a document
// feeder, goes on with the next page until the feeder is empty. What it
// finds reaches the main thread through the platform's synchronise call, so
// the events run there, one at a time, while the scan waits. Cancel stops
// the scan at once, also while the device is silent: the scan ends with the
// layer's service, which cancels the device's operation (Scanner.h).
//
// The main thread makes no other call on the device while the scan runs.
// Freeing the thread cancels and joins it (its last events still run
// meanwhile); never free it from inside one of its own events.

#include <cstdint>
#include <functional>

#include "platform/rtl/Threads.h"
#include "platform/ui/GlobalMemory.h"

namespace scanner {

class TScanThread : public TThread {
    DECLARE_CLASS(TScanThread, TThread)
public:
    struct TEvents {
        // The picture being read (counted from 0 in this scan): bytes read
        // and the bytes it has in all (0 while the device cannot tell).
        // Told as each picture begins (0 of 0), then whenever the share read
        // grows by a hundredth, or every 256 KiB while the whole is unknown.
        std::function<void(int Picture, std::uint64_t Done, std::uint64_t Total)> Progress;
        // A picture read whole; the handler owns the block.
        std::function<void(HGLOBAL Dib)> Picture;
        // The scan is over: StatusGood when every picture was read (the
        // feeder ran empty after the first), StatusCancelled after Cancel,
        // else the device's status.
        std::function<void(int Status)> Finished;
    };

    // Starts scanning at once.
    TScanThread(bool FromFeeder, TEvents Events);
    ~TScanThread() override;

    void Cancel() { Terminate(); }

protected:
    void Execute() override;

private:
    int ScanPictures();
    void TellProgress(int Picture, std::uint64_t Done, std::uint64_t Total);

    bool fromFeeder_;
    TEvents events_;
    std::uint64_t stepTold_ = 0;
};

} // namespace scanner
