// The hot-word patterns through RegexObject with the parser's options: exact white-space
// runs, which pattern finds which block, and pages of 50 MB.

#include <gtest/gtest.h>

#include <string>

#include "hotlist/parse_hot_words.h"
#include "platform/codepage.h"
#include "regex/regex_object.h"
#include "support/board_page.h"

namespace qelvora::testing {
namespace {

Text L(std::string_view utf8) { return codepage::Utf8ToLocal(utf8); }

std::string Block(std::string rank, std::string_view word, bool isNew,
                  HotWordFixture::Form form = HotWordFixture::Form::A) {
    HotWordFixture hotWord;
    hotWord.rank = std::move(rank);
    hotWord.word = std::string(word);
    hotWord.isNew = isNew;
    hotWord.form = form;
    return HotWordBlock(hotWord);
}

// A block whose run of 36 spaces before the keyword cell is one short.
std::string BlockOneSpaceShort(std::string rank, std::string_view word) {
    std::string block = Block(std::move(rank), word, false);
    const std::string run = "</td>\r\n" + std::string(36, ' ') + "\t\t<td class=\"keyword\">";
    block.replace(block.find(run), run.size(),
                  "</td>\r\n" + std::string(35, ' ') + "\t\t<td class=\"keyword\">");
    return block;
}

TEST(HotWordPatterns, MatchOnlyTheExactWhiteSpaceRunsOfTheirBlocks) {
    const std::string page =
        "<html><body><table>\r\n" + Block("1", L("热点一"), true) + Block("2", L("热点二"), false) +
        BlockOneSpaceShort("3", L("差一个空格")) +
        Block("4", L("无顶部链接"), true, HotWordFixture::Form::C) + "</table></body></html>\r\n";

    RegexObject regex;
    ASSERT_TRUE(regex.Create(kHotWordPatternA, page, kPageParserOptions));
    ASSERT_EQ(regex.MatchCount(), 2);
    EXPECT_EQ(regex.SubMatchCount(), 3);
    EXPECT_EQ(regex.SubMatchText(1, 1), "1");
    EXPECT_EQ(regex.SubMatchText(1, 2), L("热点一"));
    EXPECT_EQ(regex.SubMatchText(1, 3), "<span class=\"icon icon-new\"></span>");
    EXPECT_EQ(regex.SubMatchText(2, 1), "2");
    EXPECT_EQ(regex.SubMatchText(2, 2), L("热点二"));
    EXPECT_EQ(regex.SubMatchText(2, 3), "");

    ASSERT_TRUE(regex.Create(kHotWordPatternB, page, kPageParserOptions));
    ASSERT_EQ(regex.MatchCount(), 2);
    EXPECT_EQ(regex.SubMatchText(2, 2), L("热点二"));
    EXPECT_EQ(regex.SubMatchText(2, 3), "");

    ASSERT_TRUE(regex.Create(kHotWordPatternC, page, kPageParserOptions));
    ASSERT_EQ(regex.MatchCount(), 3);
    EXPECT_EQ(regex.SubMatchText(1, 2), L("热点一"));
    EXPECT_EQ(regex.SubMatchText(3, 1), "4");
    EXPECT_EQ(regex.SubMatchText(3, 2), L("无顶部链接"));
}

TEST(HotWordPatterns, FiftyMegabytePagesFinishWithoutCrashing) {
    const std::string block = Block("7", L("五十兆热点"), true);
    std::string page;
    page.reserve(50u << 20);
    int blocks = 0;
    while (page.size() < (50u << 20)) {
        page += block;
        ++blocks;
    }
    RegexObject regex;
    ASSERT_TRUE(regex.Create(kHotWordPatternA, page, kPageParserOptions));
    ASSERT_EQ(regex.MatchCount(), blocks);
    EXPECT_EQ(regex.SubMatchText(blocks, 1), "7");
    EXPECT_EQ(regex.SubMatchText(blocks, 2), L("五十兆热点"));

    // One 50 MB line of unfinished hot words: nothing can match, and the engine either says
    // so or reports that it gave up.
    std::string line;
    line.reserve(50u << 20);
    while (line.size() < (50u << 20)) line += "<span class=\"num-1\">1</span>\r";
    const bool completed = regex.Create(kHotWordPatternA, line, kPageParserOptions);
    EXPECT_EQ(regex.MatchCount(), 0) << "completed: " << completed;

    // A lazy group that has to run across 50 MB to find its end.
    const std::string longGroup = "<a" + std::string(50u << 20, 'x') + ">";
    ASSERT_TRUE(regex.Create("<a(.*?)>", longGroup, kPageParserOptions));
    ASSERT_EQ(regex.MatchCount(), 1);
    EXPECT_EQ(regex.SubMatchText(1, 1).size(), 50u << 20);
}

}  // namespace
}  // namespace qelvora::testing
