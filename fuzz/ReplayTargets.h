#pragma once

// The fuzz targets the replay program carries, each by its file's name.

#include <cstddef>
#include <cstdint>
#include <vector>

struct TReplayTarget {
    const char* Name;
    int (*TestOneInput)(const uint8_t* Data, size_t Size);
};

const std::vector<TReplayTarget>& ReplayTargets();
