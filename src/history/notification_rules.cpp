/*
 * Decides which watched words in a new board fill get a notification and remembers when each one
 * went out. DecideNotifications compares the current fill with the previous one and picks a reason
 * for each watched row. It then asks the NotificationLog whether the quiet period has passed. Each
 * accepted row is recorded before the next row is looked at, so a second row of the same word in
 * one fill finds Allows false.
 */
#include "history/notification_rules.h"

#include <cstdlib>
#include <unordered_map>

namespace qelvora::history {

bool NotificationLog::Allows(int board, const Text& word, Seconds now) const {
    const auto found = last_.find({board, word});
    // llabs counts a time before the last notification as close too. With the last at 10000 and
    // now 7000, the gap is 3000, under 3600, so the word is refused.
    return found == last_.end() || std::llabs(now - found->second) >= kQuietPeriod;
}

void NotificationLog::Record(int board, const Text& word, Seconds now) {
    // Pruning on every record keeps the map to entries still inside the quiet period; Allows would
    // treat any dropped entry as open anyway.
    std::erase_if(
        last_, [&](const auto& entry) { return std::llabs(now - entry.second) >= kQuietPeriod; });
    last_[{board, word}] = now;
}

std::vector<Notification> DecideNotifications(const BoardFill* previous, const BoardFill& current,
                                              const WatchList& watch, Seconds now,
                                              NotificationLog& log) {
    std::vector<Notification> decisions;
    if (!previous || previous->board != current.board || watch.Entries().empty()) {
        return decisions;
    }
    // The best showing of each word in the previous fill.
    std::unordered_map<Text, bool> wasInTopTen;
    // |= keeps true once any row of the word was in the top ten, so a word shown at 15 and at 3
    // counts as in it.
    for (const FillRow& row : previous->rows) wasInTopTen[row.word] |= InTopTen(row);

    for (const FillRow& row : current.rows) {
        if (!watch.MatchOf(row.word)) continue;
        const auto before = wasInTopTen.find(row.word);
        std::optional<NotifyReason> reason;
        if (before == wasInTopTen.end()) {
            reason = NotifyReason::NewOnBoard;
        } else if (InTopTen(row) && !before->second) {
            reason = NotifyReason::IntoTopTen;
        }
        if (!reason || !log.Allows(current.board, row.word, now)) continue;
        log.Record(current.board, row.word, now);
        decisions.push_back({row.word, current.board, row.rank, row.pinned, *reason});
    }
    return decisions;
}

}  // namespace qelvora::history
