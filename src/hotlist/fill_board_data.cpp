#include "hotlist/fill_board_data.h"

#include <optional>
#include <string>
#include <utility>

#include "controls/hot_list_controls.h"
#include "hotlist/mark_trends.h"
#include "platform/codepage.h"

namespace qelvora {
namespace {

struct ShownRow {
    Text rank;
    Text word;
    bool isNew;
    Text searchIndex;
    std::optional<TrendMark> trend;
};

// The same marks and colours as the old pages' trend words.
std::optional<TrendMark> MarkOf(HotWordTrend trend) {
    switch (trend) {
        case HotWordTrend::Up:
            return LookUpTrend("rise");
        case HotWordTrend::Down:
            return LookUpTrend("fall");
        case HotWordTrend::Same:
            return LookUpTrend("fair");
        case HotWordTrend::Unknown:
            break;
    }
    return std::nullopt;
}

std::vector<ShownRow> InShownOrder(const std::vector<BoardDataEntry>& entries) {
    static const Text kPinnedRank = codepage::Utf8ToLocal("置顶");
    std::vector<ShownRow> rows;
    rows.reserve(entries.size());
    int rank = 0;
    for (bool pinned : {true, false}) {
        for (const BoardDataEntry& entry : entries) {
            if (entry.pinned != pinned) continue;
            rows.push_back({pinned ? kPinnedRank : std::to_string(++rank), entry.word, entry.isNew,
                            entry.searchIndex, MarkOf(entry.trend)});
        }
    }
    return rows;
}

}  // namespace

void FillBoardData(const std::vector<BoardDataEntry>& entries, FetchGuard& list) {
    static const Text kNewMark = codepage::Utf8ToLocal("新");
    static const Text kNotNewMark = "-";
    if (entries.empty()) return;

    // Ordered and converted here, on the worker; the window thread only fills cells.
    list.Run([rows = InShownOrder(entries)](Toolkit& ui, CellColourRegistry& colours) {
        const ControlRef& hotWords = hotlist_ui::kList;
        const std::string& window = hotlist_ui::kWindow;
        for (const ShownRow& row : rows) {
            const int r = ui.InsertRow(hotWords);
            ui.SetCellText(hotWords, r, hotlist_ui::kRankColumn, row.rank);
            ui.SetCellText(hotWords, r, hotlist_ui::kWordColumn, row.word);
            ui.SetCellText(hotWords, r, hotlist_ui::kNewColumn, row.isNew ? kNewMark : kNotNewMark);
            colours.SetCellColour(window, hotWords, r, hotlist_ui::kNewColumn,
                                  row.isNew ? kRed : kBlack, 0, false);
            ui.SetCellText(hotWords, r, hotlist_ui::kSearchIndexColumn, row.searchIndex);
            if (row.trend) {
                ui.SetCellText(hotWords, r, hotlist_ui::kTrendColumn, row.trend->mark);
                colours.SetCellColour(window, hotWords, r, hotlist_ui::kTrendColumn,
                                      row.trend->colour, 0, false);
            }
            // After the first complete row, so that it shows at once and the rest together.
            ui.SuspendRedraw(hotWords);
        }
        ui.ResumeRedraw(hotWords);
    });
}

}  // namespace qelvora
