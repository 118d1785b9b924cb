#include "platform/graphics/MetafileGeometry.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace gfx::metafile;

// Lengths and coordinates computed from a file's values may be anything a
// double holds; the counts and pixels made of them stay inside their range.
TEST(MetafileGeometry, ValuesFromAFileBecomeCountsAndPixelsInRange)
{
    constexpr double huge = 1e300, infinite = std::numeric_limits<double>::infinity();
    constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double length;
        int steps;
    };
    const Case steps[] = {{0, 8},       {30, 10},      {3000, 1000},    {4e9, 1024},
                          {huge, 1024}, {infinite, 8}, {notANumber, 8}, {-huge, 8}};
    for (const Case& c : steps)
        EXPECT_EQ(StepCount(c.length, 3, 8, 1024), c.steps) << c.length;

    struct Pixel {
        double value;
        int pixel;
    };
    const Pixel pixels[] = {{2.5, 3},
                            {-2.5, -3},
                            {4e9, CoordinateLimit},
                            {-huge, -CoordinateLimit},
                            {infinite, CoordinateLimit},
                            {notANumber, -CoordinateLimit}};
    for (const Pixel& p : pixels)
        EXPECT_EQ(ToPixel(p.value), p.pixel) << p.value;
}

} // namespace
