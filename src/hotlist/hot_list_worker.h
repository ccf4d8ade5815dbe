#pragma once
// HotListWorker: the body of the thread that a board selection or a timer refresh starts.
// Fetches one board page and runs both passes over it: ParseHotWords, then MarkTrends. When
// they find no hot word and the board has a counterpart on today's service, it fetches that
// page instead and fills the list from its data.

#include <optional>

#include "hotlist/fetch_guard.h"
#include "platform/text.h"

namespace qelvora {

struct BoardAddresses {
    // The board page, /buzz?b=N: the first path.
    Text page;
    // The board's page on today's service, /board?tab=<tab>; nullopt for a board without one.
    std::optional<Text> today;
};

// board: the addresses that were current when the fetch began. A list left without rows
// says why in its empty area: the status of the fetch that failed (no response, or a status
// other than 2xx; the counterpart's when it was asked), else "没有找到热点词" when the
// counterpart's page held no entry (or no readable data), else "此榜单已停止更新" for a board
// without a counterpart whose page held no hot word.
void HotListWorker(const BoardAddresses& board, FetchGuard& list);

}  // namespace qelvora
