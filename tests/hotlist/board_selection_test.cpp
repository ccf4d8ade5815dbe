#include "hotlist/board_selection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "board_server_fixture.h"

namespace qelvora::testing {
namespace {

using namespace std::chrono_literals;
using hotlist_ui::kList;
using hotlist_ui::kTree;

TEST_F(BoardSelectionTest, DoubleClickFetchesTheBoardPageAndFillsTheList) {
    Serve("/buzz?b=1", {.body = Page({"alpha", "beta"})});

    selection_.SelectBoard();

    EXPECT_EQ(RequestTargets(), std::vector<std::string>{"/buzz?b=1"});
    EXPECT_EQ(server_.Requests().at(0).method, "GET");
    EXPECT_EQ(selection_.CurrentBoardUrl(), server_.Url("/buzz?b=1"));
    EXPECT_EQ(Caption(), Local("Qelvora-Drimmet  —  实时热点"));
    EXPECT_EQ(ListRows(), (std::vector<std::vector<Text>>{{"1", "alpha", "-", "100", Local("▲")},
                                                          {"2", "beta", "-", "200", Local("▲")}}));
    EXPECT_EQ(PaintedText(0, 4), kRed);

    const auto log = ui_.Log();
    ASSERT_GE(log.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 5),
              (std::vector<std::string>{"DeleteAllRows HotListWindow/超级列表框1",
                                        "SetTextColour HotListWindow/超级列表框1 0",
                                        "SetPlaceholderText HotListWindow/超级列表框1 ",
                                        "SetText HotListWindow " + Caption(), "StartThread"}));
}

TEST_F(BoardSelectionTest, TimerTickRefetchesTheSelectedBoardInsteadOfAddingToIt) {
    Serve("/buzz?b=1", {.body = Page({"alpha", "beta"})});
    selection_.SelectBoard();
    Serve("/buzz?b=1", {.body = Page({"gamma"})});

    selection_.RefreshBoard();

    EXPECT_EQ(RequestTargets(), (std::vector<std::string>{"/buzz?b=1", "/buzz?b=1"}));
    EXPECT_EQ(Caption(), Local("Qelvora  —  实时热点"));
    EXPECT_EQ(Words(), std::vector<Text>{"gamma"});
}

// A refresh leaves the rows in place while it fetches, and replaces them in one go: the list
// is emptied in the same window-thread slot as the new rows are written.
TEST_F(BoardSelectionTest, TimerTickKeepsTheRowsUntilTheNewOnesReplaceThem) {
    ui_.SetRunThreadsInline(false);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> answered{0};
    LoopbackServer held([&](const ReceivedRequest&, LoopbackConnection& reply) {
        if (answered++ > 0) released.wait_for(10s);
        reply.Send(LoopbackServer::Response(200, "OK", {}, Page({"old-1", "old-2"})));
    });
    BoardSelection selection(ui_, colours_, held.Url(""));
    selection.SelectBoard();
    for (int i = 0; i < 100 && Words().size() < 2; ++i) std::this_thread::sleep_for(50ms);
    ASSERT_EQ(Words(), (std::vector<Text>{"old-1", "old-2"}));
    ui_.ClearLog();

    selection.RefreshBoard();
    ASSERT_TRUE(held.WaitForRequests(2, 10s));
    EXPECT_EQ(Caption(), Local("Qelvora  —  实时热点"));
    EXPECT_EQ(Words(), (std::vector<Text>{"old-1", "old-2"}));
    release.set_value();
    // Joining stops the threads as the program end does: the refresh must have written.
    const auto wrote = [this] {
        const auto log = ui_.Log();
        return std::any_of(log.begin(), log.end(),
                           [](const std::string& e) { return e.starts_with("InsertRow"); });
    };
    for (int i = 0; i < 200 && !wrote(); ++i) std::this_thread::sleep_for(50ms);
    ui_.JoinThreads();

    EXPECT_EQ(Words(), (std::vector<Text>{"old-1", "old-2"}));
    const auto log = ui_.Log();
    const auto at = [&log](const std::string& start) {
        return std::find_if(log.begin(), log.end(),
                            [&](const std::string& entry) { return entry.starts_with(start); });
    };
    ASSERT_NE(at("DeleteAllRows"), log.end());
    EXPECT_LT(at("StartThread"), at("DeleteAllRows"));
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& e) { return e.starts_with("DeleteAllRows"); }),
              1);
    // Emptied, black text, nothing said, then the first new row: nothing between.
    EXPECT_EQ(at("InsertRow") - at("DeleteAllRows"), 3);
}

