// SpeedReadWindow as the Qt layer builds it, driven through QtToolkit with a handler that
// records what reaches it: the layout, the events its controls raise, and a close refused by
// hiding the window.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "controls/speed_read_controls.h"
#include "loaded_window_fixture.h"
#include "qt/toolkit/browser_area.h"
#include "qt/toolkit/qt_toolkit.h"
#include "qt/toolkit/report_list.h"
#include "widget_test_support.h"

namespace qelvora::testing {
namespace {

namespace ui = speedread_ui;
using qt::BrowserArea;
using qt::QtToolkit;
using qt::ReportList;

// Records "Kind control" for the events a user raises with the mouse, the keyboard and the
// menu; a close is refused the way the program refuses it, by hiding the window.
class RecordingHandler : public EventHandler {
public:
    explicit RecordingHandler(Toolkit& toolkit) : toolkit_(toolkit) {}

    bool Handle(const Event& event) override {
        if (event.kind == EventKind::Created || event.kind == EventKind::Moved ||
            event.kind == EventKind::FocusLost) {
            return true;
        }
        {
            std::lock_guard lock(mutex_);
            events_.push_back(EventKindName(event.kind) + " " + event.source.control);
        }
        if (event.kind != EventKind::CloseRequest) return true;
        toolkit_.SetVisible(ui::kWindowRef, false);
        return false;
    }

    std::vector<std::string> Events() {
        std::lock_guard lock(mutex_);
        return events_;
    }

private:
    Toolkit& toolkit_;
    std::mutex mutex_;
    std::vector<std::string> events_;
};

class SpeedReadWindowTest : public LoadedWindowTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(LoadShownWindow(ui::kWindow, handler_));
        browser_ = Control<BrowserArea>(ui::kBrowser);
        ASSERT_NE(browser_, nullptr);
        list_ = Control<ReportList>(ui::kArticles);
        ASSERT_NE(list_, nullptr);
    }

    QMenu* Menu() { return window_->findChild<QMenu*>(QString::fromStdString(ui::kMenu)); }

    // A press with the right button as the window system delivers it, through the window, which
    // turns it into the press and the context-menu request a real press makes.
    void RightPress(QWidget* widget, QPoint at) {
        const QPoint inWindow = widget->mapTo(window_, at);
        QTest::mousePress(window_->windowHandle(), Qt::RightButton, {}, inWindow);
        QTest::mouseRelease(window_->windowHandle(), Qt::RightButton, {}, inWindow);
    }

    RecordingHandler handler_{toolkit_};
    BrowserArea* browser_ = nullptr;
    ReportList* list_ = nullptr;
};

TEST_F(SpeedReadWindowTest, WindowHasItsCaptionFixedSizeAndOnlyACloseButton) {
    EXPECT_EQ(Utf8(toolkit_.GetText(ui::kWindowRef)), "速读");
    // 879 x 685 with the frame; the inside is what the frame leaves.
    ASSERT_TRUE(WaitForFramedSize(window_, QSize(879, 685)))
        << window_->frameGeometry().width() << "x" << window_->frameGeometry().height();
    EXPECT_EQ(window_->size(), QSize(879, 685).shrunkBy(window_->windowHandle()->frameMargins()));
    EXPECT_EQ(toolkit_.Width(ui::kWindow), 879);
    EXPECT_EQ(window_->minimumSize(), window_->maximumSize());
    const Qt::WindowFlags flags = window_->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
}

TEST_F(SpeedReadWindowTest, MenuBarHoldsOneMenuWithOneEntry) {
    auto* bar = window_->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->geometry().topLeft(), QPoint(0, 0));
    EXPECT_EQ(bar->width(), window_->width());
    ASSERT_EQ(bar->actions().size(), 1);
    QMenu* menu = bar->actions().first()->menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu, Menu());
    EXPECT_EQ(menu->title(), QString::fromUtf8("菜单"));
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions().first()->objectName(), QString::fromUtf8("复制"));
    EXPECT_EQ(menu->actions().first()->text(), QString::fromUtf8("复制"));
}

