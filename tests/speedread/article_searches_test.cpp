/*
 * Tests ArticleSearches, which runs searches and article views on real threads against
 * FakeServices. A hot-word or keyword search fetches the result page, fills the kArticles list and
 * opens the first row's link. That link redirects to an article page, which is written to a file
 * whose path the browser control shows. A newer search or view outdates the one begun before it,
 * and CancelAll ends hanging transfers. SetUp serves two articles behind /link redirects and a
 * result page at /s that lists both. Tests call JoinAll before checking.
 */
#include "speedread/article_searches.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "speed_read_fixture.h"
#include "speedread/article_page.h"
#include "speedread/article_search.h"

namespace qelvora::testing {
namespace {

using namespace std::chrono_literals;
using speedread_ui::kArticles;
using speedread_ui::kBrowser;

// Searches and views run on real threads here, as in the program.
class ArticleSearchesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Threads run for real rather than inline, so tests must call JoinAll before they look at
        // the toolkit.
        ui_.SetRunThreadsInline(false);
        // SearchTarget's fixed count of 50 matches this value, so expected and received targets
        // agree.
        ui_.SetText(hotlist_ui::kArticleCount, "50");
        for (int n : {1, 2}) {
            const std::string number = std::to_string(n);
            // Each /link?n=N redirects to /article/N. So opening a row costs two requests: the
            // move, then the article.
            services_.Redirect("/link?n=" + number, services_.Url("/article/" + number));
            services_.Page("/article/" + number, ArticlePage("文章" + number, "<p>" + number + "</p>"));
        }
        services_.Page("/s", SearchResultPage({{"文章1", "1日", services_.Url("/link?n=1")},
                                              {"文章2", "2日", services_.Url("/link?n=2")}}));
    }

    // Joining here means no thread is still running when the fixture's toolkit and services are
    // destroyed.
    void TearDown() override { JoinAll(); }

    void JoinAll() { ui_.WaitForThreads(); }

    void SetHotWord(const std::string& word) {
        const int row = ui_.InsertRow(hotlist_ui::kList);
        ui_.SetCellText(hotlist_ui::kList, row, 1, Local(word));
        ui_.SetCurrentIndex(hotlist_ui::kList, row);
    }

    std::string SearchTarget(const std::string& word) const {
        return ArticleSearchAddress("", Local(word), "50");
    }

    // The title block of the page the browser shows, or empty.
    Text ShownTitle() const {
        // Address is called through a const_cast because ShownTitle is const.
        const std::string path = const_cast<MemoryToolkit&>(ui_).Address(kBrowser);
        const auto files = ui_.WrittenFiles();
        auto it = files.find(path);
        if (it == files.end()) return {};
        return text::TextBetween(it->second, "><h2>", "</h2>");
    }

    FakeServices services_;
    MemoryToolkit ui_;
    // Declared after services_ and ui_, which it is built from, so both exist when it is
    // constructed.
    std::shared_ptr<ArticleSearches> searches_ =
        std::make_shared<ArticleSearches>(ui_, services_.Base());
};

TEST_F(ArticleSearchesTest, AHotWordSearchListsTheArticlesAndShowsTheFirst) {
    SetHotWord("AT&T 收购");
    searches_->HotWordArticleSearch();
    JoinAll();

    const auto searches = services_.RequestsFor("/s?");
    ASSERT_EQ(searches.size(), 1u);
    EXPECT_EQ(searches[0].target, SearchTarget("AT&T 收购"));
    const auto rows = ui_.Rows(kArticles);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1][1], Local("文章2"));
    EXPECT_EQ(ui_.CurrentIndex(kArticles), 0);
    EXPECT_EQ(ShownTitle(), Local("文章1"));
    // Only the first row's article is fetched. The second one is never requested.
    EXPECT_EQ(services_.RequestsFor("/article/2").size(), 0u);
}

// The recorded result page and article, which the benchmarks and the end-to-end tests read
// too: every result becomes a row, and the first article becomes the expected page file.
TEST_F(ArticleSearchesTest, TheRecordedResultPageAndArticleGiveTheRowsAndThePageFile) {
    const std::string base = services_.Base();
    services_.Page("/s", DataPageAt("speedread/search_results.html", base));
    services_.Page("/article/1", DataPageAt("speedread/article.html", base));
    SetHotWord("热点");
    searches_->HotWordArticleSearch();
    JoinAll();

    const auto rows = ui_.Rows(kArticles);
    // The recorded page holds ten results, each with a time, numbered 1 to 10 in page order.
    ASSERT_EQ(rows.size(), 10u);
    for (int n = 1; n <= 10; ++n) {
        SCOPED_TRACE("result " + std::to_string(n));
        const std::string number = std::to_string(n);
        EXPECT_EQ(rows[n - 1], (std::vector<Text>{number, Local("热点文章" + number),
                                                  Local("2026年12月" + number + "日"),
                                                  base + "/link?n=" + number}));
    }
    const std::string shown = ui_.Address(kBrowser);
    ASSERT_EQ(ui_.WrittenFiles().count(shown), 1u);
    EXPECT_EQ(ui_.WrittenFiles().at(shown), DataPageAt("speedread/article_written.html", base));
}

