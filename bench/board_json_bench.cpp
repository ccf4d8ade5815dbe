// Today's board page of 50 entries (about 100 KB, tests/data/hotlist/today_fifty.html): the
// program's adapter, ParseTodayBoard on simdjson's DOM, against the same extraction with
// nlohmann-json: the data comment found, its JSON converted to UTF-8 and parsed, every entry
// checked and its texts converted back to local text.
//
// Python's json with the regex that finds the comment runs the same parse of the same bytes
// in bench/today_board_parse.py, which also runs BM_ParseTodayBoard_Simdjson.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fifty_entry_today_board.h"
#include "hotlist/today_board.h"
#include "platform/codepage.h"

namespace qelvora {
namespace {

using nlohmann::json;

// ParseTodayBoard's checks and conversions, written for nlohmann-json.
std::optional<std::vector<TodayBoardEntry>> ParseWithNlohmann(const Text& page) {
    constexpr std::string_view kStart = "<!--s-data:";
    const std::size_t start = page.find(kStart);
    if (start == Text::npos) return std::nullopt;
    const std::size_t from = start + kStart.size();
    const std::size_t end = page.find("-->", from);
    if (end == Text::npos) return std::nullopt;
    const std::string utf8 = codepage::LocalToUtf8(std::string_view(page).substr(from, end - from));
    if (utf8.find("\xEF\xBF\xBD") != std::string::npos) return std::nullopt;

    const json root = json::parse(utf8, nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded()) return std::nullopt;
    const json::json_pointer pointer("/data/cards/0/content");
    if (!root.contains(pointer) || !root.at(pointer).is_array()) return std::nullopt;
    const json* items = &root.at(pointer);
    if (!items->empty() && items->front().is_object()) {
        const auto nested = items->front().find("content");
        if (nested != items->front().end() && nested->is_array()) items = &*nested;
    }

    std::vector<TodayBoardEntry> entries;
    for (const json& item : *items) {
        if (!item.is_object()) return std::nullopt;
        const auto word = item.find("word");
        const auto score = item.find("hotScore");
        const auto change = item.find("hotChange");
        const auto top = item.find("isTop");
        const auto newName = item.find("newHotName");
        if (word == item.end() || !word->is_string() ||
            word->get_ref<const std::string&>().empty() || score == item.end() ||
            !score->is_string() || change == item.end() || !change->is_string() ||
            (top != item.end() && !top->is_boolean()) ||
            (newName != item.end() && !newName->is_string())) {
            return std::nullopt;
        }
        const std::string& digits = score->get_ref<const std::string&>();
        if (digits.empty() || !std::all_of(digits.begin(), digits.end(),
                                           [](char c) { return c >= '0' && c <= '9'; })) {
            return std::nullopt;
        }
        const std::string& changeWord = change->get_ref<const std::string&>();
        const TodayTrend trend = changeWord == "up"     ? TodayTrend::Up
                                 : changeWord == "down" ? TodayTrend::Down
                                 : changeWord == "same" ? TodayTrend::Same
                                                        : TodayTrend::Unknown;
        entries.push_back({codepage::Utf8ToLocal(word->get_ref<const std::string&>()), digits,
                           newName != item.end() && newName->get_ref<const std::string&>() == "新",
                           top != item.end() && top->get<bool>(), trend});
    }
    return entries;
}

template <typename Parse>
void ParseFiftyEntries(benchmark::State& state, Parse parse) {
    const Text& page = FiftyEntryTodayPage();
    // Both parsers must find the same board, or the comparison means nothing.
    if (ParseTodayBoard(page) != ParseWithNlohmann(page)) {
        state.SkipWithError("the two parsers read the page differently");
        return;
    }
    for (auto _ : state) {
        const auto entries = parse(page);
        if (!entries || entries->size() != 50) state.SkipWithError("the page did not give 50");
        benchmark::DoNotOptimize(entries);
    }
    state.SetItemsProcessed(state.iterations() * 50);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(page.size()));
}

void BM_ParseTodayBoard_Simdjson(benchmark::State& state) {
    ParseFiftyEntries(state, [](const Text& page) { return ParseTodayBoard(page); });
}
BENCHMARK(BM_ParseTodayBoard_Simdjson)->Unit(benchmark::kMicrosecond);

void BM_ParseTodayBoard_NlohmannJson(benchmark::State& state) {
    ParseFiftyEntries(state, [](const Text& page) { return ParseWithNlohmann(page); });
}
BENCHMARK(BM_ParseTodayBoard_NlohmannJson)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qelvora
