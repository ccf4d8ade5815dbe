#pragma once
// HotListWorker: the body of the thread that a board selection or a timer refresh starts.
// Fetches one board page and runs both passes over it: ParseHotWords, then MarkTrends. When
// they find no hot word and the board has a counterpart, a tab whose data the board service
// publishes, it fetches that data instead and fills the list from it.

#include <optional>

#include "hotlist/fetch_guard.h"
#include "platform/text.h"

namespace qelvora {

// A board's counterpart: where the board service publishes the board's data.
struct BoardDataAddresses {
    // The page, /board?tab=<tab>, whose data sits in a comment.
    Text page{};
    // The same data as a JSON answer, /api/board?platform=wise&tab=<tab>: asked for when the
    // page arrived without readable data (a page whose list a script draws).
    Text answer{};
};

struct BoardAddresses {
    // The board page, /buzz?b=N: the first path.
    Text page;
    // nullopt for a board without a counterpart.
    std::optional<BoardDataAddresses> data;
};

// board: the addresses that were current when the fetch began. A list left without rows
// says why in its empty area: the status of the fetch that failed (no response, or a status
// other than 2xx; the counterpart's when it was asked), else "没有找到热点词" when the
// counterpart's data held no usable entry (or none could be read), else "此榜单已停止更新"
// for a board without a counterpart whose page held no hot word.
void HotListWorker(const BoardAddresses& board, FetchGuard& list);

}  // namespace qelvora
