/*
 * Tests SpeedReadWorkers on real threads against fake loopback services. Hot-word and keyword
 * searches fill the article list and show the first article, each view writes a page file, and
 * newer work outdates older searches and views. The fixture serves "/s" as a result page with two
 * rows, whose links redirect to two article pages, and sets the article count to 50 for the search
 * address. Tests pause responses with Hang or HoldPage, resume them with Release, and join with
 * WaitForThreads. Results are read from rows, the browser's address, written files, message boxes
 * and the logged SetWorkSign entries.
 */
#include "speedread/speed_read_workers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/codepage.h"
#include "speed_read_fixture.h"
#include "speedread/article_page.h"
#include "speedread/article_search_worker.h"

namespace qelvora::testing {
namespace {

using namespace std::chrono_literals;
using speedread_ui::kArticles;
using speedread_ui::kBrowser;

// Searches and views run on real threads here, as in the program.
class SpeedReadWorkersTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui_.SetRunThreadsInline(false);
        // This "50" reappears as the count in SearchTarget's expected address.
        ui_.SetText(hotlist_ui::kArticleCount, "50");
        for (int n : {1, 2}) {
            const std::string number = std::to_string(n);
            services_.Redirect("/link?n=" + number, services_.Url("/article/" + number));
            services_.Page("/article/" + number,
                           ArticlePage("文章" + number, "<p>" + number + "</p>"));
        }
        services_.Page("/s", SearchResultPage({{"文章1", "1日", services_.Url("/link?n=1")},
                                               {"文章2", "2日", services_.Url("/link?n=2")}}));
    }

    void TearDown() override {
        // Held pages are released before joining, so a thread still waiting on one can finish and
        // the join returns.
        services_.ReleaseAll();
        JoinAll();
    }

    void JoinAll() { ui_.WaitForThreads(); }

    // The hot word goes into column 1 of a new hot-list row, and that row is made current for
    // HotWordArticleSearch.
    void SetHotWord(const std::string& word) {
        const int row = ui_.InsertRow(hotlist_ui::kList);
        ui_.SetCellText(hotlist_ui::kList, row, 1, Local(word));
        ui_.SetCurrentIndex(hotlist_ui::kList, row);
    }

    std::string SearchTarget(const std::string& word) const {
        // The exact request target the searches are expected to send for a word, with the word in
        // local text.
        return ArticleSearchAddress("", Local(word), "50");
    }

    // The title block of the page the browser shows, or empty.
    Text ShownTitle() const {
        // const_cast because Address is called on the toolkit from a const helper.
        const std::string path = const_cast<MemoryToolkit&>(ui_).Address(kBrowser);
        const auto files = ui_.WrittenFiles();
        auto it = files.find(path);
        if (it == files.end()) return {};
        // The title is cut from the written page file between "><h2>" and "</h2>". A browser
        // address with no written file gives empty text.
        return text::TextBetween(it->second, "><h2>", "</h2>");
    }

    // Shows the article of the second of two rows, then starts a view of the first, whose
    // article the server holds back until the test releases it.
    void ShowSecondThenHoldFirstArticle() {
        for (int n : {1, 2}) {
            const int row = ui_.InsertRow(kArticles);
            ui_.SetCellText(kArticles, row, speedread_ui::kLinkColumn,
                            services_.Url("/link?n=" + std::to_string(n)));
        }
        ui_.SetCurrentIndex(kArticles, 1);
        // The second row's article is shown and joined first; its address becomes shown_, which
        // the later tests expect the browser to keep.
        workers_->OpenCurrentArticle();
        JoinAll();
        shown_ = ui_.Address(kBrowser);
        ASSERT_EQ(ShownTitle(), Local("文章2"));
        ASSERT_EQ(ui_.WrittenFiles().size(), 1u);

        services_.HoldPage("/article/1", ArticlePage("文章1", "<p>1</p>"));
        const std::size_t before = services_.Server().Requests().size();
        ui_.SetCurrentIndex(kArticles, 0);
        workers_->OpenCurrentArticle();
        // Two new requests, the redirecting link and then the article, show that the view is now
        // waiting on the held article.
        ASSERT_TRUE(services_.Server().WaitForRequests(before + 2, 5s));  // the link, the article
    }

    // The signs of work shown and the boxes, in the order the window got them.
    std::vector<std::string> SignsAndBoxes() const {
        std::vector<std::string> seen;
        for (const std::string& entry : ui_.Log()) {
            if (entry.starts_with("SetWorkSign ") || entry.starts_with("MessageBox ")) {
                // Log entries are local text, converted to UTF-8 so they compare with the UTF-8
                // literals in the expectations.
                seen.push_back(codepage::LocalToUtf8(entry));
            }
        }
        return seen;
    }

