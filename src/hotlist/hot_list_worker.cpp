#include "hotlist/hot_list_worker.h"

#include <utility>

#include "controls/hot_list_controls.h"
#include "hotlist/board_data.h"
#include "hotlist/fill_board_data.h"
#include "hotlist/mark_trends.h"
#include "hotlist/parse_hot_words.h"
#include "http/http_request.h"
#include "platform/codepage.h"
#include "regex/prepared_subject.h"

namespace qelvora {
namespace {

// A response status ("200 OK") starts with its three-digit code; the transfer's own
// failures are numbered from 700 on, and an empty text means no status line was read.
bool IsSuccessStatus(const Text& statusText) {
    const auto code = text::ToInteger(statusText);
    return code >= 200 && code <= 299;
}

struct Fetched {
    Text page;
    Text status;
    Bytes bytes;  // as received; kept only when asked for
};

Fetched Fetch(const Text& url, const FetchGuard& list, bool keepBytes = false) {
    Fetched fetched;
    HttpOptions options;
    options.StatusText = &fetched.status;
    options.Exchange.Stop = list.StopToken();
    if (keepBytes) options.ResponseBytes = &fetched.bytes;
    fetched.page = HttpRequest(url, options);
    return fetched;
}

// Held writes run later, at Flush: the line is kept by value.
void SayWhy(Text line, FetchGuard& list) {
    list.Run([line = std::move(line)](Toolkit& ui, CellColourRegistry&) {
        ui.SetPlaceholderText(hotlist_ui::kList, line);
    });
}

// The second path: the board's data on the board service, from its page, else from its JSON
// answer when the page arrived without readable data.
void FillFromBoardData(const BoardDataAddresses& data, FetchGuard& list) {
    static const Text kNoHotWords = codepage::Utf8ToLocal("没有找到热点词");
    Fetched fetched = Fetch(data.page, list, /*keepBytes=*/true);
    if (list.Cancelled()) return;
    // Read as it came, like the board page: an error page that lists entries shows them. An
    // address that answers with the data alone, as the JSON address does, is read so too.
    auto entries = ParseBoardDataComment(fetched.page);
    if (!entries) entries = ParseBoardDataAnswer(fetched.bytes);
    if (!entries && IsSuccessStatus(fetched.status)) {
        fetched = Fetch(data.answer, list, /*keepBytes=*/true);
        if (list.Cancelled()) return;
        entries = ParseBoardDataAnswer(fetched.bytes);
    }
    if (!IsSuccessStatus(fetched.status)) {
        SayWhy(fetched.status, list);
    } else if (!entries || entries->empty()) {
        SayWhy(kNoHotWords, list);
    }
    if (entries) FillBoardData(*entries, list);
}

}  // namespace

void HotListWorker(const BoardAddresses& board, FetchGuard& list) {
    static const Text kStopped = codepage::Utf8ToLocal("此榜单已停止更新");
    const Fetched fetched = Fetch(board.page, list);
    if (list.Cancelled()) return;

    // Every pass reaches the window together, so the list is painted once, complete.
    list.HoldWrites();
    // Converted once for the engine, and read by both passes.
    const PreparedSubject page(fetched.page);
    const int rows = ParseHotWords(page, list);
    if (rows == 0 && board.data) {
        // Nothing was written yet: the counterpart's page alone decides what the list shows.
        FillFromBoardData(*board.data, list);
    } else {
        // A failure is named in the list's empty area, so that it does not pass for an empty
        // board; the page is still read as it came (a cut-off body keeps the rows it holds).
        if (!IsSuccessStatus(fetched.status)) {
            SayWhy(fetched.status, list);
        } else if (rows == 0) {
            SayWhy(kStopped, list);
        }
        MarkTrends(page, list);
    }
    list.Flush();
}

}  // namespace qelvora
