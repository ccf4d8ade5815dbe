#pragma once
// HotListWorker: the body of the thread that a board selection or a timer refresh starts.
// Fetches one board page and runs both passes over it: ParseHotWords, then MarkTrends.

#include "hotlist/fetch_guard.h"
#include "platform/text.h"

namespace qelvora {

// url: the board address that was current when the fetch began. A fetch that fails (no
// response, or a status other than 2xx) adds no rows and shows its status text in the empty
// list instead, so that it cannot pass for a board without hot words.
void HotListWorker(const Text& url, FetchGuard& list);

}  // namespace qelvora
