/*
 * Checks the text forms the command line writes. These are the escape functions, each given the
 * characters that would break its form; board and article listings in TSV, CSV, JSON and RSS; and
 * page markup reduced to plain text. The escape and markup cases are parameterised tables, and
 * each case is named for gtest by its name field. The listings are built from TwoRowBoard, whose
 * pinned row and ordinary row cover both ways a row is written.
 */
#include "cli/output_formats.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/csv_field.h"

namespace qelvora::cli {
namespace {

// Escaping, each form with the characters that would break it.
struct EscapeCase {
    const char* name;
    // The function under test; it takes the raw text and returns it in its escaped form.
    std::string (*escape)(std::string_view);
    std::string input;
    std::string expected;
};

class EscapeTest : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(EscapeTest, KeepsPageTextInsideItsField) {
    EXPECT_EQ(GetParam().escape(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, EscapeTest,
    ::testing::Values(
        EscapeCase{"CsvPlain", CsvField, "热点 word", "热点 word"},
        EscapeCase{"CsvComma", CsvField, "a,b", "\"a,b\""},
        EscapeCase{"CsvQuotes", CsvField, "say \"hi\"", "\"say \"\"hi\"\"\""},
        EscapeCase{"CsvLineBreaks", CsvField, "a\r\nb", "\"a\r\nb\""},
        EscapeCase{"JsonQuoteBackslash", JsonString, "a\"b\\c", "\"a\\\"b\\\\c\""},
        EscapeCase{"JsonControls", JsonString, std::string("\x1b[0m\n\t\x01", 7),
                   "\"\\u001b[0m\\n\\t\\u0001\""},
        EscapeCase{"JsonC1AndSeparators", JsonString, "\xc2\x9b\xe2\x80\xa8", "\"\\u009b\\u2028\""},
        EscapeCase{"JsonInvalidUtf8", JsonString,
                   "a\xff"
                   "b",
                   "\"a\xef\xbf\xbd"
                   "b\""},
        EscapeCase{"JsonKeepsChinese", JsonString, "新词𠮷", "\"新词𠮷\""},
        EscapeCase{"XmlMarkup", XmlText, "<a href='x'>&\"",
                   "&lt;a href=&apos;x&apos;&gt;&amp;&quot;"},
        EscapeCase{"XmlForbiddenLeftOut", XmlText,
                   std::string("a\x00\x1b\x0c"
                               "b\xef\xbf\xbe",
                               8),
                   "ab"},
        EscapeCase{"XmlCdataEnd", XmlText, "]]>", "]]&gt;"},
        EscapeCase{"TsvTabsAndLines", TsvField, "a\tb\nc\rd", "a b c d"},
        EscapeCase{"TsvTerminalControls", TsvField,
                   "\x1b]0;x\x07\xc2\x9b"
                   "2J",
                   "]0;x2J"},
        EscapeCase{"TextKeepsLinesAndTabs", WithoutControls, "a\n\tb\x1b\x7f\xc2\x85", "a\n\tb"}),
    [](const auto& info) { return std::string(info.param.name); });

// A pinned row, which has no rank number, and a ranked row whose word holds a comma, quotes, a
// line break and angle brackets: the characters CSV, JSON and XML each have to escape.
BoardListing TwoRowBoard() {
    BoardListing board{.group = "热点",
                       .board = "实时热点",
                       .number = 1,
                       .pageUrl = "http://h/buzz?b=1",
                       .fetched = 1777624200,
                       .rows = {}};
    board.rows.push_back({"置顶", true, "置顶词", false, "", Trend::None, "http://s/s?wd=x"});
    board.rows.push_back(
        {"1", false, "a,\"b\"\n<c>", true, "4812989", Trend::Down, "http://s/s?wd=a&b=c"});
    return board;
}

// TSV turns the word's line break into a space but keeps the comma and quotes. A row that is not
// new shows -, a new row shows 新, and Trend::None leaves an empty field.
TEST(BoardFormatsTest, TsvHasFiveFieldsPerRowAndTrendWords) {
    EXPECT_EQ(BoardAsTsv(TwoRowBoard()),
              "置顶\t置顶词\t-\t\t\n"
              "1\ta,\"b\" <c>\t新\t4812989\tdown\n");
}

// CSV ends every line with CRLF and quotes only the field that needs it, doubling the quotes
// inside; the line break stays within the quoted field.
TEST(BoardFormatsTest, CsvQuotesWhatNeedsIt) {
    EXPECT_EQ(BoardAsCsv(TwoRowBoard()),
              "rank,word,new,index,trend\r\n"
              "置顶,置顶词,-,,\r\n"
              "1,\"a,\"\"b\"\"\n<c>\",新,4812989,down\r\n");
}

// The pinned row's rank is null rather than its text. number is written as a bare number, while
// index stays a string even when it holds digits.
TEST(BoardFormatsTest, JsonGivesPinnedRowsNoRank) {
    EXPECT_EQ(BoardAsJson(TwoRowBoard()),
              "{\"board\":\"实时热点\",\"group\":\"热点\",\"number\":1,"
              "\"fetched\":\"2026-05-01T08:30:00Z\",\"rows\":["
              "{\"rank\":null,\"pinned\":true,\"word\":\"置顶词\",\"new\":false,\"index\":\"\","
              "\"trend\":\"\"},"
              "{\"rank\":1,\"pinned\":false,\"word\":\"a,\\\"b\\\"\\n<c>\",\"new\":true,"
              "\"index\":\"4812989\",\"trend\":\"down\"}]}\n");
}

// The guid joins the board number with the word percent-encoded, so it names a word on one board
// and does not depend on the fetch time.
TEST(BoardFormatsTest, RssEscapesWordsAndLinksAndKeepsGuidsPerBoardAndWord) {
    const std::string rss = BoardAsRss(TwoRowBoard());
    EXPECT_NE(rss.find("<title>a,&quot;b&quot;\n&lt;c&gt;</title>"), std::string::npos) << rss;
    EXPECT_NE(rss.find("<link>http://s/s?wd=a&amp;b=c</link>"), std::string::npos);
    EXPECT_NE(rss.find("<guid isPermaLink=\"false\">qelvora:board:1:a%2C%22b%22%0A%3Cc%3E</guid>"),
              std::string::npos);
    EXPECT_NE(rss.find("<lastBuildDate>Fri, 01 May 2026 08:30:00 GMT</lastBuildDate>"),
              std::string::npos);
    BoardListing other = TwoRowBoard();
    other.number = 2;
    other.fetched += 3600;
    // A different board number must leave no guid that mentions board 1.
    EXPECT_EQ(BoardAsRss(other).find("qelvora:board:1:"), std::string::npos);
}

TEST(ArticleFormatsTest, ListsInEveryForm) {
    // Only the title needs CSV quoting, and the link's & passes unchanged through TSV, CSV and
    // JSON.
    const std::vector<ArticleRow> rows{{1, "标题,\"一\"", "3小时前", "http://h/link?n=1&x=2"}};
    EXPECT_EQ(ArticlesAsTsv(rows), "1\t标题,\"一\"\t3小时前\thttp://h/link?n=1&x=2\n");
    EXPECT_EQ(ArticlesAsCsv(rows),
              "number,title,time,link\r\n1,\"标题,\"\"一\"\"\",3小时前,http://h/link?n=1&x=2\r\n");
    EXPECT_EQ(ArticlesAsJson("词", rows),
              "{\"word\":\"词\",\"articles\":[{\"number\":1,\"title\":\"标题,\\\"一\\\"\","
              "\"time\":\"3小时前\",\"link\":\"http://h/link?n=1&x=2\"}]}\n");
}

struct TextCase {
    const char* name;
    std::string markup;
    std::string text;
};

class MarkupTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(MarkupTextTest, ReadsAsAPersonWould) {
    EXPECT_EQ(MarkupAsText(GetParam().markup), GetParam().text);
}

// Paragraph ends become blank lines, and a run of whitespace inside a paragraph becomes one space.
// References are decoded once, so &amp;amp; gives &amp;, while unknown or unended ones stay as
// written. A control character, raw or referenced, is dropped, and &#0; becomes the replacement
// character. Script, style and comments give nothing, and a tag left open swallows the rest.
INSTANTIATE_TEST_SUITE_P(
    Markup, MarkupTextTest,
    ::testing::Values(
        TextCase{"Paragraphs", "<p>一</p><p>二<br>三</p>", "一\n\n二\n\n三"},
        TextCase{"InlineTagsJoin", "<p>a<span class=\"x>y\">b</span>  c\n d</p>", "ab c d"},
        TextCase{"References", "&lt;b&gt; &amp;amp; &#20013;&#x6587; &nbsp;x &bogus; &",
                 "<b> &amp; 中文 x &bogus; &"},
        TextCase{"ReferencedControlsLeftOut", "a&#27;[2J&#155;b&#0;c",
                 "a[2Jb\xef\xbf\xbd"
                 "c"},
        TextCase{"ScriptStyleCommentsLeftOut",
                 "<p>x</p><script>if (a<b) alert(1)</script><style>p{}</style><!-- y -->z",
                 "x\n\nz"},
        TextCase{"UnendedTagTakesTheRest", "<p>kept</p><img src=\"a", "kept"},
        TextCase{"RawControlsLeftOut",
                 "a\x1b[31mb\xc2\x9b"
                 "c",
                 "a[31mbc"}),
    [](const auto& info) { return std::string(info.param.name); });

// The title's markup is flattened to one line, with its line break turned into a space and its
// references decoded. A blank line and the body follow, and the result ends with a newline even
// when the body is empty.
TEST(ArticleTextTest, TitleBlankLineBody) {
    EXPECT_EQ(ArticleAsText("<b>题</b>\n目 &amp;", "<p>段一</p><div>段二</div>"),
              "题 目 &\n\n段一\n\n段二\n");
    EXPECT_EQ(ArticleAsText("题", ""), "题\n\n");
}

}  // namespace
}  // namespace qelvora::cli
