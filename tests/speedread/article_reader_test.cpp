/*
 * Drives ArticleReader end to end against FakeServices and a MemoryToolkit. The reader asks for
 * the link without following its redirect, works out the article's address, fetches it and cuts
 * out the title and body, reading the module markup where a pattern finds nothing. It writes the
 * page under a name made of three drawn numbers in the temp folder, points the browser there and
 * records the path in PageFiles. A failure shows one error box, writes nothing and leaves the
 * browser's page, and a view superseded mid-transfer or right after the write leaves no file
 * behind.
 */
#include "speedread/article_reader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "speed_read_fixture.h"
#include "speedread/article_module_markup.h"
#include "speedread/article_page.h"

namespace qelvora::testing {
namespace {

using namespace std::chrono_literals;
using speedread_ui::kBrowser;

constexpr const char* kFolder = "/pages/";
// The no-match message, compared after Local and shown once for each part that was not found.
const char* const kNoMatch = "匹配失败，请检检查正则语句是否有误，数量：0";

// Each test starts with /link?n=1 redirecting to an article page that has a title and a body.
class ArticleReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui_.SetTempFolder(kFolder);
        services_.Redirect("/link?n=1", services_.Url("/article/1"));
        services_.Page("/article/1", ArticlePage("文章标题", "<p>正文&amp;内容</p>"));
    }

    // Blocks until the reader returns; the threaded test relies on this when it joins.
    void Read(const std::string& link) { ArticleReader(link, view_.work, files_); }

    std::vector<Text> BoxTexts() const { return testing::BoxTexts(ui_); }

    FakeServices services_;
    MemoryToolkit ui_;
    // Declared after ui_, which it is built from, because members are constructed in declaration
    // order.
    LatestWorkFixture view_{ui_};
    PageFiles files_;
};

TEST_F(ArticleReaderTest, FollowsTheLinkWithoutGoingThereAndShowsTheArticleFromANewFile) {
    // The three drawn numbers become the file name 11_22_33.
    for (int n : {11, 22, 33}) ui_.QueueRandom(n);
    const std::string link = services_.Url("/link?n=1");
    Read(link);

    const std::string path = "/pages/11_22_33.html";
    const auto files = ui_.WrittenFiles();
    ASSERT_EQ(files.count(path), 1u);
    EXPECT_EQ(files.at(path), ArticlePageText(Local("文章标题"), Local("<p>正文&amp;内容</p>")));
    EXPECT_EQ(ui_.Address(kBrowser), path);
    EXPECT_TRUE(ui_.MessageBoxes().empty());
    // The path is recorded so that RemoveAll can delete it later.
    EXPECT_EQ(files_.Written(), std::vector<std::string>{path});

    const auto requests = services_.Server().Requests();
    // Two requests: the link, then the article at the address the redirect named.
    ASSERT_EQ(requests.size(), 2u);
    // The link is asked once, with the raw request's own header lines, and not followed.
    EXPECT_EQ(requests[0].requestLine, "GET /link?n=1 HTTP/1.1");
    EXPECT_EQ(requests[0].Header("Accept"), "*/*");
    EXPECT_EQ(requests[0].Header("Referer"), link);
    EXPECT_EQ(requests[0].Header("Accept-Language"), "zh-cn");
    EXPECT_EQ(requests[0].Header("User-Agent"),
              "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)");
    EXPECT_EQ(requests[1].requestLine, "GET /article/1 HTTP/1.1");
}

