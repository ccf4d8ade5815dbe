// HotListWindow as the program shows it: the real layout, the real handlers (Program) and
// the Qt toolkit, driven with mouse and key events.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleEditableTextInterface>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QWindow>
#include <chrono>
#include <memory>

#include "app/program.h"
#include "controls/hot_list_controls.h"
#include "http/service_addresses.h"
#include "qt/toolkit/elided_label.h"
#include "qt/toolkit/qt_toolkit.h"
#include "qt/toolkit/report_list.h"
#include "qt/windows/window_layouts.h"
#include "running_program_fixture.h"
#include "widget_test_support.h"

namespace qelvora::testing {
namespace {

namespace ui = hotlist_ui;
using qt::QtToolkit;
using qt::ReportList;

// Builds on RunningProgramTest, which supplies window_, list_ and toolkit_. The helpers find
// controls by the name a ControlRef carries, fill the list the way a fetch does, and send real
// mouse events at cell positions.
class HotListWindowTest : public RunningProgramTest {
protected:
    void SetUp() override {
        // Set before the base SetUp runs, so the clipboard holds a known text before any handler
        // can touch it; EmptyFifthEntryDoesNothing relies on this to show that nothing was copied.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        RunningProgramTest::SetUp();
    }

    template <typename Widget>
    Widget* Control(const ControlRef& control) {
        // Searches window_ for a child with control.control as its name, cast to Widget; tests
        // check the result for null before relying on it.
        return FindControl<Widget>(window_, control.control);
    }

    // Two hot words, as a fetch leaves them.
    void FillTwoRows() {
        // The second word contains '&', which must come through literally in the status text and
        // as %26 in the Weibo address, and the spaces must become %20.
        for (const char* word : {"热点 一", "R&D 二"}) {
            // InsertRow returns the new row's index, 0 and then 1, so the rank column reads "1"
            // and "2".
            const int row = toolkit_.InsertRow(ui::kList);
            toolkit_.SetCellText(ui::kList, row, 0, std::to_string(row + 1));
            toolkit_.SetCellText(ui::kList, row, 1, Local(word));
        }
    }

    QPoint CellCentre(int row, int column) {
        // The rectangle is in viewport coordinates, which is what mouse events sent to
        // list_->viewport() expect; the row has to be laid out for the centre to land on it.
        return list_->visualRect(list_->model()->index(row, column)).center();
    }

    // Column 1 holds the hot word, so the double-click lands on a cell of that row.
    void DoubleClickRow(int row) { DoubleClick(list_->viewport(), CellCentre(row, 1)); }

    void DoubleClickBelowRows() {
        // Ten pixels above the viewport's bottom edge, which with two rows is below the last row
        // as long as the viewport is taller than those rows.
        DoubleClick(list_->viewport(), QPoint(60, list_->viewport()->height() - 10));
    }

    // Entries run 0 copy, 1 Baidu, 2 Weibo, 3 read directly and 4 empty, as the combo test lists
    // them; setting the index directly skips opening the drop-down.
    void ChooseAction(int entry) { Control<QComboBox>(ui::kAction)->setCurrentIndex(entry); }

    // Utf8 turns the toolkit's Text into a std::string, so the result compares directly with the
    // UTF-8 literals.
    std::string StatusText() { return Utf8(toolkit_.GetText(ui::kStatusBar)); }
};

TEST_F(HotListWindowTest, StartsWithCaptionSizeAndPlace) {
    // There are two spaces on each side of the em dash.
    EXPECT_EQ(Utf8(toolkit_.GetText(ui::kWindowRef)), "Qelvora  —  实时热点");
    // 446 x 595 with the frame, as Windows counts a window's size; the inside is what the
    // frame leaves.
    ASSERT_TRUE(WaitForFramedSize(window_, QSize(446, 595)))
        << window_->frameGeometry().width() << "x" << window_->frameGeometry().height();
    // The platform window's frame margins; shrinking the framed size by them gives the size the
    // widget itself reports.
    const QMargins frame = window_->windowHandle()->frameMargins();
    EXPECT_EQ(window_->size(), QSize(446, 595).shrunkBy(frame));
    // The toolkit reports the framed width, not the inside width.
    EXPECT_EQ(toolkit_.Width(ui::kWindow), 446);
    // A minimum equal to the maximum fixes the size, which matches the missing maximize button
    // below.
    EXPECT_EQ(window_->minimumSize(), window_->maximumSize());
    const Qt::WindowFlags flags = window_->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);

