/*
 * Tests SpeedReadWindow against an in-memory toolkit and fake loopback services. It covers
 * placement beside HotListWindow, close requests that only hide the window, which events start
 * work or show the menu, and removal of the page files the window wrote. The fixture sets
 * HotListWindow's geometry, loads the window and clears the log, so each test's log checks see
 * only what the test itself raises. Handlers run their threads inline unless a test calls
 * SetRunThreadsInline(false). In that case the test waits with WaitForThreads, calling End first
 * when a request is left hanging.
 */
#include "speedread/speed_read_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "speed_read_fixture.h"

namespace qelvora::testing {
namespace {

namespace ui = speedread_ui;

class SpeedReadWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Every placement check derives from these numbers: the left edge is 368 + 449 + 10 = 827
        // and the top is 86.
        ui_.SetLeft(hotlist_ui::kWindow, 368);
        ui_.SetTop(hotlist_ui::kWindow, 86);
        ui_.SetWindowWidth(hotlist_ui::kWindow, 449);
        window_.Load();
        // Clearing after Load keeps Load's own calls out of every expected log.
        ui_.ClearLog();
    }

    bool Raise(EventKind kind, const ControlRef& source) { return ui_.Raise(kind, source); }

    FakeServices services_;
    MemoryToolkit ui_;
    // Declared after ui_ and services_, so it is constructed after both and can take the toolkit
    // and the services' base address.
    SpeedReadWindow window_{ui_, services_.Base()};
};

TEST_F(SpeedReadWindowTest, LoadsAndPlacesItselfTenPixelsRightOfHotListWindowTopsLevel) {
    EXPECT_TRUE(ui_.IsLoaded(ui::kWindow));
    // The two moves appear only after the Created event, because the log was cleared after Load.
    Raise(EventKind::Created, ui::kWindowRef);
    // Top first, then left: 368 + 449 + 10.
    EXPECT_EQ(ui_.Log(), (std::vector<std::string>{"SetTop SpeedReadWindow 86",
                                                   "SetLeft SpeedReadWindow 827"}));

    // Coupled to every move of HotListWindow, also while hidden.
    ui_.SetVisible(ui::kWindowRef, false);
    // The left edge is not clamped: -500 + 449 + 10 = -41.
    ui_.SetLeft(hotlist_ui::kWindow, -500);
    ui_.SetTop(hotlist_ui::kWindow, 7);
    // PlaceBesideHotList moves the window while it is hidden.
    window_.PlaceBesideHotList();
    EXPECT_EQ(ui_.Left(ui::kWindow), -41);
    EXPECT_EQ(ui_.Top(ui::kWindow), 7);
}

TEST_F(SpeedReadWindowTest, ACloseRequestOnlyHidesTheWindowAndTheSpeedReadActionShowsItAgain) {
    ui_.InsertRow(ui::kArticles);
    ui_.SetText(ui::kKeyword, "kept");
    EXPECT_FALSE(Raise(EventKind::CloseRequest, ui::kWindowRef));
    EXPECT_FALSE(ui_.Visible(ui::kWindowRef));
    EXPECT_TRUE(ui_.IsLoaded(ui::kWindow));

    // The hanging "/s" keeps SpeedReadAction's search from completing, and real threads let the
    // test look at the window mid-search.
    services_.Hang("/s");
    ui_.SetRunThreadsInline(false);
    window_.SpeedReadAction();
    EXPECT_TRUE(ui_.Visible(ui::kWindowRef));
    // Shown as it was left: the search empties the list only once its page arrives.
    EXPECT_EQ(ui_.RowCount(ui::kArticles), 1);
    EXPECT_EQ(ui_.GetText(ui::kKeyword), "kept");
    // The action leaves HotListWindow's status bar empty.
    EXPECT_EQ(ui_.StatusText(hotlist_ui::kStatusBar), "");
    // The search did start, since the server received its request.
    ASSERT_TRUE(services_.Server().WaitForRequests(1, std::chrono::seconds(5)));
    window_.End();  // cancels the hanging search
    ui_.WaitForThreads();
    // After End the list still has its row: the cancelled search never replaced it.
    EXPECT_EQ(ui_.RowCount(ui::kArticles), 1);
}

