/*
 * Turns parsed hot-word rows into rows of the list. AppendHotWordRows inserts one row per entry
 * with its rank, its word and the 新 mark, and colours that mark through the shared
 * CellColourRegistry. For a row that has a search index, WriteTrendCells writes the index and uses
 * MarkOf to add a coloured trend arrow.
 */
#include "hotlist/hot_word_rows.h"

#include "controls/hot_list_controls.h"
#include "platform/codepage.h"

namespace qelvora {

std::optional<TrendMark> MarkOf(HotWordTrend trend) {
    // Built once, on the first call; the arrows are converted to the local code page.
    static const TrendMark kSteady{"-", kBlack};
    static const TrendMark kRising{codepage::Utf8ToLocal("▲"), kRed};
    static const TrendMark kFalling{codepage::Utf8ToLocal("▼"), kGreen};
    switch (trend) {
        case HotWordTrend::Up:
            return kRising;
        case HotWordTrend::Down:
            return kFalling;
        case HotWordTrend::Same:
            return kSteady;
        case HotWordTrend::Unknown:
            break;
    }
    return std::nullopt;
}

bool WriteTrendCells(Toolkit& ui, CellColourRegistry& colours, int row, const Text& searchIndex,
                     HotWordTrend trend) {
    const ControlRef& hotWords = hotlist_ui::kList;
    ui.SetCellText(hotWords, row, hotlist_ui::kSearchIndexColumn, searchIndex);
    const std::optional<TrendMark> mark = MarkOf(trend);
    // An unknown trend leaves the trend cell untouched although the index above is already
    // written; the result tells the caller which case happened.
    if (!mark) return false;
    ui.SetCellText(hotWords, row, hotlist_ui::kTrendColumn, mark->mark);
    colours.SetCellColour(hotlist_ui::kWindow, hotWords, row, hotlist_ui::kTrendColumn,
                          mark->colour, 0, false);
    return true;
}

void AppendHotWordRows(Toolkit& ui, CellColourRegistry& colours,
                       const std::vector<HotWordRow>& rows) {
    static const Text kNewMark = codepage::Utf8ToLocal("新");
    static const Text kNotNewMark = "-";
    const ControlRef& hotWords = hotlist_ui::kList;
    for (const HotWordRow& row : rows) {
        // InsertRow returns the new row's index, and every cell of this entry is written at that
        // index.
        const int r = ui.InsertRow(hotWords);
        ui.SetCellText(hotWords, r, hotlist_ui::kRankColumn, row.rank);
        ui.SetCellText(hotWords, r, hotlist_ui::kWordColumn, row.word);
        ui.SetCellText(hotWords, r, hotlist_ui::kNewColumn, row.isNew ? kNewMark : kNotNewMark);
        colours.SetCellColour(hotlist_ui::kWindow, hotWords, r, hotlist_ui::kNewColumn,
                              row.isNew ? kRed : kBlack, 0, false);
        // A row without a search index gets neither an index nor a trend cell.
        if (row.searchIndex) WriteTrendCells(ui, colours, r, *row.searchIndex, row.trend);
        ui.SuspendRedraw(hotWords);
    }
    ui.ResumeRedraw(hotWords);
}

}  // namespace qelvora