TEST_F(SpeedReadWindowTest, ControlsSitUnderTheMenuBarAtTheirPlaces) {
    ASSERT_TRUE(WaitForFramedSize(window_, QSize(879, 685)));
    // The menu bar spans the inside; under it the list reaches down to the inside's bottom,
    // the browser down to it and across to its right edge.
    auto* bar = window_->findChild<QMenuBar*>();
    const QSize inside = window_->size();
    ASSERT_LT(inside.width(), 879);
    EXPECT_EQ(bar->width(), inside.width());
    const int menuBottom = bar->geometry().bottom() + 1;
    const int below = inside.height() - menuBottom;
    struct Place {
        ControlRef control;
        QRect geometry;
        bool visible;
    };
    const Place places[] = {
        {ui::kKeyword, {0, 0, 280, 25}, true},
        {ui::kSearchButton, {280, 0, 40, 25}, true},
        {ui::kArticles, {0, 24, 320, below - 24}, true},
        {ui::kBrowser, {319, 0, inside.width() - 319, below}, true},
        {ui::kHiddenLabel, {320, 0, 528, 616}, false},
    };
    for (const Place& place : places) {
        auto* widget = Control<QWidget>(place.control);
        ASSERT_NE(widget, nullptr) << place.control.control;
        EXPECT_EQ(widget->geometry(), place.geometry) << place.control.control;
        EXPECT_EQ(widget->isVisible(), place.visible) << place.control.control;
        EXPECT_EQ(toolkit_.Visible(place.control), place.visible) << place.control.control;
        // Every control counts its place from the top of the area under the menu bar.
        EXPECT_EQ(widget->mapTo(window_, QPoint(0, 0)),
                  place.geometry.topLeft() + QPoint(0, menuBottom))
            << place.control.control;
    }
}

TEST_F(SpeedReadWindowTest, ControlsStartEmpty) {
    EXPECT_TRUE(Control<QLineEdit>(ui::kKeyword)->text().isEmpty());
    EXPECT_EQ(Control<QPushButton>(ui::kSearchButton)->text(), QString::fromUtf8("搜索"));
    EXPECT_EQ(toolkit_.RowCount(ui::kArticles), 0);
    EXPECT_TRUE(Control<QLabel>(ui::kHiddenLabel)->text().isEmpty());
    EXPECT_EQ(toolkit_.Address(ui::kBrowser), "");
    EXPECT_FALSE(browser_->HasView());
    EXPECT_TRUE(browser_->FailureText().isEmpty());
}

