#pragma once
// The search of the page parsers: the patterns that cut hot words, trend marks, search
// results and articles out of pages all begin with a fixed text (their anchor) and hold no
// construct that crosses a line end except the line ends they spell out. Such a pattern is
// run only where its anchor stands, over that candidate's region: from the anchor to the
// next occurrence of the anchor, and no further than the pattern's own number of line ends
// allows. Each region is searched once with a step limit in proportion to its length, so
// the whole search costs work in proportion to the page, however the page is made: a near
// miss costs its own region, and every match after it is still found.
//
// A match therefore never holds the start of another candidate. For the page parsers'
// patterns that is what the pages are made of: no hot word, trend mark, result or article
// holds the opening of the next.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "regex/bounded_search.h"

namespace qelvora {

struct CandidateShape {
    std::string anchor{};  // UTF-8, ASCII only
    bool caseless = false;
    // The line ends a match may hold: those the pattern spells out.
    int lineEnds = 0;
};

// The shape of a UTF-8 pattern, or nullopt for a pattern that can match where its shape does
// not say (one that starts with no fixed text, or holds escapes, classes, groups with
// options, anchors or alternatives at its top, whose reach this reading cannot bound).
std::optional<CandidateShape> CandidateShapeOf(std::string_view utf8Pattern, bool caseless);

// Appends every match's offset pairs, as FindMatches does. A candidate on which the engine
// gives up (steps, stack or heap) holds no match. A pattern compiled with PCRE2_ANCHORED
// (CompiledPattern::IsAnchored) runs in the JIT; any other is anchored at each candidate
// when it runs, which leaves it to the interpreter.
SearchEnd FindCandidateMatches(const CompiledPattern& pattern, std::string_view subject,
                               bool global, const CandidateShape& shape,
                               std::vector<PCRE2_SIZE>& offsets);

}  // namespace qelvora
