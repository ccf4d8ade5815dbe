#pragma once
// Today's board pages. The board service now publishes a board at /board?tab=<tab> as a page
// whose entries sit as JSON in an HTML comment, <!--s-data:{...}-->, at
// data.cards[0].content[] (or, in the newer shape, one level deeper at
// data.cards[0].content[0].content[]). This file is the only one that knows that markup:
// when the service changes it again, the change is made here.

#include <optional>
#include <vector>

#include "platform/text.h"

namespace qelvora {

// An entry's hotChange.
enum class TodayTrend { Up, Down, Same, Unknown };

struct TodayBoardEntry {
    Text word;         // local text
    Text searchIndex;  // the hotScore digits as given
    bool isNew = false;
    bool pinned = false;
    TodayTrend trend = TodayTrend::Unknown;

    bool operator==(const TodayBoardEntry&) const = default;
};

// The entries of a today's board page (local text, as HttpRequest returns it), in the page's
// order. An empty list: the data names no entry. nullopt: the page holds no data comment, or
// its data is malformed (not JSON, nested beyond the parser's depth, a number out of range,
// text that arrived damaged, a field of an entry missing or of the wrong type). An entry
// needs a non-empty string "word", a "hotScore" string of digits and a string "hotChange";
// "isTop" (a boolean) and "newHotName" (a string) may be left out. One malformed entry
// spoils the page: a list with holes would pass for the whole board.
std::optional<std::vector<TodayBoardEntry>> ParseTodayBoard(const Text& page);

}  // namespace qelvora