TEST_F(SpeedReadWindowTest, ListHasFourColumnsTheLinkOneZeroWide) {
    ASSERT_EQ(list_->columnCount(), 4);
    const char* const headings[] = {"序", "标题", "时间", "地址"};
    const int widths[] = {30, 180, 90, 0};
    for (int column = 0; column < 4; ++column) {
        EXPECT_EQ(list_->horizontalHeaderItem(column)->text(), QString::fromUtf8(headings[column]));
        EXPECT_EQ(list_->columnWidth(column), widths[column]) << column;
    }
    EXPECT_TRUE(list_->showGrid());
    EXPECT_EQ(list_->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(list_->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_FALSE(list_->verticalHeader()->isVisible());
    EXPECT_TRUE(list_->horizontalHeader()->isVisible());
}

// The link column holds each result's address, read back by the program: its cells work like
// any other, and nothing a user does with the headings opens it.
TEST_F(SpeedReadWindowTest, LinkColumnHoldsTextAndCannotBeDraggedOpen) {
    const int row = toolkit_.InsertRow(ui::kArticles);
    toolkit_.SetCellText(ui::kArticles, row, ui::kLinkColumn, "http://127.0.0.1:9/a?b=1");
    toolkit_.SetCellText(ui::kArticles, row, ui::kTitleColumn, Local("标题"));
    EXPECT_EQ(toolkit_.CellText(ui::kArticles, row, ui::kLinkColumn), "http://127.0.0.1:9/a?b=1");
    EXPECT_EQ(Utf8(toolkit_.CellText(ui::kArticles, row, ui::kTitleColumn)), "标题");

    QHeaderView* header = list_->horizontalHeader();
    QWidget* headings = header->viewport();
    const int y = header->height() / 2;
    // The edge between 时间 and 地址, where a zero-wide column's handle would be.
    const int edge =
        header->sectionViewportPosition(ui::kTimeColumn) + header->sectionSize(ui::kTimeColumn) - 1;
    for (const int start : {edge, edge + 1, edge + 3}) {
        QTest::mousePress(headings, Qt::LeftButton, {}, QPoint(start, y));
        QTest::mouseMove(headings, QPoint(start + 40, y));
        QTest::mouseRelease(headings, Qt::LeftButton, {}, QPoint(start + 40, y));
        QTest::mouseDClick(headings, Qt::LeftButton, {}, QPoint(start, y));
    }
    EXPECT_GT(list_->columnWidth(ui::kTimeColumn), 90);  // the drags did take hold
    EXPECT_EQ(list_->columnWidth(ui::kLinkColumn), 0);
    EXPECT_EQ(toolkit_.CellText(ui::kArticles, row, ui::kLinkColumn), "http://127.0.0.1:9/a?b=1");
}

TEST_F(SpeedReadWindowTest, TabGoesFromKeywordToButtonListAndBrowser) {
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    auto* keyword = Control<QLineEdit>(ui::kKeyword);
    keyword->setFocus();
    ASSERT_TRUE(ProcessEventsUntil([&] { return keyword->hasFocus(); }));
    QStringList order{QApplication::focusWidget()->objectName()};
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(order,
              QStringList({QString::fromUtf8("编辑框1"), QString::fromUtf8("按钮1"),
                           QString::fromUtf8("超级列表框1"), QString::fromUtf8("超文本浏览框1"),
                           QString::fromUtf8("编辑框1")}));
}

TEST_F(SpeedReadWindowTest, EnterInTheKeywordPressesTheButtonAsAClickDoes) {
    auto* keyword = Control<QLineEdit>(ui::kKeyword);
    QTest::keyClicks(keyword, QStringLiteral("abc"));
    QTest::keyClick(keyword, Qt::Key_Return);
    QTest::keyClick(keyword, Qt::Key_Enter);
    QTest::mouseClick(Control<QPushButton>(ui::kSearchButton), Qt::LeftButton);
    EXPECT_EQ(handler_.Events(),
              (std::vector<std::string>{"Click 按钮1", "Click 按钮1", "Click 按钮1"}));
    EXPECT_EQ(toolkit_.GetText(ui::kKeyword), "abc");
}

// A press with the right button, as the window system delivers it, wherever it lands in the
// browser's area: the program answers it with its own menu.
TEST_F(SpeedReadWindowTest, RightPressInTheBrowserAreaRaisesRightClick) {
    RightPress(browser_, QPoint(10, 10));
    RightPress(browser_, QPoint(545, 630));
    // A left press is no right click, and the list's right press is its own.
    const QPoint inWindow = browser_->mapTo(window_, QPoint(20, 20));
    QTest::mouseClick(window_->windowHandle(), Qt::LeftButton, {}, inWindow);
    RightPress(list_->viewport(), QPoint(20, 40));
    EXPECT_EQ(handler_.Events(),
              (std::vector<std::string>{"RightClick 超文本浏览框1", "RightClick 超文本浏览框1",
                                        "RightClick 超级列表框1"}));
}

TEST_F(SpeedReadWindowTest, MenuShowsAsAPopUpAndItsEntryRaisesMenuChosen) {
    const QPoint mouse = QApplication::primaryScreen()->availableGeometry().center();
    QCursor::setPos(mouse);
    toolkit_.ShowPopupMenu(ui::kWindow, ui::kMenu);
    QMenu* menu = Menu();
    ASSERT_TRUE(ProcessEventsUntil([&] { return menu->isVisible(); }));
    EXPECT_EQ(menu->pos(), mouse + QPoint(3, 3));
    menu->hide();

    menu->actions().first()->trigger();
    EXPECT_EQ(handler_.Events(), std::vector<std::string>{"MenuChosen 复制"});
}

TEST_F(SpeedReadWindowTest, RefusedCloseHidesTheWindowWhichComesBackAsItWas) {
    toolkit_.SetText(ui::kKeyword, Local("热词"));
    toolkit_.SetCellText(ui::kArticles, toolkit_.InsertRow(ui::kArticles), ui::kTitleColumn,
                         Local("一"));
    toolkit_.InsertRow(ui::kArticles);
    toolkit_.SetLeft(ui::kWindow, 40);
    toolkit_.SetTop(ui::kWindow, 30);
    const QRect frame = window_->frameGeometry();

    EXPECT_FALSE(window_->close());
    EXPECT_EQ(handler_.Events(), std::vector<std::string>{"CloseRequest "});
    EXPECT_FALSE(window_->isVisible());
    EXPECT_FALSE(toolkit_.Visible(ui::kWindowRef));
    ASSERT_EQ(toolkit_.Window(ui::kWindow), window_);

    toolkit_.SetVisible(ui::kWindowRef, true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_));
    EXPECT_EQ(window_->frameGeometry(), frame);
    EXPECT_EQ(Utf8(toolkit_.GetText(ui::kKeyword)), "热词");
    EXPECT_EQ(toolkit_.RowCount(ui::kArticles), 2);
    EXPECT_EQ(Utf8(toolkit_.CellText(ui::kArticles, 0, ui::kTitleColumn)), "一");
}

// The coupling places the hidden window beside the other one; it shows where it was placed.
TEST_F(SpeedReadWindowTest, WindowMovedWhileHiddenShowsAtItsNewPlace) {
    toolkit_.SetVisible(ui::kWindowRef, false);
    toolkit_.SetTop(ui::kWindow, 50);
    toolkit_.SetLeft(ui::kWindow, 60);
    toolkit_.SetVisible(ui::kWindowRef, true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_));
    EXPECT_EQ(window_->frameGeometry().topLeft(), QPoint(60, 50));
    EXPECT_EQ(toolkit_.Left(ui::kWindow), 60);
    EXPECT_EQ(toolkit_.Top(ui::kWindow), 50);
}

