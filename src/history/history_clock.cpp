/*
 * Reads the wall clock in whole seconds and splits a moment into local calendar fields through
 * localtime_r.
 */
#include "history/history_clock.h"

#include <chrono>
#include <ctime>

namespace qelvora::history {

Seconds SystemClock::Now() const {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

LocalTime ToLocalTime(Seconds time) {
    const std::time_t t = static_cast<std::time_t>(time);
    std::tm fields{};
    localtime_r(&t, &fields);
    // tm_year counts from 1900 and tm_mon from 0, hence the adjustments; tm_gmtoff is the zone's
    // offset at that very moment.
    return {fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday,  fields.tm_hour,
            fields.tm_min,         fields.tm_sec,     fields.tm_gmtoff};
}

bool SameLocalDay(Seconds a, Seconds b) {
    const LocalTime x = ToLocalTime(a);
    const LocalTime y = ToLocalTime(b);
    // Compares local dates, so the day boundary is the zone's own midnight.
    return x.year == y.year && x.month == y.month && x.day == y.day;
}

}  // namespace qelvora::history
