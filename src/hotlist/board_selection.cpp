#include "hotlist/board_selection.h"

#include <cstdint>
#include <utility>

#include "controls/hot_list_controls.h"
#include "hotlist/board_data_tabs.h"
#include "hotlist/fetch_guard.h"
#include "hotlist/hot_list_worker.h"
#include "platform/codepage.h"
#include "platform/latest_work.h"

namespace qelvora {

BoardSelection::BoardSelection(Toolkit& ui, CellColourRegistry& colours, std::string boardBase)
    : ui_(ui), colours_(colours), boardBase_(std::move(boardBase)) {}

BoardSelection::~BoardSelection() { fetches_->CancelAll(); }

Text BoardSelection::BoardUrl(const std::string& boardBase, int boardNumber) {
    return boardBase + "/buzz?b=" + std::to_string(boardNumber);
}

Text BoardSelection::BoardDataPageUrl(const std::string& boardBase, std::string_view tab) {
    return boardBase + "/board?tab=" + std::string(tab);
}

Text BoardSelection::BoardDataAnswerUrl(const std::string& boardBase, std::string_view tab) {
    return boardBase + "/api/board?platform=wise&tab=" + std::string(tab);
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
    const Text boardText = ui_.TreeItemText(hotlist_ui::kTree, item);
    ui_.SetText(hotlist_ui::kWindowRef, captionPrefix + boardText);

    BoardAddresses addresses{.page = currentBoardUrl_, .data = std::nullopt};
    if (const auto tab = BoardDataTab(board)) {
        addresses.data = BoardDataAddresses{.page = BoardDataPageUrl(boardBase_, *tab),
                                            .answer = BoardDataAnswerUrl(boardBase_, *tab)};
    }

    // Everything the worker needs is taken by value now: the next selection may replace
    // CurrentBoardUrl before this worker reads it.
    const std::uint64_t generation = ticket.generation;
    StartLatestWork(ui_, std::move(ticket),
                    [addresses = std::move(addresses), generation, fetches = fetches_, &ui = ui_,
                     &colours = colours_, board, afterFill = afterFill_](std::stop_token stop) {
                        FetchGuard list(ui, colours, fetches, generation, std::move(stop));
                        HotListWorker(addresses, list);
                        if (afterFill && !list.Cancelled()) afterFill(board, list);
                    });
}

}  // namespace qelvora
