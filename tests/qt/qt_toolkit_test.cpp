// QtToolkit on its own: which events reach a window's handler, calls from worker threads,
// the program end with workers still waiting, message boxes and the system services.
#include "qt/toolkit/qt_toolkit.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCursor>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <set>
#include <thread>

#include "controls/hot_list_controls.h"
#include "loaded_window_fixture.h"
#include "qt/toolkit/report_list.h"
#include "qt/windows/window_layouts.h"
#include "widget_test_support.h"

namespace qelvora::testing {
namespace {

namespace ui = hotlist_ui;
using qt::QtToolkit;

// Records every event with the window's visibility at that moment.
class RecordingHandler : public EventHandler {
public:
    // Keeps only a reference to the toolkit, which Handle queries on every event; the fixture's
    // toolkit_ lives in the base class and is therefore built before handler_ and destroyed after
    // it.
    explicit RecordingHandler(Toolkit& toolkit) : toolkit_(toolkit) {}

    // Appends "Kind control" to the record, plus " (hidden)" when the window was not yet visible
    // as the event arrived. The window's own events have an empty control name, so a Created event
    // for the window, hidden, becomes "Created  (hidden)" with two spaces.
    bool Handle(const Event& event) override {
        // The lock guards events_ for every caller of Handle, Events and Clear, whichever thread
        // it runs on.
        std::lock_guard lock(mutex_);
        // Visibility is read inside the handler, at the moment of the event, so the record shows
        // whether showing the window came before or after the event.
        const bool shown = toolkit_.Visible(ui::kWindowRef);
        events_.push_back(EventKindName(event.kind) + " " + event.source.control +
                          (shown ? "" : " (hidden)"));
        // Every event is accepted except a CloseRequest while allowClose_ is false; returning
        // false is how the window is told to refuse the close.
        return event.kind != EventKind::CloseRequest || allowClose_;
    }

    // Returns a copy taken under the lock, so the caller can compare or iterate it while further
    // events keep arriving.
    std::vector<std::string> Events() {
        std::lock_guard lock(mutex_);
        return events_;
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        events_.clear();
    }
    // Takes effect from the next CloseRequest the handler receives.
    void AllowClose(bool allow) { allowClose_ = allow; }

private:
    Toolkit& toolkit_;
    std::mutex mutex_;
    std::vector<std::string> events_;
    bool allowClose_ = true;
};

// Each test starts with the main window loaded and shown, and with handler_ recording its events.
class QtToolkitTest : public LoadedWindowTest {
protected:
    void SetUp() override {
        // ASSERT_NO_FATAL_FAILURE stops SetUp when a fatal assertion fails inside the load;
        // otherwise the tests would run against a window that was never shown.
        ASSERT_NO_FATAL_FAILURE(LoadShownWindow(ui::kWindow, handler_));
        // The offscreen platform frames a window as it shows it, which one more Moved reports.
        ASSERT_TRUE(ProcessEventsUntil([&] { return handler_.Events().size() == 3; },
                                       std::chrono::seconds(5)));
    }

    // Runs routine on a worker while the window thread keeps processing events.
    void OnWorker(const std::function<void()>& routine) {
        // The worker writes done and the window thread reads it, so it must be atomic.
        std::atomic<bool> done{false};
        std::thread worker([&] {
            routine();
            done = true;
        });
        // The window thread keeps turning its event loop while the worker runs, so any call on the
        // worker that waits for the window thread is answered; without this loop such a call would
        // never return.
        const bool finished = ProcessEventsUntil([&] { return done.load(); });
        // Joins before the assertion, because a failed ASSERT returns at once and destroying a
        // joinable std::thread calls std::terminate.
        worker.join();
        ASSERT_TRUE(finished);
    }