class SpeedReadWindowPageTest : public SpeedReadWindowTest {};

TEST_F(SpeedReadWindowPageTest, MissingViewModuleLeavesALineInTheAreaAndTheAddressAsGiven) {
    browser_->SetModulePaths({QStringLiteral("/nonexistent/qelvora_page_view.so")});
    ::testing::internal::CaptureStderr();
    toolkit_.SetAddress(ui::kBrowser, "/tmp/123_4_56789.html");
    toolkit_.SetAddress(ui::kBrowser, "/tmp/123_4_56790.html");
    const std::string written = ::testing::internal::GetCapturedStderr();

    EXPECT_FALSE(browser_->HasView());
    EXPECT_EQ(toolkit_.Address(ui::kBrowser), "/tmp/123_4_56790.html");
    EXPECT_FALSE(browser_->FailureText().isEmpty());
    auto* line = browser_->findChild<QLabel*>();
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->isVisible());
    EXPECT_EQ(line->text(), browser_->FailureText());
    // One line, naming what was looked for, however many pages were asked for.
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 1) << written;
    EXPECT_NE(written.find("/nonexistent/qelvora_page_view.so"), std::string::npos) << written;

    // The line takes no right press away from the area.
    RightPress(line, QPoint(5, 5));
    EXPECT_EQ(handler_.Events(), std::vector<std::string>{"RightClick 超文本浏览框1"});
}

