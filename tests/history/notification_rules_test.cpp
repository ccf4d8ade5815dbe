/*
 * Checks DecideNotifications, which compares a board's current fill with its previous one and
 * returns notifications for watched words. A NotificationLog keeps them to at most one an hour per
 * word and board. The fixture watches 两会 as a whole word and 天气 as contained text, and builds
 * boards of 20 filler words so a watched word can be placed at any rank. Decide passes the shared
 * log_ and the fake clock's time, so calls within one test see each other's notifications. Tests
 * that must not share that gate pass a log of their own.
 */
#include "history/notification_rules.h"

#include <gtest/gtest.h>

#include "history_fixture.h"

namespace qelvora::history::testing {
namespace {

constexpr int kBoard = 1;
constexpr int kOtherBoard = 2;

class NotificationRulesTest : public ::testing::Test {
protected:
    NotificationRulesTest() {
        watch_.Add({Local("两会"), MatchMode::WholeWord});
        watch_.Add({Local("天气"), MatchMode::Contained});
    }

    std::vector<Notification> Decide(const BoardFill& previous, const BoardFill& current) {
        return DecideNotifications(&previous, current, watch_, clock_.Now(), log_);
    }

    // A board of filler words with the given words at the given ranks.
    static BoardFill Board(int board, std::vector<std::pair<std::string, int>> placed) {
        // The board holds ranks 1 to 20 with filler words; placed words overwrite slot rank - 1,
        // and words.at throws for a rank outside 1 to 20. The fill time stays 0 because the rules
        // take their time from the clock argument.
        std::vector<std::string> words;
        for (int i = 1; i <= 20; ++i) words.push_back("词" + std::to_string(i));
        for (const auto& [word, rank] : placed) words.at(rank - 1) = word;
        return Fill(board, 0, words);
    }

