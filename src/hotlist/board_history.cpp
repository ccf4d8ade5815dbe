/*
 * AfterFill reads the rows back from the list through the fetch's guard, then, on the worker,
 * records the fill, turns each row's story into a tooltip, compares the fill with the board's
 * previous one and decides the notifications; one more guarded write then shows all of it. Notify
 * tries a desktop notification, then the tray, then the status bar. The watch-list, the
 * notification log, the last fills and lastShownBoard_ share mutex_. NotificationDetail and
 * ParseNotificationDetail form a pair, so a chosen notification can find its board and row again.
 */
#include "hotlist/board_history.h"

#include <array>
#include <utility>

#include "controls/hot_list_controls.h"
#include "history/board_changes.h"
#include "history/data_directory.h"
#include "history/word_story.h"
#include "hotlist/board_catalogue.h"
#include "platform/codepage.h"

namespace qelvora {
namespace {

namespace ui = hotlist_ui;

// The list's rows as the user sees them now; window thread.
std::vector<history::FillRow> ReadRows(Toolkit& toolkit) {
    std::vector<history::FillRow> rows;
    const int count = toolkit.RowCount(ui::kList);
    // A negative count reserves nothing and the loop runs no row, so the result is empty.
    rows.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int row = 0; row < count; ++row) {
        std::array<Text, ui::kListColumnCount> cells;
        for (int column = 0; column < ui::kListColumnCount; ++column) {
            cells[column] = toolkit.CellText(ui::kList, row, column);
        }
        rows.push_back(history::RowFromListCells(cells));
    }
    return rows;
}

// Splits the board number from the word. The parse splits at the first newline only, so a word
// that holds a newline still comes back whole.
constexpr char kDetailSeparator = '\n';

}  // namespace

BoardHistory::BoardHistory(Toolkit& ui, const std::filesystem::path& directory,
                           const history::Clock& clock, history::StoreOptions options)
    : ui_(ui),
      clock_(clock),
      store_(directory, clock, std::move(options)),
      watchListPath_(directory / history::kWatchListFileName),
      watch_(history::WatchList::Load(watchListPath_)) {}

void BoardHistory::StartOnWorker() { store_.Start(); }

void BoardHistory::AfterFill(int board, FetchGuard& list) {
    std::vector<history::FillRow> rows;
    // The read is a guarded write: it runs only while this fetch is still the newest one, so the
    // rows of a newer fetch are never taken for this board.
    if (!list.Run([&rows](Toolkit& toolkit, CellColourRegistry&) { rows = ReadRows(toolkit); })) {
        return;  // superseded: what it showed is gone already
    }
    if (rows.empty()) return;  // a failed fetch: nothing to record or compare

    const history::Seconds now = clock_.Now();
    history::BoardFill fill{.board = board, .time = now, .rows = std::move(rows)};

    std::optional<history::BoardFill> previous;
    {
        // The previous fill is copied out under the lock, so the store's disk work below runs
        // without holding it.
        std::lock_guard lock(mutex_);
        if (auto it = lastFills_.find(board); it != lastFills_.end()) previous = it->second;
    }
    // The first fill of a board in this run compares with the last one the store kept.
    if (!previous) previous = store_.LastFill(board);

    // The write gives back the rows' stories; a fill not recorded (another program holds
    // the store, the disk is full) still shows the stories the store has.
    std::vector<std::optional<history::WordStory>> stories;
    if (store_.RecordFill(fill, &stories) != history::RecordOutcome::Recorded) {
        // The words are gathered in row order, and toolTips below pairs story i with row i.
        std::vector<Text> words;
        words.reserve(fill.rows.size());
        for (const history::FillRow& row : fill.rows) words.push_back(row.word);
        stories = store_.Stories(board, words);
    }
    std::vector<Text> toolTips;
    toolTips.reserve(fill.rows.size());
    for (const auto& story : stories) {
        // A word with no story gets an empty tooltip, so there is still one tooltip per row.
        toolTips.push_back(story ? history::FormatStory(*story, now) : Text{});
    }
    // With no earlier fill, in this run or in the store, the text is empty, and that empty text
    // clears the history part of the status bar.
    const Text changes =
        previous ? history::FormatChanges(history::CompareFills(*previous, fill)) : Text{};
    const std::vector<Text> messages = store_.TakeStatusMessages();

    std::vector<history::Notification> notifications;
    {
        std::lock_guard lock(mutex_);
        // The decision is made under the same lock that replaces the board's last fill. The
        // watch-list and the log it reads therefore cannot change halfway through, even if Watch
        // or Unwatch runs on the window thread.
        notifications =
            history::DecideNotifications(previous ? &*previous : nullptr, fill, watch_, now, log_);
        // This is kept even when the store did not record the fill, so the next fill in this run
        // compares with this one.
        lastFills_[board] = fill;
    }

    const std::vector<history::FillRow>& shown = fill.rows;
    // The return value is ignored. A superseded fetch shows nothing, though its fill stays
    // recorded, and lastShownBoard_ changes only when this write runs.
    list.Run([&](Toolkit& toolkit, CellColourRegistry&) {
        {
            std::lock_guard lock(mutex_);
            lastShownBoard_ = board;
        }
        for (std::size_t row = 0; row < shown.size(); ++row) {
            const int index = static_cast<int>(row);
            // A row the list no longer holds as it was read keeps no story of another word.
            if (toolkit.CellText(ui::kList, index, ui::kWordColumn) != shown[row].word) continue;
            for (int column = 0; column < ui::kListColumnCount; ++column) {
                toolkit.SetCellToolTip(ui::kList, index, column, toolTips[row]);
            }
        }
        toolkit.SetText(ui::kHistoryStatus, changes);
        for (const Text& message : messages) toolkit.SetStatusText(ui::kStatusBar, message);
    });

    for (const history::Notification& notification : notifications) Notify(notification, list);
}

