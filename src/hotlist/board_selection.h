#pragma once
// Board selection and timer refresh: the two routines of HotListWindow that start the fetch
// of a board page. Both run on the window thread; each empties the hot-word list, points
// CurrentBoardUrl at the board of the tree's current item, sets the caption and starts a
// HotListWorker, which supersedes any fetch still in flight. The worker is also given the
// addresses of the board's data on the board service, for a board that has them (BoardDataTab).
//
// A board selection empties the list at once: the user asked for another board. A timer
// refresh empties it together with the arrival of the new rows, in the same window-thread
// slot: the old rows stay, selectable and scrollable, while the page is fetched, and the list
// then paints once, with the new rows, instead of flashing empty every period.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "hotlist/fetch_guard.h"
#include "listcolour/cell_colour_registry.h"
#include "platform/fetch_sequence.h"
#include "platform/text.h"
#include "platform/toolkit.h"

namespace qelvora {

class BoardSelection {
public:
    // boardBase: scheme, host and port of the board pages, without a trailing slash.
    BoardSelection(Toolkit& ui, CellColourRegistry& colours, std::string boardBase);
    // Program end: the fetch in flight is cancelled and will write nothing more.
    ~BoardSelection();

    BoardSelection(const BoardSelection&) = delete;
    BoardSelection& operator=(const BoardSelection&) = delete;

    // Double-click on 树型框1: fetches the current board, caption "Qelvora-Drimmet  —  ".
    void SelectBoard();
    // Elapsed period of 时钟1: fetches the current board, caption "Qelvora  —  ". The tree
    // is read afresh, so it fetches whatever board is selected now. The list keeps its rows
    // until the fetch writes into it; a fetch superseded before then leaves them to the
    // fetch that superseded it.
    void RefreshBoard();

    // Runs on each fetch's worker once its writes reached the list (whether or not it found
    // rows), with the board's number: where the history records what the list shows.
    using AfterFill = std::function<void(int board, FetchGuard& list)>;
    void SetAfterFill(AfterFill afterFill) { afterFill_ = std::move(afterFill); }

    // The address the newest fetch asked for; empty before the first one.
    const Text& CurrentBoardUrl() const { return currentBoardUrl_; }
    // The address of a board: board base, path "/buzz", key "b" in plain decimal.
    static Text BoardUrl(const std::string& boardBase, int boardNumber);
    // The page of a board's data: board base, path "/board", key "tab".
    static Text BoardDataPageUrl(const std::string& boardBase, std::string_view tab);
    // The same board's data as a JSON answer: path "/api/board", keys "platform" and "tab".
    static Text BoardDataAnswerUrl(const std::string& boardBase, std::string_view tab);

private:
    enum class Emptying { AtOnce, WithTheNewRows };
    void StartFetch(const Text& captionPrefix, Emptying emptying);

    Toolkit& ui_;
    CellColourRegistry& colours_;
    std::string boardBase_;
    Text currentBoardUrl_;
    // Shared with the workers, which may outlive this object by a moment at program end.
    std::shared_ptr<FetchSequence> fetches_ = std::make_shared<FetchSequence>();
    AfterFill afterFill_;
};

}  // namespace qelvora
