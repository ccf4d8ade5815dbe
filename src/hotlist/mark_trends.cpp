#include "hotlist/mark_trends.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "controls/hot_list_controls.h"
#include "platform/codepage.h"
#include "regex/regex_object.h"

namespace qelvora {

std::optional<TrendMark> LookUpTrend(std::string_view trendWord) {
    static const TrendMark kSteady{"-", kBlack};
    static const TrendMark kRising{codepage::Utf8ToLocal("▲"), kRed};
    static const TrendMark kFalling{codepage::Utf8ToLocal("▼"), kGreen};
    if (trendWord == "fair") return kSteady;
    if (trendWord == "rise") return kRising;
    if (trendWord == "fall") return kFalling;
    return std::nullopt;
}

int MarkTrends(const Text& page, FetchGuard& list) {
    struct Trend {
        Text searchIndex;
        std::optional<TrendMark> mark;
    };

    RegexObject regex;
    if (!regex.Create(kTrendPattern, page, kPageParserOptions)) return 0;
    const int count = regex.MatchCount();
    if (count == 0) return 0;

    std::vector<Trend> trends;
    trends.reserve(count);
    for (int i = 1; i <= count; ++i) {
        trends.push_back(
            {text::LeftWholeCharacters(regex.SubMatchText(i, 2), hotlist_ui::kLongestCellBytes),
             LookUpTrend(regex.SubMatchText(i, 1))});
    }

    list.Run([trends = std::move(trends)](Toolkit& ui, CellColourRegistry& colours) {
        const ControlRef& hotWords = hotlist_ui::kList;
        // Read here, on the window thread, after the hot-word pass has added its rows. A mark
        // beyond the last row would only leave a colour behind for a row that later takes
        // its index, from another page.
        const int rows = std::min(static_cast<int>(trends.size()), ui.RowCount(hotWords));
        for (int r = 0; r < rows; ++r) {
            ui.SetCellText(hotWords, r, hotlist_ui::kSearchIndexColumn, trends[r].searchIndex);
            if (!trends[r].mark) continue;
            ui.SetCellText(hotWords, r, hotlist_ui::kTrendColumn, trends[r].mark->mark);
            colours.SetCellColour(hotlist_ui::kWindow, hotWords, r, hotlist_ui::kTrendColumn,
                                  trends[r].mark->colour, 0, false);
            ui.SuspendRedraw(hotWords);
        }
        ui.ResumeRedraw(hotWords);
    });
    return count;
}

}  // namespace qelvora
