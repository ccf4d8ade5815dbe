#pragma once
// How much one transfer may cost, whichever request routine runs it: a server that drips its
// answer or sends without end must not hold a worker thread or the program's memory.

#include <chrono>
#include <cstddef>

namespace qelvora {

// The largest response body kept. A board or article page is a few hundred kilobytes; a
// larger body ends the transfer as a failed read and what arrived of it is dropped.
inline constexpr std::size_t kLargestResponseBody = std::size_t{16} * 1024 * 1024;

// How long one transfer may take from its start to its last byte, redirects included,
// however steadily the bytes come. At 16 MB that still allows 280 KB/s.
inline constexpr std::chrono::milliseconds kTransferDeadline = std::chrono::seconds(60);

// The deadline a caller asked for: 0 or below means kTransferDeadline, and one beyond a day
// is a day (a limit that far off would overflow the clock it is added to).
constexpr std::chrono::milliseconds EffectiveDeadline(std::chrono::milliseconds asked) {
    constexpr std::chrono::milliseconds kLongest = std::chrono::hours(24);
    if (asked <= std::chrono::milliseconds::zero()) return kTransferDeadline;
    return asked < kLongest ? asked : kLongest;
}

}  // namespace qelvora
