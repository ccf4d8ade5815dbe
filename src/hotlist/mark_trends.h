#pragma once
// MarkTrends: the second pass over a board page. Writes the search index (column 3) and the
// trend mark (column 4) of 超级列表框1, pairing the page's i-th trend mark with row i-1, and
// colours the mark: red for rising, green for falling, black for steady. Marks beyond the
// list's last row are dropped: no cell text, and no colour waiting for a row to come.

#include <string_view>

#include "hotlist/fetch_guard.h"
#include "hotlist/hot_word_trend.h"
#include "platform/text.h"
#include "regex/prepared_subject.h"

namespace qelvora {

// Two groups: trend word, search index.
inline constexpr std::string_view kTrendPattern = "<span class=\"icon-(.*?)\">(.*?)</span>";

// "rise", "fall" and "fair", compared byte for byte (letter case counts); Unknown for any
// other word.
HotWordTrend TrendOfWord(std::string_view trendWord);

// Returns the number of trend marks found in page; 0 when none. The pattern runs on each
// candidate mark alone (kPageParserOptions), so its work is in proportion to the page.
int MarkTrends(const Text& page, FetchGuard& list);
// The same over a page converted once for both passes.
int MarkTrends(const PreparedSubject& page, FetchGuard& list);

}  // namespace qelvora
