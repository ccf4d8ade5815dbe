#pragma once
// The search for every match of one compiled pattern in one subject, ECMAScript's way, with
// its work bounded by a budget. A position where the engine has to give up (too many steps
// for that one position, or its stack runs out) counts as a position where nothing matches,
// and the search goes on after it: one hostile stretch of a page does not hide the matches
// elsewhere. When the budget runs out, the search stops and keeps what it found before.

#ifndef PCRE2_CODE_UNIT_WIDTH
#define PCRE2_CODE_UNIT_WIDTH 8
#endif
#include <pcre2.h>

#include <string_view>
#include <vector>

#include "regex/match_budget.h"
#include "regex/pattern_cache.h"

namespace qelvora {

enum class SearchEnd {
    Completed,    // the whole subject was searched
    BudgetSpent,  // stopped early: the matches found before are kept
    Failed,       // the engine failed (out of memory): no matches
};

// Appends every match's offset pairs (whole match, then each group; PCRE2_UNSET for a group
// that took no part) to offsets; with global false, the first match's only.
SearchEnd FindMatches(const CompiledPattern& pattern, std::string_view subject, bool global,
                      MatchBudget& budget, std::vector<PCRE2_SIZE>& offsets);

}  // namespace qelvora
