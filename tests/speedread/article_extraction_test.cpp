/*
 * Checks that ExtractArticleTitle and ExtractArticleContent cut one capture group of one numbered
 * match out of a page, or return empty text with a failure message. Each row's page, expected text
 * and expected failure all go through Local, so the comparisons are byte-exact in the local code
 * page. The rows cover matching that ignores case, group 0 as the whole match, a match number
 * below one and a body broken by a line break. A second test buries the article behind about 2 MiB
 * of unfinished body openings.
 */
#include "speedread/article_extraction.h"

#include <gtest/gtest.h>

#include "speed_read_fixture.h"

namespace qelvora::testing {
namespace {

// The no-match message, compared only after Local, so it must equal the program's message byte for
// byte.
const char* const kNoMatch = "匹配失败，请检检查正则语句是否有误，数量：0";

struct ExtractionCase {
    const char* name;
    bool title;        // the title's pattern, else the body's
    const char* page;  // UTF-8
    // One-based: 2 takes the second match on the page, and 0 is refused with its own message.
    int match;
    // 0 gives the whole match, as the WholeMatchWithoutAGroup row shows, without the leading x.
    int group;
    const char* text;     // UTF-8
    const char* failure;  // UTF-8; empty when the cut succeeds
};

// Makes failure messages name the row instead of dumping its bytes.
void PrintTo(const ExtractionCase& c, std::ostream* out) { *out << c.name; }

class Extractions : public ::testing::TestWithParam<ExtractionCase> {};

TEST_P(Extractions, CutTheGroupOrTellWhyNot) {
    const ExtractionCase& c = GetParam();
    const Text page = Local(c.page);
    const Extraction result = c.title ? ExtractArticleTitle(page, c.match, c.group)
                                      : ExtractArticleContent(page, c.match, c.group);
    EXPECT_EQ(result.text, Local(c.text));
    EXPECT_EQ(result.failure, Local(c.failure));
}

INSTANTIATE_TEST_SUITE_P(
    Article, Extractions,
    ::testing::Values(
        ExtractionCase{"Title", true, "<div class=\"article-title\"><h2>Hello</h2></div>", 1, 1,
                       "Hello", ""},
        ExtractionCase{"TitleClassInCapitals", true, "<DIV CLASS=\"ARTICLE-TITLE\"><H2>Hello</H2>",
                       1, 1, "Hello", ""},
        ExtractionCase{"WholeMatchWithoutAGroup", true, "x<div class=\"article-title\"><h2>Hi</h2>",
                       1, 0, "<div class=\"article-title\"><h2>Hi</h2>", ""},
        ExtractionCase{
            "SecondMatch", true,
            "<div class=\"article-title\"><h2>A</h2><div class=\"article-title\"><h2>B</h2>", 2, 1,
            "B", ""},
        ExtractionCase{"NoTitleBlock", true, "<h1>Hello</h1>", 1, 1, "", kNoMatch},
        ExtractionCase{"MatchNumberBelowOne", true, "<div class=\"article-title\"><h2>A</h2>", 0, 1,
                       "", "参数二 - 匹配索引必须大于0。"},
        ExtractionCase{"BodyKeepsItsHtml", false,
                       "<div class=\"article-content\"><p>甲&amp;乙<img src=\"p.png\"></p>"
                       "本文由百家号作者原创",
                       1, 1, "<p>甲&amp;乙<img src=\"p.png\"></p>", ""},
        ExtractionCase{"BodyWithALineBreak", false,
                       "<div class=\"article-content\"><p>a</p>\n<p>b</p>本文由百家号作者", 1, 1,
                       "", kNoMatch},
        ExtractionCase{"EmptyPage", false, "", 1, 1, "", kNoMatch}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qelvora::testing

namespace qelvora::testing {
namespace {

TEST(ExtractArticleContent, NearMissesBeforeTheBodyCostTheirOwnStretchOnly) {
    std::string nearMisses;
    // 2u << 20 is 2,097,152 bytes; each piece opens a body block but stops short of its end
    // marker.
    while (nearMisses.size() < (2u << 20)) {
        nearMisses += "<div class=\"article-content\">" + std::string(200, 'y') + "本文由百家";
    }
    // The line break keeps every near miss apart from the real end marker, since a body match
    // cannot cross one.
    const std::string page = nearMisses + "\n" + ArticlePage("标题", "<p>正文</p>");
    const Extraction body = ExtractArticleContent(Local(page), 1, 1);
    EXPECT_EQ(body.failure, "");
    EXPECT_EQ(body.text, "<p>" + Local("正文") + "</p>");
}

}  // namespace
}  // namespace qelvora::testing