TEST_F(SpeedReadWindowTest, EventsStartTheirWorkOrShowTheMenu) {
    struct Case {
        const char* name;
        EventKind kind;
        ControlRef source;
        int rows;     // in the article list
        int current;  // its current row, -1 for none
        int threads;
        std::vector<std::string> log;
    };
    // Each case gives the article rows, with a link in each, the current row, how many threads the
    // event must start, and the log entries the handler itself writes.
    const Case cases[] = {
        {"search button with an empty keyword", EventKind::Click, ui::kSearchButton, 0, -1, 0, {}},
        // Enter and a double-click raise the same event; a press beside the rows clears the
        // selection first, so a double-click there finds no current row either.
        {"double-click on a row", EventKind::DoubleClick, ui::kArticles, 2, 1, 1, {}},
        {"double-click on an empty list", EventKind::DoubleClick, ui::kArticles, 0, -1, 0, {}},
        {"double-click beside the rows", EventKind::DoubleClick, ui::kArticles, 2, -1, 0, {}},
        {"right press in the browser",
         EventKind::RightClick,
         ui::kBrowser,
         0,
         -1,
         0,
         {"ShowPopupMenu SpeedReadWindow 菜单"}},
        {"copy from the menu", EventKind::MenuChosen, ui::kMenuCopy, 0, -1, 0, {}},
        {"right press in the list", EventKind::RightClick, ui::kArticles, 0, -1, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh toolkit and window per case keep logs and thread counts apart. The services are
        // shared, so requests are counted from requestsBefore.
        MemoryToolkit ui;
        ui.SetRunThreadsInline(false);  // the view runs where it cannot block the test
        SpeedReadWindow window(ui, services_.Base());
        window.Load();
        for (int row = 0; row < c.rows; ++row) {
            // InsertRow returns the new row's index, which is the row the link goes into.
            ui.SetCellText(ui::kArticles, ui.InsertRow(ui::kArticles), ui::kLinkColumn,
                           services_.Url("/link?n=" + std::to_string(row)));
        }
        ui.SetCurrentIndex(ui::kArticles, c.current);
        ui.ClearLog();
        const std::size_t requestsBefore = services_.Server().Requests().size();
        EXPECT_TRUE(ui.Raise(c.kind, c.source));
        EXPECT_EQ(ui.ThreadsStarted(), c.threads);
        // What the handler itself did: what a started thread does comes after it, and the
        // sign of work is the searches' own.
        std::vector<std::string> log;
        for (const std::string& entry : ui.Log()) {
            // Entries from StartThread on belong to the started work and are cut off; SetWorkSign
            // entries are skipped wherever they appear.
            if (entry == "StartThread") break;
            if (entry.starts_with("SetWorkSign")) continue;
            log.push_back(entry);
        }
        EXPECT_EQ(log, c.log);
        // The case's threads are joined and the window ended before ui and window go out of scope
        // at the end of the iteration.
        ui.WaitForThreads();
        window.End();
        // A case that starts no thread must also send no request and show no box. The
        // empty-keyword click, for example, does nothing visible at all.
        if (c.threads == 0) {
            EXPECT_EQ(services_.Server().Requests().size(), requestsBefore);
            EXPECT_TRUE(ui.MessageBoxes().empty());
        }
    }
}

TEST_F(SpeedReadWindowTest, TheSpeedReadActionBringsTheWindowBackBesideHotListWindow) {
    // Moved away by the user, then minimised or closed.
    ui_.SetLeft(ui::kWindow, 1500);
    ui_.SetTop(ui::kWindow, 600);
    EXPECT_FALSE(Raise(EventKind::CloseRequest, ui::kWindowRef));
    services_.Hang("/s");
    ui_.SetRunThreadsInline(false);
    ui_.ClearLog();

    // Wherever the user left it, the action puts the window back at top 86, left 827, and then
    // brings it to the front.
    window_.SpeedReadAction();
    std::vector<std::string> shown;
    for (const std::string& entry : ui_.Log()) {
        // Showing the window logs no "Set" entry of its own, so only the two moves and
        // BringToFront are kept.
        if (entry.starts_with("Set") && !entry.starts_with("SetWorkSign")) shown.push_back(entry);
        if (entry.starts_with("BringToFront")) shown.push_back(entry);
    }
    EXPECT_EQ(shown,
              (std::vector<std::string>{"SetTop SpeedReadWindow 86", "SetLeft SpeedReadWindow 827",
                                        "BringToFront SpeedReadWindow"}));
    EXPECT_TRUE(ui_.Visible(ui::kWindowRef));
    // End cancels the hanging search before the threads are joined.
    window_.End();
    ui_.WaitForThreads();
}

TEST_F(SpeedReadWindowTest, DestroyingTakesTheWindowDownAndEndRemovesThePagesWritten) {
    // The link redirects to the article, so the view follows the redirect before the page file is
    // written.
    services_.Redirect("/link?n=1", services_.Url("/article/1"));
    services_.Page("/article/1", ArticlePage("T", "<p>b</p>"));
    ui_.InsertRow(ui::kArticles);
    ui_.SetCellText(ui::kArticles, 0, ui::kLinkColumn, services_.Url("/link?n=1"));
    ui_.SetCurrentIndex(ui::kArticles, 0);
    Raise(EventKind::DoubleClick, ui::kArticles);  // runs inline here
    ASSERT_EQ(ui_.WrittenFiles().size(), 1u);

    // Destroy unloads the window. The file is checked only after End, which is what removes it.
    window_.Destroy();
    EXPECT_FALSE(ui_.IsLoaded(ui::kWindow));
    window_.End();
    EXPECT_TRUE(ui_.WrittenFiles().empty());
}

TEST_F(SpeedReadWindowTest, ArticlesViewedOneAfterAnotherLeaveTheShownPageAndTheNextOnly) {
    for (int n = 1; n <= 4; ++n) {
        const std::string number = std::to_string(n);
        services_.Redirect("/link?n=" + number, services_.Url("/article/" + number));
        services_.Page("/article/" + number, ArticlePage("T" + number, "<p>b</p>"));
        ui_.InsertRow(ui::kArticles);
        ui_.SetCellText(ui::kArticles, n - 1, ui::kLinkColumn, services_.Url("/link?n=" + number));
    }
    for (int row = 0; row < 4; ++row) {
        ui_.SetCurrentIndex(ui::kArticles, row);
        Raise(EventKind::DoubleClick, ui::kArticles);  // runs inline here
        // At most two files at once: the page still shown and the one just written.
        EXPECT_LE(ui_.WrittenFiles().size(), 2u) << "row " << row;
        // Once the browser reports the new page as shown, only that page's file is left.
        const std::string shown = ui_.FinishShowing(ui::kBrowser);
        const auto files = ui_.WrittenFiles();
        ASSERT_EQ(files.size(), 1u) << "row " << row;
        EXPECT_EQ(files.begin()->first, shown);
    }
    // The browser reports a page of another window's or one long gone: nothing changes.
    ui_.Raise(EventKind::PageShown, ui::kBrowser, "/elsewhere/1_2_3.html");
    EXPECT_EQ(ui_.WrittenFiles().size(), 1u);
    window_.End();
    EXPECT_TRUE(ui_.WrittenFiles().empty());
}

TEST_F(SpeedReadWindowTest, OnlyWebLinksChosenInTheBrowserGoToTheUsersBrowser) {
    struct Case {
        const char* link;
        bool opened;
    };
    // Only http and https addresses with a host are opened, with the scheme in either case. A
    // leading space, another scheme or a missing host is refused.
    const Case cases[] = {
        {"http://example.com/a?b=1#c", true},
        {"HTTPS://example.com/", true},
        {"x-foo://run/this", false},
        {"mailto:someone@example.com", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"data:text/html,hi", false},
        {"ftp://example.com/", false},
        {"http:no-host", false},
        {"https://", false},
        {" http://example.com/", false},
        {"", false},
    };
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        // OpenedUrls accumulates across the cases, so expected grows only with the opened links.
        ui_.ChooseLink(ui::kBrowser, c.link);
        if (c.opened) expected.push_back(c.link);
        EXPECT_EQ(ui_.OpenedUrls(), expected) << c.link;
    }
    // The same address raised by another control is no chosen link.
    ui_.Raise(EventKind::LinkChosen, ui::kArticles, "http://example.com/");
    EXPECT_EQ(ui_.OpenedUrls(), expected);
}

}  // namespace
}  // namespace qelvora::testing
