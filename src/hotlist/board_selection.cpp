#include "hotlist/board_selection.h"

#include <utility>

#include "app/hot_list_controls.h"
#include "hotlist/fetch_guard.h"
#include "hotlist/hot_list_worker.h"
#include "platform/codepage.h"

namespace qelvora {

BoardSelection::BoardSelection(Toolkit& ui, CellColourRegistry& colours, std::string boardBase)
    : ui_(ui), colours_(colours), boardBase_(std::move(boardBase)) {}

BoardSelection::~BoardSelection() { fetches_->CancelAll(); }

Text BoardSelection::BoardUrl(const std::string& boardBase, int boardNumber) {
    return boardBase + "/buzz?b=" + std::to_string(boardNumber);
}

void BoardSelection::SelectBoard() {
    static const Text kCaption = codepage::Utf8ToLocal("Qelvora-Drimmet  —  ");
    StartFetch(kCaption);
}

void BoardSelection::RefreshBoard() {
    static const Text kCaption = codepage::Utf8ToLocal("Qelvora  —  ");
    StartFetch(kCaption);
}

void BoardSelection::StartFetch(const Text& captionPrefix) {
    const int item = ui_.CurrentIndex(hotlist_ui::kTree);
    const int board = ui_.TreeItemValue(hotlist_ui::kTree, item);
    if (board == 0) return;  // the root or a group

    // Superseding first: from here on the older worker's writes are refused, so the list
    // emptied below stays free of its rows.
    FetchSequence::Ticket ticket = fetches_->Begin();
    ui_.DeleteAllRows(hotlist_ui::kList);
    ui_.SetTextColour(hotlist_ui::kList, kBlack);
    ui_.SetPlaceholderText(hotlist_ui::kList, {});
    currentBoardUrl_ = BoardUrl(boardBase_, board);
    ui_.SetText(hotlist_ui::kWindowRef, captionPrefix + ui_.TreeItemText(hotlist_ui::kTree, item));

    // Everything the worker needs is taken by value now: the next selection may replace
    // CurrentBoardUrl before this worker reads it.
    ui_.StartThread([url = currentBoardUrl_, ticket = std::move(ticket), fetches = fetches_,
                     &ui = ui_, &colours = colours_](std::stop_token threadStop) {
        std::stop_source fetchStop = ticket.stop;
        // Program end stops the thread; superseding stops the fetch; either ends the transfer.
        std::stop_callback endWithThread(threadStop, [&fetchStop] { fetchStop.request_stop(); });
        FetchGuard list(ui, colours, fetches, ticket.generation, fetchStop.get_token());
        HotListWorker(url, list);
    });
}

}  // namespace qelvora