    // Opened centred, then moved left by half of its left position.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Example: on a 1920-pixel-wide screen at x 0, centredLeft is (1920 - 446) / 2 = 737, so the
    // window is expected at 737 / 2 = 368 with integer division.
    const int centredLeft = screen.x() + (screen.width() - 446) / 2;
    EXPECT_EQ(toolkit_.Left(ui::kWindow), centredLeft / 2);
    // Vertically the window stays centred; only the left position is halved.
    EXPECT_EQ(toolkit_.Top(ui::kWindow), screen.y() + (screen.height() - 595) / 2);
}

TEST_F(HotListWindowTest, ControlsSitAtTheirPlaces) {
    // The framed size can arrive after the window is shown, so the geometry is read only once it
    // has settled.
    ASSERT_TRUE(WaitForFramedSize(window_, QSize(446, 595)));
    // The list reaches across to the inside's right edge, the list and the frame down to the
    // status bar, which keeps to the bottom of the inside across its whole width: no strip of
    // the window is left bare.
    const QSize inside = window_->size();
    // If the inside is not narrower than 446, the frame has not been taken off yet and the
    // right-edge checks below would prove nothing.
    ASSERT_LT(inside.width(), 446);
    // The status bar is 20 pixels tall and sits at the bottom of the inside.
    const int statusTop = inside.height() - 20;
    struct Place {
        ControlRef control;
        QRect geometry;
    };
    // The list starts at x 118 and the frame at y 399, so the 120 × 400 tree overlaps them by 2
    // and 1 pixels. The entries after kStatusBar are given in the frame's coordinates, since their
    // parent is the frame (checked below).
    const Place places[] = {
        {ui::kTree, {0, 0, 120, 400}},
        {ui::kList, {118, 0, inside.width() - 118, statusTop}},
        {ui::kFrame, {0, 399, 120, statusTop - 399}},
        {ui::kStatusBar, {0, statusTop, inside.width(), 20}},
        {ui::kAutoRefresh, {7, 6, 96, 21}},
        {ui::kIntervalLabel, {6, 26, 112, 24}},
        {ui::kInterval, {32, 29, 26, 19}},
        {ui::kAction, {8, 55, 100, 20}},
        {ui::kArticleCountLabel, {8, 89, 104, 24}},
        {ui::kArticleCount, {60, 91, 33, 20}},
    };
    for (const Place& place : places) {
        // geometry() is relative to the parent widget, which is why the frame's children use small
        // coordinates.
        auto* widget = Control<QWidget>(place.control);
        ASSERT_NE(widget, nullptr) << place.control.control;
        EXPECT_EQ(widget->geometry(), place.geometry) << place.control.control;
    }
    auto* frame = Control<QFrame>(ui::kFrame);
    // Each of these six controls must be a direct child of the frame, or their expected rectangles
    // would be measured from the wrong origin.
    for (const ControlRef& inFrame : {ui::kAutoRefresh, ui::kIntervalLabel, ui::kInterval,
                                      ui::kAction, ui::kArticleCountLabel, ui::kArticleCount}) {
        EXPECT_EQ(Control<QWidget>(inFrame)->parentWidget(), frame) << inFrame.control;
    }
}

TEST_F(HotListWindowTest, TreeHoldsTheCatalogueWithTheHotGroupSelected) {
    auto* tree = Control<QTreeWidget>(ui::kTree);
    int count = 0;
    QStringList expanded;
    QStringList bold;
    // The iterator visits every item in depth-first order, including the children of collapsed
    // items, so count covers the whole catalogue.
    for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it, ++count) {
        if ((*it)->isExpanded()) expanded << (*it)->text(0);
        if ((*it)->font(0).bold()) bold << (*it)->text(0);
    }
    EXPECT_EQ(count, 100);
    // Only the root and the hot group start expanded.
    EXPECT_EQ(expanded, QStringList({QString::fromUtf8("Qelvora单"), QString::fromUtf8("热点")}));
    // bold is filled in iteration order, so first() and last() are the first and last bold items
    // in tree order.
    EXPECT_EQ(bold.size(), 12);
    EXPECT_EQ(bold.first(), QString::fromUtf8("热点"));
    EXPECT_EQ(bold.last(), QString::fromUtf8("旅游"));
    EXPECT_FALSE(tree->rootIsDecorated());
    EXPECT_EQ(tree->editTriggers(), QAbstractItemView::NoEditTriggers);

