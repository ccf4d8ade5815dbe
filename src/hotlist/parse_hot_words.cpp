#include "hotlist/parse_hot_words.h"

#include <utility>
#include <vector>

#include "controls/hot_list_controls.h"
#include "platform/codepage.h"
#include "regex/regex_object.h"

namespace qelvora {

// clang-format off
const std::string_view kHotWordPatternA =
    "<span class=\"num-.*?\">(.*?)</span>\r\n"
    "\t\t\t\t\t</td>\r\n"
    "                                    \t\t<td class=\"keyword\">\r\n"
    "            \r\n"
    "                            <a class=\"list-title\" target=\"_blank\" href=\".*?\""
    " href_top=\".*?\">(.*?)</a>\r\n"
    "            \t\t\t(.*?)<a href=\".*?</a>";
const std::string_view kHotWordPatternB =
    "<span class=\"num-.*?\">(.*?)</span>\r\n"
    "\t\t\t\t\t</td>\r\n"
    "                                    \t\t<td class=\"keyword\">\r\n"
    "            \r\n"
    "                            <a class=\"list-title\" target=\"_blank\" href=\".*?\""
    " href_top=\".*?\">(.*?)</a>";
const std::string_view kHotWordPatternC =
    "<span class=\"num-.*?\">(.*?)</span>\r\n"
    "\t\t\t\t\t</td>\r\n"
    "                                    \t\t<td class=\"keyword\">\r\n"
    "            \r\n"
    "                            <a class=\"list-title\" target=\"_blank\" href=\".*?\">(.*?)</a>";
// clang-format on

namespace {

struct HotWordRow {
    Text rank;
    Text word;
    bool isNew;
};

}  // namespace

int ParseHotWords(const Text& page, FetchGuard& list) {
    static const Text kNewMark = codepage::Utf8ToLocal("新");
    static const Text kNotNewMark = "-";

    RegexObject regex;
    int count = 0;
    for (std::string_view pattern : {kHotWordPatternA, kHotWordPatternB, kHotWordPatternC}) {
        if (!regex.Create(pattern, page, kPageParserOptions)) return 0;
        count = regex.MatchCount();
        if (count > 0) break;
    }
    if (count == 0) return 0;

    // The groups are cut out here, on the worker; the window thread only fills cells.
    std::vector<HotWordRow> rows;
    rows.reserve(count);
    for (int i = 1; i <= count; ++i) {
        rows.push_back(
            {text::LeftWholeCharacters(regex.SubMatchText(i, 1), hotlist_ui::kLongestCellBytes),
             text::LeftWholeCharacters(regex.SubMatchText(i, 2), hotlist_ui::kLongestCellBytes),
             text::Find(regex.SubMatchText(i, 3), kNewWordMarker) != text::kNotFound});
    }

    list.Run([rows = std::move(rows)](Toolkit& ui, CellColourRegistry& colours) {
        const ControlRef& hotWords = hotlist_ui::kList;
        for (const HotWordRow& row : rows) {
            const int r = ui.InsertRow(hotWords);
            ui.SetCellText(hotWords, r, hotlist_ui::kRankColumn, row.rank);
            ui.SetCellText(hotWords, r, hotlist_ui::kWordColumn, row.word);
            ui.SetCellText(hotWords, r, hotlist_ui::kNewColumn, row.isNew ? kNewMark : kNotNewMark);
            colours.SetCellColour(hotlist_ui::kWindow, hotWords, r, hotlist_ui::kNewColumn,
                                  row.isNew ? kRed : kBlack, 0, false);
            // After the first complete row, so that it shows at once and the rest together.
            ui.SuspendRedraw(hotWords);
        }
        ui.ResumeRedraw(hotWords);
    });
    return count;
}

}  // namespace qelvora
