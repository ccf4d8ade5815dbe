/*
 * Orders the parsed entries and converts them into list rows on the worker, then hands them to the
 * guard as one write. InShownOrder makes two passes, pinned entries first and then the rest,
 * keeping the page's order within each pass.
 */
#include "hotlist/fill_board_data.h"

#include <string>
#include <utility>

#include "hotlist/hot_word_rows.h"
#include "platform/codepage.h"

namespace qelvora {
namespace {

std::vector<HotWordRow> InShownOrder(const std::vector<BoardDataEntry>& entries) {
    static const Text kPinnedRank = codepage::Utf8ToLocal("置顶");
    std::vector<HotWordRow> rows;
    rows.reserve(entries.size());
    // Only unpinned entries are counted: pinned, A, pinned, B gives 置顶, 置顶, 1, 2.
    int rank = 0;
    for (bool pinned : {true, false}) {
        for (const BoardDataEntry& entry : entries) {
            if (entry.pinned != pinned) continue;
            rows.push_back({.rank = pinned ? kPinnedRank : std::to_string(++rank),
                            .word = entry.word,
                            .isNew = entry.isNew,
                            .searchIndex = entry.searchIndex,
                            .trend = entry.trend});
        }
    }
    return rows;
}

}  // namespace

void FillBoardData(const std::vector<BoardDataEntry>& entries, FetchGuard& list) {
    // No entries means no write at all, so the list stays as it was emptied.
    if (entries.empty()) return;
    // Ordered and converted here, on the worker; the window thread only fills cells.
    list.Run([rows = InShownOrder(entries)](Toolkit& ui, CellColourRegistry& colours) {
        AppendHotWordRows(ui, colours, rows);
    });
}

}  // namespace qelvora
