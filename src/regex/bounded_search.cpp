#include "regex/bounded_search.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "regex/match_resources.h"

namespace qelvora {
namespace {

// A search first sweeps the subject with the engine's own scan for start positions, each
// attempt allowed kSweepSteps at first: enough for a trend mark (about 13 steps), too few
// for a hot word (about 230), and small, since every attempt of the sweep that gets past
// the pattern's literal start takes that many from the budget, whatever it really costs.
// An attempt that runs out is tried again alone with kFirstAloneSteps, enough for any real
// hot word, then with kGrowth times as many, and so on up to the limit for one position:
// kPositionSteps plus one step per subject byte, since a lazy group may have to run to the
// subject's end. There the search gives up at that position. Every attempt takes its steps
// from the budget before it runs, so the search never counts more steps than the budget
// holds; growing by 4, an attempt that needs more than kFirstAloneSteps takes at most about
// five times the steps it needed.
//
// The attempts of one pattern over one page tend to cost alike, and a second call for each
// of them would double the cost of an ordinary page: once an attempt tried alone ends
// within kFirstAloneSteps, the sweep allows (and charges) that many from then on.
constexpr std::uint64_t kSweepSteps = 16;
constexpr std::uint64_t kFirstAloneSteps = 1024;
constexpr std::uint64_t kGrowth = 4;
constexpr std::uint64_t kPositionSteps = 1'000'000;

bool IsContinuationByte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// The start position after pos: one whole character on, as ECMAScript steps after an empty
// match (Perl would retry at pos refusing an empty match instead).
std::size_t NextCharacter(std::string_view utf8, std::size_t pos) {
    if (pos >= utf8.size()) return utf8.size() + 1;
    ++pos;
    while (pos < utf8.size() && IsContinuationByte(utf8[pos])) ++pos;
    return pos;
}

// What the start callout knows of the search: in the sweep, it charges every attempt and
// notes where it starts; while one position is tried alone, it ends the run at the next.
struct StartWatch {
    const CompiledPattern& pattern;
    MatchBudget& budget;
    std::uint64_t sweepSteps = kSweepSteps;
    bool alone = false;
    PCRE2_SIZE position = 0;
    bool budgetSpent = false;
};

int OnStart(pcre2_callout_block* block, void* data) {
    auto& watch = *static_cast<StartWatch*>(data);
    if (!watch.pattern.IsStartCallout(*block)) return 0;
    if (watch.alone) return block->start_match == watch.position ? 0 : PCRE2_ERROR_NOMATCH;
    if (!watch.budget.Take(watch.sweepSteps)) {
        watch.budgetSpent = true;
        return PCRE2_ERROR_CALLOUT;  // never returned by the engine itself
    }
    watch.position = block->start_match;
    return 0;
}

class Search {
public:
    Search(const CompiledPattern& pattern, std::string_view subject, MatchBudget& budget,
           ThreadMatchResources& resources, pcre2_match_data* data)
        : pattern_(pattern),
          subject_(subject),
          positionSteps_(kPositionSteps + subject.size()),
          resources_(resources),
          data_(data),
          watch_{pattern, budget} {
        pcre2_set_callout(resources_.Context(), &OnStart, &watch_);
    }
    ~Search() { pcre2_set_callout(resources_.Context(), nullptr, nullptr); }
    Search(const Search&) = delete;
    Search& operator=(const Search&) = delete;

    SearchEnd Run(bool global, std::vector<PCRE2_SIZE>& offsets) {
        const std::uint32_t pairs = pattern_.CaptureCount() + 1;
        std::size_t start = 0;
        while (start <= subject_.size()) {
            // Should the engine ever count a step before the callout of an attempt, the run
            // falls back on trying the position it started at alone, which skips nothing.
            watch_.position = start;
            int rc = Match(start, watch_.sweepSteps);
            if (rc == PCRE2_ERROR_NOMATCH) return SearchEnd::Completed;
            if (watch_.budgetSpent) return SearchEnd::BudgetSpent;
            if (IsLimit(rc)) {
                const std::size_t position = watch_.position;
                if (rc == PCRE2_ERROR_MATCHLIMIT) rc = TryAlone(position);
                if (watch_.budgetSpent) return SearchEnd::BudgetSpent;
                if (IsLimit(rc) && rc != PCRE2_ERROR_MATCHLIMIT) ChargeRunaway();
                if (rc == PCRE2_ERROR_NOMATCH || IsLimit(rc)) {
                    start = NextCharacter(subject_, position);
                    continue;
                }
            }
            // Memory, or (rc 0) too few pairs: an error, not "no match".
            if (rc <= 0) return SearchEnd::Failed;
            AppendOffsets(data_, rc, pairs, offsets);
            if (!global) return SearchEnd::Completed;
            const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data_);
            const std::size_t begin = ovector[0];
            const std::size_t end = ovector[1];
            start = end > begin ? end : NextCharacter(subject_, std::max(end, start));
        }
        return SearchEnd::Completed;
    }

private:
    int Match(std::size_t start, std::uint64_t steps) {
        const auto limit = static_cast<std::uint32_t>(
            std::min<std::uint64_t>(steps, std::numeric_limits<std::uint32_t>::max()));
        pcre2_set_match_limit(resources_.Context(), limit);
        return pcre2_match(pattern_.Code(), reinterpret_cast<PCRE2_SPTR>(subject_.data()),
                           subject_.size(), start, PCRE2_NO_UTF_CHECK, data_, resources_.Context());
    }

    // The engine ran out of stack or heap at one position, after work it does not count
    // (running forward through a repetition is not a step): the position costs as much as
    // any position may.
    void ChargeRunaway() { watch_.budget.TakeUpTo(positionSteps_); }

    // The attempt at position alone, with ever more steps, until it ends, reaches the limit
    // for one position, or the budget runs out (watch_.budgetSpent).
    int TryAlone(std::size_t position) {
        watch_.alone = true;
        watch_.position = position;
        const std::uint64_t first =
            std::min(std::max(kFirstAloneSteps, watch_.sweepSteps * kGrowth), positionSteps_);
        std::uint64_t wanted = first;
        int rc = PCRE2_ERROR_MATCHLIMIT;
        for (;;) {
            const std::uint64_t steps = watch_.budget.TakeUpTo(wanted);
            if (steps == 0) {
                watch_.budgetSpent = true;
                break;
            }
            rc = Match(position, steps);
            if (rc != PCRE2_ERROR_MATCHLIMIT) break;
            if (steps < wanted) {
                watch_.budgetSpent = true;
                break;
            }
            if (wanted == positionSteps_) break;
            wanted = std::min(wanted * kGrowth, positionSteps_);
        }
        if (wanted == first && first <= kFirstAloneSteps && (rc > 0 || rc == PCRE2_ERROR_NOMATCH)) {
            watch_.sweepSteps = first;
        }
        watch_.alone = false;
        return rc;
    }

    const CompiledPattern& pattern_;
    std::string_view subject_;
    const std::uint64_t positionSteps_;
    ThreadMatchResources& resources_;
    pcre2_match_data* data_;
    StartWatch watch_;
};

}  // namespace

SearchEnd FindMatches(const CompiledPattern& pattern, std::string_view subject, bool global,
                      MatchBudget& budget, std::vector<PCRE2_SIZE>& offsets) {
    ThreadMatchResources& resources = MatchResources();
    pcre2_match_data* data = resources.Data(pattern.CaptureCount() + 1);
    if (!resources.IsUsable() || data == nullptr) return SearchEnd::Failed;
    Search search(pattern, subject, budget, resources, data);
    return search.Run(global, offsets);
}

}  // namespace qelvora