    // Declared after the base's members, so toolkit_ already exists when the handler binds to it.
    RecordingHandler handler_{toolkit_};
};

TEST_F(QtToolkitTest, LoadRaisesCreatedThenMovedBeforeShowing) {
    // Created and the first Moved arrive before the window is visible; the second Moved, which
    // comes from framing, arrives after it is shown.
    EXPECT_EQ(handler_.Events(),
              (std::vector<std::string>{"Created  (hidden)", "Moved  (hidden)", "Moved "}));
    EXPECT_TRUE(window_->isVisible());

    handler_.Clear();
    // A 10-pixel shift of a window that is already shown must yield exactly one Moved event, no
    // longer marked hidden.
    window_->move(window_->pos() + QPoint(10, 0));
    ASSERT_TRUE(ProcessEventsUntil([&] { return !handler_.Events().empty(); }));
    EXPECT_EQ(handler_.Events(), std::vector<std::string>{"Moved "});
}

// Controls are looked up by name on every call; what was found before must never outlive
// the control or its window.
TEST_F(QtToolkitTest, ControlsAreFoundInAReloadedWindowAndNoLongerOnceDeleted) {
    // Gives the first window's list a row, so the reloaded window's count shows whether rows
    // carried over.
    toolkit_.InsertRow(ui::kList);
    ASSERT_EQ(toolkit_.RowCount(ui::kList), 1);

    // The old window's widgets still exist (deleted later) while the new ones are built.
    toolkit_.DestroyWindow(ui::kWindow);
    // Reads 0 at once, although the old widgets have not been deleted yet: lookups no longer reach
    // a destroyed window's controls.
    EXPECT_EQ(toolkit_.RowCount(ui::kList), 0);
    toolkit_.LoadWindow(ui::kWindow);
    window_ = toolkit_.Window(ui::kWindow);
    ASSERT_NE(window_, nullptr);
    auto* list = Control<qt::ReportList>(ui::kList);
    ASSERT_NE(list, nullptr);
    // The new list starts empty, so its first row gets index 0 rather than 1.
    EXPECT_EQ(toolkit_.InsertRow(ui::kList), 0);
    EXPECT_EQ(list->rowCount(), 1);

    // Deletes the widget directly, behind the toolkit's back; the lookups that follow must answer
    // as for a missing control: 0 rows, and -1 from InsertRow.
    delete list;
    EXPECT_EQ(toolkit_.RowCount(ui::kList), 0);
    EXPECT_EQ(toolkit_.InsertRow(ui::kList), -1);
}

// A destroyed window is deleted later, from the event loop, and its events call into the
// toolkit: one still waiting for its delete when the toolkit goes must go with it, or the
// next event loop (the next test's) delivers its events to a toolkit that is gone.
TEST(QtToolkitEnd, AWindowDestroyedButNotYetDeletedGoesWithTheToolkit) {
    // A QPointer turns null when its QObject is deleted, which lets the test observe the deletion
    // without touching a dangling pointer.
    QPointer<QWidget> window;
    {
        // Scoped, so that the toolkit's destructor runs at the closing brace, while the window is
        // still waiting for its deferred delete.
        QtToolkit toolkit;
        qt::RegisterWindowLayouts(toolkit);
        toolkit.LoadWindow(ui::kWindow);
        window = toolkit.Window(ui::kWindow);
        ASSERT_FALSE(window.isNull());
        toolkit.DestroyWindow(ui::kWindow);
        EXPECT_FALSE(window.isNull()) << "deleted at once, not later";
    }
    // The test processes no events between the brace and this check, so the window was deleted
    // along with the toolkit.
    EXPECT_TRUE(window.isNull());
}

TEST_F(QtToolkitTest, ControlsRaiseTheirEvents) {
    handler_.Clear();
    auto* tree = Control<QTreeWidget>(ui::kTree);
    // The first item three levels down: the first child of the first child of the top item.
    QTreeWidgetItem* board = tree->topLevelItem(0)->child(0)->child(0);
    DoubleClick(tree->viewport(), tree->visualItemRect(board).center());

    QTest::mouseClick(Control<QCheckBox>(ui::kAutoRefresh), Qt::LeftButton);

    auto* list = Control<qt::ReportList>(ui::kList);
    DoubleClick(list->viewport(), QPoint(50, 50));
    // The context-menu request is sent straight to the list's viewport, so only the list's own
    // handling of it is exercised.
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(50, 50),
                                 list->viewport()->mapToGlobal(QPoint(50, 50)));
    QCoreApplication::sendEvent(list->viewport(), &rightClick);

    auto* menu = window_->findChild<QMenu*>(QString::fromStdString(ui::kMenu));
    // Triggering the action directly raises MenuChosen under the action's object name, without
    // opening the menu.
    menu->findChild<QAction*>(QString::fromStdString(ui::kMenuWeibo.control))->trigger();

    EXPECT_EQ(
        handler_.Events(),
        (std::vector<std::string>{"DoubleClick 树型框1", "Click 选择框1", "DoubleClick 超级列表框1",
                                  "RightClick 超级列表框1", "MenuChosen 微博搜索热点词(&B)"}));

