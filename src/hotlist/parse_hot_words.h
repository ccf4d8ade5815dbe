#pragma once
// ParseHotWords: the first pass over a board page. Cuts rank, hot word and new mark of every
// hot word out of the page with fixed patterns of the page's markup and appends one row per
// hot word to 超级列表框1, colouring the new mark.

#include <string_view>

#include "hotlist/fetch_guard.h"
#include "platform/text.h"
#include "regex/prepared_subject.h"

namespace qelvora {

// One hot word of a board page, tried in the order A, B, C. A has three groups (rank, hot
// word, the text between the hot-word link and the next link); B and C two (rank, hot word).
// B is A without its last line; C is B without the href_top attribute. The runs of white
// space are the page's own and must stay exact.
extern const std::string_view kHotWordPatternA;
extern const std::string_view kHotWordPatternB;
extern const std::string_view kHotWordPatternC;

// Group 3 of pattern A holding this (letter case kept) marks a new hot word.
inline constexpr std::string_view kNewWordMarker = "icon icon-new";

// Appends the rows found in page and returns the number of matches of the pattern used; 0
// when no rows were added. Each pattern runs on each candidate hot word alone
// (kPageParserOptions): a near miss costs its own stretch of the page, and the hot words
// around it are still found.
int ParseHotWords(const Text& page, FetchGuard& list);
// The same over a page converted once for both passes (MarkTrends takes it too).
int ParseHotWords(const PreparedSubject& page, FetchGuard& list);

}  // namespace qelvora
