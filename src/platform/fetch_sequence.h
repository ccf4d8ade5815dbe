#pragma once
// The order of the fetches into one control: every fetch begun supersedes the one begun
// before it, whose transfer is cancelled and whose writes are dropped, so a list never
// holds rows of two pages and a browser shows the article asked for last. A board
// selection or timer refresh begins a fetch into the hot-word list; a search begins one
// into the article list, and every article shown one into the browser.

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
