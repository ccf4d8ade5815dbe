#include "regex/match_budget.h"

#include <algorithm>

namespace qelvora {
namespace {

// A recorded board page of 50 hot words (90 KB) takes about 200,000 steps from the budget
// per hot-word pattern and 1,000 for the trend pass, so at most some 600,000 for the passes
// over it; an engine step takes a few nanoseconds. The fixed part leaves such a page more
// than 25 times its needs; the part per byte lets the largest page a response may hold
// (16 MB) cost 80 million steps in all, a fraction of a second.
constexpr std::uint64_t kStepsPerSubject = 16'000'000;
constexpr std::uint64_t kStepsPerByte = 4;

}  // namespace

MatchBudget MatchBudget::ForSubject(std::size_t bytes) {
    return MatchBudget(kStepsPerSubject + kStepsPerByte * static_cast<std::uint64_t>(bytes));
}

bool MatchBudget::Take(std::uint64_t steps) {
    if (steps > remaining_) return false;
    remaining_ -= steps;
    return true;
}

std::uint64_t MatchBudget::TakeUpTo(std::uint64_t steps) {
    const std::uint64_t taken = std::min(steps, remaining_);
    remaining_ -= taken;
    return taken;
}

}  // namespace qelvora