    // Index 1 is the hot group, matching item 1 in the table below: indexes are flat positions in
    // the iterator's order.
    EXPECT_EQ(toolkit_.CurrentIndex(ui::kTree), 1);
    struct Item {
        int index;
        const char* text;
        int value;
    };
    // Indexes 100 and -1 lie outside the 100 items; they are expected to give empty text and value
    // 0 rather than fail.
    const Item items[] = {{0, "Qelvora单", 0},    {1, "热点", 0},     {2, "实时热点", 1},
                          {10, "名家人物", 260},  {22, "软件", 1627}, {94, "旅游", 0},
                          {99, "中国名山", 1592}, {100, "", 0},       {-1, "", 0}};
    for (const Item& item : items) {
        EXPECT_EQ(Utf8(toolkit_.TreeItemText(ui::kTree, item.index)), item.text) << item.index;
        EXPECT_EQ(toolkit_.TreeItemValue(ui::kTree, item.index), item.value) << item.index;
    }
}

TEST_F(HotListWindowTest, ListComboEditsTimerAndStatusBarStartAsLaidOut) {
    ASSERT_EQ(list_->columnCount(), 5);
    const char* headings[] = {"排名", "关键词", "新", "搜索指数", "升降"};
    const int widths[] = {40, 120, 25, 70, 40};
    for (int column = 0; column < 5; ++column) {
        EXPECT_EQ(list_->horizontalHeaderItem(column)->text(), QString::fromUtf8(headings[column]));
        EXPECT_EQ(list_->columnWidth(column), widths[column]);
    }
    EXPECT_EQ(list_->rowCount(), 0);
    EXPECT_TRUE(list_->showGrid());
    EXPECT_EQ(list_->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(list_->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_FALSE(list_->verticalHeader()->isVisible());
    // The list starts with no current row, reported as -1.
    EXPECT_EQ(toolkit_.CurrentIndex(ui::kList), -1);

    auto* combo = Control<QComboBox>(ui::kAction);
    QStringList entries;
    for (int i = 0; i < combo->count(); ++i) entries << combo->itemText(i);
    EXPECT_EQ(entries, QStringList({QString::fromUtf8("复制到剪辑板"),
                                    QString::fromUtf8("百度搜索"), QString::fromUtf8("微博搜索"),
                                    QString::fromUtf8("直接阅读"), QString()}));
    EXPECT_FALSE(combo->isEditable());
    // The combo starts on entry 3, reading directly.
    EXPECT_EQ(toolkit_.CurrentIndex(ui::kAction), 3);

    EXPECT_TRUE(toolkit_.Checked(ui::kAutoRefresh));
    EXPECT_EQ(Utf8(toolkit_.GetText(ui::kAutoRefresh)), "自动刷新");
    // The runs of spaces leave room for the edit boxes laid over the labels; the interval edit at
    // x 32 lies inside its label's 6 to 118 span.
    EXPECT_EQ(Utf8(toolkit_.GetText(ui::kIntervalLabel)), "每隔     分钟刷新");
    EXPECT_EQ(Utf8(toolkit_.GetText(ui::kArticleCountLabel)), "速阅查询       条");
    // An interval of "1" minute gives the 60000 ms period checked below, 1 × 60 000.
    EXPECT_EQ(toolkit_.GetText(ui::kInterval), "1");
    EXPECT_EQ(toolkit_.GetText(ui::kArticleCount), "50");
    EXPECT_EQ(Control<QLineEdit>(ui::kInterval)->alignment(), Qt::AlignCenter);
    EXPECT_EQ(Control<QLineEdit>(ui::kArticleCount)->alignment(), Qt::AlignCenter);

    auto* timer = Control<QTimer>(ui::kTimer);
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 60000);
    EXPECT_EQ(toolkit_.TimerPeriod(ui::kTimer), 60000);

    // The status bar starts empty, which EmptyFifthEntryDoesNothing depends on.
    EXPECT_EQ(toolkit_.GetText(ui::kStatusBar), "");

    auto* menu = window_->findChild<QMenu*>(QString::fromStdString(ui::kMenu));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), QString::fromUtf8("菜单"));
    QStringList menuEntries;
    for (QAction* action : menu->actions()) {
        // Separators are recorded as "---" so the test checks how the entries are grouped as well
        // as their order.
        menuEntries << (action->isSeparator() ? QStringLiteral("---") : action->text());
    }
    // The window's own three entries first, then the history's.
    EXPECT_EQ(menuEntries,
              QStringList({QString::fromUtf8("复制热点词(&C)"), QStringLiteral("---"),
                           QString::fromUtf8("百度搜索热点词(&E)"),
                           QString::fromUtf8("微博搜索热点词(&B)"), QStringLiteral("---"),
                           QString::fromUtf8("记录历史"), QString::fromUtf8("查看历史…"),
                           QString::fromUtf8("关注此词"), QString::fromUtf8("取消关注"),
                           QString::fromUtf8("关注列表…")}));
    // The history-recording entry is found by its object name and starts checkable and checked.
    auto* record =
        menu->findChild<QAction*>(QString::fromStdString(ui::kMenuRecordHistory.control));
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->isCheckable());
    EXPECT_TRUE(record->isChecked());
}