TEST_F(SpeedReadWindowPageTest, ViewIsMadeAtTheFirstAddressAndTakesRightPressesForTheArea) {
    browser_->SetModulePaths({QStringLiteral(FAKE_PAGE_VIEW_MODULE)});
    toolkit_.SetAddress(ui::kBrowser, "");
    EXPECT_FALSE(browser_->HasView());

    toolkit_.SetAddress(ui::kBrowser, "/tmp/1_2_3.html");
    ASSERT_TRUE(browser_->HasView());
    auto* view = browser_->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(ProcessEventsUntil([&] { return view->geometry() == browser_->rect(); }));
    EXPECT_EQ(toolkit_.Address(ui::kBrowser), "/tmp/1_2_3.html");

    RightPress(view, QPoint(30, 30));
    EXPECT_EQ(handler_.Events(), std::vector<std::string>{"RightClick 超文本浏览框1"});
}

// The sign of work shows only once the work has lasted a while, over the list and the browser
// area, its text in the area's lower right corner beside the page, never over it.
TEST_F(SpeedReadWindowPageTest, TheSignOfWorkShowsAfterADelayBesideThePageAndGoesAgain) {
    browser_->SetModulePaths({QStringLiteral(FAKE_PAGE_VIEW_MODULE)});
    toolkit_.SetAddress(ui::kBrowser, "/tmp/1_2_3.html");
    ASSERT_TRUE(browser_->HasView());
    auto* view = browser_->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(ProcessEventsUntil([&] { return view->geometry() == browser_->rect(); }));

    // Work that ends before the delay leaves no sign at all.
    toolkit_.SetWorkSign(ui::kWindow, Local("正在搜索…"));
    toolkit_.SetWorkSign(ui::kWindow, "");
    QTest::qWait(kWorkSignDelayMs + 200);
    EXPECT_EQ(browser_->WorkSignText(), QString());
    EXPECT_EQ(list_->cursor().shape(), Qt::ArrowCursor);

    toolkit_.SetWorkSign(ui::kWindow, Local("正在搜索…"));
    EXPECT_EQ(browser_->WorkSignText(), QString()) << "not before the delay";
    ASSERT_TRUE(ProcessEventsUntil([&] { return !browser_->WorkSignText().isEmpty(); }));
    EXPECT_EQ(browser_->WorkSignText(), QString::fromUtf8("正在搜索…"));
    EXPECT_EQ(list_->cursor().shape(), Qt::BusyCursor);
    EXPECT_EQ(browser_->cursor().shape(), Qt::BusyCursor);
    EXPECT_EQ(view->cursor().shape(), Qt::BusyCursor);
    // A cursor the page sets while the sign shows gives way to the busy one.
    view->setCursor(Qt::IBeamCursor);
    EXPECT_EQ(view->cursor().shape(), Qt::BusyCursor);

    QWidget* line = browser_->WorkSignLine();
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(ProcessEventsUntil([&] { return view->height() < browser_->height(); }));
    EXPECT_EQ(line->geometry().bottom(), browser_->rect().bottom());
    EXPECT_EQ(line->geometry().right(), browser_->rect().right());
    EXPECT_FALSE(line->geometry().intersects(view->geometry()));
    EXPECT_EQ(view->geometry().top(), 0);

    // The next work's text replaces it at once.
    toolkit_.SetWorkSign(ui::kWindow, Local("正在读取…"));
    EXPECT_EQ(browser_->WorkSignText(), QString::fromUtf8("正在读取…"));

    toolkit_.SetWorkSign(ui::kWindow, "");
    EXPECT_EQ(browser_->WorkSignText(), QString());
    EXPECT_EQ(list_->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(browser_->cursor().shape(), Qt::ArrowCursor);
    EXPECT_TRUE(ProcessEventsUntil([&] { return view->geometry() == browser_->rect(); }));
}

}  // namespace
}  // namespace qelvora::testing
