#pragma once
// When a fill of a board should tell the person about a watched word: the word is new on the
// board since the previous fill, or it rose into the top 10. At most one notification per
// word and board an hour. The decision depends on nothing but its arguments and the log of
// what was notified, so a test gives it any fills and any time.

#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "history/board_fill.h"
#include "history/watch_list.h"
#include "platform/text.h"

namespace qelvora::history {

enum class NotifyReason {
    NewOnBoard,  // not shown by the previous fill of the board
    IntoTopTen,  // shown before, below the top 10, and now in it
};

struct Notification {
    Text word{};  // the hot word as shown, local text
    int board = 0;
    std::optional<int> rank{};  // nullopt: pinned, or no number
    bool pinned = false;
    NotifyReason reason = NotifyReason::NewOnBoard;

    bool operator==(const Notification&) const = default;
};

// When each word was last notified on each board.
class NotificationLog {
public:
    static constexpr Seconds kQuietPeriod = Seconds{60} * 60;

    // False within the quiet period of the last notification, on either side of it (a clock
    // set back does not open the gate early).
    bool Allows(int board, const Text& word, Seconds now) const;
    // Also forgets every notification older than the quiet period.
    void Record(int board, const Text& word, Seconds now);

private:
    std::map<std::pair<int, Text>, Seconds> last_;
};

// previous: the board's fill before this one; nullptr (or a fill of another board) when
// there is none, which makes this fill the baseline and notifies nothing. A pinned row counts
// as in the top 10. A word shown twice in one fill is notified once. Every notification
// returned is recorded in log.
std::vector<Notification> DecideNotifications(const BoardFill* previous, const BoardFill& current,
                                              const WatchList& watch, Seconds now,
                                              NotificationLog& log);

}  // namespace qelvora::history