TEST_F(HotListWindowTest, CheckBoxSetsTheRefreshPeriodFromTheInterval) {
    auto* autoRefresh = Control<QCheckBox>(ui::kAutoRefresh);
    auto* timer = Control<QTimer>(ui::kTimer);
    // The edit is changed through the toolkit; the period only follows it when the box is toggled.
    toolkit_.SetText(ui::kInterval, "3");
    // Editing the interval alone changes nothing.
    EXPECT_EQ(toolkit_.TimerPeriod(ui::kTimer), 60000);

    // Unchecking stops the timer, and the toolkit then reports a period of 0.
    QTest::mouseClick(autoRefresh, Qt::LeftButton);
    EXPECT_FALSE(autoRefresh->isChecked());
    EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(toolkit_.TimerPeriod(ui::kTimer), 0);

    QTest::mouseClick(autoRefresh, Qt::LeftButton);
    EXPECT_TRUE(autoRefresh->isChecked());
    EXPECT_TRUE(timer->isActive());
    // 3 minutes × 60 000 ms gives 180000: the handler reads the interval at the moment the box is
    // checked again.
    EXPECT_EQ(timer->interval(), 180000);

    // No number, or 0: the timer stays stopped although the box is checked.
    toolkit_.SetText(ui::kInterval, "");
    // Two clicks uncheck and then recheck the box, so the handler reads the now empty interval.
    QTest::mouseClick(autoRefresh, Qt::LeftButton);
    QTest::mouseClick(autoRefresh, Qt::LeftButton);
    EXPECT_TRUE(autoRefresh->isChecked());
    EXPECT_FALSE(timer->isActive());
}

// A screen reader's user types the interval and toggles the box by its actions, a keyboard
// user with the space bar: the handler runs as for a click, reading the interval then.
TEST_F(HotListWindowTest, TheIntervalAndTheCheckBoxWorkByScreenReaderAndKeyboardToo) {
    auto* autoRefresh = Control<QCheckBox>(ui::kAutoRefresh);
    auto* interval = Control<QLineEdit>(ui::kInterval);
    auto* timer = Control<QTimer>(ui::kTimer);
    // These interfaces are the ones a screen reader drives: the check box's actions and the edit's
    // editable text.
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(autoRefresh);
    QAccessibleInterface* edit = QAccessible::queryAccessibleInterface(interval);
    ASSERT_TRUE(box != nullptr && box->actionInterface() != nullptr);
    ASSERT_TRUE(edit != nullptr && edit->editableTextInterface() != nullptr);
    auto toggle = [&] {
        box->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    };

    // Replaces the whole current text, "1", with "3", as a screen reader would.
    edit->editableTextInterface()->replaceText(0, interval->text().size(), QStringLiteral("3"));
    EXPECT_EQ(timer->interval(), 60000) << "typing alone changes nothing";
    toggle();
    EXPECT_FALSE(autoRefresh->isChecked());
    EXPECT_FALSE(timer->isActive());
    toggle();
    EXPECT_TRUE(autoRefresh->isChecked());
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 180000);

    edit->editableTextInterface()->replaceText(0, interval->text().size(), QStringLiteral("2"));
    // A space press only reaches the check box once it has the keyboard focus.
    autoRefresh->setFocus();
    QTest::keyClick(autoRefresh, Qt::Key_Space);
    EXPECT_FALSE(timer->isActive());
    QTest::keyClick(autoRefresh, Qt::Key_Space);
    EXPECT_TRUE(timer->isActive());
    // An interval of 2 gives 2 × 60 000 = 120000 ms.
    EXPECT_EQ(timer->interval(), 120000);
}

