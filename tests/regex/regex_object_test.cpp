#include "regex/regex_object.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/codepage.h"
#include "support/board_page.h"

namespace qelvora {
namespace {

using namespace std::string_literals;

// Local text from a UTF-8 literal.
Text L(std::string_view utf8) { return codepage::Utf8ToLocal(utf8); }

const Text kFffdLocal = "\x84\x31\xA4\x37";

struct MatchCase {
    const char* name;
    std::string pattern;
    std::string subject;
    RegexOptions options;
    int count;
    std::string firstMatch;
};

TEST(RegexObjectTest, FollowsEcmaScriptSyntaxAndOptions) {
    const RegexOptions caseSensitive{.CaseSensitive = true};
    const RegexOptions single{.MultiLine = false};
    const RegexOptions first{.GlobalMatch = false};
    const MatchCase cases[] = {
        {"letter case ignored by default", "abc", "xABCx", {}, 1, "ABC"},
        {"letter case kept on request", "abc", "xABCx", caseSensitive, 0, ""},
        {"dot stops at line feed", "a.b", "a\nb", {}, 0, ""},
        {"dot takes carriage return", "a.b", "a\rb", {}, 1, "a\rb"},
        {"first match only", "a", "aaa", first, 1, "a"},
        {"global", "a", "aaa", {}, 3, "a"},
        {"empty subject", "a", "", {}, 0, ""},
        {"empty match on empty subject", "x*", "", {}, 1, ""},
        {"empty matches step one character", "x*", "abc", {}, 4, ""},
        {"caret at line start with MultiLine", "^b", "a\nb", {}, 1, "b"},
        {"caret only at start without", "^b", "a\nb", single, 0, ""},
        {"dollar at line end with MultiLine", "a$", "a\nb", {}, 1, "a"},
        {"dollar only at the very end without", "a$", "a\n", single, 0, ""},
        {"literal braces",
         "{\"title\":\"(.*?)\"}",
         "x={\"title\":\"t\"}",
         {},
         1,
         "{\"title\":\"t\"}"},
        {"lone closing brace", "a}", "a}", {}, 1, "a}"},
        {"braces as a count", "a{2}", "aaa", {}, 1, "aa"},
        {"brace without a count", "a{,2}", "a{,2}", {}, 1, "a{,2}"},
        {"unset back-reference matches empty", "(x)?\\1y", "y", {}, 1, "y"},
        {"[^] takes any character", "a[^]b", "a\nb", {}, 1, "a\nb"},
        {"[] takes nothing", "a[]", "a", {}, 0, ""},
        {"\\u escape", "\\u4E2D", L("中"), {}, 1, L("中")},
        {"\\w is ASCII only", "\\w+", L("中文abc_1中"), {}, 1, "abc_1"},
        {"\\W takes Chinese", "\\W+", L("中文a中"), {}, 2, L("中文")},
        {"\\s is ASCII only", "\\s", L("全　角"), {}, 0, ""},
        {"\\d is ASCII only", "\\d", L("１２"), {}, 0, ""},
        {"lazy group", "<b>(.*?)</b>", "<b>1</b><b>2</b>", {}, 2, "<b>1</b>"},
        {"every top-level alternative", "a|b", "xbya", {}, 2, "b"},
        {"quantified last letter of a literal start", "abc*", "ab abccc", {}, 2, "ab"},
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        RegexObject regex;
        ASSERT_TRUE(regex.Create(c.pattern, c.subject, c.options));
        EXPECT_EQ(regex.MatchCount(), c.count);
        EXPECT_EQ(regex.MatchText(1), c.firstMatch);
    }
}

TEST(RegexObjectTest, InvalidPatternGivesFalseAndNothingElse) {
    for (const std::string pattern : {"(", "[a", "a{2,1}", "*a", "(?<n", "a)(", ")"}) {
        SCOPED_TRACE(pattern);
        RegexObject regex;
        EXPECT_FALSE(regex.Create(pattern, "(a"));
        EXPECT_EQ(regex.MatchCount(), 0);
        EXPECT_EQ(regex.MatchText(1), "");
        EXPECT_EQ(regex.SubMatchText(1, 1), "");
        EXPECT_EQ(regex.SubMatchCount(), 0);
        EXPECT_EQ(regex.ReplaceMatches("x"), "");
        EXPECT_EQ(regex.CurrentPattern(), pattern);
    }
}

TEST(RegexObjectTest, NothingBeforeTheFirstCreate) {
    RegexObject regex;
    EXPECT_EQ(regex.CurrentPattern(), "");
    EXPECT_EQ(regex.MatchCount(), 0);
    EXPECT_EQ(regex.MatchText(1), "");
    EXPECT_EQ(regex.SubMatchText(1, 1), "");
    EXPECT_EQ(regex.SubMatchCount(), 0);
    EXPECT_EQ(regex.ReplaceMatches("x"), "");
}

TEST(RegexObjectTest, QuoteMarkerBecomesADoubleQuoteOnlyOnRequest) {
    const Text pattern = L("#引号(.*?)#引号");
    const Text subject = "say \"hello\" now";

    RegexObject replaced;
    ASSERT_TRUE(replaced.Create(pattern, subject, {.ReplaceQuoteMarker = true}));
    EXPECT_EQ(replaced.MatchCount(), 1);
    EXPECT_EQ(replaced.SubMatchText(1, 1), "hello");
    EXPECT_EQ(replaced.CurrentPattern(), "\"(.*?)\"");

    RegexObject kept;
    ASSERT_TRUE(kept.Create(pattern, subject, {.ReplaceQuoteMarker = false}));
    EXPECT_EQ(kept.MatchCount(), 0);
    EXPECT_EQ(kept.CurrentPattern(), pattern);
}

TEST(RegexObjectTest, EmptyMatchesStepByWholeCharacters) {
    RegexObject regex;
    // ECMAScript finds the empty match right after "b" (Perl would not): -a--c-.
    ASSERT_TRUE(regex.Create("b*", "abc"));
    EXPECT_EQ(regex.MatchCount(), 4);
    EXPECT_EQ(regex.ReplaceMatches("-"), "-a--c-");

    // Over two-byte characters no match starts or ends inside one.
    ASSERT_TRUE(regex.Create("x*", L("中文")));
    EXPECT_EQ(regex.MatchCount(), 3);
    EXPECT_EQ(regex.ReplaceMatches("|"), L("|中|文|"));

    ASSERT_TRUE(regex.Create(L("中*"), L("文中中文")));
    ASSERT_EQ(regex.MatchCount(), 4);
    EXPECT_EQ(regex.MatchText(2), L("中中"));
    EXPECT_EQ(regex.ReplaceMatches("[$&]"), L("[]文[中中][]文[]"));

    // A four-byte local character (U+1F600) is one character too.
    ASSERT_TRUE(regex.Create("", L("a😀b")));
    EXPECT_EQ(regex.MatchCount(), 4);
}

TEST(RegexObjectTest, GroupsAreNumberedFromOneAndMissingOnesAreEmpty) {
    RegexObject regex;
    ASSERT_TRUE(regex.Create("(a)|(b)", "ba"));
    ASSERT_EQ(regex.MatchCount(), 2);
    EXPECT_EQ(regex.SubMatchCount(), 2);
    EXPECT_EQ(regex.SubMatchText(1, 1), "");  // took no part
    EXPECT_EQ(regex.SubMatchText(1, 2), "b");
    EXPECT_EQ(regex.SubMatchText(2, 1), "a");
    EXPECT_EQ(regex.MatchText(2), "a");
    const std::pair<int, int> outOfRange[] = {{0, 1}, {3, 1}, {-1, 1}, {1, 0}, {1, 3}, {1, -2}};
    for (const auto& [match, group] : outOfRange) {
        SCOPED_TRACE(::testing::Message() << match << "," << group);
        EXPECT_EQ(regex.SubMatchText(match, group), "");
    }
    EXPECT_EQ(regex.MatchText(0), "");
    EXPECT_EQ(regex.MatchText(3), "");

    ASSERT_TRUE(regex.Create("k(v)", "k v kv"));
    EXPECT_EQ(regex.SubMatchText(1, 2), "");
    EXPECT_EQ(regex.SubMatchCount(), 1);

    // No match, no groups to count.
    ASSERT_TRUE(regex.Create("(a)(b)", "xyz"));
    EXPECT_EQ(regex.SubMatchCount(), 0);
}

TEST(RegexObjectTest, ReplaceMatchesUsesEcmaScriptReplacementSyntax) {
    struct Case {
        std::string replacement;
        std::string expected;
    };
    const Case cases[] = {
        {"$2 at $1", "mail home at bob, work at ann."},
        {"[$&]", "mail [bob@home], [ann@work]."},
        {"$$1", "mail $1, $1."},
        {"<$`>", "mail <mail >, <mail bob@home, >."},
        {"<$'>", "mail <, ann@work.>, <.>."},
        {"$3", "mail $3, $3."},
        {"$0", "mail $0, $0."},
        {"$01", "mail bob, ann."},
        {"$02", "mail home, work."},
        {"$10", "mail bob0, ann0."},
        {"$x $", "mail $x $, $x $."},
    };
    RegexObject regex;
    ASSERT_TRUE(regex.Create("(\\w+)@(\\w+)", "mail bob@home, ann@work."));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.replacement);
        EXPECT_EQ(regex.ReplaceMatches(c.replacement), c.expected);
    }