// A refresh whose page fails still empties the list, and names the failure there.
TEST_F(BoardSelectionTest, TimerTickWhoseFetchFailsEmptiesTheListAndSaysWhy) {
    ui_.SetCurrentIndex(kTree, kBoard62Item);
    Serve("/buzz?b=62", {.body = Page({"alpha"})});
    selection_.SelectBoard();
    ASSERT_EQ(Words(), std::vector<Text>{"alpha"});

    Serve("/buzz?b=62", {.status = 503, .reason = "Service Unavailable", .body = "busy"});
    selection_.RefreshBoard();

    EXPECT_TRUE(ListRows().empty());
    EXPECT_EQ(ui_.PlaceholderText(kList), "503 Service Unavailable");
}

TEST_F(BoardSelectionTest, TimerTickFetchesWhateverBoardIsSelectedNow) {
    Serve("/buzz?b=1", {.body = Page({"alpha"})});
    Serve("/buzz?b=341", {.body = Page({"today"})});
    selection_.SelectBoard();
    ui_.SetCurrentIndex(kTree, kBoard341Item);  // a single click selects without fetching

    selection_.RefreshBoard();

    EXPECT_EQ(RequestTargets(), (std::vector<std::string>{"/buzz?b=1", "/buzz?b=341"}));
    EXPECT_EQ(selection_.CurrentBoardUrl(), server_.Url("/buzz?b=341"));
    EXPECT_EQ(Caption(), Local("Qelvora  —  今日热点"));
    EXPECT_EQ(Words(), std::vector<Text>{"today"});
}

TEST_F(BoardSelectionTest, RootOrGroupChangesNothing) {
    Serve("/buzz?b=1", {.body = Page({"alpha"})});
    selection_.SelectBoard();
    const Text caption = Caption();
    for (int item : {kRootItem, kGroupItem}) {
        for (bool tick : {false, true}) {
            SCOPED_TRACE("item " + std::to_string(item) + (tick ? " tick" : " double-click"));
            ui_.SetCurrentIndex(kTree, item);
            ui_.ClearLog();

            tick ? selection_.RefreshBoard() : selection_.SelectBoard();

            EXPECT_TRUE(ui_.Log().empty());
            EXPECT_EQ(selection_.CurrentBoardUrl(), server_.Url("/buzz?b=1"));
            EXPECT_EQ(Caption(), caption);
            EXPECT_EQ(Words(), std::vector<Text>{"alpha"});
            EXPECT_EQ(server_.Requests().size(), 1u);
        }
    }
}

// On a board without a counterpart, so that the board page's own answer is what shows.
TEST_F(BoardSelectionTest, FailedFetchShowsItsStatusInTheEmptyList) {
    ui_.SetCurrentIndex(kTree, kBoard62Item);
    ui_.SetStatusText(hotlist_ui::kStatusBar, "earlier status");
    struct Case {
        int status;
        std::string reason;
        std::string shown;
    };
    for (const Case& c :
         std::vector<Case>{{404, "Not Found", "404 Not Found"},
                           {500, "Internal Server Error", "500 Internal Server Error"},
                           {301, "Moved Permanently", "301 Moved Permanently"}}) {
        SCOPED_TRACE(c.shown);
        Serve("/buzz?b=62", {.status = c.status, .reason = c.reason, .body = "<html>error</html>"});
        selection_.SelectBoard();
        EXPECT_TRUE(ListRows().empty());
        EXPECT_EQ(ui_.PlaceholderText(kList), c.shown);
        EXPECT_EQ(ui_.StatusText(hotlist_ui::kStatusBar), "earlier status");
    }

    // An error page is still read as it came: what it lists is shown, and the failure stays
    // named behind the rows.
    Serve("/buzz?b=62", {.status = 500, .reason = "Internal Server Error", .body = Page({"w"})});
    selection_.SelectBoard();
    ASSERT_EQ(ListRows().size(), 1u);
    EXPECT_EQ(ListRows()[0][1], "w");
    EXPECT_EQ(ui_.PlaceholderText(kList), "500 Internal Server Error");

    // The next fetch clears the failure.
    Serve("/buzz?b=62", {.body = Page({"v"})});
    selection_.SelectBoard();
    EXPECT_EQ(ui_.PlaceholderText(kList), "");
    EXPECT_EQ(Words(), std::vector<Text>{"v"});
    EXPECT_EQ(RequestTargets(), std::vector<std::string>(5, "/buzz?b=62"));
}

