/*
 * Checks the page ArticlePageText builds around a title and a body: byte for byte against a
 * recorded file, its fixed start, end and style, the cap on pictures with the notice that counts
 * those left out, and the names PageFilePath gives page files.
 */
#include "speedread/article_page.h"

#include <gtest/gtest.h>

#include <string>

#include "speed_read_fixture.h"

namespace qelvora::testing {
namespace {

TEST(ArticlePageText, MatchesTheExpectedPageByteForByte) {
    // The expected page holds a title and a body with entities, curly quotes and a picture,
    // all in the local code page, with CR LF line breaks.
    const Text title = Local("中文标题 &amp; Title");
    const Text body = Local(
        "<p class=\"bjh-p\">正文第一段&nbsp;“引号”</p><div class=\"img-container\">"
        "<img class=\"large\" src=\"http://example.invalid/a.png\"></div>");
    const Bytes expected = ExpectedPageFile("speedread/article_page.html");
    const Text page = ArticlePageText(title, body);
    // Comparing sizes first reports a length mismatch before a long byte diff.
    ASSERT_EQ(page.size(), expected.size());
    EXPECT_EQ(page, expected);
}

TEST(ArticlePageText, BeginsWithTheFirstBodyLineAndEndsWithTheNoticeWithoutALineBreak) {
    for (const auto& [title, body] : {std::pair<Text, Text>{"", ""}, {"T", "<p>b</p>"}}) {
        const Text page = ArticlePageText(title, body);
        // rfind from position 0 acts as a starts-with test.
        EXPECT_EQ(page.rfind("<body oncontextmenu=self.event.returnValue=false>\r\n", 0), 0u);
        EXPECT_TRUE(page.ends_with("Pemmrow Halvik</p></div>"));
        // Title and body go in unchanged between CR LF breaks; the empty pair checks this still
        // holds with nothing to insert.
        EXPECT_NE(page.find("<div class=\r\narticle-title\r\n><h2>" + title + "</h2></div>\r\n" +
                            body + "\r\n<div class=\"notice\">"),
                  std::string::npos);
    }
    // The shared style block holds exactly 59 line feeds.
    EXPECT_EQ(std::count(ArticlePageStyle().begin(), ArticlePageStyle().end(), '\n'), 59);
}

TEST(PageFilePath, ThreeNumbersInPlainDecimalJoinedByUnderscores) {
    // 0 stays one digit and 9999999 gets no padding or separators.
    EXPECT_EQ(PageFilePath("/tmp/", 0, 9999999, 42), "/tmp/0_9999999_42.html");
}

}  // namespace
}  // namespace qelvora::testing

namespace qelvora::testing {
namespace {

std::string Pictures(int count) {
    std::string markup;
    for (int i = 0; i < count; ++i) {
        markup += "<img src=\"http://i.test/" + std::to_string(i) + ".jpg\">";
    }
    return markup;
}

// The search resumes one byte after each hit, so overlapping hits are counted too.
int CountOf(std::string_view text, std::string_view part) {
    int count = 0;
    for (auto at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

TEST(ArticlePageText, TitleAndBodyShareTwoHundredPicturesAndTheNoticeSaysWhatWasLeftOut) {
    // 150 pictures in the title and 100 in the body exceed the cap; the title's are kept first,
    // leaving 50 for the body, numbered 0 to 49.
    const Text page = ArticlePageText(Pictures(150), "<p>" + Pictures(100) + "</p>");
    EXPECT_EQ(CountOf(page, "<img "), kMostPicturesPerPage);
    // The title block ends here, so searches before this point look in the title and searches
    // after it in the body.
    const std::size_t body = page.find("</h2></div>");
    ASSERT_NE(body, Text::npos);
    EXPECT_NE(page.rfind("/149.jpg", body), Text::npos);  // every picture of the title
    EXPECT_NE(page.find("/49.jpg", body), Text::npos);    // and the body's first 50
    EXPECT_EQ(page.find("/50.jpg", body), Text::npos);

    const Text usual = ArticlePageNotice();
    const std::string_view end = "</p></div>";
    // The notice expected when pictures are left out is the usual one with a break and the count
    // of 50 put before its closing tags.
    const Text notice = usual.substr(0, usual.size() - end.size()) +
                        Local("<br/>另有50张图片未显示。") + std::string(end);
    EXPECT_TRUE(page.ends_with(notice));

    // Exactly 200 pictures leave none out, so the notice stays as usual.
    EXPECT_TRUE(ArticlePageText("", Pictures(200)).ends_with(usual));
}

}  // namespace
}  // namespace qelvora::testing
