#pragma once
// The time as the history sees it: a clock the program reads and a test sets, and the
// calendar fields of a moment in the local time zone.

#include "history/board_fill.h"

namespace qelvora::history {

class Clock {
public:
    virtual ~Clock() = default;
    virtual Seconds Now() const = 0;
};

class SystemClock final : public Clock {
public:
    Seconds Now() const override;
};

struct LocalTime {
    int year = 0;
    int month = 0;  // 1..12
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    long offsetSeconds = 0;  // east of UTC
};

// In the zone TZ names (or the system's), as localtime_r gives it.
LocalTime ToLocalTime(Seconds time);
bool SameLocalDay(Seconds a, Seconds b);

}  // namespace qelvora::history