    WatchList watch_;
    NotificationLog log_;
    FakeClock clock_{kSaturdayMorning};
};

TEST_F(NotificationRulesTest, NotifiesAWatchedWordNewOnTheBoardAtAnyRank) {
    // Rank 17 is outside the top ten; being new on the board is enough to notify.
    const auto decisions = Decide(Board(kBoard, {}), Board(kBoard, {{"两会", 17}}));
    ASSERT_EQ(decisions.size(), 1u);
    EXPECT_EQ(decisions[0],
              (Notification{Local("两会"), kBoard, 17, false, NotifyReason::NewOnBoard}));
}

TEST_F(NotificationRulesTest, NotifiesAWordThatRisesIntoTheTopTenOnlyWhenItWasNotThere) {
    struct Case {
        const char* what;
        int before;
        int after;
        bool notified;
    };
    // Only a move from outside the top ten (rank 11 or lower) to rank 10 or better notifies.
    // Staying inside, falling out, or rising while still below 10 does not.
    const std::vector<Case> cases = {
        {"from 11 to 10", 11, 10, true},    {"from 18 to 1", 18, 1, true},
        {"within the top 10", 9, 2, false}, {"falling out", 3, 15, false},
        {"rising below it", 19, 12, false},
    };
    for (const Case& c : cases) {
        // A fresh log per case, so a notification in one case cannot silence the next through the
        // hourly gate.
        NotificationLog fresh;
        const BoardFill before = Board(kBoard, {{"两会", c.before}});
        const auto decisions = DecideNotifications(&before, Board(kBoard, {{"两会", c.after}}),
                                                   watch_, clock_.Now(), fresh);
        EXPECT_EQ(decisions.size(), c.notified ? 1u : 0u) << c.what;
        if (c.notified && !decisions.empty()) {
            EXPECT_EQ(decisions[0].reason, NotifyReason::IntoTopTen) << c.what;
            EXPECT_EQ(decisions[0].rank, c.after) << c.what;
        }
    }
}

// A pinned row counts as being in the top ten, so coming from rank 14 it notifies IntoTopTen and
// is marked pinned.
TEST_F(NotificationRulesTest, APinnedRowIsInTheTopTen) {
    BoardFill pinned = Board(kBoard, {});
    pinned.rows.insert(pinned.rows.begin(), PinnedRow("两会"));
    const auto decisions = Decide(Board(kBoard, {{"两会", 14}}), pinned);
    ASSERT_EQ(decisions.size(), 1u);
    EXPECT_TRUE(decisions[0].pinned);
    EXPECT_EQ(decisions[0].reason, NotifyReason::IntoTopTen);
    // Pinned before counts as in the top 10 already.
    EXPECT_TRUE(Decide(pinned, Board(kBoard, {{"两会", 2}})).empty());
}

// 天气 is found inside 北京天气预报. 两会召开 holds 两会, but not as the whole word, and 股市 is not watched.
TEST_F(NotificationRulesTest, MatchesContainedEntriesAndPassesOverUnwatchedWords) {
    const auto decisions = Decide(
        Board(kBoard, {}), Board(kBoard, {{"北京天气预报", 4}, {"股市", 5}, {"两会召开", 6}}));
    ASSERT_EQ(decisions.size(), 1u);
    EXPECT_EQ(decisions[0].word, Local("北京天气预报"));
}

// No previous fill, or a previous fill of another board, leaves nothing to compare with. So even
// 两会 at rank 1 is not notified.
TEST_F(NotificationRulesTest, AFirstFillOrAFillOfAnotherBoardIsOnlyTheBaseline) {
    const BoardFill current = Board(kBoard, {{"两会", 1}});
    EXPECT_TRUE(DecideNotifications(nullptr, current, watch_, clock_.Now(), log_).empty());
    EXPECT_TRUE(Decide(Board(kOtherBoard, {}), current).empty());
}

TEST_F(NotificationRulesTest, AWordShownTwiceInOneFillIsNotifiedOnce) {
    // 两会 at ranks 3 and 12 in the same fill yields one notification, not two.
    EXPECT_EQ(Decide(Board(kBoard, {}), Board(kBoard, {{"两会", 3}, {"两会", 12}})).size(), 1u);
}

// Trace: the first notification is at T. The clock then reads T+20 and T+40 minutes, and both are
// quiet. At T+60 it notifies again. Setting the clock back to T+30 falls before that last
// notification, so it is quiet again.
TEST_F(NotificationRulesTest, NotifiesAWordOnABoardAtMostOnceAnHour) {
    const BoardFill without = Board(kBoard, {});
    const BoardFill with = Board(kBoard, {{"两会", 5}});
    ASSERT_EQ(Decide(without, with).size(), 1u);

    // It leaves and comes back within the hour: quiet, also on the way into the top 10.
    clock_.Advance(20 * kMinute);
    EXPECT_TRUE(Decide(without, with).empty());
    clock_.Advance(20 * kMinute);
    // Rank 15 to 5 would count as IntoTopTen, but the gate still holds.
    EXPECT_TRUE(Decide(Board(kBoard, {{"两会", 15}}), with).empty());
    // Another board has a gate of its own.
    EXPECT_EQ(Decide(Board(kOtherBoard, {}), Board(kOtherBoard, {{"两会", 5}})).size(), 1u);
    // An hour after the first notification it may speak again.
    clock_.Advance(20 * kMinute);
    EXPECT_EQ(Decide(without, with).size(), 1u);
    // A clock set back does not open the gate early.
    clock_.Advance(-30 * kMinute);
    EXPECT_TRUE(Decide(without, with).empty());
}

// With no watched words nothing can match, whatever the board shows.
TEST_F(NotificationRulesTest, AnEmptyWatchListNotifiesNothing) {
    WatchList none;
    const BoardFill previous = Board(kBoard, {});
    EXPECT_TRUE(
        DecideNotifications(&previous, Board(kBoard, {{"两会", 1}}), none, clock_.Now(), log_)
            .empty());
}

}  // namespace
}  // namespace qelvora::history::testing
