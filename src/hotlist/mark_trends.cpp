#include "hotlist/mark_trends.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "controls/hot_list_controls.h"
#include "hotlist/hot_word_rows.h"
#include "regex/regex_object.h"

namespace qelvora {

HotWordTrend TrendOfWord(std::string_view trendWord) {
    if (trendWord == "rise") return HotWordTrend::Up;
    if (trendWord == "fall") return HotWordTrend::Down;
    if (trendWord == "fair") return HotWordTrend::Same;
    return HotWordTrend::Unknown;
}

int MarkTrends(const Text& page, FetchGuard& list) {
    return MarkTrends(PreparedSubject(page), list);
}

int MarkTrends(const PreparedSubject& page, FetchGuard& list) {
    struct Trend {
        Text searchIndex;
        HotWordTrend trend;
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
             TrendOfWord(regex.SubMatchText(i, 1))});
    }

    list.Run([trends = std::move(trends)](Toolkit& ui, CellColourRegistry& colours) {
        const ControlRef& hotWords = hotlist_ui::kList;
        // Read here, on the window thread, after the hot-word pass has added its rows. A mark
        // beyond the last row would only leave a colour behind for a row that later takes
        // its index, from another page.
        const int rows = std::min(static_cast<int>(trends.size()), ui.RowCount(hotWords));
        for (int r = 0; r < rows; ++r) {
            if (WriteTrendCells(ui, colours, r, trends[r].searchIndex, trends[r].trend)) {
                ui.SuspendRedraw(hotWords);
            }
        }
        ui.ResumeRedraw(hotWords);
    });
    return count;
}

}  // namespace qelvora
