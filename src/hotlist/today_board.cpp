#include "hotlist/today_board.h"

#include <simdjson.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/codepage.h"

namespace qelvora {
namespace {

constexpr std::string_view kDataStart = "<!--s-data:";
constexpr std::string_view kDataEnd = "-->";
constexpr std::string_view kEntriesPointer = "/data/cards/0/content";
// U+FFFD: where the page's bytes were not valid in its charset, the text holds this instead.
constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";
constexpr std::string_view kNewName = "新";

using simdjson::dom::array;
using simdjson::dom::element;
using simdjson::dom::object;

// The text between "<!--s-data:" and the first "-->" after it. Every byte of these ASCII
// markers lies outside the range of GB18030's trail bytes, so a plain byte search cannot
// start a match inside a two- or four-byte character.
std::optional<std::string_view> DataComment(std::string_view page) {
    const std::size_t start = page.find(kDataStart);
    if (start == std::string_view::npos) return std::nullopt;
    const std::size_t from = start + kDataStart.size();
    const std::size_t end = page.find(kDataEnd, from);
    if (end == std::string_view::npos) return std::nullopt;
    return page.substr(from, end - from);
}

bool IsDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

TodayTrend TrendOf(std::string_view hotChange) {
    if (hotChange == "up") return TodayTrend::Up;
    if (hotChange == "down") return TodayTrend::Down;
    if (hotChange == "same") return TodayTrend::Same;
    return TodayTrend::Unknown;
}

// A field that may be left out: true when it is absent (value untouched) or of the type T.
template <typename T>
bool ReadOptional(const object& entry, std::string_view key, T& value) {
    auto field = entry.at_key(key);
    if (field.error() == simdjson::NO_SUCH_FIELD) return true;
    return field.get(value) == simdjson::SUCCESS;
}

std::optional<TodayBoardEntry> ReadEntry(const element& item) {
    object entry;
    std::string_view word;
    std::string_view hotScore;
    std::string_view hotChange;
    bool isTop = false;
    std::string_view newHotName;
    if (item.get(entry) || entry.at_key("word").get(word) || word.empty() ||
        entry.at_key("hotScore").get(hotScore) || !IsDigits(hotScore) ||
        entry.at_key("hotChange").get(hotChange) || !ReadOptional(entry, "isTop", isTop) ||
        !ReadOptional(entry, "newHotName", newHotName)) {
        return std::nullopt;
    }
    return TodayBoardEntry{.word = codepage::Utf8ToLocal(word),
                           // Digits only: the same bytes in UTF-8 and in local text.
                           .searchIndex = Text(hotScore),
                           .isNew = newHotName == kNewName,
                           .pinned = isTop,
                           .trend = TrendOf(hotChange)};
}

// data.cards[0].content[], or content[0].content[] where the first item wraps the entries.
std::optional<array> EntriesOf(const element& root) {
    array content;
    if (root.at_pointer(kEntriesPointer).get(content)) return std::nullopt;
    element first;
    array nested;
    if (!content.at(0).get(first) && first.is_object() && !first.at_key("content").get(nested)) {
        return nested;
    }
    return content;
}

}  // namespace

std::optional<std::vector<TodayBoardEntry>> ParseTodayBoard(const Text& page) {
    const std::optional<std::string_view> data = DataComment(page);
    if (!data) return std::nullopt;
    // JSON is UTF-8; the page reached us as local text.
    const std::string json = codepage::LocalToUtf8(*data);
    if (json.find(kReplacementUtf8) != std::string::npos) return std::nullopt;

    simdjson::dom::parser parser;
    element root;
    if (parser.parse(json).get(root)) return std::nullopt;
    const std::optional<array> items = EntriesOf(root);
    if (!items) return std::nullopt;

    std::vector<TodayBoardEntry> entries;
    for (const element item : *items) {
        std::optional<TodayBoardEntry> entry = ReadEntry(item);
        if (!entry) return std::nullopt;
        entries.push_back(std::move(*entry));
    }
    return entries;
}

}  // namespace qelvora