    FakeServices services_;
    MemoryToolkit ui_;
    std::shared_ptr<SpeedReadWorkers> workers_ =
        std::make_shared<SpeedReadWorkers>(ui_, services_.Base());
    std::string shown_;  // the browser's address before the held view
};

TEST_F(SpeedReadWorkersTest, AHotWordSearchListsTheArticlesAndShowsTheFirst) {
    // The "&" and the space check that the word is escaped the way ArticleSearchAddress escapes
    // it.
    SetHotWord("AT&T 收购");
    workers_->HotWordArticleSearch();
    JoinAll();

    const auto searches = services_.RequestsFor("/s?");
    ASSERT_EQ(searches.size(), 1u);
    EXPECT_EQ(searches[0].target, SearchTarget("AT&T 收购"));
    const auto rows = ui_.Rows(kArticles);
    ASSERT_EQ(rows.size(), 2u);
    // Column 1 of a row holds the result's title.
    EXPECT_EQ(rows[1][1], Local("文章2"));
    EXPECT_EQ(ui_.CurrentIndex(kArticles), 0);
    EXPECT_EQ(ShownTitle(), Local("文章1"));
    // Only the first result's article is fetched; the second is never requested.
    EXPECT_EQ(services_.RequestsFor("/article/2").size(), 0u);
}

// The recorded result page and article, which the benchmarks and the end-to-end tests read
// too: every result becomes a row, and the first article becomes the expected page file.
TEST_F(SpeedReadWorkersTest, TheRecordedResultPageAndArticleGiveTheRowsAndThePageFile) {
    const std::string base = services_.Base();
    // The recorded pages get the services' base address, so their links lead to the fake server.
    services_.Page("/s", DataPageAt("speedread/search_results.html", base));
    services_.Page("/article/1", DataPageAt("speedread/article.html", base));
    SetHotWord("热点");
    workers_->HotWordArticleSearch();
    JoinAll();

    const auto rows = ui_.Rows(kArticles);
    ASSERT_EQ(rows.size(), 10u);
    for (int n = 1; n <= 10; ++n) {
        SCOPED_TRACE("result " + std::to_string(n));
        const std::string number = std::to_string(n);
        // The columns of a row are the result number, the title, the date and the link.
        EXPECT_EQ(rows[n - 1], (std::vector<Text>{number, Local("热点文章" + number),
                                                  Local("2026年12月" + number + "日"),
                                                  base + "/link?n=" + number}));
    }
    const std::string shown = ui_.Address(kBrowser);
    ASSERT_EQ(ui_.WrittenFiles().count(shown), 1u);
    // The page file written must match the recorded expected file byte for byte, once the base
    // address is filled in.
    EXPECT_EQ(ui_.WrittenFiles().at(shown),
              ExpectedPageFile("speedread/article_written.html", base));
}

TEST_F(SpeedReadWorkersTest, AnEmptyKeywordDoesNothingAtAll) {
    ui_.SetText(speedread_ui::kKeyword, "");
    // An empty keyword starts no thread and sends no request.
    workers_->KeywordArticleSearch();
    JoinAll();
    EXPECT_EQ(ui_.ThreadsStarted(), 0);
    EXPECT_TRUE(services_.Server().Requests().empty());
}

TEST_F(SpeedReadWorkersTest, TheLastSearchStartedDecidesTheListAndTheArticle) {
    // The "old" search hangs, so it is still pending when the "new" one starts.
    services_.Hang(SearchTarget("old"));
    services_.Page(SearchTarget("new"),
                   SearchResultPage({{"文章2", "2日", services_.Url("/link?n=2")}}));
    ui_.SetText(speedread_ui::kKeyword, "old");
    workers_->KeywordArticleSearch();
    ASSERT_TRUE(services_.Server().WaitForRequests(1, 5s));

    ui_.SetText(speedread_ui::kKeyword, "new");
    workers_->KeywordArticleSearch();
    JoinAll();  // the old search's transfer was cancelled: nothing waits for its answer

    const auto rows = ui_.Rows(kArticles);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][1], Local("文章2"));
    EXPECT_EQ(ShownTitle(), Local("文章2"));
    // One file only: the old search never got to open an article.
    EXPECT_EQ(ui_.WrittenFiles().size(), 1u);
    EXPECT_TRUE(ui_.MessageBoxes().empty());
}

