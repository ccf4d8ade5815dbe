// How often the hot-word list paints while a fetch fills it, in the real window with a real
// worker against a loopback board service: a board double-click whose rows come while the
// emptied list holds its paint shows the whole board in one paint, and the emptied list only
// when they are late or never come; a timer refresh that brings the same rows paints at most
// once. Counted on the list's viewport, with what the list held at each paint.
#include <gtest/gtest.h>

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableWidgetItem>
#include <QTest>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "controls/hot_list_controls.h"
#include "hotlist/board_selection.h"
#include "running_program_fixture.h"
#include "support/board_page.h"
#include "support/loopback_server.h"
#include "widget_test_support.h"

namespace qelvora::testing {
namespace {

namespace ui = hotlist_ui;
using namespace std::chrono_literals;

constexpr int kBoardRows = 50;
constexpr int kBoard1Item = 2;  // 实时热点 in the program's tree

// What the list held at each paint of its area.
class PaintLog : public QObject {
public:
    explicit PaintLog(qt::ReportList* list) : list_(list) {
        list_->viewport()->installEventFilter(this);
        list_->verticalScrollBar()->installEventFilter(this);
        list_->horizontalHeader()->viewport()->installEventFilter(this);
    }
    ~PaintLog() override {
        list_->viewport()->removeEventFilter(this);
        list_->verticalScrollBar()->removeEventFilter(this);
        list_->horizontalHeader()->viewport()->removeEventFilter(this);
    }

    int empty = 0;
    int partial = 0;  // some rows, or rows whose last cell is still blank
    int filled = 0;
    // The scroll bar, which hides with the emptied list and shows with the board.
    int scrollBar = 0;
    // The column headings, which only a scroll bar shown or hidden resizes.
    int headings = 0;
    // Empty paints that showed a line of placeholder text.
    int emptyWithLine = 0;

    int Total() const { return empty + partial + filled; }
    void Clear() { empty = partial = filled = scrollBar = headings = emptyWithLine = 0; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint) return false;
        if (watched == list_->verticalScrollBar()) {
            ++scrollBar;
            return false;
        }
        if (watched != list_->viewport()) {
            ++headings;
            return false;
        }
        const int rows = list_->rowCount();
        const QTableWidgetItem* last = rows > 0 ? list_->item(rows - 1, ui::kTrendColumn) : nullptr;
        if (rows == 0) {
            ++empty;
            if (!list_->PlaceholderText().isEmpty()) ++emptyWithLine;
        } else if (rows == kBoardRows && last != nullptr && !last->text().isEmpty()) {
            ++filled;
        } else {
            ++partial;
        }
        return false;
    }

private:
    qt::ReportList* list_;
};

class ListPaintCountTest : public RunningProgramTest {
protected:
    void SetUp() override {
        RunningProgramTest::SetUp();
        toolkit_.SetCurrentIndex(ui::kTree, kBoard1Item);
        // Longer than any fetch from the loopback server takes on a loaded machine, so that
        // rows that come in time do on every run; a test of rows that come too late says so.
        list_->SetEmptyPaintHold(20s);
        paints_ = std::make_unique<PaintLog>(list_);
        Settle();
    }

    void TearDown() override {
        HoldReplies(false);
        paints_.reset();
        RunningProgramTest::TearDown();
    }

    // While held, the server reads requests but answers none.
    void HoldReplies(bool hold) {
        {
            std::lock_guard lock(holdMutex_);
            holding_ = hold;
        }
        released_.notify_all();
    }

    // Waits for the fetch the server got as its nth request to be done (its thread ended),
    // then lets every event it left run, so that a late paint is counted too.
    void WaitForFetch(int nthRequest) {
        ASSERT_TRUE(ProcessEventsUntil(
            [&] {
                return static_cast<int>(server_.Requests().size()) >= nthRequest &&
                       toolkit_.RunningThreads() == 0;
            },
            20s));
        Settle();
    }

    static void Settle() {
        // Longer than any delayed layout or coalesced update Qt schedules.
        const auto until = std::chrono::steady_clock::now() + 200ms;
        while (std::chrono::steady_clock::now() < until) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
    }

    std::vector<std::string> Words() {
        std::vector<std::string> words;
        for (int row = 0; row < toolkit_.RowCount(ui::kList); ++row) {
            words.push_back(toolkit_.CellText(ui::kList, row, ui::kWordColumn));
        }
        return words;
    }

