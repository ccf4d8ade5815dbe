#pragma once
// MatchBudget: how much matching work the runs over one subject may cost in all, in the
// steps the engine counts: every step of a lazy repetition and every return to an earlier
// choice. A budget is handed out before the engine runs, so no run counts more steps than
// its budget holds, however the subject is made. Literal text between the steps, and a
// greedy repetition running forward, are not counted: the program's patterns are lazy
// groups between literal texts, so for them the steps are the work. Several runs over one
// page can share one budget, so that the page as a whole is bounded, not each run alone.
// Used by one thread at a time.

#include <cstddef>
#include <cstdint>

namespace qelvora {

class MatchBudget {
public:
    // What the runs over a subject of `bytes` bytes may cost: a fixed part, enough for every
    // pattern of the program to find every match of a real page many times over, and a
    // part per byte, so that a larger page may cost more, but only in proportion.
    static MatchBudget ForSubject(std::size_t bytes);

    explicit MatchBudget(std::uint64_t steps) : remaining_(steps) {}

    std::uint64_t Remaining() const { return remaining_; }
    // Takes `steps` when that many remain; otherwise takes nothing and gives false.
    bool Take(std::uint64_t steps);
    // Takes `steps`, or all that remains when that is less; gives what it took.
    std::uint64_t TakeUpTo(std::uint64_t steps);

private:
    std::uint64_t remaining_;
};

}  // namespace qelvora
