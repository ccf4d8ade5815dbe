// Registering the colour of one cell per row, as the trend pass does for every recognised
// mark, for lists of growing length; and looking the colours up again, as every painted cell
// does. The baseline stores the same entries in a plain vector, the least any registry can
// do. Registrations per second, and the time of a lookup, must not fall as the list grows
// (with a scan of the entries per call, 154,000 rows took seconds).

#include <benchmark/benchmark.h>

#include <vector>

#include "controls/hot_list_controls.h"
#include "listcolour/cell_colour_registry.h"
#include "recording_toolkit.h"

namespace qelvora {
namespace {

constexpr int kTrendColumn = 4;

Colour TrendColour(int row) { return row % 2 == 0 ? kRed : kGreen; }

void BM_RegisterTrendColours(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    bench::RecordingToolkit ui;
    for (auto _ : state) {
        CellColourRegistry colours(ui);
        for (int row = 0; row < rows; ++row) {
            colours.SetCellColour(hotlist_ui::kWindow, hotlist_ui::kList, row, kTrendColumn,
                                  TrendColour(row), 0, false);
        }
        if (colours.ColoursOf(hotlist_ui::kList, rows - 1, kTrendColumn)->text !=
            TrendColour(rows - 1)) {
            state.SkipWithError("the last registration was lost");
        }
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_RegisterTrendColours)
    ->Arg(1'000)
    ->Arg(10'000)
    ->Arg(154'000)
    ->Unit(benchmark::kMillisecond);

void BM_RegisterTrendColours_PlainVector(benchmark::State& state) {
    struct Entry {
        int row;
        int column;
        Colour text;
        Colour background;
    };
    const int rows = static_cast<int>(state.range(0));
    for (auto _ : state) {
        std::vector<Entry> entries;
        for (int row = 0; row < rows; ++row) {
            entries.push_back({row, kTrendColumn, TrendColour(row), kWhite});
        }
        benchmark::DoNotOptimize(entries.data());
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_RegisterTrendColours_PlainVector)->Arg(154'000)->Unit(benchmark::kMillisecond);

// One lookup per painted cell of a list whose every row has a coloured trend cell.
void BM_ColoursOfPaintedCell(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    bench::RecordingToolkit ui;
    CellColourRegistry colours(ui);
    for (int row = 0; row < rows; ++row) {
        colours.SetCellColour(hotlist_ui::kWindow, hotlist_ui::kList, row, kTrendColumn,
                              TrendColour(row), 0, false);
    }
    int row = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(colours.ColoursOf(hotlist_ui::kList, row, kTrendColumn));
        row = (row + 7919) % rows;
    }
}
BENCHMARK(BM_ColoursOfPaintedCell)->Arg(50)->Arg(154'000);

}  // namespace
}  // namespace qelvora