void BoardHistory::Notify(const history::Notification& notification, FetchGuard& list) {
    const DesktopNotification shown = NotificationOf(notification);
    // Either way of showing it succeeding ends the call; the tray is tried only when the
    // notification service fails.
    if (ui_.ShowNotification(shown) || ui_.ShowTrayMessage(shown)) return;
    // Neither a notification service nor a tray: the status bar says it.
    const Text line = shown.title + ": " + shown.body;
    list.Run([&line](Toolkit& toolkit, CellColourRegistry&) {
        toolkit.SetStatusText(ui::kStatusBar, line);
    });
}

bool BoardHistory::Recording() const { return store_.Settings().record; }

void BoardHistory::SetRecording(bool on) { store_.SetRecording(on); }

bool BoardHistory::IsWatched(const Text& word) const {
    std::lock_guard lock(mutex_);
    for (const history::WatchEntry& entry : watch_.Entries()) {
        if (entry.word == word) return true;
    }
    return false;
}

bool BoardHistory::Watch(const history::WatchEntry& entry) {
    std::lock_guard lock(mutex_);
    const std::vector<history::WatchEntry> before = watch_.Entries();
    watch_.Add(entry);
    // Adding an entry equal to one already there leaves the list unchanged; then nothing is
    // written and the call counts as a success.
    if (watch_.Entries() == before) return true;
    return watch_.Save(watchListPath_);
}

bool BoardHistory::Unwatch(const Text& word) {
    std::lock_guard lock(mutex_);
    // Removing a word that has no entry changes nothing, so there is nothing to save.
    if (!watch_.Remove(word)) return true;
    return watch_.Save(watchListPath_);
}

history::WatchList BoardHistory::WatchListCopy() const {
    std::lock_guard lock(mutex_);
    return watch_;
}

void BoardHistory::NotificationChosen(const std::string& detail) {
    // The window comes forward even when the detail does not parse or the board is no longer
    // shown.
    ui_.BringToFront(ui::kWindow);
    const auto chosen = ParseNotificationDetail(detail);
    if (!chosen) return;
    {
        std::lock_guard lock(mutex_);
        if (chosen->board != lastShownBoard_) return;
    }
    const int rows = ui_.RowCount(ui::kList);
    // The first row whose word matches exactly is selected; if no row matches, nothing is
    // selected.
    for (int row = 0; row < rows; ++row) {
        if (ui_.CellText(ui::kList, row, ui::kWordColumn) == chosen->word) {
            ui_.SetCurrentIndex(ui::kList, row);
            ui_.SetFocus(ui::kList);
            return;
        }
    }
}

std::string BoardHistory::NotificationDetail(int board, const Text& word) {
    // For example, board 341 and word W give "341\nW".
    return std::to_string(board) + kDetailSeparator + word;
}

std::optional<BoardHistory::Chosen> BoardHistory::ParseNotificationDetail(
    const std::string& detail) {
    const std::size_t separator = detail.find(kDetailSeparator);
    // A separator at 0 means there are no digits. Allowing at most nine digits keeps the number
    // below 1,000,000,000, which fits in an int for std::stoi.
    if (separator == std::string::npos || separator == 0 || separator > 9) return std::nullopt;
    const std::string number = detail.substr(0, separator);
    // Digits only: there can be no sign or space, so std::stoi neither throws nor stops early.
    if (number.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    return Chosen{.board = std::stoi(number), .word = detail.substr(separator + 1)};
}

DesktopNotification BoardHistory::NotificationOf(const history::Notification& notification) {
    static const Text kTitle = codepage::Utf8ToLocal("关注的热词上榜：");
    static const Text kNew = codepage::Utf8ToLocal("新上榜");
    static const Text kRose = codepage::Utf8ToLocal("升入前十");
    static const Text kPinned = codepage::Utf8ToLocal("置顶");
    static const Text kRankPrefix = codepage::Utf8ToLocal("第");
    static const Text kRankSuffix = codepage::Utf8ToLocal("名");
    static const Text kSeparator = codepage::Utf8ToLocal(" · ");
    Text place;
    // Pinned wins over a rank. An entry that is neither pinned nor ranked gets no place part.
    if (notification.pinned) {
        place = kPinned;
    } else if (notification.rank) {
        // Rank 3 gives "第3名", and the body then reads "<board> · 新上榜 · 第3名".
        place = kRankPrefix + std::to_string(*notification.rank) + kRankSuffix;
    }
    Text body = BoardName(notification.board) + kSeparator +
                (notification.reason == history::NotifyReason::NewOnBoard ? kNew : kRose);
    if (!place.empty()) body += kSeparator + place;
    return DesktopNotification{.title = kTitle + notification.word,
                               .body = body,
                               .source = ui::kWindowRef,
                               .detail = NotificationDetail(notification.board, notification.word)};
}

Text BoardHistory::BoardName(int board) {
    // The board's position in the catalogue is the index that LocalText takes. An unknown board,
    // such as 999, shows as "999".
    const auto items = BoardCatalogue::Items();
    for (std::size_t index = 0; index < items.size(); ++index) {
        if (items[index].boardNumber == board)
            return BoardCatalogue::LocalText(static_cast<int>(index));
    }
    return std::to_string(board);
}

}  // namespace qelvora
