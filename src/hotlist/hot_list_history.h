#pragma once
// What the hot words' history adds to HotListWindow: its pop-up menu's entries (记录历史,
// 查看历史…, 关注此词 or 取消关注, 关注列表…), the history and watch-list windows they open,
// and what a chosen notification does. The fills themselves reach BoardHistory through the
// board selection (BoardSelection::SetAfterFill).

#include <filesystem>
#include <memory>
#include <string>

#include "history/history_clock.h"
#include "hotlist/board_history.h"
#include "hotlist/history_window.h"
#include "hotlist/watch_list_window.h"
#include "platform/toolkit.h"

namespace qelvora {

class HotListHistory {
public:
    // directory: the data folder; clock: nullptr for the system's.
    HotListHistory(Toolkit& ui, const std::filesystem::path& directory,
                   const history::Clock* clock = nullptr, history::StoreOptions options = {});

    HotListHistory(const HotListHistory&) = delete;
    HotListHistory& operator=(const HotListHistory&) = delete;

    // At program start: opens the store on a worker.
    void Start();
    // Before HotListWindow's pop-up menu shows: 记录历史 checked as recording is, and 关注此词
    // or 取消关注 as the current word is watched.
    void BeforeMenu();
    // An entry of the pop-up menu that is not HotListWindow's own; false when it is no entry
    // of the history's either.
    bool EntryChosen(const std::string& entry);
    void NotificationChosen(const std::string& detail);

    BoardHistory& History() { return history_; }
    HistoryWindow& HistoryView() { return historyWindow_; }
    WatchListWindow& WatchList() { return watchListWindow_; }

private:
    Text CurrentWord();

    Toolkit& ui_;
    history::SystemClock systemClock_;
    BoardHistory history_;
    HistoryWindow historyWindow_;
    WatchListWindow watchListWindow_;
};

}  // namespace qelvora