TEST_F(HotListWindowTest, HotWordActionsReportInTheStatusBar) {
    // Records the addresses the program asks to open, so the test can compare them.
    UrlCatcher urls;
    FillTwoRows();

    ChooseAction(0);
    // The double-click also makes row 1 current, and the copy puts its word on the clipboard.
    DoubleClickRow(1);
    EXPECT_EQ(toolkit_.CurrentIndex(ui::kList), 1);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("R&D 二"));
    EXPECT_EQ(StatusText(), "复制热点词[R&D 二]成功。");

    ChooseAction(1);
    DoubleClickRow(0);
    EXPECT_EQ(StatusText(), "已打开百度搜索[热点 一]，请在浏览器查看。");

    ChooseAction(2);
    DoubleClickRow(1);
    EXPECT_EQ(StatusText(), "已打开微博搜索[R&D 二]，请在浏览器查看。");

    // Only the Baidu and Weibo actions open addresses; the copy opens none.
    ASSERT_EQ(urls.Opened().size(), 2);
    // The word is percent-encoded as UTF-8, with the space as %20; in the Weibo path the '&'
    // becomes %26.
    EXPECT_EQ(urls.Opened()[0].toStdString(),
              addresses::SearchBase() + "/s?wd=%E7%83%AD%E7%82%B9%20%E4%B8%80");
    EXPECT_EQ(urls.Opened()[1].toStdString(), addresses::WeiboBase() + "/weibo/R%26D%20%E4%BA%8C");
}

TEST_F(HotListWindowTest, ALongStatusTextGivesWayToTheBoardsChanges) {
    auto* statusBar = Control<QStatusBar>(ui::kStatusBar);
    // A separate label in the status bar holds the board's changes, beside the ElidedLabel that
    // shows the status text.
    auto* changes = Control<QLabel>(ui::kHistoryStatus);
    ASSERT_NE(statusBar, nullptr);
    ASSERT_NE(changes, nullptr);
    const Text changed = Local("新上榜 13 · 下榜 12");
    toolkit_.SetText(ui::kHistoryStatus, changed);
    for (const char* status :
         {"就绪",
          "关注的热词上榜：天气预报：实时热点 · 新上榜 · 第1名，另有一段很长很长的说明文字"}) {
        SCOPED_TRACE(status);
        toolkit_.SetStatusText(ui::kStatusBar, Local(status));
        // Waits until both texts are in place, since they can be applied through the event loop.
        ASSERT_TRUE(ProcessEventsUntil([&] {
            return toolkit_.GetText(ui::kStatusBar) == Local(status) &&
                   toolkit_.GetText(ui::kHistoryStatus) == changed;
        }));
        QTest::qWait(50);  // the status bar lays its parts out again

        // The changes part keeps the width its text needs, inside the bar.
        EXPECT_GE(changes->width(), changes->sizeHint().width());
        // Maps the label's origin into the bar's coordinates, so the containment check uses the
        // bar's own rectangle.
        const QRect inBar(changes->mapTo(statusBar, QPoint(0, 0)), changes->size());
        EXPECT_TRUE(statusBar->rect().contains(inBar)) << inBar.x() << "+" << inBar.width();
        // Its text stops short of the window's edge, whose last pixels would cut a digit.
        const int textEnd = inBar.x() + changes->contentsRect().right();
        EXPECT_GE(changes->contentsRect().width(),
                  changes->fontMetrics().horizontalAdvance(changes->text()));
        // At least 3 pixels must remain between the text and the bar's right edge.
        EXPECT_LE(textEnd, statusBar->width() - 3);
        // The status text keeps its whole text, whatever it shows of it.
        EXPECT_EQ(toolkit_.GetText(ui::kStatusBar), Local(status));
    }
    // After the long text, the elided label shows a shortened text ending in U+2026, while GetText
    // above still returns the full text.
    auto* status = statusBar->findChild<qt::ElidedLabel*>();
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->ShownText().endsWith(QChar(0x2026))) << status->ShownText().toStdString();
    // The shortened status text ends before the changes label begins, so the two do not overlap.
    EXPECT_LE(status->geometry().right(), changes->geometry().left());
}