    ASSERT_TRUE(regex.Create("a", "aaa", {.GlobalMatch = false}));
    EXPECT_EQ(regex.ReplaceMatches("b"), "baa");

    ASSERT_TRUE(regex.Create(L("(热点)"), L("今日热点，热点")));
    EXPECT_EQ(regex.ReplaceMatches(L("【$1】")), L("今日【热点】，【热点】"));

    ASSERT_TRUE(regex.Create("z", "abc"));
    EXPECT_EQ(regex.ReplaceMatches("y"), "abc");
}

TEST(RegexObjectTest, TextsComeBackInTheLocalCodePage) {
    RegexObject regex;
    const Text subject = L("今日搜索热点指数：大");
    ASSERT_TRUE(regex.Create(L("搜索(.*?)指数"), subject));
    ASSERT_EQ(regex.MatchCount(), 1);
    EXPECT_EQ(regex.SubMatchText(1, 1), "\xC8\xC8\xB5\xE3");  // 热点 in GBK
    EXPECT_EQ(regex.MatchText(1), L("搜索热点指数"));
}

TEST(RegexObjectTest, InvalidSubjectBytesDoNotDisturbTheRest) {
    RegexObject regex;
    const Text subject = "a\x81<b>x</b>\xFF<b>\xD6\xD0</b>\xD6";
    ASSERT_TRUE(regex.Create("<b>(.*?)</b>", subject));
    ASSERT_EQ(regex.MatchCount(), 2);
    EXPECT_EQ(regex.SubMatchText(1, 1), "x");
    EXPECT_EQ(regex.SubMatchText(2, 1), "\xD6\xD0");

    // A broken byte is one character, which the engine saw as U+FFFD.
    ASSERT_TRUE(regex.Create("a(.)<", subject));
    EXPECT_EQ(regex.SubMatchText(1, 1), kFffdLocal);
    ASSERT_TRUE(regex.Create("</b>(.)$", subject));
    EXPECT_EQ(regex.SubMatchText(1, 1), kFffdLocal);
}

