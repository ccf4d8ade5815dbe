/*
 * Tests the article search pipeline. ArticleSearchAddress builds the query; CutArticleResults
 * finds results; ParseArticleResults fills the kArticles list and opens the first row.
 * ArticleSearchWorker fetches the page from FakeServices or a LoopbackServer and feeds it through
 * these functions. When the page yields no match, the worker asks again with &tn=json appended and
 * fills the list from the JSON entries. A verification sign, a soft block or a failed transfer
 * instead empties the list, writes a line into its placeholder and shows one 'reading failed' box.
 * Superseding the LatestWorkFixture token stops the writes, and also a transfer in flight.
 */
#include "speedread/article_search_worker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "speed_read_fixture.h"
#include "speedread/article_results.h"

namespace qelvora::testing {
namespace {

using namespace std::chrono_literals;
using speedread_ui::kArticles;

// The placeholder line the list must show after any verification case. A later search that reaches
// the list must clear it.
const char* const kVerificationLine = "搜索服务要求安全验证，请稍后再试";

// Resizes every row to four cells (number, title, time, link), so rows compare whole even where
// the toolkit holds fewer cells.
std::vector<std::vector<Text>> ArticleRows(const MemoryToolkit& ui) {
    auto rows = ui.Rows(kArticles);
    for (auto& row : rows) row.resize(4);
    return rows;
}

TEST(ArticleSearchAddress, WordAndCountCannotCutOrChangeTheQuery) {
    struct Case {
        const char* word;  // UTF-8
        const char* count;
        const char* query;  // what follows the base
    };
    // Each special character is percent-encoded: & becomes %26, # becomes %23, % becomes %25 and =
    // becomes %3D. So a count of '5&x=1' stays inside rn as 5%26x%3D1 instead of adding a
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
    const std::string page = SearchResultPage({
        {"第一篇", "2026年12月1日", "http://r.test/link?url=1"},
        {"没有时间", "", "http://r.test/link?url=2"},
        {"Third &amp; &quot;last&quot; \\u4e00 <em>x</em>", "3小时前",
         "http://r.test/link?url=3&amp;b=1"},
    });
    const ArticleResults results = CutArticleResults(Local(page));
    EXPECT_EQ(results.matches, 3);
    ASSERT_EQ(results.rows.size(), 2u);
    EXPECT_EQ(results.rows[0],
              (ArticleResult{Local("第一篇"), Local("2026年12月1日"), "http://r.test/link?url=1"}));
    // The title reads as a person would write it; the link stays exactly as the page has it.
    EXPECT_EQ(results.rows[1],
              (ArticleResult{Local("Third & \"last\" 一 <em>x</em>"), Local("3小时前"),
                             "http://r.test/link?url=3&amp;b=1"}));
}

// Results that nearly match, each costing a backtracking engine work that grows with the
// square of its length, cost their own stretch of the page: the results after them are found.
TEST(CutArticleResults, NearMissesOnOneLineHideNoResultAfterThem) {
    std::string nearMisses;
    // Each near miss has the class opener, 100 x's and a closing div, then 100 braces and a title
    // key with no value after it. Repeated up to at least 2u << 20 = 2,097,152 bytes, all on one
    // line because none of it contains a newline.
    const std::string nearMiss =
        "c-abstract\">" + std::string(100, 'x') + "</div>" + std::string(100, '{') + "\"title\":\"";
    while (nearMisses.size() < (2u << 20)) nearMisses += nearMiss;
    std::string page = SearchResultPage(
        {{"第一篇", "1日", "http://r.test/1"}, {"第二篇", "2日", "http://r.test/2"}});
    // The near misses go before the first result div, so both real results lie after them and must
    // still be found.
    page.insert(page.find("<div class=\"result\">"), nearMisses);

    const ArticleResults results = CutArticleResults(Local(page));
    EXPECT_EQ(results.matches, 2);
    ASSERT_EQ(results.rows.size(), 2u);
    EXPECT_EQ(results.rows[1].link, "http://r.test/2");
}

TEST(CutArticleResults, AResultMustStandOnOneLineAndLetterCaseDoesNotCount) {
    std::string page = SearchResultPage({{"A", "1日", "http://r.test/1"}});
    // A newline before the data-click div splits the one result across two lines, and then nothing
    // matches.
    const auto split = page.find("</div><div data-click");
    page.insert(split, "\n");
    EXPECT_EQ(CutArticleResults(Local(page)).matches, 0);

    // Tag names, the class value and the JSON keys are in capitals, yet the result is still found
    // and its title read.
    const std::string upper =
        "<DIV CLASS=\"C-ABSTRACT\"><span class=\" newTimeFactor_before_abs m\">1日&nbsp;-&nbsp;"
        "</span></div><div data-click='{\"TITLE\":\"T\",\"URL\":\"u\"}'>";
    const ArticleResults results = CutArticleResults(Local(upper));
    EXPECT_EQ(results.matches, 1);
    ASSERT_EQ(results.rows.size(), 1u);
    EXPECT_EQ(results.rows[0].title, "T");
}

// open_ counts its calls and checks that the list's current index is already 0. So rows are filled
// and selected before the first one opens.
class ParseArticleResultsTest : public ::testing::Test {
protected:
    MemoryToolkit ui_;
    // search_ is built from ui_, which is declared first, as members initialise in declaration
    // order.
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
    // Three matches, two rows. The earlier search's row is cleared, and numbering skips the result
    // without a time.
    EXPECT_EQ(ParseArticleResults(Local(page), search_.work, open_), 3);
    EXPECT_EQ(ArticleRows(ui_), (std::vector<std::vector<Text>>{
                                    {"1", Local("一"), Local("1日"), "http://r.test/1"},
                                    {"2", Local("三"), Local("3日"), "http://r.test/3"}}));
    EXPECT_EQ(opened_, 1);
    EXPECT_TRUE(ui_.MessageBoxes().empty());
}

TEST_F(ParseArticleResultsTest, APageWithoutResultsEmptiesTheListAndSaysReadingFailed) {
    // An empty page and a page of another layout both hold no match. The list is emptied, nothing
    // opens, and one error box with OK is shown.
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
        EXPECT_EQ(box.owner, speedread_ui::kWindow);  // speaks for the speed-read window
    }
}

TEST_F(ParseArticleResultsTest, ResultsWithoutTimesLeaveTheListEmptyAndStillOpenTheFirstRow) {
    const std::string page = SearchResultPage({{"一", "", "http://r.test/1"}});
    // Taken with the test above, the match count, not the row count, decides between opening and
    // the error box.
    EXPECT_EQ(ParseArticleResults(Local(page), search_.work, [&] { ++opened_; }), 1);
    EXPECT_TRUE(ui_.Rows(kArticles).empty());
    EXPECT_EQ(opened_, 1);
    EXPECT_TRUE(ui_.MessageBoxes().empty());
}

TEST_F(ParseArticleResultsTest, ASupersededSearchNeitherWritesNorTells) {
    ui_.InsertRow(kArticles);
    ui_.SetCellText(kArticles, 0, 1, "kept");
    // Supersede outdates the work token before either page is parsed. So neither page may touch
    // the 'kept' row, open anything or show a box.
    search_.Supersede();
    for (const std::string& page :
         {SearchResultPage({{"一", "1日", "http://r.test/1"}}), std::string("no results")}) {
        ParseArticleResults(Local(page), search_.work, open_);
    }
    EXPECT_EQ(ArticleRows(ui_), (std::vector<std::vector<Text>>{{"", "kept", "", ""}}));
    EXPECT_EQ(opened_, 0);
    EXPECT_TRUE(ui_.MessageBoxes().empty());
}

// The whole search, whose result page may hold no result the pattern finds: the service asks
// for a verification, or answers in its JSON form.
class ArticleSearchWorkerTest : public ::testing::Test {
protected:
    static constexpr const char* kWord = "降准";

