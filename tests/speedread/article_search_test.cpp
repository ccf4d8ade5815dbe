/*
 * Tests the article search functions against an in-memory toolkit and result pages that the
 * fixture builds. ArticleSearchAddress turns a word and a count into the query URL.
 * CutArticleResults finds results in the page text. ParseArticleResults writes those results as
 * rows of the kArticles list, calls the open callback, or reports failure in a message box. A
 * result without a time counts as a match but gets no row. The ParseArticleResultsTest fixture
 * shares one toolkit and a LatestWorkFixture whose work token the parser checks before it writes
 * anything.
 */
#include "speedread/article_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "speed_read_fixture.h"
#include "speedread/article_results.h"

namespace qelvora::testing {
namespace {

using speedread_ui::kArticles;

// Resizes every row to four cells (number, title, time, link), so rows compare whole even where
// the toolkit holds fewer cells, as for a row with only one cell set.
std::vector<std::vector<Text>> ArticleRows(const MemoryToolkit& ui) {
    auto rows = ui.Rows(kArticles);
    for (auto& row : rows) row.resize(4);
    return rows;
}

TEST(ArticleSearchAddress, WordAndCountCannotCutOrChangeTheQuery) {
    struct Case {
        const char* word;   // UTF-8
        const char* count;
        const char* query;  // what follows the base
    };
    // Each special character is percent-encoded: & becomes %26, # becomes %23, % becomes %25 and =
    // becomes %3D. So a count of '5&x=1' stays inside the rn value as 5%26x%3D1 and adds no x
    // parameter.
    const Case cases[] = {
        {"AT&T 收购", "50",
         "/s?ie=UTF-8&wd=site%3Abaijiahao.baidu.com%20AT%26T%20%E6%94%B6%E8%B4%AD&rn=50"},
        {"C# 教程", "50",
         "/s?ie=UTF-8&wd=site%3Abaijiahao.baidu.com%20C%23%20%E6%95%99%E7%A8%8B&rn=50"},
        {"100%", "5&x=1", "/s?ie=UTF-8&wd=site%3Abaijiahao.baidu.com%20100%25&rn=5%26x%3D1"},
        // No row selected: the bare site restriction, ending in the encoded space.
        {"", "50", "/s?ie=UTF-8&wd=site%3Abaijiahao.baidu.com%20&rn=50"},
        {"a", "", "/s?ie=UTF-8&wd=site%3Abaijiahao.baidu.com%20a&rn="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(ArticleSearchAddress("https://search.test", Local(c.word), c.count),
                  std::string("https://search.test") + c.query);
    }
}

TEST(CutArticleResults, OnlyResultsWithATimeGetARowAndEveryMatchCounts) {
    // The second result has an empty time, so it is counted but gets no row. The third carries
    // entities, a backslash escape and a tag in its title, and an entity in its link.
    const std::string page = SearchResultPage({
        {"第一篇", "2026年12月1日", "http://r.test/link?url=1"},
        {"没有时间", "", "http://r.test/link?url=2"},
        {"Third &amp; &quot;last&quot; \\u4e00 <em>x</em>", "3小时前", "http://r.test/link?url=3&amp;b=1"},
    });
    const ArticleResults results = CutArticleResults(Local(page));
    EXPECT_EQ(results.matches, 3);
    // ASSERT rather than EXPECT, so a short vector stops the test before rows[1] is read.
    ASSERT_EQ(results.rows.size(), 2u);
    EXPECT_EQ(results.rows[0],
              (ArticleResult{Local("第一篇"), Local("2026年12月1日"), "http://r.test/link?url=1"}));
    // Entities, escapes and tags stay exactly as the page has them.
    EXPECT_EQ(results.rows[1], (ArticleResult{"Third &amp; &quot;last&quot; \\u4e00 <em>x</em>",
                                              Local("3小时前"), "http://r.test/link?url=3&amp;b=1"}));
}

TEST(CutArticleResults, AResultMustStandOnOneLineAndLetterCaseDoesNotCount) {
    std::string page = SearchResultPage({{"A", "1日", "http://r.test/1"}});
    // A newline inserted between the abstract's closing div and the data-click div splits the one
    // result across two lines, and then nothing matches.
    const auto split = page.find("</div><div data-click");
    page.insert(split, "\n");
    EXPECT_EQ(CutArticleResults(Local(page)).matches, 0);

    // Tag names, the class value and the JSON keys are in capitals here, yet the result is still
    // found and its title read.
    const std::string upper =
        "<DIV CLASS=\"C-ABSTRACT\"><span class=\" newTimeFactor_before_abs m\">1日&nbsp;-&nbsp;"
        "</span></div><div data-click='{\"TITLE\":\"T\",\"URL\":\"u\"}'>";
    const ArticleResults results = CutArticleResults(Local(upper));
    EXPECT_EQ(results.matches, 1);
    ASSERT_EQ(results.rows.size(), 1u);
    EXPECT_EQ(results.rows[0].title, "T");
}

// open_ counts its calls and checks that the list's current index is already 0. So the parser must
// fill and select the rows before it opens one.
class ParseArticleResultsTest : public ::testing::Test {
protected:
    MemoryToolkit ui_;
    // search_ is built from ui_, which is declared first. Members initialise in declaration order.
    LatestWorkFixture search_{ui_};
    int opened_ = 0;
    std::function<void()> open_ = [this] {
        ++opened_;
        // The first article opens with the rows in and the first selected.
        EXPECT_EQ(ui_.CurrentIndex(kArticles), 0);
    };
};

TEST_F(ParseArticleResultsTest, RowsAreNumberedByRowNotByMatchAndTheFirstOpens) {
    ui_.InsertRow(kArticles);  // a previous search's row
    const std::string page = SearchResultPage({
        {"一", "1日", "http://r.test/1"},
        {"二", "", "http://r.test/2"},
        {"三", "3日", "http://r.test/3"},
    });
    // The call returns three matches but writes two rows. The row left by an earlier search is
    // gone, and numbering skips the result that has no time.
    EXPECT_EQ(ParseArticleResults(Local(page), search_.work, open_), 3);
    EXPECT_EQ(ArticleRows(ui_),
              (std::vector<std::vector<Text>>{{"1", Local("一"), Local("1日"), "http://r.test/1"},
                                              {"2", Local("三"), Local("3日"), "http://r.test/3"}}));
    EXPECT_EQ(opened_, 1);
    EXPECT_TRUE(ui_.MessageBoxes().empty());
}

TEST_F(ParseArticleResultsTest, APageWithoutResultsEmptiesTheListAndSaysReadingFailed) {
    // An empty page and a page of another layout both hold no match. The list is emptied, nothing
    // opens, and one error box with an OK button appears, with an empty title and owner.
    for (const char* page : {"", "<html>another layout</html>"}) {
        SCOPED_TRACE(page);
        MemoryToolkit ui;
        LatestWorkFixture search(ui);
        ui.InsertRow(kArticles);
        int opened = 0;
        EXPECT_EQ(ParseArticleResults(page, search.work, [&] { ++opened; }), 0);
        EXPECT_TRUE(ui.Rows(kArticles).empty());
        EXPECT_EQ(opened, 0);
        ASSERT_EQ(ui.MessageBoxes().size(), 1u);
        const MessageBoxCall box = ui.MessageBoxes()[0];
        EXPECT_EQ(box.text, Local("读取失败！"));
        EXPECT_EQ(box.flags, msgbox::kIconError | msgbox::kOk);
        EXPECT_EQ(box.title, "");
        EXPECT_EQ(box.owner, "");
    }
}

TEST_F(ParseArticleResultsTest, ResultsWithoutTimesLeaveTheListEmptyAndStillOpenTheFirstRow) {
    const std::string page = SearchResultPage({{"一", "", "http://r.test/1"}});
    // Taken with the test above, the match count, not the row count, decides between opening the
    // first row and showing the error box.
    EXPECT_EQ(ParseArticleResults(Local(page), search_.work, [&] { ++opened_; }), 1);
    EXPECT_TRUE(ui_.Rows(kArticles).empty());
    EXPECT_EQ(opened_, 1);
    EXPECT_TRUE(ui_.MessageBoxes().empty());
}

TEST_F(ParseArticleResultsTest, ASupersededSearchNeitherWritesNorTells) {
    ui_.InsertRow(kArticles);
    ui_.SetCellText(kArticles, 0, 1, "kept");
    // Supersede outdates search_.work before either page is parsed. So a page with a result and a
    // page with none must both leave the 'kept' row, open nothing and show no box.
    search_.Supersede();
    for (const std::string& page :
         {SearchResultPage({{"一", "1日", "http://r.test/1"}}), std::string("no results")}) {
        ParseArticleResults(Local(page), search_.work, open_);
    }
    EXPECT_EQ(ArticleRows(ui_), (std::vector<std::vector<Text>>{{"", "kept", "", ""}}));
    EXPECT_EQ(opened_, 0);
    EXPECT_TRUE(ui_.MessageBoxes().empty());
}

}  // namespace
}  // namespace qelvora::testing
