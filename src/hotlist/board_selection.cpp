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

namespace {

// The list as a new fetch starts it: no row, black text, nothing said in its empty area.
void EmptyList(Toolkit& ui) {
    ui.DeleteAllRows(hotlist_ui::kList);
    ui.SetTextColour(hotlist_ui::kList, kBlack);
    ui.SetPlaceholderText(hotlist_ui::kList, {});
}

}  // namespace

void BoardSelection::SelectBoard() {
    static const Text kCaption = codepage::Utf8ToLocal("Qelvora-Drimmet  —  ");
    StartFetch(kCaption, Emptying::AtOnce);
}

void BoardSelection::RefreshBoard() {
    static const Text kCaption = codepage::Utf8ToLocal("Qelvora  —  ");
    StartFetch(kCaption, Emptying::WithTheNewRows);
}

void BoardSelection::StartFetch(const Text& captionPrefix, Emptying emptying) {
    const int item = ui_.CurrentIndex(hotlist_ui::kTree);
    const int board = ui_.TreeItemValue(hotlist_ui::kTree, item);
    if (board == 0) return;  // the root or a group

    // Superseding first: from here on the older worker's writes are refused, so the list
    // emptied below stays free of its rows.
    FetchSequence::Ticket ticket = fetches_->Begin();
    if (emptying == Emptying::AtOnce) EmptyList(ui_);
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
    StartLatestWork(
        ui_, std::move(ticket),
        [addresses = std::move(addresses), generation, emptying, fetches = fetches_, &ui = ui_,
         &colours = colours_, board, afterFill = afterFill_](std::stop_token stop) {
            FetchGuard list(ui, colours, fetches, generation, std::move(stop));
            if (emptying == Emptying::WithTheNewRows) {
                // Held, so that the emptying reaches the window in the same slot
                // as the rows that replace the old ones (or the failure that
                // leaves the list empty), and is dropped with them when this
                // fetch is superseded.
                list.HoldWrites();
                list.Run([](Toolkit& window, CellColourRegistry&) { EmptyList(window); });
            }
            HotListWorker(addresses, list);
            if (afterFill && !list.Cancelled()) afterFill(board, list);
        });
}

}  // namespace qelvora