TEST_F(SpeedReadWorkersTest, TheLastArticleStartedDecidesTheBrowser) {
    ui_.SetText(speedread_ui::kKeyword, "word");
    workers_->KeywordArticleSearch();
    JoinAll();
    ASSERT_EQ(ShownTitle(), Local("文章1"));
    // The search's article is reported as shown, so its file stays; the expected count of two
    // depends on this.
    workers_->Files().Shown(ui_, ui_.Address(speedread_ui::kBrowser));

    // The first article now hangs; a double-click on the second row starts another view
    // while the first is still fetching.
    services_.Hang("/article/1");
    ui_.SetCurrentIndex(kArticles, 0);
    workers_->OpenCurrentArticle();
    // Two more requests, the link and the hanging article, mean the first view is waiting when the
    // second starts.
    ASSERT_TRUE(services_.Server().WaitForRequests(services_.Server().Requests().size() + 2, 5s));
    ui_.SetCurrentIndex(kArticles, 1);
    workers_->OpenCurrentArticle();
    JoinAll();

    EXPECT_EQ(ShownTitle(), Local("文章2"));
    EXPECT_EQ(ui_.WrittenFiles().size(), 2u);  // the first search's article and the second row's
    EXPECT_TRUE(ui_.MessageBoxes().empty());
}

TEST_F(SpeedReadWorkersTest, ASearchOutdatesTheArticleViewBegunBeforeIt) {
    services_.Hang("/article/1");
    ui_.InsertRow(kArticles);
    ui_.SetCellText(kArticles, 0, 3, services_.Url("/link?n=1"));
    ui_.SetCurrentIndex(kArticles, 0);
    // This view hangs on its article after two requests, the link and the article. The search
    // started after it must win.
    workers_->OpenCurrentArticle();
    ASSERT_TRUE(services_.Server().WaitForRequests(2, 5s));

    services_.Page("/s", SearchResultPage({{"文章2", "2日", services_.Url("/link?n=2")}}));
    ui_.SetText(speedread_ui::kKeyword, "word");
    workers_->KeywordArticleSearch();
    JoinAll();

    EXPECT_EQ(ShownTitle(), Local("文章2"));
    // The outdated view writes no file, leaving only the search's article.
    EXPECT_EQ(ui_.WrittenFiles().size(), 1u);
}

