#include "hotlist/hot_list_worker.h"

#include "app/hot_list_controls.h"
#include "hotlist/mark_trends.h"
#include "hotlist/parse_hot_words.h"
#include "http/http_request.h"

namespace qelvora {
namespace {

// A response status ("200 OK") starts with its three-digit code; the transfer's own
// failures are numbered from 700 on, and an empty text means no status line was read.
bool IsSuccessStatus(const Text& statusText) {
    const auto code = text::ToInteger(statusText);
    return code >= 200 && code <= 299;
}

}  // namespace

void HotListWorker(const Text& url, FetchGuard& list) {
    Text status;
    HttpOptions options;
    options.StatusText = &status;
    options.Stop = list.StopToken();
    const Text page = HttpRequest(url, options);
    if (list.Cancelled()) return;

    // Both passes reach the window together, so the list is painted once, complete.
    list.HoldWrites();
    // A failure is named in the list's empty area, so that it does not pass for an empty
    // board; the page is still read as it came (a cut-off body keeps the rows it holds).
    if (!IsSuccessStatus(status)) {
        list.Run([&status](Toolkit& ui, CellColourRegistry&) {
            ui.SetPlaceholderText(hotlist_ui::kList, status);
        });
    }
    ParseHotWords(page, list);
    MarkTrends(page, list);
    list.Flush();
}

}  // namespace qelvora