    handler_.Clear();
    // A 5 ms period makes a tick arrive quickly; the timer is set back to 0 before the check so
    // that ticks stop.
    toolkit_.SetTimerPeriod(ui::kTimer, 5);
    ASSERT_TRUE(ProcessEventsUntil([&] { return !handler_.Events().empty(); }));
    toolkit_.SetTimerPeriod(ui::kTimer, 0);
    // Only the first entry is checked, since more ticks can arrive before the timer stops.
    EXPECT_EQ(handler_.Events().front(), "TimerTick 时钟1");
}

// A check box is heard however its state changes at the user's hand, and never for the
// program's own write.
TEST_F(QtToolkitTest, EveryWayOfTogglingTheCheckBoxRaisesAClick) {
    auto* box = Control<QCheckBox>(ui::kAutoRefresh);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(box);
    // Asserted before the loop, because two of the ways below call through this interface and its
    // action interface.
    ASSERT_NE(accessible, nullptr);
    ASSERT_NE(accessible->actionInterface(), nullptr);
    struct Way {
        const char* name;
        std::function<void()> toggle;
    };
    const Way ways[] = {
        {"mouse", [&] { QTest::mouseClick(box, Qt::LeftButton); }},
        {"space bar", [&] { QTest::keyClick(box, Qt::Key_Space); }},
        {"screen reader's toggle",
         [&] {
             accessible->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
         }},
        {"screen reader's press",
         [&] {
             accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        handler_.Clear();
        // Each way starts from whatever state the previous one left, so the check is that the
        // state flipped, not that it reached a fixed value.
        const bool before = box->isChecked();
        way.toggle();
        ASSERT_TRUE(ProcessEventsUntil([&] { return !handler_.Events().empty(); }));
        EXPECT_NE(box->isChecked(), before);
        // Exactly one Click for each toggle: no duplicate from the state change that the click
        // causes.
        EXPECT_EQ(handler_.Events(), std::vector<std::string>{"Click 选择框1"});
    }

    handler_.Clear();
    // Processing events afterwards gives any queued event from this program-side write the chance
    // to arrive, so the empty record means none was raised.
    toolkit_.SetChecked(ui::kAutoRefresh, !box->isChecked());
    QCoreApplication::processEvents();
    EXPECT_TRUE(handler_.Events().empty());
}

// Like a Win32 tree: the selected item stays selected whatever is clicked beside it, and a
// double-click counts wherever it lands; Enter counts as a double-click on the tree and the
// list alike.
TEST_F(QtToolkitTest, TreeKeepsItsSelectionAndTakesDoubleClicksAndEnterAnywhere) {
    auto* tree = Control<QTreeWidget>(ui::kTree);
    auto* list = Control<qt::ReportList>(ui::kList);
    // The expected indexes below pair realtime with 2 and today with 3.
    toolkit_.SetCurrentIndex(ui::kTree, 2);
    handler_.Clear();
    QTreeWidgetItem* realtime = tree->topLevelItem(0)->child(0)->child(0);
    QTreeWidgetItem* today = tree->topLevelItem(0)->child(0)->child(1);
    const QPoint selected = tree->visualItemRect(realtime).center();
    // Six pixels above the viewport's bottom; the assertion makes sure no item covers this point,
    // so the steps that click here really hit empty space.
    const QPoint empty(60, tree->viewport()->height() - 6);
    ASSERT_FALSE(tree->indexAt(empty).isValid());

    struct Step {
        const char* what;
        std::function<void()> act;
        int current;
    };
    // Each step gives the tree index expected after it; steps run in order, each from the state
    // the previous step left, so the arrow key moves from 3 back to 2.
    const Step steps[] = {
        {"click in the empty area",
         [&] { QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, empty); }, 2},
        {"Ctrl+click on the selected item",
         [&] {
             QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::ControlModifier, selected);
         },
         2},
        {"Ctrl+Space", [&] { QTest::keyClick(tree, Qt::Key_Space, Qt::ControlModifier); }, 2},
        {"double-click in the empty area", [&] { DoubleClick(tree->viewport(), empty); }, 2},
        {"Return", [&] { QTest::keyClick(tree, Qt::Key_Return); }, 2},
        {"click on another item",
         [&] {
             QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                               tree->visualItemRect(today).center());
         },
         3},
        {"arrow key", [&] { QTest::keyClick(tree, Qt::Key_Up); }, 2},
        {"keypad Enter", [&] { QTest::keyClick(tree, Qt::Key_Enter, Qt::KeypadModifier); }, 2},
        {"double-click on the item", [&] { DoubleClick(tree->viewport(), selected); }, 2},
        {"Return on the list", [&] { QTest::keyClick(list, Qt::Key_Return); }, 2},
        {"keypad Enter on the list",
         [&] { QTest::keyClick(list, Qt::Key_Enter, Qt::KeypadModifier); }, 2},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(toolkit_.CurrentIndex(ui::kTree), step.current) << step.what;
    }
    // Six double-clicks in total. Four on the tree: empty area, Return, keypad Enter and the item.
    // Two on the list: Return and keypad Enter. Plain and Ctrl clicks, Ctrl+Space and the arrow
    // key raise nothing.
    EXPECT_EQ(handler_.Events(),
              (std::vector<std::string>{"DoubleClick 树型框1", "DoubleClick 树型框1",
                                        "DoubleClick 树型框1", "DoubleClick 树型框1",
                                        "DoubleClick 超级列表框1", "DoubleClick 超级列表框1"}));
}