    std::mutex holdMutex_;
    std::condition_variable released_;
    bool holding_ = false;
    std::atomic<bool> noHotWords_ = false;
    LoopbackServer server_{[this](const ReceivedRequest&, LoopbackConnection& reply) {
        {
            std::unique_lock lock(holdMutex_);
            released_.wait(lock, [this] { return !holding_; });
        }
        reply.Send(LoopbackServer::Response(
            200, "OK", {"Content-Type: text/html"},
            BoardPage(noHotWords_ ? std::vector<HotWordFixture>{} : NumberedHotWords(kBoardRows))));
    }};
    std::unique_ptr<PaintLog> paints_;
};

TEST_F(ListPaintCountTest, DoubleClickPaintsTheWholeBoardOnceAndNotTheEmptiedList) {
    BoardSelection selection(toolkit_, program_->Colours(), server_.Url(""));
    for (int click = 1; click <= 3; ++click) {
        SCOPED_TRACE("double-click " + std::to_string(click));
        paints_->Clear();
        selection.SelectBoard();
        // Emptied at once for everyone who asks, however the screen shows it.
        EXPECT_EQ(toolkit_.RowCount(ui::kList), 0);
        WaitForFetch(click);

        ASSERT_EQ(toolkit_.RowCount(ui::kList), kBoardRows);
        EXPECT_FALSE(list_->HoldsEmptyPaint());
        EXPECT_EQ(paints_->filled, 1) << "the board's rows are painted once";
        EXPECT_EQ(paints_->partial, 0) << "no half-filled list reaches the screen";
        EXPECT_EQ(paints_->empty, 0) << "the rows came in time: the emptied list is not shown";
        EXPECT_TRUE(list_->verticalScrollBar()->isVisible()) << "50 rows overflow the list";
        EXPECT_LE(paints_->scrollBar, 1) << "the scroll bar the board calls for paints once";
        // The first board brings the scroll bar, which narrows the headings; the next ones
        // find it there and keep it.
        if (click > 1) {
            EXPECT_EQ(paints_->headings, 0) << "the columns did not change";
        }
    }
}

// Rows later than the hold: the emptied list is shown when the hold ends, then the board.
TEST_F(ListPaintCountTest, RowsLaterThanTheHoldFollowTheEmptiedList) {
    BoardSelection selection(toolkit_, program_->Colours(), server_.Url(""));
    selection.SelectBoard();
    WaitForFetch(1);
    list_->SetEmptyPaintHold(qt::ReportList::kEmptyPaintHold);

    paints_->Clear();
    HoldReplies(true);
    selection.SelectBoard();
    ASSERT_TRUE(server_.WaitForRequests(2, 10s));
    ASSERT_TRUE(ProcessEventsUntil([&] { return !list_->HoldsEmptyPaint(); }, 10s));
    Settle();
    EXPECT_EQ(paints_->empty, 1);
    EXPECT_EQ(paints_->Total(), 1);
    EXPECT_FALSE(list_->verticalScrollBar()->isVisible()) << "an empty list needs no scroll bar";

    HoldReplies(false);
    WaitForFetch(2);
    ASSERT_EQ(toolkit_.RowCount(ui::kList), kBoardRows);
    EXPECT_EQ(paints_->filled, 1);
    EXPECT_EQ(paints_->partial, 0);
    EXPECT_EQ(paints_->Total(), 2);
    // Scrolling and selection work in the rows painted after the hold.
    toolkit_.SetCurrentIndex(ui::kList, 40);
    QCoreApplication::processEvents();
    list_->scrollToBottom();
    EXPECT_EQ(toolkit_.CurrentIndex(ui::kList), 40);
    EXPECT_GT(list_->verticalScrollBar()->value(), 0);
}

// A fetch that brings no row says why in the empty list at once, without waiting out the hold
// (which this fixture makes far longer than the test).
TEST_F(ListPaintCountTest, FetchWithoutRowsShowsTheEmptyListAndItsReasonAtOnce) {
    BoardSelection selection(toolkit_, program_->Colours(), server_.Url(""));
    selection.SelectBoard();
    WaitForFetch(1);
    const int requestsBefore = static_cast<int>(server_.Requests().size());

    paints_->Clear();
    noHotWords_ = true;
    selection.SelectBoard();
    WaitForFetch(requestsBefore + 1);

    EXPECT_EQ(toolkit_.RowCount(ui::kList), 0);
    EXPECT_FALSE(list_->PlaceholderText().isEmpty());
    EXPECT_FALSE(list_->HoldsEmptyPaint());
    EXPECT_EQ(paints_->emptyWithLine, 1) << "the empty list and its reason, painted";
    EXPECT_EQ(paints_->Total(), 1);
    EXPECT_FALSE(list_->verticalScrollBar()->isVisible());
}

// A second double-click while the first one's emptied list is held: only the second board's
// rows reach the screen, once.
TEST_F(ListPaintCountTest, SecondDoubleClickDuringTheHoldPaintsOnlyItsRows) {
    BoardSelection selection(toolkit_, program_->Colours(), server_.Url(""));
    selection.SelectBoard();
    WaitForFetch(1);

    paints_->Clear();
    HoldReplies(true);
    selection.SelectBoard();
    ASSERT_TRUE(server_.WaitForRequests(2, 10s));
    selection.SelectBoard();
    ASSERT_TRUE(server_.WaitForRequests(3, 10s));
    QCoreApplication::processEvents();
    EXPECT_TRUE(list_->HoldsEmptyPaint());
    EXPECT_EQ(toolkit_.RowCount(ui::kList), 0);

    HoldReplies(false);
    WaitForFetch(3);
    ASSERT_EQ(toolkit_.RowCount(ui::kList), kBoardRows);
    EXPECT_EQ(paints_->filled, 1);
    EXPECT_EQ(paints_->Total(), 1);
    EXPECT_EQ(paints_->headings, 0);
}

TEST_F(ListPaintCountTest, TimerRefreshWithTheSameRowsPaintsAtMostOnce) {
    BoardSelection selection(toolkit_, program_->Colours(), server_.Url(""));
    selection.SelectBoard();
    WaitForFetch(1);
    const std::vector<std::string> before = Words();
    ASSERT_EQ(before.size(), static_cast<size_t>(kBoardRows));

    for (int tick = 1; tick <= 3; ++tick) {
        SCOPED_TRACE("tick " + std::to_string(tick));
        paints_->Clear();
        selection.RefreshBoard();
        WaitForFetch(1 + tick);

        EXPECT_EQ(Words(), before);
        EXPECT_LE(paints_->Total(), 1);
        EXPECT_EQ(paints_->empty, 0) << "the old rows stay until the new ones replace them";
        EXPECT_EQ(paints_->partial, 0);
    }
}

// While a refresh is under way the list keeps its rows, which can be selected and scrolled.
TEST_F(ListPaintCountTest, ListKeepsItsRowsWhileARefreshIsFetched) {
    BoardSelection selection(toolkit_, program_->Colours(), server_.Url(""));
    selection.SelectBoard();
    WaitForFetch(1);

    HoldReplies(true);
    selection.RefreshBoard();
    ASSERT_TRUE(server_.WaitForRequests(2, 10s));
    QCoreApplication::processEvents();
    EXPECT_EQ(toolkit_.RowCount(ui::kList), kBoardRows);
    toolkit_.SetCurrentIndex(ui::kList, 40);
    QCoreApplication::processEvents();
    list_->scrollToBottom();
    EXPECT_EQ(toolkit_.CurrentIndex(ui::kList), 40);
    EXPECT_GT(list_->verticalScrollBar()->value(), 0);

    HoldReplies(false);
    WaitForFetch(2);
    EXPECT_EQ(toolkit_.RowCount(ui::kList), kBoardRows);
}

// A list closed or destroyed while it holds its emptied paint: the hold ends with the list,
// and a closed list shown again paints empty.
TEST(ReportListEmptyPaintHold, ListClosedOrDestroyedDuringTheHold) {
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "closed");
        auto list = std::make_unique<qt::ReportList>();
        list->setColumnCount(2);
        for (int row = 0; row < kBoardRows; ++row) list->AppendRow();
        list->resize(200, 300);
        list->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get()));
        list->SetEmptyPaintHold(50ms);

        list->RemoveAllRows();
        EXPECT_TRUE(list->HoldsEmptyPaint());
        if (destroy) {
            list.reset();
            QTest::qWait(150);  // the hold's end, had it outlived the list
            continue;
        }
        list->close();
        ASSERT_TRUE(ProcessEventsUntil([&] { return !list->HoldsEmptyPaint(); }, 10s));
        EXPECT_TRUE(list->viewport()->updatesEnabled());
        EXPECT_TRUE(list->verticalScrollBar()->updatesEnabled());
        EXPECT_EQ(list->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        PaintLog paints(list.get());
        list->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get()));
        ASSERT_TRUE(ProcessEventsUntil([&] { return paints.empty > 0; }, 10s));
    }
}

}  // namespace
}  // namespace qelvora::testing
