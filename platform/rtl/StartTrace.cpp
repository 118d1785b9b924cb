/*
 * Keeps up to 64 start-up marks in fixed slots and writes them once, to the file the environment
 * variable names, when Finish is first called. Record claims a slot with an atomic counter, fills
 * it and only then raises that slot's Written flag with release order. Finish sets Finished once,
 * adds its own mark and reads only slots whose flag it sees with acquire order. A constructor of
 * priority 101 makes the first mark before ordinary initialisers run.
 */
#include "platform/rtl/StartTrace.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace rtl::StartTrace {
namespace {

struct TMark {
    std::int64_t Nanoseconds = 0;
    std::int64_t ProcessorNanoseconds = 0;
    const char* Phase = nullptr;
};

// Enough for one start; a mark beyond it is dropped, never blocks.
constexpr int Capacity = 64;

// File is read from the environment when Trace() first builds this object; null turns every call
// into a no-op.
struct TTrace {
    const char* File = std::getenv(Variable);
    std::atomic<int> Count{0};
    std::atomic<bool> Finished{false};
    std::array<TMark, Capacity> Marks;
    std::array<std::atomic<bool>, Capacity> Written{};
};

TTrace& Trace()
{
    // A function-local static is built on its first call, so the priority-101 constructor can use
    // it whatever order namespace-scope objects are initialised in.
    static TTrace trace;
    return trace;
}

std::int64_t Now(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    // For example, 2 s and 5 ns give 2000000005.
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

void Record(TTrace& trace, const char* Phase)
{
    // The counter keeps growing past Capacity; the slots beyond are never written, and Finish
    // clamps the count it reads.
    const int slot = trace.Count.fetch_add(1, std::memory_order_relaxed);
    if (slot >= Capacity)
        return;
    trace.Marks[slot] = {Now(CLOCK_MONOTONIC), Now(CLOCK_THREAD_CPUTIME_ID), Phase};
    // The mark is stored before this release, so a reader that sees the flag sees the whole mark.
    trace.Written[slot].store(true, std::memory_order_release);
}

// The first mark: every library of the program is mapped and relocated once
// the first initialiser of this one runs.
[[gnu::constructor(101)]] void MarkLibrariesLoaded() { Mark("libraries loaded"); }

} // namespace

void Mark(const char* Phase)
{
    TTrace& trace = Trace();
    // The relaxed check lets a mark that races Finish still take a slot; Finish leaves it out if
    // its flag is not yet set.
    if (!trace.File || trace.Finished.load(std::memory_order_relaxed))
        return;
    Record(trace, Phase);
}

void Finish(const char* Phase)
{
    TTrace& trace = Trace();
    // exchange lets only the first Finish go on, so the file is written at most once.
    if (!trace.File || trace.Finished.exchange(true))
        return;
    Record(trace, Phase);
    const int fd = ::open(trace.File, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    std::string text;
    const int count = std::min(trace.Count.load(), Capacity);
    for (int i = 0; i < count; ++i) {
        // A mark still being written on another thread is left out.
        if (!trace.Written[i].load(std::memory_order_acquire))
            continue;
        const TMark& mark = trace.Marks[i];
        text += std::to_string(mark.Nanoseconds) + ' ' + std::to_string(mark.ProcessorNanoseconds) + ' ' + mark.Phase +
            '\n';
    }
    const char* data = text.data();
    // A partial write goes on from where it stopped; an error or a zero write ends the loop and
    // leaves the file short.
    for (std::size_t left = text.size(); left > 0;) {
        const ssize_t n = ::write(fd, data, left);
        if (n <= 0)
            break;
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    ::close(fd);
}

} // namespace rtl::StartTrace
