#pragma once
// FillBoardData: the rows of a board's data in 超级列表框1, written as the old board pages'
// rows are (hot_word_rows.h), so that the list looks the same whichever page it came from.

#include <vector>

#include "hotlist/board_data.h"
#include "hotlist/fetch_guard.h"

namespace qelvora {

// Appends one row per entry: the pinned entries first, ranked "置顶", the others numbered from
// 1 in the page's order; the hot word; "新" in red or "-" in black; the search index; "▲" in
// red for up, "▼" in green for down, "-" in black for same, and nothing (no colour either)
// for any other change. All rows reach the window in one write, painted once.
void FillBoardData(const std::vector<BoardDataEntry>& entries, FetchGuard& list);

}  // namespace qelvora
