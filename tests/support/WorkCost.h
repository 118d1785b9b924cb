#pragma once

// What a piece of work cost the test's process: the CPU time of the calling
// thread and how far the process's resident memory rose above where it stood
// (its peak, reset before the work through /proc/self/clear_refs), so that a
// reader that claims gigabytes for a file of a few bytes is caught even when
// it frees them again before it refuses the file.

#include <cstdint>
#include <fstream>
#include <string>
#include <time.h>

namespace testenv {

struct TWorkCost {
    double CpuSeconds = 0;
    std::int64_t PeakBytes = 0; // above the resident memory before the work
};

namespace workcost {

inline std::int64_t StatusKilobytes(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field + ":", 0) == 0)
            return std::stoll(line.substr(field.size() + 1));
    return -1;
}

inline double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

} // namespace workcost

// Exceptions of the work pass through after nothing was measured; callers
// that expect a refusal catch it inside `work`.
template <typename Work> TWorkCost CostOf(Work&& work)
{
    std::ofstream("/proc/self/clear_refs") << "5"; // the peak starts again from what is resident now
    const std::int64_t before = workcost::StatusKilobytes("VmRSS");
    const double start = workcost::ThreadSeconds();
    work();
    TWorkCost cost;
    cost.CpuSeconds = workcost::ThreadSeconds() - start;
    cost.PeakBytes = (workcost::StatusKilobytes("VmHWM") - before) * 1024;
    return cost;
}

} // namespace testenv