// Only the left button opens a board: a double-click with the right or the middle button on
// another board leaves the selection where it was and raises nothing.
TEST_F(QtToolkitTest, TreeTakesDoubleClicksOfTheLeftButtonOnly) {
    auto* tree = Control<QTreeWidget>(ui::kTree);
    toolkit_.SetCurrentIndex(ui::kTree, 2);
    handler_.Clear();
    // The centre of the item at index 3, so that any change of selection would show against the
    // index 2 set above.
    const QPoint today = tree->visualItemRect(tree->topLevelItem(0)->child(0)->child(1)).center();

    for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
        DoubleClick(tree->viewport(), today, button);
        // Streaming the button into the message identifies the failing case.
        EXPECT_EQ(toolkit_.CurrentIndex(ui::kTree), 2) << button;
    }
    EXPECT_EQ(handler_.Events(), std::vector<std::string>{});

    // The same double-click with the left button selects the board and opens it.
    DoubleClick(tree->viewport(), today);
    EXPECT_EQ(toolkit_.CurrentIndex(ui::kTree), 3);
    EXPECT_EQ(handler_.Events(), std::vector<std::string>{"DoubleClick 树型框1"});
}

TEST_F(QtToolkitTest, FocusLeavingAnEditBoxIsReported) {
    // Focus moves between widgets only in the active window, so the test waits for activation
    // before moving focus.
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    auto* interval = Control<QLineEdit>(ui::kInterval);
    auto* articles = Control<QLineEdit>(ui::kArticleCount);
    interval->setFocus();
    ASSERT_TRUE(ProcessEventsUntil([&] { return interval->hasFocus(); }));
    // Cleared once the first box holds focus, so the record holds only what the move to the second
    // box raises.
    handler_.Clear();
    toolkit_.SetFocus(ui::kArticleCount);
    ASSERT_TRUE(ProcessEventsUntil([&] { return articles->hasFocus(); }));
    // A single event, from the box that lost focus.
    EXPECT_EQ(handler_.Events(), std::vector<std::string>{"FocusLost 编辑框1"});
}

TEST_F(QtToolkitTest, RefusedCloseKeepsTheWindow) {
    handler_.Clear();
    handler_.AllowClose(false);
    // QWidget::close returns false when the close event is ignored, which happens here because the
    // handler refused the CloseRequest.
    EXPECT_FALSE(window_->close());
    EXPECT_TRUE(window_->isVisible());
    handler_.AllowClose(true);
    EXPECT_TRUE(window_->close());
    EXPECT_FALSE(window_->isVisible());
    // Both requests reach the handler, whether they were refused or allowed; the window's own
    // events carry an empty control name.
    EXPECT_EQ(handler_.Events(), (std::vector<std::string>{"CloseRequest ", "CloseRequest "}));
}

TEST_F(QtToolkitTest, PopupMenuOpensNextToTheMouse) {
    auto* menu = window_->findChild<QMenu*>(QString::fromStdString(ui::kMenu));
    const QPoint mouse = QApplication::primaryScreen()->availableGeometry().center();
    QCursor::setPos(mouse);
    // The expected menu position is computed from the cursor, so the test stops if the cursor did
    // not move to the screen's centre.
    ASSERT_EQ(QCursor::pos(), mouse);
    toolkit_.ShowPopupMenu(ui::kWindow, ui::kMenu);
    ASSERT_TRUE(ProcessEventsUntil([&] { return menu->isVisible(); }));
    // The menu opens 3 pixels right of and below the cursor.
    EXPECT_EQ(menu->pos(), mouse + QPoint(3, 3));
    // Hidden so that the open popup does not remain into the next test.
    menu->hide();
}

TEST_F(QtToolkitTest, TimerKeepsItsCountdownForTheSamePeriod) {
    auto* timer = Control<QTimer>(ui::kTimer);
    toolkit_.SetTimerPeriod(ui::kTimer, 60000);
    // The time left from the first start, recorded so the second call can be checked for a
    // restart.
    const int started = timer->remainingTime();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    toolkit_.SetTimerPeriod(ui::kTimer, 60000);
    // A 10 ms margin is left for timer granularity. For example, started at 60000, after 30 ms
    // about 59970 remain; the check needs 59980 or less, which a restart to 60000 would fail.
    EXPECT_LE(timer->remainingTime(), started - 20);  // not restarted
    toolkit_.SetTimerPeriod(ui::kTimer, 90000);
    EXPECT_EQ(toolkit_.TimerPeriod(ui::kTimer), 90000);
    // A different period does restart the countdown, from the full 90000.
    EXPECT_GT(timer->remainingTime(), 89000);
    // A negative period stops the timer and reads back as 0.
    toolkit_.SetTimerPeriod(ui::kTimer, -5);
    EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(toolkit_.TimerPeriod(ui::kTimer), 0);
}