TEST(RegexObjectTest, SecondCreateReplacesEverything) {
    RegexObject regex;
    ASSERT_TRUE(regex.Create("(a)(b)(c)", "abc abc"));
    ASSERT_EQ(regex.MatchCount(), 2);

    ASSERT_TRUE(regex.Create("x", "xyz", {.CaseSensitive = true}));
    EXPECT_EQ(regex.MatchCount(), 1);
    EXPECT_EQ(regex.SubMatchCount(), 0);
    EXPECT_EQ(regex.SubMatchText(1, 1), "");
    EXPECT_EQ(regex.MatchText(2), "");
    EXPECT_EQ(regex.CurrentPattern(), "x");
    EXPECT_EQ(regex.ReplaceMatches("_"), "_yz");

    // The new flags hold too: case is kept now.
    ASSERT_TRUE(regex.Create("X", "xyz", {.CaseSensitive = true}));
    EXPECT_EQ(regex.MatchCount(), 0);

    EXPECT_FALSE(regex.Create("(", "abc"));
    EXPECT_EQ(regex.MatchCount(), 0);
    EXPECT_EQ(regex.MatchText(1), "");
}

TEST(RegexObjectTest, PositionWhereTheEngineGivesUpMatchesNothingAndTheRunGoesOn) {
    // (x+x+)+ tries about 2^n ways to split n x's before it finds no y after them: hundreds
    // of millions of steps at the first position. The first start positions are given up,
    // the later ones are cheap enough to finish, and the real match after them is still
    // found, with a budget that covers the positions given up.
    RegexObject regex;
    MatchBudget budget(50'000'000);
    ASSERT_TRUE(regex.Create("(x+x+)+y", std::string(28, 'x') + "z xxy", {}, budget));
    ASSERT_EQ(regex.MatchCount(), 1);
    EXPECT_EQ(regex.MatchText(1), "xxy");
    EXPECT_EQ(regex.SubMatchText(1, 1), "xx");
    EXPECT_FALSE(regex.StoppedEarly());

    // Many such positions in a row spend the budget: the run stops, finding nothing, instead
    // of trying each of them in full.
    ASSERT_TRUE(regex.Create("(x+x+)+y", std::string(40, 'x') + "zy"));
    EXPECT_EQ(regex.MatchCount(), 0);
    EXPECT_EQ(regex.MatchText(1), "");
    EXPECT_TRUE(regex.StoppedEarly());

    // Each repetition of a group with alternatives keeps a backtracking point: millions of
    // them exhaust the engine's stack at every start position, and each such position costs
    // as much as a position may, so the run soon ends.
    ASSERT_TRUE(regex.Create("(a|b)*c", std::string(20'000'000, 'a') + "c"));
    EXPECT_EQ(regex.MatchCount(), 0);
    EXPECT_TRUE(regex.StoppedEarly());
}

