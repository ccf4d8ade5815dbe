// Both hot-list passes over pages made of hot words that nearly match (see
// support/near_miss_page.h), from 80 KB up to the 16 MB a board response may hold, against
// the least any parse of such a page costs: turning it into the engine's Unicode form once
// per pass. Tried in full, such pages cost time that grows with the square of their size
// (seconds for 1 MB); the parse's bytes per second must not fall as the page grows, and a
// 16 MB page must take well under a second.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "controls/hot_list_controls.h"
#include "hotlist/fetch_guard.h"
#include "hotlist/mark_trends.h"
#include "hotlist/parse_hot_words.h"
#include "listcolour/cell_colour_registry.h"
#include "platform/codepage.h"
#include "recording_toolkit.h"
#include "support/near_miss_page.h"

namespace qelvora {
namespace {

constexpr int kPassesOverAPage = 4;  // patterns A, B and C, then the trend pass

void SetPageCounters(benchmark::State& state, std::size_t pageBytes) {
    state.counters["page_kb"] = static_cast<double>(pageBytes) / 1024.0;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * pageBytes));
}

void BM_NearMissPage_BothPasses(benchmark::State& state) {
    const std::string page = testing::NearMissPage(static_cast<std::size_t>(state.range(0)));
    bench::RecordingToolkit ui;
    CellColourRegistry colours(ui);
    auto fetches = std::make_shared<FetchSequence>();
    FetchSequence::Ticket ticket = fetches->Begin();
    FetchGuard guard(ui, colours, fetches, ticket.generation, ticket.stop.get_token());
    for (auto _ : state) {
        ui.DeleteAllRows(hotlist_ui::kList);
        benchmark::DoNotOptimize(ParseHotWords(page, guard));
        benchmark::DoNotOptimize(MarkTrends(page, guard));
        if (ui.RowCount(hotlist_ui::kList) != 0) state.SkipWithError("a near miss gave a row");
    }
    SetPageCounters(state, page.size());
}
BENCHMARK(BM_NearMissPage_BothPasses)
    ->Arg(80 << 10)
    ->Arg(1 << 20)
    ->Arg(5 << 20)
    ->Arg(16 << 20)
    ->Unit(benchmark::kMillisecond);

void BM_NearMissPage_UnicodeFormPerPass(benchmark::State& state) {
    const std::string page = testing::NearMissPage(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        for (int pass = 0; pass < kPassesOverAPage; ++pass) {
            benchmark::DoNotOptimize(codepage::LocalToUtf8(page));
        }
    }
    SetPageCounters(state, page.size());
}
BENCHMARK(BM_NearMissPage_UnicodeFormPerPass)
    ->Arg(80 << 10)
    ->Arg(1 << 20)
    ->Arg(5 << 20)
    ->Arg(16 << 20)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qelvora