TEST_F(HotListWindowTest, DoubleClickBelowTheRowsActsOnNoRow) {
    FillTwoRows();
    ChooseAction(0);
    DoubleClickRow(0);
    ASSERT_EQ(StatusText(), "复制热点词[热点 一]成功。");

    // Like a Win32 list: a click on the empty area clears the selection, and the
    // double-click still counts, on no row: the copied word stays on the clipboard.
    DoubleClickBelowRows();
    // The click below the rows clears the current row, so the action runs with none.
    EXPECT_EQ(toolkit_.CurrentIndex(ui::kList), -1);
    // The action reports that no word is selected instead of acting on the previous row.
    EXPECT_EQ(StatusText(), "没有选中热点词。");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("热点 一"));
}

TEST_F(HotListWindowTest, EnterOnAHotWordDoesWhatADoubleClickDoes) {
    UrlCatcher urls;
    FillTwoRows();
    list_->setFocus();
    struct Case {
        int action;
        Qt::Key key;
        int downs;  // arrow presses from the top row
        const char* status;
    };
    const Case cases[] = {
        {0, Qt::Key_Return, 1, "复制热点词[R&D 二]成功。"},
        {1, Qt::Key_Enter, 0, "已打开百度搜索[热点 一]，请在浏览器查看。"},
        {2, Qt::Key_Return, 1, "已打开微博搜索[R&D 二]，请在浏览器查看。"},
    };
    for (const Case& c : cases) {
        ChooseAction(c.action);
        // Each case starts from row 0, and the Down presses then set the row that Enter acts on.
        toolkit_.SetCurrentIndex(ui::kList, 0);
        for (int i = 0; i < c.downs; ++i) QTest::keyClick(list_, Qt::Key_Down);
        // Key_Return is the main keyboard key and Key_Enter the keypad key; both are expected to
        // act like a double-click.
        QTest::keyClick(list_, c.key);
        EXPECT_EQ(StatusText(), c.status) << c.action;
    }
    // Case 0 copied the second word last; the other two cases each opened an address.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("R&D 二"));
    EXPECT_EQ(urls.Opened().size(), 2);
}

TEST_F(HotListWindowTest, TabGoesThroughTheControlsFromTopLeftToBottomRight) {
    // Tab only moves focus inside an active window, so the test waits for activation first.
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    auto* tree = Control<QWidget>(ui::kTree);
    tree->setFocus();
    // The focus arrives through events, so the test waits for it before recording the order.
    ASSERT_TRUE(ProcessEventsUntil([&] { return tree->hasFocus(); }));
    QStringList order{QApplication::focusWidget()->objectName()};
    // Six presses over six controls should bring the focus back to the tree.
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << QApplication::focusWidget()->objectName();
    }
    // The order ends on the tree again, so exactly six controls take the focus on Tab and the
    // order wraps around.
    EXPECT_EQ(order, QStringList({QString::fromUtf8("树型框1"), QString::fromUtf8("超级列表框1"),
                                  QString::fromUtf8("选择框1"), QString::fromUtf8("编辑框1"),
                                  QString::fromUtf8("组合框1"), QString::fromUtf8("编辑框2"),
                                  QString::fromUtf8("树型框1")}));
}

TEST_F(HotListWindowTest, EmptyFifthEntryDoesNothing) {
    UrlCatcher urls;
    FillTwoRows();
    ChooseAction(4);
    DoubleClickRow(0);
    EXPECT_EQ(StatusText(), "");
    // The clipboard still holds the text SetUp put there.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    EXPECT_TRUE(urls.Opened().isEmpty());
}

