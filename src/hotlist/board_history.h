#pragma once
// BoardHistory: what the hot words' history adds to HotListWindow's fills. After each fill
// that shows rows, on the fetch's own worker (never the window thread), it records the fill,
// gives each row the word's story on this board as its tooltip, shows how the board changed
// since its previous fill in the status bar's part on the right, tells about watched words
// that came onto the board or rose into the top 10, and shows the store's fault messages.
//
// Threads: AfterFill runs on workers; the rest on the window thread. The watch-list, the
// notification log and the boards' last fills are kept behind one lock.

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "history/board_fill.h"
#include "history/history_clock.h"
#include "history/history_store.h"
#include "history/notification_rules.h"
#include "history/watch_list.h"
#include "hotlist/fetch_guard.h"
#include "platform/text.h"
#include "platform/toolkit.h"

namespace qelvora {

class BoardHistory {
public:
    // directory: the data folder (history::DataDirectory), which holds the store, its
    // settings and the watch-list. Opens nothing yet.
    BoardHistory(Toolkit& ui, const std::filesystem::path& directory, const history::Clock& clock,
                 history::StoreOptions options = {});

    BoardHistory(const BoardHistory&) = delete;
    BoardHistory& operator=(const BoardHistory&) = delete;

    // At program start, on a worker: opens the store and applies the retention.
    void StartOnWorker();

    // On the fetch's worker, once its writes reached the list.
    void AfterFill(int board, FetchGuard& list);

    // --- Window thread ---
    bool Recording() const;
    // Writes the choice to the settings file; off closes the store at once.
    void SetRecording(bool on);
    // An entry of exactly this word.
    bool IsWatched(const Text& word) const;
    // Adds (or changes the mode of) an entry, or removes it, and saves the list when that
    // changed it; false only when the file could not be written.
    bool Watch(const history::WatchEntry& entry);
    bool Unwatch(const Text& word);
    history::WatchList WatchListCopy() const;
    // The notification chosen: HotListWindow comes forward with the word's row selected
    // when the list still shows that board.
    void NotificationChosen(const std::string& detail);

    history::HistoryStore& Store() { return store_; }
    const history::Clock& Clock() const { return clock_; }
    std::filesystem::path WatchListPath() const { return watchListPath_; }

    // The detail a notification carries, and what it gives back.
    static std::string NotificationDetail(int board, const Text& word);
    struct Chosen {
        int board = 0;
        Text word{};
    };
    static std::optional<Chosen> ParseNotificationDetail(const std::string& detail);
    // The title and body a notification shows.
    static DesktopNotification NotificationOf(const history::Notification& notification);
    // The board's name in the tree ("实时热点"), local text; its number when unknown.
    static Text BoardName(int board);

private:
    void Notify(const history::Notification& notification, FetchGuard& list);

    Toolkit& ui_;
    const history::Clock& clock_;
    history::HistoryStore store_;
    std::filesystem::path watchListPath_;

    mutable std::mutex mutex_;
    history::WatchList watch_;
    history::NotificationLog log_;
    std::map<int, history::BoardFill> lastFills_;
    int lastShownBoard_ = 0;
};

}  // namespace qelvora
