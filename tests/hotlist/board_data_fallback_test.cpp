// A board whose page gives no hot word falls back to its counterpart's data on the board
// service; a list left without rows says why.

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "board_server_fixture.h"
#include "recorded_pages.h"

namespace qelvora::testing {
namespace {

using namespace std::chrono_literals;
using hotlist_ui::kList;
using hotlist_ui::kTree;

const std::string kRealtime = "/board?tab=realtime";
const std::string kRealtimeAnswer = "/api/board?platform=wise&tab=realtime";

std::vector<Text> FlatPageWords() {
    std::vector<Text> words;
    for (std::string_view word : {"坚定信心 共创未来", "全国多地迎来降温", "高铁新线路开通运营",
                                  "𠮷野家推出秋季新品", "科学家发现新型材料", "周末出行指南"}) {
        words.push_back(codepage::Utf8ToLocal(word));
    }
    return words;
}

BoardSelectionTest::Answer DataPage(const std::string& name) {
    return {.body = RecordedBytes(name), .contentType = "text/html; charset=utf-8"};
}

class FallbackTest : public BoardSelectionTest, public ::testing::WithParamInterface<bool> {
protected:
    void Fetch() { GetParam() ? selection_.RefreshBoard() : selection_.SelectBoard(); }
};

TEST_P(FallbackTest, BoardPageWithoutHotWordsFillsTheListFromTheBoardData) {
    // The old address now answers with a board data page, which the patterns do not
    // read; its data must not be taken for the board's.
    Serve("/buzz?b=1", DataPage("board_data_nested.html"));
    Serve(kRealtime, DataPage("board_data_flat.html"));

    Fetch();

    EXPECT_EQ(RequestTargets(), (std::vector<std::string>{"/buzz?b=1", kRealtime}));
    const auto requests = server_.Requests();
    ASSERT_EQ(requests.size(), 2u);
    // The same plain GET as the board page's: the address alone.
    EXPECT_EQ(requests[1].method, "GET");
    EXPECT_EQ(requests[1].headerLines, requests[0].headerLines);
    EXPECT_TRUE(requests[1].body.empty());

    EXPECT_EQ(Words(), FlatPageWords());
    EXPECT_EQ(ListRows().at(0)[0], Local("置顶"));
    EXPECT_EQ(ListRows().at(1)[4], Local("▲"));
    EXPECT_EQ(PaintedText(1, 2), kRed);
    EXPECT_EQ(PaintedText(2, 4), kGreen);
    EXPECT_EQ(ui_.PlaceholderText(kList), "");
    // The caption and CurrentBoardUrl still name the board, not its data's page.
    EXPECT_EQ(selection_.CurrentBoardUrl(), server_.Url("/buzz?b=1"));
    EXPECT_EQ(LogCount("ResumeRedraw "), 1);
}

TEST_P(FallbackTest, BoardDataOf2026ShowsEveryEntryWithItsNewMarks) {
    Serve("/buzz?b=1", {.body = Page({})});
    Serve(kRealtime, DataPage("board_data_2026.html"));

    Fetch();

    EXPECT_EQ(RequestTargets(), (std::vector<std::string>{"/buzz?b=1", kRealtime}));
    const auto rows = ListRows();
    ASSERT_EQ(rows.size(), 51u);
    EXPECT_EQ(rows[0],
              (std::vector<Text>{Local("置顶"), Local("学习贯彻全会精神"), "-", "-", "-"}));
    EXPECT_EQ(rows[1],
              (std::vector<Text>{"1", Local("国务院常务会议部署新举措"), Local("新"), "-", "-"}));
    EXPECT_EQ(rows[50], (std::vector<Text>{"50", Local("科研团队发现新物种"), "-", "-", "-"}));
    int newRows = 0;
    for (int r = 0; r < 51; ++r) {
        const bool isNew = rows[r][2] == Local("新");
        newRows += isNew;
        EXPECT_EQ(PaintedText(r, 2), isNew ? kRed : kBlack) << r;
        EXPECT_EQ(PaintedText(r, 4), kBlack) << r;
    }
    EXPECT_EQ(newRows, 7);
    EXPECT_EQ(ui_.PlaceholderText(kList), "");
}

TEST_P(FallbackTest, BoardPageWithHotWordsIsEnough) {
    Serve("/buzz?b=1", {.body = Page({"alpha"})});
    Serve(kRealtime, DataPage("board_data_flat.html"));

    Fetch();

    EXPECT_EQ(RequestTargets(), std::vector<std::string>{"/buzz?b=1"});
    EXPECT_EQ(Words(), std::vector<Text>{"alpha"});
}

INSTANTIATE_TEST_SUITE_P(Fetch, FallbackTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Tick" : "DoubleClick"; });

// An answer of the board service: a recorded board data page, or else an old board
// page without hot words.
struct Reply {
    int status = 200;
    std::string reason = "OK";
    std::string recorded{};
};

struct WhyCase {
    const char* name;
    int item;
    Reply board;
    std::optional<Reply> data;  // nullopt: the service does not know the address (404)
    std::string line;           // UTF-8
    int rows = 0;
    // The JSON address is asked when the data's page arrived without readable data.
    bool asksAnswer = false;
    std::optional<Reply> answer{};
};

void PrintTo(const WhyCase& c, std::ostream* out) { *out << c.name; }

class WhyLineTest : public BoardSelectionTest, public ::testing::WithParamInterface<WhyCase> {
protected:
    static Answer AnswerOf(const Reply& reply) {
        if (reply.recorded.empty()) {
            return {.status = reply.status, .reason = reply.reason, .body = Page({})};
        }
        Answer answer = DataPage(reply.recorded);
        answer.status = reply.status;
        answer.reason = reply.reason;
        return answer;
    }
};

TEST_P(WhyLineTest, ListWithoutRowsSaysWhy) {
    const WhyCase& c = GetParam();
    ui_.SetCurrentIndex(kTree, c.item);
    const bool hasCounterpart = c.item != kBoard62Item;
    const std::string boardTarget = hasCounterpart ? "/buzz?b=1" : "/buzz?b=62";
    Serve(boardTarget, AnswerOf(c.board));
    if (c.data) Serve(kRealtime, AnswerOf(*c.data));
    if (c.answer) Serve(kRealtimeAnswer, AnswerOf(*c.answer));

    selection_.SelectBoard();

    std::vector<std::string> targets{boardTarget};
    if (hasCounterpart) targets.push_back(kRealtime);
    if (c.asksAnswer) targets.push_back(kRealtimeAnswer);
    EXPECT_EQ(RequestTargets(), targets);
    EXPECT_EQ(ui_.PlaceholderText(kList), Local(c.line));
    EXPECT_EQ(ListRows().size(), static_cast<size_t>(c.rows));
}

const Reply kServerError{.status = 500, .reason = "Internal Server Error"};

INSTANTIATE_TEST_SUITE_P(
    Cases, WhyLineTest,
    ::testing::Values(
        WhyCase{"BoardDataEmpty",
                kBoard1Item,
                {},
                Reply{.recorded = "board_data_empty.html"},
                "没有找到热点词"},
        // A page without readable data sends the worker to the JSON address; where that
        // fails too, its failure is named.
        WhyCase{"BoardDataMalformedAnswerEmpty",
                kBoard1Item,
                {},
                Reply{.recorded = "malformed/truncated.html"},
                "没有找到热点词",
                0,
                true,
                Reply{.recorded = "malformed/cards_empty.html"}},
        WhyCase{"DataPageWithoutDataNoAnswer",
                kBoard1Item,
                {},
                Reply{.recorded = "malformed/no_data_comment.html"},
                "404 Not Found",
                0,
                true},
        WhyCase{"DataShellPageAnswered",
                kBoard1Item,
                {},
                Reply{.recorded = "board_data_shell.html"},
                "",
                51,
                true,
                Reply{.recorded = "board_data_2026_answer.json"}},
        // The page's address answering with the data alone is read as it is.
        WhyCase{"DataPageIsTheDataAlone",
                kBoard1Item,
                {},
                Reply{.recorded = "board_data_2026_answer.json"},
                "",
                51},
        WhyCase{"DataShellPageAnswerFailed",
                kBoard1Item,
                {},
                Reply{.recorded = "board_data_shell.html"},
                "503 Service Unavailable",
                0,
                true,
                Reply{.status = 503, .reason = "Service Unavailable"}},
        WhyCase{"BoardDataFailed",
                kBoard1Item,
                {},
                Reply{.status = 503, .reason = "Service Unavailable"},
                "503 Service Unavailable"},
        // The failure named is the counterpart's: it decides what the list shows.
        WhyCase{"BoardPageFailedBoardDataNotFound", kBoard1Item, kServerError, std::nullopt,
                "404 Not Found"},
        WhyCase{"BoardPageFailedBoardDataFine", kBoard1Item, kServerError,
                Reply{.recorded = "board_data_flat.html"}, "", 6},
        // An error page is read as it came, as a board page is.
        WhyCase{"DataErrorPageWithEntries",
                kBoard1Item,
                {},
                Reply{.status = 500,
                      .reason = "Internal Server Error",
                      .recorded = "board_data_nested.html"},
                "500 Internal Server Error",
                4},
        WhyCase{"NoCounterpartNoHotWords", kBoard62Item, {}, std::nullopt, "此榜单已停止更新"},
        WhyCase{"NoCounterpartBoardDataPage", kBoard62Item,
                Reply{.recorded = "board_data_flat.html"}, std::nullopt, "此榜单已停止更新"},
        WhyCase{"NoCounterpartFailed",
                kBoard62Item,
                {.status = 502, .reason = "Bad Gateway"},
                std::nullopt,
                "502 Bad Gateway"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoardSelectionTest, NextFetchClearsTheLine) {
    ui_.SetCurrentIndex(kTree, kBoard62Item);
    Serve("/buzz?b=62", {.body = Page({})});
    selection_.SelectBoard();
    ASSERT_EQ(ui_.PlaceholderText(kList), Local("此榜单已停止更新"));

    // While the next fetch is under way, the line is gone already.
    ui_.SetRunThreadsInline(false);
    Serve("/buzz?b=62", {.hang = true});
    selection_.SelectBoard();
    ASSERT_TRUE(server_.WaitForRequests(2, 10s));
    EXPECT_EQ(ui_.PlaceholderText(kList), "");
    ui_.JoinThreads();
    EXPECT_EQ(ui_.PlaceholderText(kList), "");
}

TEST_F(BoardSelectionTest, UnreachableBoardDataShowsItsNumberedFailure) {
    // The board page answers without hot words; the board data is cut off before any answer.
    LoopbackServer cutOff([](const ReceivedRequest& request, LoopbackConnection& reply) {
        if (request.target == "/buzz?b=1") {
            reply.Send(LoopbackServer::Response(200, "OK", {}, Page({})));
        } else {
            reply.Reset();
        }
    });
    BoardSelection selection(ui_, colours_, cutOff.Url(""));

    selection.SelectBoard();

    ASSERT_EQ(cutOff.Requests().size(), 2u);
    EXPECT_EQ(cutOff.RequestAt(1).target, kRealtime);
    const Text shown = ui_.PlaceholderText(kList);
    ASSERT_GE(shown.size(), 4u);
    EXPECT_EQ(shown.substr(0, 4), "712 ") << shown;
    EXPECT_TRUE(ListRows().empty());
}

// A newer fetch starts while the board data is still being fetched.
class SupersedingBoardDataFetchTest : public BoardSelectionTest,
                                      public ::testing::WithParamInterface<bool> {};

TEST_P(SupersedingBoardDataFetchTest, CancelsItAndTheListHoldsOnlyTheNewerBoard) {
    const bool secondIsTick = GetParam();
    ui_.SetRunThreadsInline(false);
    Serve("/buzz?b=1", {.body = Page({})});
    Serve(kRealtime, {.hang = true});
    Serve("/buzz?b=62", {.body = Page({"ent-1", "ent-2"})});

    selection_.SelectBoard();
    ASSERT_TRUE(server_.WaitForRequests(2, 10s));
    ui_.SetCurrentIndex(kTree, kBoard62Item);
    secondIsTick ? selection_.RefreshBoard() : selection_.SelectBoard();

    // The board data's transfer is cut off (its connection closes) long before its time-out.
    for (int i = 0; i < 100 && !hangEnded_; ++i) std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(hangEnded_);
    for (int i = 0; i < 100 && Words().empty(); ++i) std::this_thread::sleep_for(100ms);
    ui_.JoinThreads();

    EXPECT_EQ(RequestTargets(), (std::vector<std::string>{"/buzz?b=1", kRealtime, "/buzz?b=62"}));
    EXPECT_EQ(Words(), (std::vector<Text>{"ent-1", "ent-2"}));
    EXPECT_EQ(ui_.PlaceholderText(kList), "");
    EXPECT_EQ(ui_.SuspendedControl(), "");
}

INSTANTIATE_TEST_SUITE_P(SecondFetch, SupersedingBoardDataFetchTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Tick" : "DoubleClick"; });

TEST_F(BoardSelectionTest, DataPageArrivingLateIsDropped) {
    // The board data's answer is held back until the newer fetch has filled the list; if it still
    // reaches its worker, none of its rows and no line of it may join the list.
    ui_.SetRunThreadsInline(false);
    std::promise<void> newerFilled;
    std::shared_future<void> newerFilledFuture = newerFilled.get_future().share();
    const Bytes dataPage = RecordedBytes("board_data_flat.html");
    LoopbackServer slow([&](const ReceivedRequest& request, LoopbackConnection& reply) {
        if (request.target == kRealtime) {
            newerFilledFuture.wait_for(10s);
            reply.Send(LoopbackServer::Response(
                200, "OK", {"Content-Type: text/html; charset=utf-8"}, dataPage));
        } else if (request.target == "/buzz?b=1") {
            reply.Send(LoopbackServer::Response(200, "OK", {}, Page({})));
        } else {
            reply.Send(LoopbackServer::Response(200, "OK", {}, Page({"fresh"})));
        }
    });
    BoardSelection selection(ui_, colours_, slow.Url(""));

    selection.SelectBoard();
    ASSERT_TRUE(slow.WaitForRequests(2, 10s));
    ui_.SetCurrentIndex(kTree, kBoard62Item);
    selection.SelectBoard();
    for (int i = 0; i < 100 && Words().empty(); ++i) std::this_thread::sleep_for(50ms);
    newerFilled.set_value();
    ui_.JoinThreads();

    EXPECT_EQ(Words(), std::vector<Text>{"fresh"});
    EXPECT_EQ(ui_.PlaceholderText(kList), "");
}

TEST_F(BoardSelectionTest, ProgramEndStopsTheBoardDataFetchPromptly) {
    ui_.SetRunThreadsInline(false);
    Serve("/buzz?b=1", {.body = Page({})});
    Serve(kRealtime, {.hang = true});
    selection_.SelectBoard();
    ASSERT_TRUE(server_.WaitForRequests(2, 10s));
    ui_.ClearLog();

    auto joined = std::async(std::launch::async, [this] { ui_.JoinThreads(); });
    EXPECT_EQ(joined.wait_for(10s), std::future_status::ready);
    joined.wait();

    EXPECT_TRUE(ui_.Log().empty());
    EXPECT_EQ(ui_.PlaceholderText(kList), "");
}

}  // namespace
}  // namespace qelvora::testing