TEST_F(BoardSelectionTest, UnreachableServerShowsTheNumberedFailure) {
    BoardSelection unreachable(ui_, colours_,
                               "http://127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort()));
    unreachable.SelectBoard();

    const Text shown = ui_.PlaceholderText(kList);
    ASSERT_GE(shown.size(), 4u);
    EXPECT_EQ(shown[0], '7') << shown;
    EXPECT_EQ(shown[3], ' ') << shown;
    EXPECT_TRUE(ListRows().empty());
}

// The second fetch (double-click or timer tick) starts while the first hangs.
class SupersedingTest : public BoardSelectionTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SupersedingTest, NewerFetchCancelsTheOlderAndTheListHoldsOnlyItsPage) {
    const bool secondIsTick = GetParam();
    ui_.SetRunThreadsInline(false);
    Serve("/buzz?b=1", {.body = "", .hang = true});
    Serve("/buzz?b=341", {.body = Page({"today-1", "today-2", "today-3"})});

    selection_.SelectBoard();
    ASSERT_TRUE(server_.WaitForRequests(1, 10s));
    ui_.SetCurrentIndex(kTree, kBoard341Item);
    secondIsTick ? selection_.RefreshBoard() : selection_.SelectBoard();

    // The first transfer is cut off (its connection closes) long before its 30-second
    // time-out would end it.
    for (int i = 0; i < 100 && !hangEnded_; ++i) std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(hangEnded_);
    // Joining stops the threads as the program end does, so the second fetch must be done.
    for (int i = 0; i < 100 && Words().empty(); ++i) std::this_thread::sleep_for(100ms);
    ui_.JoinThreads();

    EXPECT_EQ(RequestTargets(), (std::vector<std::string>{"/buzz?b=1", "/buzz?b=341"}));
    EXPECT_EQ(Words(), (std::vector<Text>{"today-1", "today-2", "today-3"}));
    EXPECT_EQ(ui_.PlaceholderText(kList), "");
    EXPECT_EQ(ui_.SuspendedControl(), "");
}

INSTANTIATE_TEST_SUITE_P(SecondFetch, SupersedingTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Tick" : "DoubleClick"; });

TEST_F(BoardSelectionTest, SlowFirstPageArrivingLateIsDropped) {
    // The first board's answer is held back until the second fetch has filled the list; if
    // it still reaches its worker, none of its rows may join the list.
    ui_.SetRunThreadsInline(false);
    std::promise<void> secondFilled;
    std::shared_future<void> secondFilledFuture = secondFilled.get_future().share();
    LoopbackServer slow([&](const ReceivedRequest& request, LoopbackConnection& reply) {
        if (request.target == "/buzz?b=1") {
            secondFilledFuture.wait_for(10s);
            reply.Send(LoopbackServer::Response(200, "OK", {}, Page({"stale-1", "stale-2"})));
        } else {
            reply.Send(LoopbackServer::Response(200, "OK", {}, Page({"fresh"})));
        }
    });
    BoardSelection selection(ui_, colours_, slow.Url(""));

    selection.SelectBoard();
    ASSERT_TRUE(slow.WaitForRequests(1, 10s));
    ui_.SetCurrentIndex(kTree, kBoard341Item);
    selection.SelectBoard();
    for (int i = 0; i < 100 && Words().empty(); ++i) std::this_thread::sleep_for(50ms);
    secondFilled.set_value();
    ui_.JoinThreads();

    EXPECT_EQ(Words(), std::vector<Text>{"fresh"});
    EXPECT_EQ(ui_.Rows(kList).at(0).size(), 5u);
}

TEST_F(BoardSelectionTest, ProgramEndStopsAHangingFetchPromptly) {
    ui_.SetRunThreadsInline(false);
    Serve("/buzz?b=1", {.body = "", .hang = true});
    selection_.SelectBoard();
    ASSERT_TRUE(server_.WaitForRequests(1, 10s));
    ui_.ClearLog();

    // Stopping and joining the toolkit's threads is what the program end does.
    auto joined = std::async(std::launch::async, [this] { ui_.JoinThreads(); });
    EXPECT_EQ(joined.wait_for(10s), std::future_status::ready);
    joined.wait();

    EXPECT_TRUE(ui_.Log().empty());
    EXPECT_EQ(ui_.PlaceholderText(kList), "");
}

}  // namespace
}  // namespace qelvora::testing
