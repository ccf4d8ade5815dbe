// How often the hot-word list paints while a fetch fills it, in the real window with a real
// worker against a loopback board service: a board double-click may show the emptied list
// once, then shows the whole board in one paint; a timer refresh that brings the same rows
// paints at most once. Counted on the list's viewport, with what the list held at each paint.
#include <gtest/gtest.h>

#include <QEvent>
#include <QScrollBar>
#include <QTableWidgetItem>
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
    explicit PaintLog(QTableWidget* list) : list_(list) {
        list_->viewport()->installEventFilter(this);
        list_->verticalScrollBar()->installEventFilter(this);
    }
    ~PaintLog() override {
        list_->viewport()->removeEventFilter(this);
        list_->verticalScrollBar()->removeEventFilter(this);
    }

    int empty = 0;
    int partial = 0;  // some rows, or rows whose last cell is still blank
    int filled = 0;
    // The scroll bar, which hides with the emptied list and shows with the board.
    int scrollBar = 0;

    int Total() const { return empty + partial + filled; }
    void Clear() { empty = partial = filled = scrollBar = 0; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint) return false;
        if (watched == list_->verticalScrollBar()) {
            ++scrollBar;
            return false;
        }
        const int rows = list_->rowCount();
        const QTableWidgetItem* last = rows > 0 ? list_->item(rows - 1, ui::kTrendColumn) : nullptr;
        if (rows == 0) {
            ++empty;
        } else if (rows == kBoardRows && last != nullptr && !last->text().isEmpty()) {
            ++filled;
        } else {
            ++partial;
        }
        return false;
    }

private:
    QTableWidget* list_;
};

class ListPaintCountTest : public RunningProgramTest {
protected:
    void SetUp() override {
        RunningProgramTest::SetUp();
        toolkit_.SetCurrentIndex(ui::kTree, kBoard1Item);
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
    LoopbackServer server_{[this](const ReceivedRequest&, LoopbackConnection& reply) {
        {
            std::unique_lock lock(holdMutex_);
            released_.wait(lock, [this] { return !holding_; });
        }
        reply.Send(LoopbackServer::Response(200, "OK", {"Content-Type: text/html"},
                                            BoardPage(NumberedHotWords(kBoardRows))));
    }};
    std::unique_ptr<PaintLog> paints_;
};

TEST_F(ListPaintCountTest, DoubleClickShowsTheEmptiedListThenTheWholeBoardInOnePaint) {
    BoardSelection selection(toolkit_, program_->Colours(), server_.Url(""));
    for (int click = 1; click <= 3; ++click) {
        SCOPED_TRACE("double-click " + std::to_string(click));
        paints_->Clear();
        selection.SelectBoard();
        WaitForFetch(click);

        ASSERT_EQ(toolkit_.RowCount(ui::kList), kBoardRows);
        EXPECT_EQ(paints_->filled, 1) << "the board's rows are painted once";
        EXPECT_EQ(paints_->partial, 0) << "no half-filled list reaches the screen";
        EXPECT_LE(paints_->empty, 1);
        EXPECT_LE(paints_->Total(), 2);
        EXPECT_TRUE(list_->verticalScrollBar()->isVisible()) << "50 rows overflow the list";
        EXPECT_LE(paints_->scrollBar, 1) << "the scroll bar the board calls for paints once";
    }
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

}  // namespace
}  // namespace qelvora::testing