TEST_F(QtToolkitTest, ListRowsCellsAndSelection) {
    // Each insert returns the index of the new row: 0, then 1.
    EXPECT_EQ(toolkit_.InsertRow(ui::kList), 0);
    EXPECT_EQ(toolkit_.InsertRow(ui::kList), 1);
    toolkit_.SetCellText(ui::kList, 1, 3, Local("指数"));
    // With rows 0 and 1 and columns 0 to 4 (the five columns checked at the end), these two writes
    // fall outside the table and are dropped.
    toolkit_.SetCellText(ui::kList, 2, 0, "no such row");
    toolkit_.SetCellText(ui::kList, 0, 5, "no such column");
    EXPECT_EQ(Utf8(toolkit_.CellText(ui::kList, 1, 3)), "指数");
    // Reads outside the table answer an empty text, whether the row is negative, past the end, or
    // the column is past the last one.
    EXPECT_EQ(toolkit_.CellText(ui::kList, -1, 1), "");
    EXPECT_EQ(toolkit_.CellText(ui::kList, 2, 0), "");
    EXPECT_EQ(toolkit_.CellText(ui::kList, 0, 5), "");
    EXPECT_EQ(toolkit_.RowCount(ui::kList), 2);

    toolkit_.SetCurrentIndex(ui::kList, 1);
    EXPECT_EQ(toolkit_.CurrentIndex(ui::kList), 1);
    // An index past the last row leaves no row current, which reads back as -1.
    toolkit_.SetCurrentIndex(ui::kList, 7);
    EXPECT_EQ(toolkit_.CurrentIndex(ui::kList), -1);

    toolkit_.SetTextColour(ui::kList, kRed);
    toolkit_.SetTextBackgroundColour(ui::kList, 0x123456);
    EXPECT_EQ(toolkit_.TextColour(ui::kList), kRed);
    EXPECT_EQ(toolkit_.TextBackgroundColour(ui::kList), 0x123456);

    // Removes the rows only; the five columns stay.
    toolkit_.DeleteAllRows(ui::kList);
    EXPECT_EQ(toolkit_.RowCount(ui::kList), 0);
    EXPECT_EQ(Control<qt::ReportList>(ui::kList)->columnCount(), 5);
}

TEST_F(QtToolkitTest, SelectingATreeItemOpensItsGroup) {
    auto* tree = Control<QTreeWidget>(ui::kTree);
    // Selecting an item inside a collapsed group also expands the group, so the item can be seen.
    toolkit_.SetCurrentIndex(ui::kTree, 22);  // 软件, in the collapsed group 科技
    EXPECT_EQ(toolkit_.CurrentIndex(ui::kTree), 22);
    EXPECT_EQ(tree->currentItem()->text(0), QString::fromUtf8("软件"));
    EXPECT_TRUE(tree->currentItem()->parent()->isExpanded());
    // -1 clears the selection.
    toolkit_.SetCurrentIndex(ui::kTree, -1);
    EXPECT_EQ(toolkit_.CurrentIndex(ui::kTree), -1);
}

TEST_F(QtToolkitTest, UnknownWindowsAndControlsAnswerDefaults) {
    const ControlRef missing{ui::kWindow, "没有"};
    const ControlRef noWindow{"NoSuchWindow", "x"};
    // The name is not registered, so loading it creates no window.
    toolkit_.LoadWindow("NoSuchWindow");
    EXPECT_EQ(toolkit_.Window("NoSuchWindow"), nullptr);
    // The control missing from a known window and the control of an unknown window must answer
    // alike: setters are ignored and getters return empty text, -1, 0 or false.
    for (const ControlRef& control : {missing, noWindow}) {
        toolkit_.SetText(control, "x");
        EXPECT_EQ(toolkit_.GetText(control), "");
        EXPECT_EQ(toolkit_.CurrentIndex(control), -1);
        EXPECT_EQ(toolkit_.InsertRow(control), -1);
        EXPECT_EQ(toolkit_.TimerPeriod(control), 0);
        EXPECT_FALSE(toolkit_.Visible(control));
    }
    EXPECT_EQ(toolkit_.Left("NoSuchWindow"), 0);
}

