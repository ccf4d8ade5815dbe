// The hot-list passes over the recorded 50-row board page: ParseHotWords and MarkTrends
// writing into the in-memory toolkit, sharing one conversion of the page as the worker does,
// against the same two passes done with std::regex (ECMAScript, letter case ignored) collecting the
// same groups. Also a board double-click into the in-memory toolkit against the bare fetch and
// parse of the same page from a loopback server.
//
// Python's re module runs the same passes in bench/hotlist_parse.py; compare its
// microseconds per pass with BM_HotListPasses_Qelvora.

#include <benchmark/benchmark.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "controls/hot_list_controls.h"
#include "fifty_row_board.h"
#include "hotlist/board_selection.h"
#include "hotlist/fetch_guard.h"
#include "hotlist/mark_trends.h"
#include "hotlist/parse_hot_words.h"
#include "http/http_request.h"
#include "listcolour/cell_colour_registry.h"
#include "platform/codepage.h"
#include "recording_toolkit.h"
#include "regex/prepared_subject.h"
#include "support/loopback_server.h"
#include "support/memory_toolkit.h"

namespace qelvora {
namespace {

using testing::LoopbackServer;
using testing::MemoryToolkit;

// The list as the window thread sees it, emptied before every pass as a board selection
// empties it.
struct HotList {
    MemoryToolkit ui;
    CellColourRegistry colours{ui};
    std::shared_ptr<FetchSequence> fetches = std::make_shared<FetchSequence>();
    FetchSequence::Ticket ticket = fetches->Begin();
    FetchGuard guard{ui, colours, fetches, ticket.generation, ticket.stop.get_token()};

    void Empty() {
        ui.DeleteAllRows(hotlist_ui::kList);
        ui.ClearLog();
    }
};

template <typename Ui>
void HotListPasses(benchmark::State& state) {
    Ui ui;
    CellColourRegistry colours(ui);
    auto fetches = std::make_shared<FetchSequence>();
    FetchSequence::Ticket ticket = fetches->Begin();
    FetchGuard guard(ui, colours, fetches, ticket.generation, ticket.stop.get_token());
    const Text& page = FiftyRowPage();
    for (auto _ : state) {
        ui.DeleteAllRows(hotlist_ui::kList);
        ui.ClearLog();
        // As the worker does: the page converted once, inside the timed loop, for both passes.
        const PreparedSubject prepared(page);
        const int rows = ParseHotWords(prepared, guard);
        const int marks = MarkTrends(prepared, guard);
        if (rows != 50 || marks != 50 || ui.RowCount(hotlist_ui::kList) != 50) {
            state.SkipWithError("the page did not give 50 rows");
        }
    }
    state.SetItemsProcessed(state.iterations() * 50);
}

void BM_HotListPasses_Qelvora(benchmark::State& state) {
    HotListPasses<bench::RecordingToolkit>(state);
}
BENCHMARK(BM_HotListPasses_Qelvora)->Unit(benchmark::kMicrosecond);

void BM_HotListPasses_Qelvora_LoggingMemoryToolkit(benchmark::State& state) {
    HotListPasses<MemoryToolkit>(state);
}
BENCHMARK(BM_HotListPasses_Qelvora_LoggingMemoryToolkit)->Unit(benchmark::kMicrosecond);

void BM_HotListPasses_StdRegex(benchmark::State& state) {
    const auto flags = std::regex::ECMAScript | std::regex::icase;
    const std::regex hotWord(std::string(kHotWordPatternA), flags);
    const std::regex trend(std::string(kTrendPattern), flags);
    const std::string& page = FiftyRowPage();
    struct Row {
        std::string rank, word, mark, searchIndex, trend;
    };
    for (auto _ : state) {
        std::vector<Row> rows;
        for (std::sregex_iterator m(page.begin(), page.end(), hotWord), end; m != end; ++m) {
            rows.push_back({(*m)[1].str(), (*m)[2].str(),
                            (*m)[3].str().find("icon icon-new") != std::string::npos ? "new" : "-",
                            "", ""});
        }
        size_t r = 0;
        for (std::sregex_iterator m(page.begin(), page.end(), trend), end; m != end; ++m, ++r) {
            if (r < rows.size()) {
                rows[r].searchIndex = (*m)[2].str();
                rows[r].trend = (*m)[1].str();
            }
        }
        if (rows.size() != 50 || r != 50) state.SkipWithError("the page did not give 50 rows");
        benchmark::DoNotOptimize(rows);
    }
    state.SetItemsProcessed(state.iterations() * 50);
}
BENCHMARK(BM_HotListPasses_StdRegex)->Unit(benchmark::kMicrosecond);

void BM_BareFetchAndParse(benchmark::State& state) {
    HotList list;
    const Text url = FiftyRowBoardServer().Url("/buzz?b=1");
    for (auto _ : state) {
        list.Empty();
        const PreparedSubject page(HttpRequest(url));
        ParseHotWords(page, list.guard);
        MarkTrends(page, list.guard);
        if (list.ui.RowCount(hotlist_ui::kList) != 50) state.SkipWithError("no rows");
    }
}
BENCHMARK(BM_BareFetchAndParse)->Unit(benchmark::kMicrosecond);

void BM_DoubleClickToRows_MemoryToolkit(benchmark::State& state) {
    MemoryToolkit ui;  // runs the worker inline, so the double-click returns with the rows
    CellColourRegistry colours(ui);
    ui.AddTreeItem(hotlist_ui::kTree, "board", 1);
    ui.SetCurrentIndex(hotlist_ui::kTree, 0);
    BoardSelection selection(ui, colours, FiftyRowBoardServer().Url(""));
    for (auto _ : state) {
        ui.ClearLog();
        selection.SelectBoard();
        if (ui.RowCount(hotlist_ui::kList) != 50) state.SkipWithError("no rows");
    }
}
BENCHMARK(BM_DoubleClickToRows_MemoryToolkit)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qelvora