TEST_F(HotListWindowTest, PopupMenuShowsOnRightClickAndRunsItsEntries) {
    UrlCatcher urls;
    FillTwoRows();
    auto* menu = window_->findChild<QMenu*>(QString::fromStdString(ui::kMenu));

    const QPoint at = CellCentre(1, 1);
    // The right button's press and release make row 1 current; the context-menu event sent next is
    // what opens the menu.
    QTest::mouseClick(list_->viewport(), Qt::RightButton, {}, at);
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, at, list_->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(list_->viewport(), &rightClick);
    ASSERT_TRUE(ProcessEventsUntil([&] { return menu->isVisible(); }));
    // Hidden so that the open pop-up does not take the input meant for the rest of the test.
    menu->hide();
    // The right click made row 1 current, so every menu entry acts on "R&D 二".
    EXPECT_EQ(toolkit_.CurrentIndex(ui::kList), 1);

    struct Entry {
        ControlRef action;
        const char* status;
    };
    const Entry entries[] = {
        {ui::kMenuCopy, "复制热点词[R&D 二]成功。"},
        {ui::kMenuBaidu, "已打开百度搜索[R&D 二]，请在浏览器查看。"},
        {ui::kMenuWeibo, "已打开微博搜索[R&D 二]，请在浏览器查看。"},
    };
    for (const Entry& entry : entries) {
        auto* action = menu->findChild<QAction*>(QString::fromStdString(entry.action.control));
        ASSERT_NE(action, nullptr) << entry.action.control;
        // trigger() runs the entry's handler without the menu being shown.
        action->trigger();
        EXPECT_EQ(StatusText(), entry.status);
    }
    EXPECT_EQ(urls.Opened().size(), 2);
}

TEST_F(HotListWindowTest, EditBoxesTakeOnlyDigitsAndMinus) {
    for (const ControlRef& control : {ui::kInterval, ui::kArticleCount}) {
        auto* edit = Control<QLineEdit>(control);
        edit->clear();
        // Only "1", "-" and "2" are accepted; letters, the space and the dot are dropped.
        QTest::keyClicks(edit, "a1-b2 .x");
        EXPECT_EQ(edit->text(), QStringLiteral("1-2")) << control.control;
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClick(edit, Qt::Key_Home);
        QTest::keyClicks(edit, "9");
        // Backspace removes "2" to leave "1-", and "9" typed at the start gives "91-": the minus
        // is accepted in any position, not only first.
        EXPECT_EQ(edit->text(), QStringLiteral("91-")) << control.control;
    }
}

TEST_F(HotListWindowTest, IntervalIsRewrittenWhenItLosesTheFocus) {
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    auto* interval = Control<QLineEdit>(ui::kInterval);
    auto* articles = Control<QLineEdit>(ui::kArticleCount);

    struct Case {
        const char* typed;
        const char* kept;
    };
    const Case cases[] = {
        {"007", "7"},    {"0", ""}, {"-", ""}, {"12-3", "12"}, {"99999999999", "2147483647"},
        {"-0042", "-42"}};
    for (const Case& c : cases) {
        interval->setFocus();
        ASSERT_TRUE(ProcessEventsUntil([&] { return interval->hasFocus(); }));
        interval->clear();
        QTest::keyClicks(interval, c.typed);
        articles->setFocus();
        ASSERT_TRUE(ProcessEventsUntil([&] { return articles->hasFocus(); }));
        EXPECT_EQ(interval->text().toStdString(), c.kept) << c.typed;
    }
    // 编辑框2 keeps whatever was typed.
    articles->clear();
    // The article-count edit gets the same leading zeros, but losing its focus leaves them in
    // place.
    QTest::keyClicks(articles, "007");
    interval->setFocus();
    ASSERT_TRUE(ProcessEventsUntil([&] { return interval->hasFocus(); }));
    EXPECT_EQ(articles->text(), QStringLiteral("007"));
}