TEST_F(QtToolkitTest, WorkerReadsAreAnsweredByTheWindowThreadInOrder) {
    toolkit_.SetCurrentIndex(ui::kTree, 1);
    // The starting values differ from the expected answers (combo -2 against 3, row -2 against 0,
    // emptyCell "x" against ""), so a read that never happened shows as a failure.
    struct Seen {
        std::string caption, treeText, status;
        int treeValue = -1, combo = -2, row = -2, rows = -1, period = -1;
        bool checked = false;
        Text emptyCell = "x";
        std::thread::id ranOn;
    } seen;
    // Every call below is made on the worker; each read waits until the window thread answers it,
    // which OnWorker's event loop makes possible.
    OnWorker([&] {
        seen.caption = Utf8(toolkit_.GetText(ui::kWindowRef));
        seen.treeText = Utf8(toolkit_.TreeItemText(ui::kTree, 2));
        seen.treeValue = toolkit_.TreeItemValue(ui::kTree, 99);
        seen.combo = toolkit_.CurrentIndex(ui::kAction);
        seen.checked = toolkit_.Checked(ui::kAutoRefresh);
        // The list is empty, so the new row's index is 0, and RowCount below reads 1.
        seen.row = toolkit_.InsertRow(ui::kList);
        // A posted write is in place before the next read answers.
        toolkit_.SetCellText(ui::kList, seen.row, 1, "after");
        toolkit_.SetStatusText(ui::kStatusBar, Local("状态"));
        seen.status = Utf8(toolkit_.GetText(ui::kStatusBar));
        seen.rows = toolkit_.RowCount(ui::kList);
        toolkit_.SetTimerPeriod(ui::kTimer, 120000);
        seen.period = toolkit_.TimerPeriod(ui::kTimer);
        seen.emptyCell = toolkit_.CellText(ui::kList, -1, 1);
        // The window thread here is the test's own thread, so the id recorded inside must equal
        // the test thread's id, as checked below.
        toolkit_.RunOnWindowThread([&] { seen.ranOn = std::this_thread::get_id(); });
    });
    EXPECT_EQ(seen.caption, "Qelvora  —  实时热点");
    EXPECT_EQ(seen.treeText, "实时热点");
    EXPECT_EQ(seen.treeValue, 1592);
    EXPECT_EQ(seen.combo, 3);
    EXPECT_TRUE(seen.checked);
    EXPECT_EQ(seen.row, 0);
    EXPECT_EQ(seen.status, "状态");
    EXPECT_EQ(seen.rows, 1);
    EXPECT_EQ(seen.period, 120000);
    EXPECT_EQ(seen.emptyCell, "");
    EXPECT_EQ(seen.ranOn, std::this_thread::get_id());
    // Read after the worker is done, this shows that the posted write landed in the row the worker
    // inserted.
    EXPECT_EQ(toolkit_.CellText(ui::kList, 0, 1), "after");
}

TEST_F(QtToolkitTest, ShutdownReleasesAWorkerWaitingForAnAnswer) {
    std::atomic<bool> asking{false};
    std::atomic<bool> done{false};
    Text answer = "unset";
    Text afterShutdown = "unset";
    int boxAnswer = -1;
    // StartThread registers the worker with the toolkit, so Shutdown can stop it and release it;
    // it returns false once the toolkit is shutting down, as the last check shows.
    ASSERT_TRUE(toolkit_.StartThread([&](std::stop_token) {
        asking = true;
        answer = toolkit_.GetText(ui::kWindowRef);  // the window thread is not serving it
        afterShutdown = toolkit_.GetText(ui::kWindowRef);
        toolkit_.SetText(ui::kWindowRef, "dropped");
        boxAnswer = toolkit_.MessageBox("?", msgbox::kYesNo, "", ui::kWindow);
        done = true;
    }));
    while (!asking) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));

    // Without the release this would wait the full bound and report a thread left running.
    EXPECT_TRUE(toolkit_.Shutdown(std::chrono::seconds(5)));
    EXPECT_TRUE(done);
    // The released read answers an empty text. Later calls return at once: reads are empty, the
    // write is dropped, and the message box answers Cancel.
    EXPECT_EQ(answer, "");
    EXPECT_EQ(afterShutdown, "");
    EXPECT_EQ(boxAnswer, msgbox::kResultCancel);
    // Processing events lets any posted write land; the unchanged caption shows that "dropped" was
    // discarded and not merely delayed.
    QCoreApplication::processEvents();
    EXPECT_EQ(Utf8(toolkit_.GetText(ui::kWindowRef)), "Qelvora  —  实时热点");
    EXPECT_FALSE(toolkit_.StartThread([](std::stop_token) {}));
}

TEST_F(QtToolkitTest, ShutdownStopsAndJoinsRunningThreads) {
    std::atomic<int> stopped{0};
    for (int i = 0; i < 3; ++i) {
        // Each thread polls its stop token and counts itself on the way out, so the count after
        // Shutdown proves that every thread saw the stop request.
        ASSERT_TRUE(toolkit_.StartThread([&](std::stop_token stop) {
            while (!stop.stop_requested())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ++stopped;
        }));
    }
    // All three threads are still running, since none stops before Shutdown.
    EXPECT_EQ(toolkit_.RunningThreads(), 3);
    EXPECT_TRUE(toolkit_.Shutdown(std::chrono::seconds(5)));
    EXPECT_EQ(stopped, 3);
    EXPECT_EQ(toolkit_.RunningThreads(), 0);
}