    // The base is empty, so the result is only the path and query. It names the FakeServices route
    // and, after services_.Base(), forms the worker's address. The count is fixed at 50.
    static std::string Target(const std::string& word = kWord) {
        return ArticleSearchAddress("", Local(word), "50");
    }
    // The JSON form is the same query with &tn=json appended. It is the second request the worker
    // makes after a page without matches.
    static std::string JsonTarget(const std::string& word = kWord) {
        return Target(word) + "&tn=json";
    }

    void Search(const std::string& word = kWord) {
        // The worker returns only when the search has ended, so the tests check the toolkit right
        // after the call.
        ArticleSearchWorker(services_.Base() + Target(word), search_.work, [this] { ++opened_; });
    }

    std::vector<std::string> Targets() const {
        std::vector<std::string> targets;
        // Collects request targets in the order RequestsFor returns them, which the tests compare
        // with the order the worker asked.
        for (const ReceivedRequest& request : services_.RequestsFor("/")) {
            targets.push_back(request.target);
        }
        return targets;
    }

    std::vector<Text> BoxTexts() const { return testing::BoxTexts(ui_); }

    FakeServices services_;
    MemoryToolkit ui_;
    LatestWorkFixture search_{ui_};
    int opened_ = 0;
};

// A well-formed page whose result area is empty. It yields no match and shows no verification
// sign, so the worker goes on to the JSON form.
const std::string kAnotherLayout = "<html><body><div id=\"content_left\"></div></body></html>";

TEST_F(ArticleSearchWorkerTest, AVerificationEmptiesTheListSaysSoThereAndTellsOnce) {
    struct Case {
        const char* name;
        std::function<void(FakeServices&)> serve;
        std::vector<std::string> asked;  // in order; the verification service never
    };
    // In each case the worker stops at the first verification sign. It does not follow a redirect
    // that leads to verification, and after a sign on the first page it does not ask for the JSON
    // form. Only kAnotherLayout leads on to the JSON request.
    const Case cases[] = {
        {"a redirect to the verification host",
         [](FakeServices& s) {
             s.Redirect(Target(), "https://wappass.baidu.com/static/captcha/tuxing.html?ak=1");
         },
         {Target()}},
        {"a relative redirect to a path of its own, in capitals",
         [](FakeServices& s) { s.Redirect(Target(), "/AntiSpider/check?from=s"); },
         {Target()}},
        {"an ordinary move first",
         [](FakeServices& s) {
             s.Redirect(Target(), "/moved");
             // The second hop points at a verify path on the same server, in absolute form through
             // s.Url, and it is not followed: asked stops at /moved.
             s.Redirect("/moved", s.Url("/user/verify?backurl=s"));
         },
         {Target(), "/moved"}},
        {"the verification page itself",
         [](FakeServices& s) {
             s.Page(Target(), ReadDataFile("speedread/verification_page.html"));
         },
         {Target()}},
        {"a soft block in the title",
         [](FakeServices& s) {
             s.Page(Target(),
                    "<html><head><meta charset=\"utf-8\"><title>网络不给力，请稍后重试</title>"
                    "</head></html>");
         },
         {Target()}},
        {"a soft block in the heading",
         [](FakeServices& s) {
             // The title here is ordinary, and the soft-block text sits in the h2 with spaces
             // around it, yet it is still recognised.
             s.Page(Target(),
                    "<meta charset=\"utf-8\"><title>百度一下</title><h2> 网络不给力 </h2>");
         },
         {Target()}},
        {"the JSON form redirected",
         [](FakeServices& s) {
             s.Page(Target(), kAnotherLayout);
             s.Redirect(JsonTarget(), "https://wappass.baidu.com/static/captcha/tuxing.html");
         },
         {Target(), JsonTarget()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeServices services;
        MemoryToolkit ui;
        LatestWorkFixture search(ui);
        ui.InsertRow(kArticles);  // a previous search's row
        c.serve(services);
        int opened = 0;
        ArticleSearchWorker(services.Base() + Target(), search.work, [&] { ++opened; });

        // Every case must end alike: the earlier row gone, the verification line in the
        // placeholder, nothing opened and exactly one 'reading failed' box.
        EXPECT_TRUE(ui.Rows(kArticles).empty());
        EXPECT_EQ(ui.PlaceholderText(kArticles), Local(kVerificationLine));
        EXPECT_EQ(opened, 0);
        ASSERT_EQ(ui.MessageBoxes().size(), 1u);
        EXPECT_EQ(ui.MessageBoxes()[0].text, Local("读取失败！"));
        std::vector<std::string> asked;
        for (const ReceivedRequest& request : services.RequestsFor("/")) {
            asked.push_back(request.target);
        }
        EXPECT_EQ(asked, c.asked);
    }
}

// A search that got no page asks once, not once more in the JSON form, and names the failure.
TEST_F(ArticleSearchWorkerTest, AFailedSearchAsksOnceAndSaysWhy) {
    struct Case {
        const char* name;
        std::function<void(LoopbackConnection&)> answer;
        std::string line;  // the line's start
    };
    const Case cases[] = {
        {"a server error",
         [](LoopbackConnection& reply) {
             reply.Send(LoopbackServer::Response(500, "Internal Server Error", {}, "oops"));
         },
         "500 Internal Server Error"},
        {"a reset before any answer", [](LoopbackConnection& reply) { reply.Reset(); }, "712 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackServer server(
            [&](const ReceivedRequest&, LoopbackConnection& reply) { c.answer(reply); });
        MemoryToolkit ui;
        LatestWorkFixture search(ui);
        int opened = 0;
        ArticleSearchWorker(server.Url("") + Target(), search.work, [&] { ++opened; });

        // Exactly one request: a failed fetch is not followed by the JSON form.
        EXPECT_EQ(server.Requests().size(), 1u);
        EXPECT_TRUE(ui.Rows(kArticles).empty());
        // Only the start is compared, so the line may carry more text after the status. The
        // streamed placeholder shows the whole line when the check fails.
        EXPECT_TRUE(ui.PlaceholderText(kArticles).starts_with(c.line))
            << ui.PlaceholderText(kArticles);
        EXPECT_EQ(opened, 0);
        EXPECT_EQ(testing::BoxTexts(ui), std::vector<Text>{Local("读取失败！")});
    }
}

TEST_F(ArticleSearchWorkerTest, VerifyInTheQueryOfAMoveIsTheSearchedWordNotAVerification) {
    const std::string word = "verify captcha";
    const std::string moved = "/s?ie=UTF-8&wd=verify%20captcha&moved=1";
    // 'verify' and 'captcha' appear only in the moved target's query, as the searched word. The
    // worker follows the move and lists its one result instead of treating it as a verification.
    services_.Redirect(Target(word), moved);
    services_.Page(moved, SearchResultPage({{"验证码", "1日", "http://r.test/1"}}));
    Search(word);
    EXPECT_EQ(Targets(), (std::vector<std::string>{Target(word), moved}));
    EXPECT_EQ(ui_.Rows(kArticles).size(), 1u);
    EXPECT_EQ(ui_.PlaceholderText(kArticles), "");
    EXPECT_TRUE(ui_.MessageBoxes().empty());
}

TEST_F(ArticleSearchWorkerTest, ResultsNameTheVerificationButAreResultsAllTheSame) {
    services_.Page(Target(),
                   SearchResultPage({{"百度安全验证怎么关闭", "1日", "http://r.test/1"}}));
    Search();
    EXPECT_EQ(Targets(), std::vector<std::string>{Target()});
    EXPECT_EQ(ui_.Rows(kArticles).size(), 1u);
    EXPECT_EQ(ui_.PlaceholderText(kArticles), "");
}

TEST_F(ArticleSearchWorkerTest, APageWithoutResultsIsFollowedByTheJsonFormWhoseEntriesFillTheList) {
    ui_.InsertRow(kArticles);
    services_.Page(Target(), kAnotherLayout);
    services_.Json(JsonTarget(), ReadDataFile("speedread/json_results.json"));
    Search();

    EXPECT_EQ(Targets(), (std::vector<std::string>{Target(), JsonTarget()}));
    // The JSON form is asked for with a plain GET of the same path plus &tn=json over HTTP/1.1.
    EXPECT_EQ(services_.RequestsFor(JsonTarget())[0].requestLine,
              "GET " + JsonTarget() + " HTTP/1.1");
    // Numbered by row: the entries without a time made none.
    EXPECT_EQ(ArticleRows(ui_),
              (std::vector<std::vector<Text>>{
                  {"1", Local("央行宣布下调存款准备金率0.5个百分点"), Local("2026年12月2日"),
                   "http://www.baidu.com/link?url=jA1x"},
                  {"2", Local("汽车“新势力” <em>\"销量\"</em> & 价格"), Local("3小时前"),
                   "http://www.baidu.com/link?url=jA3x&amp;b=1"}}));
    // Row 0 is selected before open runs, as on the HTML path.
    EXPECT_EQ(ui_.CurrentIndex(kArticles), 0);
    EXPECT_EQ(opened_, 1);
    EXPECT_EQ(ui_.PlaceholderText(kArticles), "");
    EXPECT_TRUE(ui_.MessageBoxes().empty());
}

TEST_F(ArticleSearchWorkerTest, NothingInEitherFormSaysReadingFailedOnce) {
    // An empty entry array and an HTML reply to the JSON request both count as nothing found and
    // leave the placeholder empty. A 404 instead sets it to exactly '404 Other'. Each case shows
    // one 'reading failed' box.
    const std::vector<std::pair<FakeServices::Reply, std::string>> jsonReplies = {
        {{200, {"Content-Type: application/json"}, R"({"feed":{"entry":[]}})"}, ""},
        {{200, {"Content-Type: text/html"}, kAnotherLayout}, ""},
        // A failed JSON form is named in the list.
        {{404, {}, ""}, "404 Other"},
    };
    for (const auto& [reply, line] : jsonReplies) {
        SCOPED_TRACE(reply.body);
        FakeServices services;
        MemoryToolkit ui;
        LatestWorkFixture search(ui);
        services.Page(Target(), kAnotherLayout);
        services.SetReply(JsonTarget(), reply);
        int opened = 0;
        ArticleSearchWorker(services.Base() + Target(), search.work, [&] { ++opened; });
        EXPECT_TRUE(ui.Rows(kArticles).empty());
        EXPECT_EQ(ui.PlaceholderText(kArticles), line);
        EXPECT_EQ(opened, 0);
        ASSERT_EQ(ui.MessageBoxes().size(), 1u);
        EXPECT_EQ(ui.MessageBoxes()[0].text, Local("读取失败！"));
    }
}

TEST_F(ArticleSearchWorkerTest, TheVerificationLineGoesWithTheNextSearchThatReachesTheList) {
    services_.Redirect(Target("一"), "https://wappass.baidu.com/static/captcha/tuxing.html");
    services_.Page(Target("二"), SearchResultPage({{"二", "2日", "http://r.test/2"}}));
    services_.Page(Target("三"), kAnotherLayout);
    services_.Json(JsonTarget("三"), R"({"feed":{"entry":[]}})");

    // These searches run in turn on one toolkit. The verification line stays until a later search
    // reaches the list, whether with a row (二) or with nothing in either form (三), which clears it
    // but shows its own box.
    Search("一");
    ASSERT_EQ(ui_.PlaceholderText(kArticles), Local(kVerificationLine));
    Search("二");
    EXPECT_EQ(ui_.PlaceholderText(kArticles), "");
    EXPECT_EQ(ui_.Rows(kArticles).size(), 1u);

    Search("一");
    ASSERT_EQ(ui_.PlaceholderText(kArticles), Local(kVerificationLine));
    Search("三");
    EXPECT_EQ(ui_.PlaceholderText(kArticles), "");
    // Three boxes: one for each search of 一 and one for 三. 二 found a row and showed none.
    EXPECT_EQ(BoxTexts(), std::vector<Text>(3, Local("读取失败！")));
}

TEST_F(ArticleSearchWorkerTest, ASearchSupersededWhileTheJsonFormIsFetchedEndsWithoutAWord) {
    services_.Page(Target(), kAnotherLayout);
    // Hang keeps the JSON request open without an answer.
    services_.Hang(JsonTarget());
    std::jthread searching([this] { Search(); });
    // Two requests mean the page has been fetched and the JSON request is in flight.
    ASSERT_TRUE(services_.Server().WaitForRequests(2, 5s));
    const auto superseded = std::chrono::steady_clock::now();
    // Superseding must also end the hanging transfer. The worker returns within a second and adds
    // no log entry and no box.
    search_.Supersede();
    searching.join();

    EXPECT_LT(std::chrono::steady_clock::now() - superseded, 1s);
    EXPECT_TRUE(ui_.Log().empty());
    EXPECT_TRUE(ui_.MessageBoxes().empty());
}

}  // namespace
}  // namespace qelvora::testing
