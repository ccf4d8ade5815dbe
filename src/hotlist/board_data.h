#pragma once
// A board's data, as JSON. The board service publishes a board at /board?tab=<tab> as a page
// whose entries sit as JSON in an HTML comment, <!--s-data:{...}-->, and the same data at
// /api/board?platform=wise&tab=<tab> as a JSON answer of its own. In both, the entries lie at
// data.cards[0].content[] or, in the newer shape, one level deeper at
// data.cards[0].content[0].content[]; some answers keep the pinned entry apart, in
// topContent[] beside content[]. This file is the only one that knows that markup: when the
// service changes it again, the change is made here.
//
// The service has sent its entries with more fields and with fewer over the years, so only
// the word is required of an entry. An entry without a usable word is skipped alone; every
// other field is optional and has a plain default.

#include <optional>
#include <string_view>
#include <vector>

#include "hotlist/hot_word_trend.h"
#include "platform/text.h"

namespace qelvora {

struct BoardDataEntry {
    Text word{};         // local text
    Text searchIndex{};  // the hotScore digits as given, else "-"
    bool isNew = false;
    bool pinned = false;
    // hotChange "up", "down" or "same"; Same also when the entry names no change at all.
    HotWordTrend trend = HotWordTrend::Same;

    bool operator==(const BoardDataEntry&) const = default;
};

// Longer words are no hot word but a page's attempt to fill the list with one: skipped.
inline constexpr std::size_t kMaxEntryWordBytes = 1024;
// A longer hotScore is shown as "-".
inline constexpr std::size_t kMaxSearchIndexDigits = 20;

// The entries of a board page's data comment (local text, as HttpRequest returns it): the
// pinned entries first, then the others in the page's order. An empty list: the data names
// no usable entry. nullopt: the page holds no data comment, or its data is no JSON of that
// shape (not JSON, nested beyond the parser's depth, no entry list).
std::optional<std::vector<BoardDataEntry>> ParseBoardDataComment(const Text& page);

// The same for an answer of the board's JSON address, whose top level is
// {"success":…,"data":{"cards":[…]}}. answer: the body's bytes as received, UTF-8 as JSON
// is, whatever the response's head says; bytes invalid in UTF-8 cost only the characters
// they stand in.
std::optional<std::vector<BoardDataEntry>> ParseBoardDataAnswer(std::string_view answer);

}  // namespace qelvora