// A box belongs to its owner: it stands above it and blocks it, the window thread going on
// serving every window meanwhile; only the worker waits. It is wide enough for its title.
TEST_F(QtToolkitTest, WorkerMessageBoxIsModalToItsOwnerAlone) {
    std::atomic<int> result{-1};
    std::thread worker([&] {
        // The flags combine a button set with an icon; an empty title is checked below to become
        // "信息：".
        result = toolkit_.MessageBox(Local("读取失败！"), msgbox::kYesNo | msgbox::kIconError, "",
                                     ui::kWindow);
    });
    QMessageBox* box = nullptr;
    ASSERT_TRUE(ProcessEventsUntil([&] {
        // The box is looked up as a child of the owner window, and the test waits until it is
        // visible.
        box = window_->findChild<QMessageBox*>();
        return box != nullptr && box->isVisible();
    }));
    EXPECT_EQ(box->parentWidget(), window_);
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    EXPECT_EQ(box->windowTitle(), QString::fromUtf8("信息："));
    EXPECT_EQ(box->text(), QString::fromUtf8("读取失败！"));
    EXPECT_EQ(box->icon(), QMessageBox::Critical);
    // The box must be at least 100 pixels wider than its title's text.
    EXPECT_GE(box->width(), box->fontMetrics().horizontalAdvance(box->windowTitle()) + 100);
    // The window thread goes on: a write from another worker is served while the box waits.
    toolkit_.SetText(ui::kInterval, "7");
    EXPECT_EQ(toolkit_.GetText(ui::kInterval), "7");
    // Still -1: the worker is waiting on the box, and nothing has answered it yet.
    EXPECT_EQ(result, -1);  // only the worker waits

    box->button(QMessageBox::No)->click();
    const bool answered = ProcessEventsUntil([&] { return result != -1; });
    // Joined before the assertion, so a failure does not destroy a joinable thread.
    worker.join();
    ASSERT_TRUE(answered);
    EXPECT_EQ(result, msgbox::kResultNo);
}

TEST_F(QtToolkitTest, ModalMessageBoxMapsFlagsAndAnswers) {
    struct Case {
        int flags;
        QMessageBox::StandardButtons buttons;
        QMessageBox::Icon icon;
        QMessageBox::StandardButton press;
        int result;
    };
    // Each case pairs a flags value with the buttons and the icon it must produce, the button to
    // press, and the result that press must return.
    const Case cases[] = {
        {0, QMessageBox::Ok, QMessageBox::NoIcon, QMessageBox::Ok, msgbox::kResultOk},
        {36, QMessageBox::Yes | QMessageBox::No, QMessageBox::Question, QMessageBox::Yes,
         msgbox::kResultYes},
        {36, QMessageBox::Yes | QMessageBox::No, QMessageBox::Question, QMessageBox::No,
         msgbox::kResultNo},
        {1 | 48, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Warning, QMessageBox::Cancel,
         msgbox::kResultCancel},
        {2 | 16, QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore,
         QMessageBox::Critical, QMessageBox::Ignore, msgbox::kResultIgnore},
        {5 | 64, QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::Information,
         QMessageBox::Retry, msgbox::kResultRetry},
    };
    for (const Case& c : cases) {
        bool inspected = false;
        // MessageBox called on the window thread does not return until the box is answered, so the
        // inspection is queued to run inside the box's own event loop and ends the box by pressing
        // a button.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->standardButtons(), c.buttons) << c.flags;
            EXPECT_EQ(box->icon(), c.icon) << c.flags;
            EXPECT_EQ(box->windowTitle(), QString::fromUtf8("温馨提示"));
            EXPECT_EQ(box->parentWidget(), window_);
            EXPECT_EQ(box->windowModality(), Qt::WindowModal);
            inspected = true;
            box->button(c.press)->click();
        });
        EXPECT_EQ(toolkit_.MessageBox("text", c.flags, Local("温馨提示"), ui::kWindow), c.result)
            << c.flags;
        // Shows that the queued inspection ran while the box was up, not after MessageBox had
        // already returned.
        EXPECT_TRUE(inspected) << c.flags;
    }
}

TEST_F(QtToolkitTest, NextAnswerSeamAnswersWithoutShowing) {
    // The preset answer is returned without a box being shown; the call is still recorded with its
    // text and flags.
    toolkit_.SetNextMessageBoxAnswer(msgbox::kResultRetry);
    EXPECT_EQ(toolkit_.MessageBox("a", 5, "t", ui::kWindow), msgbox::kResultRetry);
    ASSERT_EQ(toolkit_.MessageBoxes().size(), 1u);
    EXPECT_EQ(toolkit_.MessageBoxes()[0].text, "a");
    EXPECT_EQ(toolkit_.MessageBoxes()[0].flags, 5);
}

TEST_F(QtToolkitTest, ClipboardAndAddresses) {
    // The ampersand must reach the clipboard unchanged.
    EXPECT_TRUE(toolkit_.SetClipboardText(Local("热词 &")));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("热词 &"));
    // A write from a worker reaches the same system clipboard.
    OnWorker([&] { EXPECT_TRUE(toolkit_.SetClipboardText("from worker")); });
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("from worker"));

    // Collects the addresses handed to the desktop in place of opening them, for as long as it
    // lives.
    UrlCatcher urls;
    // The percent escapes must pass through unchanged, as the list of opened addresses below
    // shows.
    EXPECT_TRUE(toolkit_.OpenUrl("https://127.0.0.1:9/s?wd=%E7%83%AD%20a%26b"));
    OnWorker([&] { EXPECT_TRUE(toolkit_.OpenUrl("http://127.0.0.1:9/weibo/x")); });
    // Addresses the URL parser rejects reach no handler, and say so.
    for (const char* rejected : {"http://127.0.0.1:9/a b", "http://bad host/s?wd=x",
                                 "https://127.0.0.1:99999/", "/s?wd=x", ""}) {
        EXPECT_FALSE(toolkit_.OpenUrl(rejected)) << rejected;
    }
    // Only the two accepted addresses were opened, in call order, from the window thread and from
    // the worker alike.
    EXPECT_EQ(urls.Opened(),
              QStringList({QStringLiteral("https://127.0.0.1:9/s?wd=%E7%83%AD%20a%26b"),
                           QStringLiteral("http://127.0.0.1:9/weibo/x")}));
}

