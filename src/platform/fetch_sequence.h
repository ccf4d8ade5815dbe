#pragma once
// The order of the fetches into the hot-word list. Every board selection and timer refresh
// begins a new fetch, which supersedes the one begun before it: the older fetch's transfer
// is cancelled and its writes are dropped, so the list never holds rows of two pages.

#include <atomic>
#include <cstdint>
#include <stop_token>

namespace qelvora {

class FetchSequence {
public:
    struct Ticket {
        std::uint64_t generation = 0;
        // Stopped when a newer fetch begins or the sequence is cancelled.
        std::stop_source stop;
    };

    // Window thread only. Cancels the fetch begun before and hands out the new one's ticket.
    Ticket Begin();
    // Cancels the newest fetch too, so that nothing begun so far writes again.
    void CancelAll();
    // Any thread; decisive only on the window thread, where fetches begin.
    bool IsCurrent(std::uint64_t generation) const;

private:
    std::atomic<std::uint64_t> newest_{0};
    std::stop_source newestStop_{std::nostopstate};
};

}  // namespace qelvora
