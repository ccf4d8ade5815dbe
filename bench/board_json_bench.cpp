// The board data page of 50 entries (about 100 KB, tests/data/hotlist/board_data_fifty.html):
// the program's adapter, ParseBoardDataComment on simdjson's DOM, against the same extraction with
// nlohmann-json: the data comment found, its JSON converted to UTF-8 and parsed, every entry
// checked and its texts converted back to local text.
//
// Python's json with the regex that finds the comment runs the same parse of the same bytes
// in bench/board_data_parse.py, which also runs BM_ParseBoardData_Simdjson.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fifty_entry_board_data.h"
#include "hotlist/board_data.h"
#include "platform/codepage.h"

namespace qelvora {
namespace {

using nlohmann::json;

// ParseBoardDataComment's rules and conversions, written for nlohmann-json.
std::string StringMember(const json& item, const char* key) {
    // Gives the member's text only when it exists and is a JSON string; a missing key, a number or
    // null all read as an empty string.
    const auto found = item.find(key);
    return found != item.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// Empty text counts as not digits, so an empty score later becomes "-".
bool IsDigits(const std::string& text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Drops an item that is not an object or whose word is empty or longer than kMaxEntryWordBytes;
// pinnedByPlace is true for items taken from a topContent array.
std::optional<BoardDataEntry> EntryWithNlohmann(const json& item, bool pinnedByPlace) {
    if (!item.is_object()) return std::nullopt;
    const std::string word = StringMember(item, "word");
    if (word.empty() || word.size() > kMaxEntryWordBytes) return std::nullopt;
    BoardDataEntry entry;
    entry.word = codepage::Utf8ToLocal(word);
    std::string score = StringMember(item, "hotScore");
    const auto number = item.find("hotScore");
    // A string hotScore wins; only when it is absent or empty is an unsigned number spelled in
    // decimal, e.g. 4821376 becomes "4821376". A negative or fractional number stays empty and so
    // becomes "-".
    if (score.empty() && number != item.end() && number->is_number_unsigned()) {
        score = std::to_string(number->get<std::uint64_t>());
    }
    entry.searchIndex = IsDigits(score) && score.size() <= kMaxSearchIndexDigits ? score : "-";
    const auto tag = item.find("hotTag");
    const std::string image = StringMember(item, "hotTagImg");
    // Any one of four signs marks the entry new; hotTag counts whether it is the string "1" or the
    // integer 1.
    entry.isNew =
        StringMember(item, "newHotName") == "新" || StringMember(item, "hotTag") == "1" ||
        (tag != item.end() && tag->is_number_integer() && tag->get<std::int64_t>() == 1) ||
        image.find("new") != std::string::npos;
    const auto top = item.find("isTop");
    entry.pinned = pinnedByPlace || (top != item.end() && top->is_boolean() && top->get<bool>());
    const auto change = item.find("hotChange");
    // Only a missing hotChange means Same; a present value that is not a string, or an
    // unrecognised string, gives Unknown.
    if (change == item.end()) {
        entry.trend = HotWordTrend::Same;
    } else {
        const std::string word = change->is_string() ? change->get<std::string>() : "";
        entry.trend = word == "up"     ? HotWordTrend::Up
                      : word == "down" ? HotWordTrend::Down
                      : word == "same" ? HotWordTrend::Same
                                       : HotWordTrend::Unknown;
    }
    return entry;
}

// Mirrors ParseBoardDataComment so the benchmark compares like with like; nullopt means the page
// has no usable data comment.
std::optional<std::vector<BoardDataEntry>> ParseWithNlohmann(const Text& page) {
    constexpr std::string_view kStart = "<!--s-data:";
    const std::size_t start = page.find(kStart);
    if (start == Text::npos) return std::nullopt;
    const std::size_t from = start + kStart.size();
    const std::size_t end = page.find("-->", from);
    if (end == Text::npos) return std::nullopt;
    // The comment body runs from just after "<!--s-data:" to the first "-->" after it; it is local
    // text and must become UTF-8 before parsing.
    const std::string utf8 = codepage::LocalToUtf8(std::string_view(page).substr(from, end - from));

    // With exceptions off, malformed JSON yields a discarded value instead of throwing, which
    // turns into nullopt.
    const json root = json::parse(utf8, nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded()) return std::nullopt;
    const json::json_pointer pointer("/data/cards/0");
    if (!root.contains(pointer) || !root.at(pointer).is_object()) return std::nullopt;
    const json& card = root.at(pointer);
    const auto content = card.find("content");
    if (content == card.end() || !content->is_array()) return std::nullopt;
    const json* items = &*content;
    std::vector<const json*> tops;
    if (const auto top = card.find("topContent"); top != card.end() && top->is_array()) {
        tops.push_back(&*top);
    }
    // When the first content item holds its own content array, that nested array supplies the
    // entries, and its topContent is read after the card's.
    if (!items->empty() && items->front().is_object()) {
        const json& first = items->front();
        const auto nested = first.find("content");
        if (nested != first.end() && nested->is_array()) {
            items = &*nested;
            if (const auto top = first.find("topContent"); top != first.end() && top->is_array()) {
                tops.push_back(&*top);
            }
        }
    }

    std::vector<BoardDataEntry> pinned;
    std::vector<BoardDataEntry> ranked;
    // Pinned entries keep only the first of each word; ranked entries are kept even when repeated.
    // An item whose isTop is true joins the pinned list even when it comes from content.
    const auto take = [&](const json& item, bool pinnedByPlace) {
        std::optional<BoardDataEntry> entry = EntryWithNlohmann(item, pinnedByPlace);
        if (!entry) return;
        if (!entry->pinned) {
            ranked.push_back(std::move(*entry));
        } else if (std::none_of(pinned.begin(), pinned.end(),
                                [&](const auto& other) { return other.word == entry->word; })) {
            pinned.push_back(std::move(*entry));
        }
    };
    // Tops are taken before the main items, so a word pinned in topContent takes precedence over
    // the same word with isTop in content.
    for (const json* top : tops) {
        for (const json& item : *top) take(item, true);
    }
    for (const json& item : *items) take(item, false);
    // The result lists pinned entries in the order found, then ranked entries in page order.
    pinned.insert(pinned.end(), ranked.begin(), ranked.end());
    return pinned;
}

template <typename Parse>
void ParseFiftyEntries(benchmark::State& state, Parse parse) {
    const Text& page = FiftyEntryBoardDataPage();
    // Both parsers must find the same board, or the comparison means nothing.
    if (ParseBoardDataComment(page) != ParseWithNlohmann(page)) {
        state.SkipWithError("the two parsers read the page differently");
        return;
    }
    for (auto _ : state) {
        const auto entries = parse(page);
        // Each timed run checks for exactly 50 entries, the count the page is known to hold.
        if (!entries || entries->size() != 50) state.SkipWithError("the page did not give 50");
        benchmark::DoNotOptimize(entries);
    }
    // Items and bytes are counted per iteration, so throughput shows as entries and page bytes per
    // second.
    state.SetItemsProcessed(state.iterations() * 50);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(page.size()));
}

void BM_ParseBoardData_Simdjson(benchmark::State& state) {
    ParseFiftyEntries(state, [](const Text& page) { return ParseBoardDataComment(page); });
}
BENCHMARK(BM_ParseBoardData_Simdjson)->Unit(benchmark::kMicrosecond);

void BM_ParseBoardData_NlohmannJson(benchmark::State& state) {
    ParseFiftyEntries(state, [](const Text& page) { return ParseWithNlohmann(page); });
}
BENCHMARK(BM_ParseBoardData_NlohmannJson)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qelvora
