#pragma once
// The work one drawing of an outside file may do, counted where the work
// happens. Every loop whose length the file chooses (rows and spans of a
// fill, edges of a polygon, pieces of a line, glyphs, rectangles of a
// region, saved states, bitmap rows) adds what it did and stops once the
// meter says the limit is reached; the drawing then ends with what it drew.
//
// The unit is about a nanosecond of one current core, so a limit reads as
// time. A meter without a limit counts and never stops: the program's own
// drawings use it.

#include <cstddef>
#include <limits>

namespace gfx {

class WorkMeter {
public:
    WorkMeter() = default;
    explicit WorkMeter(double limit) : limit_(limit) { }

    // Counts `work`; false once the limit is reached, so a loop can end
    // where it is.
    bool Add(double work)
    {
        used_ += work;
        return used_ < limit_;
    }
    bool Spent() const { return used_ >= limit_; }
    double Used() const { return used_; }
    double Limit() const { return limit_; }

private:
    double limit_ = std::numeric_limits<double>::infinity();
    double used_ = 0;
};

// Meters that may be absent: the program's own drawings pass none.
inline bool AddWork(WorkMeter* meter, double work) { return !meter || meter->Add(work); }
inline bool WorkSpent(const WorkMeter* meter) { return meter && meter->Spent(); }

} // namespace gfx
