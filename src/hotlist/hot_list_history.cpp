/*
 * Connects the hot list's pop-up menu and its notifications to the word history: BeforeMenu sets
 * the menu's entries from BoardHistory's state, EntryChosen acts on the chosen entry, and the
 * history and watch-list windows it opens share the one BoardHistory. Start must run before the
 * store is used, since the store is opened on a worker thread.
 */
#include "hotlist/hot_list_history.h"

#include <utility>

#include "controls/hot_list_controls.h"
#include "hotlist/watch_list_window.h"
#include "platform/codepage.h"

namespace qelvora {
namespace {

namespace ui = hotlist_ui;

}  // namespace

HotListHistory::HotListHistory(Toolkit& ui, const std::filesystem::path& directory,
                               const history::Clock* clock, history::StoreOptions options)
    : ui_(ui),
      history_(ui, directory, clock != nullptr ? *clock : systemClock_, std::move(options)),
      historyWindow_(ui, history_),
      watchListWindow_(ui, history_) {}

void HotListHistory::Start() {
    BoardHistory* history = &history_;
    // The lambda holds only a pointer to history_, so this object must outlive the worker; the
    // stop token is not used.
    ui_.StartThread([history](std::stop_token) { history->StartOnWorker(); });
}

void HotListHistory::BeforeMenu() {
    ui_.SetChecked(ui::kMenuRecordHistory, history_.Recording());
    const bool watched = history_.IsWatched(CurrentWord());
    // Exactly one of 关注此词 and 取消关注 is shown, chosen by whether the current row's word is watched
    // now.
    ui_.SetVisible(ui::kMenuWatch, !watched);
    ui_.SetVisible(ui::kMenuUnwatch, watched);
}

bool HotListHistory::EntryChosen(const std::string& entry) {
    if (entry == ui::kMenuRecordHistory.control) {
        // Read from the setting, not the entry: a checkable entry may have switched itself.
        const bool on = !history_.Recording();
        history_.SetRecording(on);
        ui_.SetChecked(ui::kMenuRecordHistory, on);
    } else if (entry == ui::kMenuShowHistory.control) {
        historyWindow_.Show(CurrentWord());
    } else if (entry == ui::kMenuWatch.control) {
        const Text word = CurrentWord();
        // An empty word is neither watched nor reported as a failure, whereas Unwatch below is
        // called even for an empty word.
        if (!word.empty() &&
            !history_.Watch({.word = word, .mode = history::MatchMode::WholeWord})) {
            ui_.SetStatusText(ui::kStatusBar, WatchListSavingFailed());
        }
    } else if (entry == ui::kMenuUnwatch.control) {
        if (!history_.Unwatch(CurrentWord()))
            ui_.SetStatusText(ui::kStatusBar, WatchListSavingFailed());
    } else if (entry == ui::kMenuWatchList.control) {
        watchListWindow_.Show();
    } else {
        return false;
    }
    return true;
}

void HotListHistory::NotificationChosen(const std::string& detail) {
    history_.NotificationChosen(detail);
}

Text HotListHistory::CurrentWord() {
    return ui_.CellText(ui::kList, ui_.CurrentIndex(ui::kList), ui::kWordColumn);
}

}  // namespace qelvora
