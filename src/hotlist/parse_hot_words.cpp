/*
 * Finds every hot word of a board page with the first of three markup patterns that matches. The
 * rank, word and new mark are cut into rows on the calling worker. The whole batch then goes to
 * the window thread through FetchGuard::Run, where AppendHotWordRows writes it. The search index
 * and trend cells are left for MarkTrends, which can take the same PreparedSubject.
 */
#include "hotlist/parse_hot_words.h"

#include <utility>
#include <vector>

#include "controls/hot_list_controls.h"
#include "hotlist/hot_word_rows.h"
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

int ParseHotWords(const Text& page, FetchGuard& list) {
    // Converting here serves a caller holding plain text; a caller running both passes converts
    // once and uses the overload below.
    return ParseHotWords(PreparedSubject(page), list);
}

int ParseHotWords(const PreparedSubject& page, FetchGuard& list) {
    RegexObject regex;
    int count = 0;
    // The first pattern with any match decides every row, so the patterns are never mixed within
    // one page.
    for (std::string_view pattern : {kHotWordPatternA, kHotWordPatternB, kHotWordPatternC}) {
        // A pattern the regex object refuses ends the pass with 0 at once, without trying the
        // later patterns.
        if (!regex.Create(pattern, page, kPageParserOptions)) return 0;
        count = regex.MatchCount();
        if (count > 0) break;
    }
    if (count == 0) return 0;

    // The groups are cut out here, on the worker; the window thread only fills cells.
    std::vector<HotWordRow> rows;
    rows.reserve(count);
    // Matches are numbered from 1. Each cell text is cut to kLongestCellBytes on a whole-character
    // boundary, so a multi-byte character is never split.
    for (int i = 1; i <= count; ++i) {
        // The search index and the trend come from the second pass, MarkTrends.
        rows.push_back(
            {.rank =
                 text::LeftWholeCharacters(regex.SubMatchText(i, 1), hotlist_ui::kLongestCellBytes),
             .word =
                 text::LeftWholeCharacters(regex.SubMatchText(i, 2), hotlist_ui::kLongestCellBytes),
             .isNew = text::Find(regex.SubMatchText(i, 3), kNewWordMarker) != text::kNotFound});
    }

    list.Run([rows = std::move(rows)](Toolkit& ui, CellColourRegistry& colours) {
        AppendHotWordRows(ui, colours, rows);
    });
    return count;
}

}  // namespace qelvora