// A pop-up borrows the focus only for a moment: opening the interval's context menu while
// typing in it does not count as leaving it, so what was typed is not rewritten under the
// user's hands, neither while the menu is open nor when it closes.
TEST_F(HotListWindowTest, IntervalIsKeptWhileItsContextMenuIsOpen) {
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    auto* interval = Control<QLineEdit>(ui::kInterval);
    interval->setFocus();
    ASSERT_TRUE(ProcessEventsUntil([&] { return interval->hasFocus(); }));
    interval->clear();
    QTest::keyClicks(interval, "007");

    const QPoint at = interval->rect().center();
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, at, interval->mapToGlobal(at));
    QCoreApplication::sendEvent(interval, &rightClick);
    // The line edit's own context menu becomes the active pop-up, which takes the focus from the
    // edit.
    ASSERT_TRUE(ProcessEventsUntil([] { return QApplication::activePopupWidget() != nullptr; }));
    EXPECT_EQ(interval->text(), QStringLiteral("007"));
    // Closing the pop-up gives the focus back to the edit, and that return must not rewrite the
    // text either.
    QApplication::activePopupWidget()->close();
    ASSERT_TRUE(ProcessEventsUntil([] { return QApplication::activePopupWidget() == nullptr; }));
    EXPECT_EQ(interval->text(), QStringLiteral("007"));

    // Leaving it for another control still rewrites it.
    Control<QLineEdit>(ui::kArticleCount)->setFocus();
    ASSERT_TRUE(ProcessEventsUntil([&] { return !interval->hasFocus(); }));
    // Only a real move to another control rewrites "007" to "7".
    EXPECT_EQ(interval->text(), QStringLiteral("7"));
}

TEST_F(HotListWindowTest, CloseQuestionNoKeepsTheWindowYesClosesIt) {
    // The toolkit gives this answer to the next message box in place of a user's choice.
    toolkit_.SetNextMessageBoxAnswer(msgbox::kResultNo);
    // close() returns false because the No answer keeps the window open, and the refresh timer
    // keeps running.
    EXPECT_FALSE(window_->close());
    EXPECT_TRUE(window_->isVisible());
    EXPECT_TRUE(Control<QTimer>(ui::kTimer)->isActive());

    const auto boxes = toolkit_.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(Utf8(boxes[0].text), "是否关闭此程序？");
    EXPECT_EQ(Utf8(boxes[0].title), "温馨提示");
    EXPECT_EQ(boxes[0].flags, 36);
    // The question box is owned by the hot-list window.
    EXPECT_EQ(boxes[0].owner, ui::kWindow);

    toolkit_.SetNextMessageBoxAnswer(msgbox::kResultYes);
    EXPECT_TRUE(window_->close());
    EXPECT_FALSE(window_->isVisible());
    // Each close attempt asks again, so there are now two boxes.
    EXPECT_EQ(toolkit_.MessageBoxes().size(), 2u);
}

// As main() runs it: the program ends when HotListWindow closes, not when the last window
// does. The close question answered Yes ends the event loop.
TEST_F(HotListWindowTest, ClosingTheWindowEndsTheEventLoop) {
    toolkit_.SetMainWindow(ui::kWindow);
    const bool quitOnLastWindowClosed = QApplication::quitOnLastWindowClosed();
    // Turned off so that only the main-window rule can end the loop; the old setting is restored
    // after exec().
    QApplication::setQuitOnLastWindowClosed(false);
    toolkit_.SetNextMessageBoxAnswer(msgbox::kResultYes);
    // The zero-delay close runs only once exec() below has started the event loop.
    QTimer::singleShot(0, window_, [this] { window_->close(); });
    // A loop the close does not end ends here with another status, instead of never.
    constexpr int kNotEnded = 99;
    QTimer notEnded;
    notEnded.setSingleShot(true);
    QObject::connect(&notEnded, &QTimer::timeout, [] { QCoreApplication::exit(kNotEnded); });
    notEnded.start(std::chrono::seconds(20));
    // exec() returns 0 when the window's close ends the loop, and kNotEnded if the 20-second timer
    // ends it instead.
    const int status = QApplication::exec();
    QApplication::setQuitOnLastWindowClosed(quitOnLastWindowClosed);

    EXPECT_EQ(status, 0);
    EXPECT_FALSE(window_->isVisible());
    // The Yes answer closed the window at the first question, so only one box was shown.
    ASSERT_EQ(toolkit_.MessageBoxes().size(), 1u);
    EXPECT_EQ(Utf8(toolkit_.MessageBoxes()[0].text), "是否关闭此程序？");
}

}  // namespace
}  // namespace qelvora::testing