TEST(RegexObjectTest, BudgetThatRunsOutKeepsTheMatchesFoundBefore) {
    // The third tag is never closed: its lazy group runs 100,000 steps to the line's end.
    const std::string subject = "<b>1</b> <b>2</b> <b>" + std::string(100'000, 'x') + "\n<b>4</b>";
    RegexObject regex;

    // A run with a budget of its own goes through it.
    ASSERT_TRUE(regex.Create("<b>(.*?)</b>", subject));
    ASSERT_EQ(regex.MatchCount(), 3);
    EXPECT_EQ(regex.SubMatchText(3, 1), "4");
    EXPECT_FALSE(regex.StoppedEarly());

    MatchBudget small(20'000);
    ASSERT_TRUE(regex.Create("<b>(.*?)</b>", subject, {}, small));
    ASSERT_EQ(regex.MatchCount(), 2);
    EXPECT_EQ(regex.SubMatchText(1, 1), "1");
    EXPECT_EQ(regex.SubMatchText(2, 1), "2");
    EXPECT_EQ(regex.ReplaceMatches("[$1]"),
              "[1] [2] <b>" + std::string(100'000, 'x') + "\n<b>4</b>");
    EXPECT_TRUE(regex.StoppedEarly());

    // The budget is shared: what the first run spent is gone for the next.
    EXPECT_EQ(small.Remaining(), 0u);
    ASSERT_TRUE(regex.Create("<b>(.*?)</b>", "<b>5</b>", {}, small));
    EXPECT_EQ(regex.MatchCount(), 0);
    EXPECT_TRUE(regex.StoppedEarly());

    MatchBudget ample(1'000'000);
    ASSERT_TRUE(regex.Create("<b>(.*?)</b>", subject, {}, ample));
    EXPECT_EQ(regex.MatchCount(), 3);
    EXPECT_FALSE(regex.StoppedEarly());
    EXPECT_LT(ample.Remaining(), 1'000'000u - 100'000u);

    // An invalid pattern stays a failure whatever the budget.
    EXPECT_FALSE(regex.Create("(", subject, {}, ample));
    EXPECT_FALSE(regex.StoppedEarly());
}

TEST(RegexObjectTest, ThreadsShareCompiledPatternsSafely) {
    const std::string page = testing::HotWordBlock({.rank = "1", .word = L("甲"), .isNew = true}) +
                             testing::HotWordBlock({.rank = "2", .word = L("乙")});
    // Two patterns that both find the two words, compiled once and shared by the threads.
    const std::string kWordAfterHrefTop = "href_top=\".*?\">(.*?)</a>";
    const std::string kLinkText = "<a class=\"list-title\".*?>(.*?)</a>";
    std::vector<int> failures(4, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                RegexObject regex;
                const std::string& pattern = (i + t) % 2 == 0 ? kWordAfterHrefTop : kLinkText;
                if (!regex.Create(pattern, page, kPageParserOptions) || regex.MatchCount() != 2 ||
                    regex.SubMatchText(2, 1) != L("乙")) {
                    ++failures[t];
                }
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(failures, std::vector<int>(4, 0));
}

}  // namespace
}  // namespace qelvora