// These tests use a bare toolkit with no window loaded.
class SystemServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder name carries the process id and the test's name, so that concurrent runs and
        // separate tests never share a folder.
        folder_ = std::filesystem::temp_directory_path() /
                  ("qelvora-qt-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
    }
    // Removes everything a test wrote, links and their targets included.
    void TearDown() override { std::filesystem::remove_all(folder_); }

    static std::string Read(const std::filesystem::path& path) {
        // Binary mode, so that the bytes read back are exactly the bytes written.
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    QtToolkit toolkit_;
    std::filesystem::path folder_;
};

TEST_F(SystemServicesTest, WriteFileCreatesANewPrivateFileOnly) {
    const std::filesystem::path page = folder_ / "1_2_3.html";
    // The length argument of 10 keeps the embedded NUL and the bytes after it; built from the
    // literal alone, the string would end at the NUL.
    const Bytes bytes(std::string("<b>\0\xd6\xd0</b>", 10));
    EXPECT_TRUE(toolkit_.WriteFile(page.string(), bytes));
    EXPECT_EQ(Read(page), bytes);
    struct stat info {};
    ASSERT_EQ(::stat(page.c_str(), &info), 0);
    // Only the permission bits are compared: read and write for the owner, nothing for anyone
    // else.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // An existing file is left alone.
    EXPECT_FALSE(toolkit_.WriteFile(page.string(), "other"));
    EXPECT_EQ(Read(page), bytes);

    // A planted link is not followed.
    const std::filesystem::path target = folder_ / "target";
    std::ofstream(target) << "keep";
    std::filesystem::create_symlink(target, folder_ / "link.html");
    // The link's target already exists, and its content must remain "keep".
    EXPECT_FALSE(toolkit_.WriteFile((folder_ / "link.html").string(), "evil"));
    EXPECT_EQ(Read(target), "keep");

    EXPECT_FALSE(toolkit_.WriteFile("", "x"));
    // The parent folder does not exist, so the write fails rather than creating it.
    EXPECT_FALSE(toolkit_.WriteFile((folder_ / "missing" / "a.html").string(), "x"));
    // Empty content still creates the file.
    EXPECT_TRUE(toolkit_.WriteFile((folder_ / "empty.html").string(), ""));
}

TEST_F(SystemServicesTest, TempFolderEndsInASlash) {
    const char* saved = std::getenv("TMPDIR");
    // Copied at once, because setenv below may invalidate the pointer that getenv returned.
    const std::string previous = saved != nullptr ? saved : "";
    struct Case {
        const char* tmpdir;  // nullptr: unset
        const char* folder;
    };
    const Case cases[] = {
        {"/var/tmp", "/var/tmp/"}, {"/x/y/", "/x/y/"}, {"", "/tmp/"}, {nullptr, "/tmp/"}};
    for (const Case& c : cases) {
        if (c.tmpdir != nullptr) {
            setenv("TMPDIR", c.tmpdir, 1);
        } else {
            unsetenv("TMPDIR");
        }
        EXPECT_EQ(toolkit_.TempFolder(), c.folder);
    }
    // Restores TMPDIR to the value it had before, or unsets it again, so later tests see the same
    // environment.
    if (saved != nullptr) {
        setenv("TMPDIR", previous.c_str(), 1);
    } else {
        unsetenv("TMPDIR");
    }
}

TEST_F(SystemServicesTest, RandomStaysWithinBothBounds) {
    toolkit_.SeedRandom();
    std::set<int> seen;
    // 2000 draws make it all but certain that each of the three values appears at least once.
    for (int i = 0; i < 2000; ++i) {
        const int n = toolkit_.Random(3, 5);
        ASSERT_GE(n, 3);
        ASSERT_LE(n, 5);
        seen.insert(n);
    }
    // Both bounds are inclusive: 3 and 5 each appear.
    EXPECT_EQ(seen, (std::set<int>{3, 4, 5}));
    EXPECT_EQ(toolkit_.Random(7, 7), 7);
    // Bounds given in the wrong order still yield a value between them.
    const int swapped = toolkit_.Random(10, 8);
    EXPECT_TRUE(swapped >= 8 && swapped <= 10);
}

}  // namespace
}  // namespace qelvora::testing
