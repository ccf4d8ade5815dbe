// The web engine's warm-up in the running program, with the stand-in page view module: nothing
// of the engine before HotListWindow shows a board's rows, one warm-up after, none for the
// boards that follow, and the keyboard stays where the user had it: no window is shown,
// raised or activated.
#include "qt/windows/page_view_warm_up.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>
#include <chrono>

#include "controls/hot_list_controls.h"
#include "controls/speed_read_controls.h"
#include "qt/toolkit/browser_area.h"
#include "running_program_fixture.h"

namespace qelvora::testing {
namespace {

using qt::BrowserArea;

class PageViewWarmUpTest : public RunningProgramTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(RunningProgramTest::SetUp());
        speedRead_ = toolkit_.Window(speedread_ui::kWindow);
        ASSERT_NE(speedRead_, nullptr);
        browser_ = FindControl<BrowserArea>(speedRead_, speedread_ui::kBrowser.control);
        ASSERT_NE(browser_, nullptr);
        browser_->SetModulePaths({QStringLiteral(FAKE_PAGE_VIEW_MODULE)});
    }

    // The stand-in view, once made.
    QWidget* View() const {
        return browser_->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    }
    int WarmUps() const { return View() != nullptr ? View()->property("warmUps").toInt() : 0; }

    // A board's rows, as a fetch writes them, replacing those shown.
    void ShowBoard(int rows) {
        toolkit_.DeleteAllRows(hotlist_ui::kList);
        for (int i = 0; i < rows; ++i) {
            const int row = toolkit_.InsertRow(hotlist_ui::kList);
            toolkit_.SetCellText(hotlist_ui::kList, row, hotlist_ui::kRankColumn,
                                 std::to_string(i + 1));
            toolkit_.SetCellText(hotlist_ui::kList, row, hotlist_ui::kWordColumn, Local("热点"));
        }
    }

    QWidget* speedRead_ = nullptr;
    BrowserArea* browser_ = nullptr;
};

TEST_F(PageViewWarmUpTest, NoneBeforeABoardIsShownOnceAfterAndNoneForTheNextBoards) {
    // The window painted with no rows, then with a failure where the rows would be: no board.
    RunEventLoopFor(std::chrono::milliseconds(200));
    toolkit_.SetPlaceholderText(hotlist_ui::kList, Local("没有找到热点词"));
    list_->viewport()->repaint();
    RunEventLoopFor(std::chrono::milliseconds(200));
    EXPECT_FALSE(browser_->HasView());

    ShowBoard(3);
    ASSERT_TRUE(RunEventLoopUntil([this] { return WarmUps() > 0; }));
    EXPECT_EQ(WarmUps(), 1);
    EXPECT_EQ(View()->property("warmUpPage").toByteArray(), qt::WarmUpPage());
    EXPECT_TRUE(View()->property("shown").toStringList().isEmpty()) << "no page was shown";

    // Boards that follow, and every later paint, warm nothing up again.
    QSignalSpy warmedUp(browser_, &BrowserArea::warmedUp);
    View()->setProperty("warmedUp", true);
    EXPECT_EQ(warmedUp.count(), 1);
    ShowBoard(5);
    list_->viewport()->repaint();
    RunEventLoopFor(std::chrono::milliseconds(200));
    ShowBoard(0);
    ShowBoard(2);
    RunEventLoopFor(std::chrono::milliseconds(200));
    EXPECT_EQ(WarmUps(), 1);
}

TEST_F(PageViewWarmUpTest, KeyboardStaysInHotListWindowWithTheWidgetThatHadIt) {
    // SpeedReadWindow shows from the start, beside HotListWindow; the user works in the latter.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(speedRead_));
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    auto* tree = FindControl<QTreeWidget>(window_, hotlist_ui::kTree.control);
    ASSERT_NE(tree, nullptr);
    tree->setFocus();
    ASSERT_TRUE(ProcessEventsUntil([tree] { return QApplication::focusWidget() == tree; }));

    ShowBoard(3);
    ASSERT_TRUE(RunEventLoopUntil([this] { return WarmUps() > 0; }));
    // The engine's view makes Qt map SpeedReadWindow anew: mapped without being activated,
    // until the warm-up ends, and as before after it.
    EXPECT_TRUE(speedRead_->testAttribute(Qt::WA_ShowWithoutActivating));
    View()->setProperty("warmedUp", true);
    EXPECT_FALSE(speedRead_->testAttribute(Qt::WA_ShowWithoutActivating));
    RunEventLoopFor(std::chrono::milliseconds(200));

    EXPECT_EQ(QApplication::activeWindow(), window_);
    EXPECT_EQ(QApplication::focusWidget(), tree);
    EXPECT_FALSE(View()->hasFocus());
}

// The page it loads is an article page as the speed-read writes them: the same style sheet
// and blocks, Chinese and Latin text, a picture that fetches nothing.
TEST(WarmUpPageTest, IsAnArticlePageThatFetchesNothing) {
    const QByteArray page = qt::WarmUpPage();
    const QString text = QString::fromUtf8(Utf8(Text(page.constData(), page.size())));
    for (const char* part : {"<style type=\"text/css\">", "article-title", "class=\"bjh-p\"",
                             "class=\"notice\"", "今日热点", "Qelvora", "<img"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part;
    }
    EXPECT_FALSE(text.contains(QStringLiteral("src=\"http"))) << "the picture is inline";
    EXPECT_FALSE(text.contains(QStringLiteral("<a "))) << "nothing to choose";
}

}  // namespace
}  // namespace qelvora::testing