// The link's answer read as a browser reads it: where it names no target, the link itself
// is the article; a relative target stands beside the link; raw bytes go as they came.
TEST_F(ArticleReaderTest, TheArticleIsWhereTheLinksAnswerLeadsAsABrowserFollowsIt) {
    struct Case {
        const char* name;
        std::string link;  // target on the fake services
        FakeServices::Reply linkAnswer;
        std::string articleTarget;  // where the article must be asked for
    };
    const std::string article = ArticlePage("文章标题", "<p>正文&amp;内容</p>");
    // Location targets resolve against the link; in the last row the fragment is dropped, the
    // space becomes %20 and each UTF-8 byte is percent-encoded.
    const Case cases[] = {
        {"no redirect: the link is the article",
         "/plain",
         {200, {"Content-Type: text/html"}, article},
         "/plain"},
        {"a relative target", "/link?n=2", {302, {"Location: /article/2"}, ""}, "/article/2"},
        {"a target beside the link's path",
         "/links/one",
         {302, {"Location: two?x=1"}, ""},
         "/links/two?x=1"},
        {"raw UTF-8 bytes, encoded as they are",
         "/link?n=3",
         {302, {"Location: /文章/3 x#part"}, ""},
         "/%E6%96%87%E7%AB%A0/3%20x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh services, toolkit and file list for each row keep requests and files from carrying
        // over between rows.
        FakeServices services;
        MemoryToolkit ui;
        ui.SetTempFolder(kFolder);
        LatestWorkFixture view(ui);
        PageFiles files;
        services.SetReply(c.link, c.linkAnswer);
        // Where the link is itself the article no second page is set, yet two requests are still
        // expected: the link is asked for a second time as the article.
        if (c.articleTarget != c.link) services.Page(c.articleTarget, article);

        ArticleReader(services.Url(c.link), view.work, files);

        const auto requests = services.Server().Requests();
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(requests[1].target, c.articleTarget);
        EXPECT_TRUE(ui.MessageBoxes().empty());
        ASSERT_EQ(files.Written().size(), 1u);
        EXPECT_EQ(ui.WrittenFiles().at(files.Written()[0]),
                  ArticlePageText(Local("文章标题"), Local("<p>正文&amp;内容</p>")));
    }
}

// An empty target gives back the link; a scheme-relative one takes the link's scheme; a path from
// the root keeps host and port; a relative one replaces the last segment, here x, and drops the
// link's query and any fragment.
TEST(ArticleAddress, ResolvesTheTargetAgainstTheLink) {
    const char* const link = "http://s.test:8080/link/x?url=1";
    EXPECT_EQ(ArticleAddress(link, ""), link);
    EXPECT_EQ(ArticleAddress(link, "https://a.test/p"), "https://a.test/p");
    EXPECT_EQ(ArticleAddress(link, "//a.test/p"), "http://a.test/p");
    EXPECT_EQ(ArticleAddress(link, "/p q"), "http://s.test:8080/p%20q");
    EXPECT_EQ(ArticleAddress(link, "p#frag"), "http://s.test:8080/link/p");
    // GB18030 bytes of "文" taken as they came, not converted from local text first.
    EXPECT_EQ(ArticleAddress(link, "/\xCE\xC4"), "http://s.test:8080/%CE%C4");
}

// What could not be fetched is said once, as what happened, and nothing is written.
TEST_F(ArticleReaderTest, AnArticleThatCouldNotBeFetchedIsToldOnceAsWhatHappened) {
    struct Case {
        const char* name;
        std::function<std::string(FakeServices&)> serve;  // gives the link
        std::string box;                                  // UTF-8, the box's start
    };
    const Case cases[] = {
        {"no row selected", [](FakeServices&) { return std::string(); }, "701 "},
        {"an answer above the largest body kept",
         [](FakeServices& s) {
             // 16 * 1024 * 1024 + 1 is 16,777,217 bytes, one byte past 16 MiB.
             s.Page("/big", std::string(16 * 1024 * 1024 + 1, 'a'));
             return s.Url("/big");
         },
         "文章过大，无法显示"},
        {"an error page that holds no article",
         [](FakeServices& s) {
             // The 404 body holds no article, and the box is expected to begin with the status.
             s.SetReply("/gone", {404, {}, "<html>not here</html>"});
             return s.Url("/gone");
         },
         "404 "},
        {"nobody listening",
         [](FakeServices& s) {
             const std::string link = s.Url("/link");
             // Stopping the server after taking the address leaves a link that nobody answers.
             s.Server().Stop();
             return link;
         },
         "7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeServices services;
        MemoryToolkit ui;
        LatestWorkFixture view(ui);
        PageFiles files;
        // The page shown before the failure must still be shown after it.
        ui.SetAddress(kBrowser, "/pages/shown-before.html");

        ArticleReader(c.serve(services), view.work, files);

        const std::vector<Text> boxes = testing::BoxTexts(ui);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(boxes[0].starts_with(Local(c.box))) << boxes[0];
        // An error icon with an OK button, owned by the main window.
        EXPECT_EQ(ui.MessageBoxes()[0].flags, msgbox::kIconError | msgbox::kOk);
        EXPECT_EQ(ui.MessageBoxes()[0].owner, speedread_ui::kWindow);
        EXPECT_TRUE(files.Written().empty());
        EXPECT_EQ(ui.Address(kBrowser), "/pages/shown-before.html");
    }
}

TEST_F(ArticleReaderTest, AnErrorPageThatHoldsTheArticleIsShownAsItCame) {
    // A 500 status alone is no failure: the body holds an article, so it is written and shown.
    services_.SetReply("/article/1", {500, {}, ArticlePage("标题", "<p>一</p>")});
    Read(services_.Url("/link?n=1"));
    EXPECT_TRUE(ui_.MessageBoxes().empty());
    ASSERT_EQ(files_.Written().size(), 1u);
}

TEST_F(ArticleReaderTest, APageWithoutArticleStillTellsBothCutsAndShowsTheEmptyPage) {
    services_.Page("/article/1", "<html>no article</html>");
    Read(services_.Url("/link?n=1"));
    // Both cuts fail and each one reports itself, yet the empty page is still written and shown.
    EXPECT_EQ(BoxTexts(), (std::vector<Text>{Local(kNoMatch), Local(kNoMatch)}));
    ASSERT_EQ(files_.Written().size(), 1u);
    EXPECT_EQ(ui_.WrittenFiles().at(files_.Written()[0]), ArticlePageText("", ""));
}

TEST_F(ArticleReaderTest, ABodyBrokenOverTwoLinesLeavesTheBodyEmptyAndTheTitleShown) {
    // The body pattern cannot cross the line break, so only the body fails while the title is
    // kept.
    services_.Page("/article/1", ArticlePage("标题", "<p>一</p>\n<p>二</p>"));
    Read(services_.Url("/link?n=1"));
    EXPECT_EQ(BoxTexts(), std::vector<Text>{Local(kNoMatch)});
    ASSERT_EQ(files_.Written().size(), 1u);
    EXPECT_EQ(ui_.WrittenFiles().at(files_.Written()[0]), ArticlePageText(Local("标题"), ""));
}

TEST_F(ArticleReaderTest, APageThatCannotBeWrittenSaysErrorAndTheBrowserKeepsItsPage) {
    ui_.SetAddress(kBrowser, "/pages/shown-before.html");
    // Every write fails, and the reader answers with a plain box that has no icon and no title.
    ui_.SetWritesFail(true);
    Read(services_.Url("/link?n=1"));

    ASSERT_EQ(ui_.MessageBoxes().size(), 1u);
    const MessageBoxCall box = ui_.MessageBoxes()[0];
    EXPECT_EQ(box.text, Local("错误~"));
    EXPECT_EQ(box.flags, msgbox::kOk);
    EXPECT_EQ(box.title, "");
    EXPECT_EQ(box.owner, speedread_ui::kWindow);
    EXPECT_EQ(ui_.Address(kBrowser), "/pages/shown-before.html");
    EXPECT_TRUE(files_.Written().empty());
}

TEST_F(ArticleReaderTest, AFileAlreadyUnderTheDrawnNameIsLeftAloneAndAnotherNameDrawn) {
    // The planted file sits under the first drawn name; the reader must draw 4, 5, 6 rather than
    // overwrite it.
    ui_.PlantFile("/pages/1_2_3.html", "planted");
    for (int n : {1, 2, 3, 4, 5, 6}) ui_.QueueRandom(n);
    Read(services_.Url("/link?n=1"));

    EXPECT_EQ(ui_.Address(kBrowser), "/pages/4_5_6.html");
    EXPECT_EQ(ui_.WrittenFiles().count("/pages/1_2_3.html"), 0u);
    EXPECT_TRUE(ui_.MessageBoxes().empty());

    // The program removes what it wrote, and only that.
    files_.RemoveAll(ui_);
    EXPECT_TRUE(ui_.WrittenFiles().empty());
    // The log must hold exactly one removal, of the reader's own page, so the planted file is
    // never touched.
    int removals = 0;
    for (const std::string& entry : ui_.Log()) {
        if (entry.rfind("RemoveFile", 0) == 0) {
            ++removals;
            EXPECT_EQ(entry, "RemoveFile /pages/4_5_6.html");
        }
    }
    EXPECT_EQ(removals, 1);
}

TEST_F(ArticleReaderTest, TwoArticlesLeaveTwoFilesUnderDifferentNames) {
    services_.Redirect("/link?n=2", services_.Url("/article/2"));
    services_.Page("/article/2", ArticlePage("第二篇", "<p>二</p>"));
    Read(services_.Url("/link?n=1"));
    // Shown, so that it stays while the second loads.
    files_.Shown(ui_, ui_.Address(kBrowser));
    Read(services_.Url("/link?n=2"));

    const auto written = files_.Written();
    ASSERT_EQ(written.size(), 2u);
    // Each article gets its own file name, and the browser ends on the second one.
    EXPECT_NE(written[0], written[1]);
    EXPECT_EQ(ui_.Address(kBrowser), written[1]);
    EXPECT_EQ(ui_.WrittenFiles().at(written[1]),
              ArticlePageText(Local("第二篇"), "<p>" + Local("二") + "</p>"));
}

TEST_F(ArticleReaderTest, ASupersededViewEndsItsTransferAndWritesNothing) {
    // The article request never gets an answer, so the reader stays in its transfer.
    services_.Hang("/article/1");
    std::jthread reader([this] { Read(services_.Url("/link?n=1")); });
    // Two requests mean the link was answered and the reader is now waiting for the article.
    ASSERT_TRUE(services_.Server().WaitForRequests(2, 5s));
    const auto superseded = std::chrono::steady_clock::now();
    view_.Supersede();
    reader.join();

    // Superseding must end the hung transfer within a second.
    EXPECT_LT(std::chrono::steady_clock::now() - superseded, 1s);
    EXPECT_TRUE(ui_.WrittenFiles().empty());
    // The browser was never pointed anywhere.
    EXPECT_EQ(ui_.Address(kBrowser), "");
    EXPECT_TRUE(ui_.MessageBoxes().empty());
}

// A toolkit on which the view is superseded just as its page has been written.
class SupersededOnWrite : public MemoryToolkit {
public:
    std::function<void()> onWrite;

    bool WriteFile(const std::string& path, const Bytes& bytes) override {
        // The real write happens first, so the file exists when the view is superseded.
        const bool written = MemoryToolkit::WriteFile(path, bytes);
        if (onWrite) onWrite();
        return written;
    }
};

TEST(ArticleReaderSupersededTest, AViewSupersededAfterWritingRemovesItsPage) {
    FakeServices services;
    services.Redirect("/link?n=1", services.Url("/article/1"));
    services.Page("/article/1", ArticlePage("文章标题", "<p>正文</p>"));
    SupersededOnWrite ui;
    ui.SetTempFolder(kFolder);
    LatestWorkFixture view{ui};
    // Supersede runs from inside WriteFile, during ArticleReader, once the page has been written.
    ui.onWrite = [&view] { view.Supersede(); };
    PageFiles files;
    ArticleReader(services.Url("/link?n=1"), view.work, files);

    EXPECT_EQ(ui.Address(kBrowser), "");
    EXPECT_TRUE(files.Written().empty());
    EXPECT_TRUE(ui.WrittenFiles().empty()) << "a page nothing will show stays behind";
}

// The module markup is read only where a pattern finds nothing, and a "匹配失败" is told only for
// a part that neither way found.
TEST_F(ArticleReaderTest, ModuleMarkupWhereAPatternFindsNothing) {
    struct Case {
        const char* name;
        Bytes page;         // as served, UTF-8
        const char* title;  // UTF-8, as written into the page file
        const char* body;   // UTF-8
        // The number of no-match boxes the row expects, one for each part that neither way found.
        int failures;       // "匹配失败" boxes
    };
    const Bytes marked = ReadDataFile("speedread/article_module_testid.html");
    const Bytes wrap = ReadDataFile("speedread/article_module_wrap.html");
    const Case cases[] = {
        {"recorded: the title heading and the marked body", marked, "新能源汽车下乡活动今日启动",
         nullptr, 0},
        {"recorded: the page title and the wrap div", wrap, "開學第一課：航天員的太空課堂", nullptr,
         0},
        {"the old title block, the module markup's body",
         "<meta charset=\"utf-8\"><div class=\"article-title\"><h2>旧标题</h2></div>\n"
         "<div data-testid=\"article\"><p>新</p>\n<p>正文</p></div>",
         "旧标题", "<p>新</p>\n<p>正文</p>", 0},
        {"both patterns find their parts: the module markup is not read",
         ArticlePage("旧标题", "<p>旧正文</p>") +
             "<h2 class=\"index-module_articleTitle_1\">新标题</h2>"
             "<div data-testid=\"article\">新正文</div>",
         "旧标题", "<p>旧正文</p>", 0},
        {"a page title and no body either way",
         "<html><head><meta charset=\"utf-8\"><title>只有标题_百家号</title></head>"
         "<body><p>x</p></body></html>",
         "只有标题", "", 1},
        {"neither way", "<html><body><p>x</p></body></html>", "", "", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeServices services;
        services.Redirect("/link", services.Url("/article"));
        services.Page("/article", c.page);
        MemoryToolkit ui;
        LatestWorkFixture view(ui);
        PageFiles files;
        ArticleReader(services.Url("/link"), view.work, files);

        std::vector<Text> texts;
        for (const MessageBoxCall& box : ui.MessageBoxes()) texts.push_back(box.text);
        EXPECT_EQ(texts, std::vector<Text>(c.failures, Local(kNoMatch)));
        ASSERT_EQ(files.Written().size(), 1u);
        const Bytes written = ui.WrittenFiles().at(files.Written()[0]);
        // A null body means the expected body is whatever ArticleModuleBody cuts from the recorded
        // page.
        if (c.body != nullptr) {
            EXPECT_EQ(written, ArticlePageText(Local(c.title), Local(c.body)));
        } else {
            // The recorded pages' bodies are checked where the module markup is cut; here the
            // page file carries that cut in the program's own page.
            EXPECT_EQ(written, ArticlePageText(Local(c.title), ArticleModuleBody(Local(c.page))));
            // Makes sure the fallback found a body, so the comparison above is not between two
            // empty bodies.
            EXPECT_FALSE(ArticleModuleBody(Local(c.page)).empty());
        }
        // The browser shows the single page that was written.
        EXPECT_EQ(ui.Address(kBrowser), files.Written()[0]);
    }
}

}  // namespace
}  // namespace qelvora::testing