TEST_F(ArticleSearchesTest, AnEmptyKeywordDoesNothingAtAll) {
    ui_.SetText(speedread_ui::kKeyword, "");
    searches_->KeywordArticleSearch();
    JoinAll();
    // An empty keyword starts no thread and sends no request.
    EXPECT_EQ(ui_.ThreadsStarted(), 0);
    EXPECT_TRUE(services_.Server().Requests().empty());
}

TEST_F(ArticleSearchesTest, TheLastSearchStartedDecidesTheListAndTheArticle) {
    // The old search hangs on its request until the new search replaces it.
    services_.Hang(SearchTarget("old"));
    services_.Page(SearchTarget("new"), SearchResultPage({{"文章2", "2日", services_.Url("/link?n=2")}}));
    ui_.SetText(speedread_ui::kKeyword, "old");
    searches_->KeywordArticleSearch();
    ASSERT_TRUE(services_.Server().WaitForRequests(1, 5s));

    ui_.SetText(speedread_ui::kKeyword, "new");
    searches_->KeywordArticleSearch();
    JoinAll();  // the old search's transfer was cancelled: nothing waits for its answer

    const auto rows = ui_.Rows(kArticles);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][1], Local("文章2"));
    EXPECT_EQ(ShownTitle(), Local("文章2"));
    // One written file: only the new search's first article was shown.
    EXPECT_EQ(ui_.WrittenFiles().size(), 1u);
    EXPECT_TRUE(ui_.MessageBoxes().empty());
}

TEST_F(ArticleSearchesTest, TheLastArticleStartedDecidesTheBrowser) {
    ui_.SetText(speedread_ui::kKeyword, "word");
    searches_->KeywordArticleSearch();
    JoinAll();
    ASSERT_EQ(ShownTitle(), Local("文章1"));
    searches_->Files().Shown(ui_, ui_.Address(speedread_ui::kBrowser));

    // The first article now hangs; a double-click on the second row starts another view
    // while the first is still fetching.
    services_.Hang("/article/1");
    ui_.SetCurrentIndex(kArticles, 0);
    searches_->OpenCurrentArticle();
    // Two more requests mean the view of row 0 has followed its /link redirect and now hangs on
    // /article/1.
    ASSERT_TRUE(services_.Server().WaitForRequests(services_.Server().Requests().size() + 2, 5s));
    ui_.SetCurrentIndex(kArticles, 1);
    searches_->OpenCurrentArticle();
    JoinAll();

    EXPECT_EQ(ShownTitle(), Local("文章2"));
    EXPECT_EQ(ui_.WrittenFiles().size(), 2u);  // the first search's article and the second row's
    EXPECT_TRUE(ui_.MessageBoxes().empty());
}

TEST_F(ArticleSearchesTest, ASearchOutdatesTheArticleViewBegunBeforeIt) {
    services_.Hang("/article/1");
    ui_.InsertRow(kArticles);
    ui_.SetCellText(kArticles, 0, 3, services_.Url("/link?n=1"));
    ui_.SetCurrentIndex(kArticles, 0);
    searches_->OpenCurrentArticle();
    // Two requests: the /link redirect and the hanging /article/1.
    ASSERT_TRUE(services_.Server().WaitForRequests(2, 5s));

    services_.Page("/s", SearchResultPage({{"文章2", "2日", services_.Url("/link?n=2")}}));
    ui_.SetText(speedread_ui::kKeyword, "word");
    searches_->KeywordArticleSearch();
    JoinAll();

    EXPECT_EQ(ShownTitle(), Local("文章2"));
    // Only the search's own first article was written. The hanging view wrote no file.
    EXPECT_EQ(ui_.WrittenFiles().size(), 1u);
}

TEST_F(ArticleSearchesTest, CancellingAllEndsHangingWorkPromptly) {
    services_.Hang("/s");
    ui_.SetText(speedread_ui::kKeyword, "word");
    searches_->KeywordArticleSearch();
    ASSERT_TRUE(services_.Server().WaitForRequests(1, 5s));
    const auto cancelled = std::chrono::steady_clock::now();
    // CancelAll must end the hanging /s request. The worker returns within a second, writes no
    // rows and shows no box.
    searches_->CancelAll();
    JoinAll();
    EXPECT_LT(std::chrono::steady_clock::now() - cancelled, 1s);
    EXPECT_TRUE(ui_.Rows(kArticles).empty());
    EXPECT_TRUE(ui_.MessageBoxes().empty());
}

}  // namespace
}  // namespace qelvora::testing