// A search that opens no article of its own still ends the view begun before it: when that
// view's article arrives at last, the browser keeps the page it showed and no page file is
// written.
TEST_F(SpeedReadWorkersTest, ASearchThatFindsNothingStillEndsTheViewBegunBeforeIt) {
    ShowSecondThenHoldFirstArticle();
    services_.Page("/s", SearchResultPage({}));
    ui_.SetText(speedread_ui::kKeyword, "nothing");
    workers_->KeywordArticleSearch();
    // The search has ended once it has said that it found nothing.
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    // The held article blocks any join, so the test polls for up to five seconds until the
    // search's box appears.
    while (ui_.MessageBoxes().empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_EQ(BoxTexts(ui_), std::vector<Text>{Local("读取失败！")});
    // The held article arrives only after the search has ended, and it must change nothing.
    services_.Release("/article/1");
    JoinAll();

    EXPECT_EQ(ui_.Address(kBrowser), shown_);
    EXPECT_EQ(ui_.WrittenFiles().size(), 1u);
    // A search with no results still leaves the list empty.
    EXPECT_TRUE(ui_.Rows(kArticles).empty());
}

TEST_F(SpeedReadWorkersTest, ASearchStillPendingEndsTheViewBegunBeforeIt) {
    ShowSecondThenHoldFirstArticle();
    services_.HoldPage("/s", SearchResultPage({}));
    const std::size_t before = services_.Server().Requests().size();
    ui_.SetText(speedread_ui::kKeyword, "nothing");
    workers_->KeywordArticleSearch();
    ASSERT_TRUE(services_.Server().WaitForRequests(before + 1, 5s));
    // The article is released while the search is still held, so the view finishes during the
    // pending search and must still be ignored.
    services_.Release("/article/1");
    services_.Release("/s");
    JoinAll();

    EXPECT_EQ(ui_.Address(kBrowser), shown_);
    EXPECT_EQ(ui_.WrittenFiles().size(), 1u);
    // The released empty search page still ends in the same box.
    EXPECT_EQ(BoxTexts(ui_), std::vector<Text>{Local("读取失败！")});
}

TEST_F(SpeedReadWorkersTest, CancellingAllEndsHangingWorkPromptly) {
    services_.Hang("/s");
    ui_.SetText(speedread_ui::kKeyword, "word");
    workers_->KeywordArticleSearch();
    ASSERT_TRUE(services_.Server().WaitForRequests(1, 5s));
    const auto cancelled = std::chrono::steady_clock::now();
    // CancelAll must end the hanging search transfer, not wait for it.
    workers_->CancelAll();
    JoinAll();
    // One second is the limit for cancellation and join together.
    EXPECT_LT(std::chrono::steady_clock::now() - cancelled, 1s);
    // A cancelled search changes no rows and shows no box.
    EXPECT_TRUE(ui_.Rows(kArticles).empty());
    EXPECT_TRUE(ui_.MessageBoxes().empty());
}

TEST_F(SpeedReadWorkersTest, TheSignOfWorkFollowsTheSearchAndThenTheArticleItOpens) {
    ui_.SetText(speedread_ui::kKeyword, "word");
    workers_->KeywordArticleSearch();
    JoinAll();
    ASSERT_EQ(ShownTitle(), Local("文章1"));
    // The view's sign takes over from the search's without a gap, and goes with the view.
    EXPECT_EQ(SignsAndBoxes(), (std::vector<std::string>{"SetWorkSign SpeedReadWindow 正在搜索…",
                                                         "SetWorkSign SpeedReadWindow 正在读取…",
                                                         "SetWorkSign SpeedReadWindow "}));

    ui_.ClearLog();
    ui_.SetCurrentIndex(kArticles, 1);
    workers_->OpenCurrentArticle();
    JoinAll();
    EXPECT_EQ(ShownTitle(), Local("文章2"));
    // A view on its own sets the reading sign and then clears it.
    EXPECT_EQ(SignsAndBoxes(), (std::vector<std::string>{"SetWorkSign SpeedReadWindow 正在读取…",
                                                         "SetWorkSign SpeedReadWindow "}));
}

TEST_F(SpeedReadWorkersTest, AFailureEndsTheSignBeforeItsBoxWhichSpeaksForTheWindow) {
    struct Case {
        const char* name;
        std::string article;  // the first result's page
        std::vector<std::string> seen;
    };
    // In both cases the sign is cleared before the first box. A page that cannot be cut brings two
    // boxes.
    const Case cases[] = {
        {"a search that finds nothing",
         "",
         {"SetWorkSign SpeedReadWindow 正在搜索…", "SetWorkSign SpeedReadWindow ",
          "MessageBox 读取失败！"}},
        {"an article whose title and body cannot be cut",
         "<html>nothing to cut</html>",
         {"SetWorkSign SpeedReadWindow 正在搜索…", "SetWorkSign SpeedReadWindow 正在读取…",
          "SetWorkSign SpeedReadWindow ", "MessageBox 匹配失败，请检检查正则语句是否有误，数量：0",
          "MessageBox 匹配失败，请检检查正则语句是否有误，数量：0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui_.ClearLog();
        // An empty article in a case stands for a search page with no results at all.
        if (c.article.empty()) {
            services_.Page("/s", "<html>no results</html>");
        } else {
            services_.Page("/s", SearchResultPage({{"文章1", "1日", services_.Url("/link?n=1")}}));
            services_.Page("/article/1", c.article);
        }
        ui_.SetText(speedread_ui::kKeyword, c.name);
        workers_->KeywordArticleSearch();
        JoinAll();
        EXPECT_EQ(SignsAndBoxes(), c.seen);
        // Every failure leaves the sign empty at the end.
        EXPECT_EQ(ui_.WorkSign(speedread_ui::kWindow), "");
    }
    const std::vector<MessageBoxCall> boxes = ui_.MessageBoxes();
    // Three boxes in all: one from the first case and two from the second, each owned by
    // SpeedReadWindow.
    ASSERT_EQ(boxes.size(), 3u);
    for (const MessageBoxCall& box : boxes) EXPECT_EQ(box.owner, speedread_ui::kWindow);
}

TEST_F(SpeedReadWorkersTest, TheSignStaysForTheNewestSearchAndGoesWhenAllIsCancelled) {
    services_.Hang("/s");
    ui_.SetText(speedread_ui::kKeyword, "old");
    workers_->KeywordArticleSearch();
    ASSERT_TRUE(services_.Server().WaitForRequests(1, 5s));
    ui_.SetText(speedread_ui::kKeyword, "new");
    workers_->KeywordArticleSearch();
    ASSERT_TRUE(services_.Server().WaitForRequests(2, 5s));
    // The superseded search has ended by now; the newest still hangs, and its sign stands.
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(ui_.WorkSign(speedread_ui::kWindow), Local("正在搜索…"));

    workers_->CancelAll();
    JoinAll();
    EXPECT_EQ(ui_.WorkSign(speedread_ui::kWindow), "");
    // Two searches ran, yet the sign was set only once and cleared only once.
    EXPECT_EQ(SignsAndBoxes(), (std::vector<std::string>{"SetWorkSign SpeedReadWindow 正在搜索…",
                                                         "SetWorkSign SpeedReadWindow "}));
}

}  // namespace
}  // namespace qelvora::testing
