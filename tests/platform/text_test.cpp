#include "platform/text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/codepage.h"

namespace qelvora::text {
namespace {

// GBK bytes, spelled out so the tests do not depend on a code-page converter.
const Text kZhong = "\xD6\xD0";    // 中
const Text kWen = "\xCE\xC4";      // 文
const Text kA = "\xB0\xA1";        // 啊
const Text kFwSpace = "\xA1\xA1";  // full-width space
// GBK extension characters whose second byte is an ASCII letter.
const Text kTrailUpperA = "\x81\x41";  // 丄
const Text kTrailLowerA = "\x81\x61";  // 乤
const Text kZhongWen = kZhong + kWen;
// The second byte of 中 followed by the first byte of 文: found only by a byte search.
const Text kStraddle = "\xD0\xCE";

struct FindCase {
    Text text;
    Text part;
    int start;
    bool ignoreCase;
    int expected;
};

TEST(TextFind, FirstOccurrence) {
    // clang-format off
    const std::vector<FindCase> cases = {
        {"abcabc", "c", 4, false, 6},
        {"abc", "x", 0, false, -1},
        {"abc", "b", 9, false, -1},
        {"abc", "a", 0, false, 1},
        {"abc", "a", 1, false, 1},
        {"abc", "a", -5, false, 1},
        {"abc", "c", 3, false, 3},
        {"abc", "c", 4, false, -1},  // start just past the end
        {"abc", "abcd", 0, false, -1},
        {"abc", "", 2, false, 1},  // empty part: 1 while text remains from start
        {"abc", "", 4, false, -1},
        {"", "", 0, false, -1},
        {"", "a", 0, false, -1},
        {"xAbC", "abc", 0, true, 2},
        {"xAbC", "abc", 0, false, -1},
        {"xab-AB", "AB", 3, true, 5},
        {"a-b", "-", 0, true, 2},  // ignore case with no letter in the part
        {"aaab", "aab", 0, false, 2},
    };
    // clang-format on
    for (const FindCase& c : cases) {
        SCOPED_TRACE(c.text + " / " + c.part + " from " + std::to_string(c.start));
        EXPECT_EQ(Find(c.text, c.part, c.start, c.ignoreCase), c.expected);
    }
}

TEST(TextFind, NeverStartsOnSecondByteOfCharacter) {
    const std::vector<FindCase> cases = {
        {kZhongWen, kStraddle, 0, false, -1},
        {kZhongWen + kZhongWen, kStraddle, 0, true, -1},
        {kZhongWen + kZhongWen, kWen, 0, false, 3},
        {kZhongWen + kZhongWen, kZhong, 2, false, 5},
        {kZhongWen + "x", "x", 2, false, 5},  // start on a second byte
        // 啊 then a full-width space: the pair A1 A1 straddling them is no space.
        {kA + kFwSpace, kFwSpace, 0, false, 3},
        // A second byte that is an ASCII letter is never a letter of its own.
        {kTrailUpperA, "A", 0, false, -1},
        {kTrailUpperA, "a", 0, true, -1},
        {kTrailUpperA + "A", "a", 0, true, 3},
        // ... and is not folded when it is the second byte of the part either.
        {kTrailLowerA, kTrailUpperA, 0, true, -1},
        {kTrailUpperA, kTrailUpperA, 0, true, 1},
        {"x" + kTrailUpperA + "Y", kTrailUpperA + "y", 0, true, 2},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        const FindCase& c = cases[i];
        EXPECT_EQ(Find(c.text, c.part, c.start, c.ignoreCase), c.expected);
    }
}

TEST(TextFindLast, LastOccurrence) {
    const std::vector<FindCase> cases = {
        {"abcabc", "c", 0, false, 6},
        {"abcabc", "c", 6, false, 3},
        {"abcabc", "c", 7, false, 6},
        {"abcabc", "c", 100, false, 6},
        {"abcabc", "c", 1, false, -1},   // nothing lies within the first 0 bytes
        {"abcabc", "bc", 3, false, -1},  // "bc" at 2 would end past the first 2 bytes
        {"abcabc", "bc", 4, false, 2},
        {"abc", "x", 0, false, -1},
        {"", "x", 0, false, -1},
        {"ABCabc", "B", 0, true, 5},
        {"ABCabc", "B", 0, false, 2},
        {kZhongWen + kZhongWen, kStraddle, 0, false, -1},
        {kZhongWen + kZhongWen, kZhong, 0, false, 5},
        {kZhongWen + kZhongWen, kZhong, 5, false, 1},
        {kA + kFwSpace, kFwSpace, 0, false, 3},
        {kFwSpace + "\xA1", kFwSpace, 0, false, 1},
        {kTrailUpperA + "a", "A", 0, true, 3},
        {kTrailUpperA, "a", 0, true, -1},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        const FindCase& c = cases[i];
        EXPECT_EQ(FindLast(c.text, c.part, c.start, c.ignoreCase), c.expected);
    }
}

// A long run of two-byte characters in which every odd byte position holds a false match:
// both directions must skip them all (and do so in one pass, or this test crawls).
TEST(TextFind, LongTwoByteRunWithFalseMatchesEverywhere) {
    Text text;
    for (int i = 0; i < 200000; ++i) text += kZhongWen;
    EXPECT_EQ(Find(text, kStraddle), -1);
    EXPECT_EQ(FindLast(text, kStraddle), -1);
    EXPECT_EQ(Replace(text, kStraddle, "x"), text);
    EXPECT_EQ(Split(text, kStraddle).size(), 1u);
    EXPECT_EQ(Find(text + "x" + kStraddle, kStraddle), Length(text) + 2);
    EXPECT_EQ(FindLast("x" + kStraddle + text, kStraddle), 2);
}

// A plain character-by-character search, slow but obviously right, against which the fast
// searches are checked on random texts full of two-byte characters and letter second bytes.
int ReferenceFind(const Text& text, const Text& part, size_t from, size_t limit, bool last,
                  bool ignoreCase) {
    const auto foldedEqual = [&](size_t at) {
        for (size_t j = 0; j < part.size();) {
            const unsigned char p = part[j];
            const unsigned char t = text[at + j];
            if (p >= 0x80) {
                if (p != t || (j + 1 < part.size() && part[j + 1] != text[at + j + 1])) {
                    return false;
                }
                j += 2;
            } else {
                const auto fold = [&](unsigned char b) {
                    return ignoreCase && b >= 'A' && b <= 'Z' ? b + 32 : b;
                };
                if (fold(p) != fold(t)) return false;
                ++j;
            }
        }
        return true;
    };
    int found = -1;
    for (size_t i = 0; i < limit; i += (static_cast<unsigned char>(text[i]) >= 0x80 ? 2 : 1)) {
        if (i < from || i + part.size() > limit) continue;
        if (foldedEqual(i)) {
            found = static_cast<int>(i) + 1;
            if (!last) return found;
        }
    }
    return found;
}

TEST(TextFind, AgreesWithCharacterWalkOnRandomTwoByteTexts) {
    const std::string alphabet = "aAb \x81\xA1\xB0\xD0\xCE";
    std::mt19937 rng(20240611);
    const auto randomText = [&](int maxLength) {
        std::uniform_int_distribution<int> length(0, maxLength);
        std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
        Text t;
        for (int n = length(rng); n > 0; --n) t += alphabet[pick(rng)];
        return t;
    };
    for (int round = 0; round < 20000; ++round) {
        const Text text = randomText(24);
        const Text part = randomText(3);
        if (part.empty()) continue;
        const bool ignoreCase = round % 2 == 0;
        const int start = static_cast<int>(rng() % (text.size() + 2));
        SCOPED_TRACE(::testing::PrintToString(text) + " / " + ::testing::PrintToString(part) +
                     " from " + std::to_string(start) + (ignoreCase ? " ignoring case" : ""));

        const size_t from = start > 1 ? start - 1 : 0;
        const int expectedFirst =
            from >= text.size() ? -1
                                : ReferenceFind(text, part, from, text.size(), false, ignoreCase);
        ASSERT_EQ(Find(text, part, start, ignoreCase), expectedFirst);

        const size_t limit =
            start >= 1 && size_t(start) - 1 < text.size() ? start - 1 : text.size();
        ASSERT_EQ(FindLast(text, part, start, ignoreCase),
                  ReferenceFind(text, part, 0, limit, true, ignoreCase));

        // Replace must replace exactly what repeated searches find.
        Text expected = text;
        if (from < text.size()) {
            expected.clear();
            size_t copied = 0;
            for (int at = ReferenceFind(text, part, from, text.size(), false, ignoreCase); at != -1;
                 at = ReferenceFind(text, part, copied, text.size(), false, ignoreCase)) {
                expected.append(text, copied, at - 1 - copied).append("#");
                copied = at - 1 + part.size();
            }
            expected.append(text, copied);
        }
        ASSERT_EQ(Replace(text, part, "#", start, kAll, !ignoreCase), expected);
    }
}

TEST(TextCut, LeftRightMiddleCountPlainBytes) {
    EXPECT_EQ(Left("abc", 2), "ab");
    EXPECT_EQ(Left("abc", 5), "abc");
    EXPECT_EQ(Left("abc", 0), "");
    EXPECT_EQ(Left("abc", -1), "");
    EXPECT_EQ(Right("abc", 2), "bc");
    EXPECT_EQ(Right("abc", 9), "abc");
    EXPECT_EQ(Right("abc", 0), "");
    EXPECT_EQ(Right("abc", -3), "");
    EXPECT_EQ(Middle("abcdef", 3, 10), "cdef");
    EXPECT_EQ(Middle("abcdef", 2, 3), "bcd");
    EXPECT_EQ(Middle("abc", 0, 2), "");
    EXPECT_EQ(Middle("abc", 4, 1), "");
    EXPECT_EQ(Middle("abc", 3, 1), "c");
    EXPECT_EQ(Middle("abc", 2, 0), "");
    EXPECT_EQ(Middle("abc", 2, -1), "");
    EXPECT_EQ(Middle("", 1, 1), "");
    // Cutting a two-byte character in two is allowed.
    EXPECT_EQ(Left(kZhongWen, 1), "\xD6");
    EXPECT_EQ(Left(kZhongWen, 3), kZhong + "\xCE");
    EXPECT_EQ(Right(kZhongWen, 1), "\xC4");
    EXPECT_EQ(Middle(kZhongWen, 2, 2), kStraddle);
}

struct ReplaceCase {
    Text text;
    Text part;
    Text replacement;
    int start;
    int count;
    bool caseSensitive;
    Text expected;
};

TEST(TextReplace, StartCountAndCase) {
    const std::vector<ReplaceCase> cases = {
        {"a.b.c", ".", "-", 1, kAll, true, "a-b-c"},
        {"a.b.c", ".", "", 1, kAll, true, "abc"},
        {"a.b.c", ".", "-", 3, kAll, true, "a.b-c"},  // bytes before start stay
        {"a.b.c", ".", "-", 0, kAll, true, "a-b-c"},
        {"a.b.c", ".", "-", 1, 1, true, "a-b.c"},
        {"a.b.c", ".", "-", 1, 0, true, "a.b.c"},
        {"a.b.c", ".", "-", 6, kAll, true, "a.b.c"},  // start beyond the end
        {"a.b.c", "", "-", 1, kAll, true, "a.b.c"},
        {"", ".", "-", 1, kAll, true, ""},
        {"aaaa", "aa", "b", 1, kAll, true, "bb"},  // not overlapping
        {"aaa", "aa", "b", 1, kAll, true, "ba"},
        {"a", "a", "aa", 1, kAll, true, "aa"},  // the replacement is not searched again
        {"AbaB", "ab", "x", 1, kAll, false, "xx"},
        {"AbaBab", "ab", "x", 1, kAll, true, "AbaBx"},
        {"xAbyaB", "AB", "-", 2, 1, false, "x-yaB"},
        {"xAbyaB", "AB", "-", 3, 1, false, "xAby-"},
        {kZhongWen + kZhongWen, kStraddle, "x", 1, kAll, true, kZhongWen + kZhongWen},
        {kZhongWen + kZhongWen, kWen, "x", 1, kAll, true, kZhong + "x" + kZhong + "x"},
        {kZhongWen + kZhongWen, kWen, "x", 3, kAll, true, kZhong + "x" + kZhong + "x"},
        // Start on the second byte of the first 文.
        {kZhongWen + kZhongWen, kWen, "x", 4, kAll, true, kZhongWen + kZhong + "x"},
        {kA + kFwSpace, kFwSpace, " ", 1, kAll, true, kA + " "},
        {kTrailUpperA + "A", "a", "x", 1, kAll, false, kTrailUpperA + "x"},
        {kTrailUpperA + kTrailLowerA, kTrailLowerA, "x", 1, kAll, false, kTrailUpperA + "x"},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        const ReplaceCase& c = cases[i];
        EXPECT_EQ(Replace(c.text, c.part, c.replacement, c.start, c.count, c.caseSensitive),
                  c.expected);
    }
}

TEST(TextSplit, PiecesAndLimits) {
    using Pieces = std::vector<Text>;
    EXPECT_EQ(Split("a,,b,", ","), (Pieces{"a", "", "b"}));
    EXPECT_EQ(Split(",a", ","), (Pieces{"", "a"}));
    EXPECT_EQ(Split("", ","), Pieces{});
    EXPECT_EQ(Split("abc", ""), Pieces{"abc"});
    EXPECT_EQ(Split("abc", ","), Pieces{"abc"});
    EXPECT_EQ(Split(",", ","), Pieces{""});
    EXPECT_EQ(Split(",,", ","), (Pieces{"", ""}));
    EXPECT_EQ(Split("a::b::", "::"), (Pieces{"a", "b"}));
    EXPECT_EQ(Split("a:::b", "::"), (Pieces{"a", ":b"}));
    EXPECT_EQ(Split("a,b,c", ",", 2), (Pieces{"a", "b"}));
    EXPECT_EQ(Split("a,b,c", ",", 3), (Pieces{"a", "b", "c"}));
    EXPECT_EQ(Split("a,b,", ",", 5), (Pieces{"a", "b"}));
    EXPECT_EQ(Split("a,b,c", ",", 0), Pieces{});
    EXPECT_EQ(Split("a,b,c", ",", -1), (Pieces{"a", "b", "c"}));
    // Two-byte text: a delimiter only counts where a character starts.
    EXPECT_EQ(Split(kZhongWen + kZhongWen, kStraddle), Pieces{kZhongWen + kZhongWen});
    EXPECT_EQ(Split(kZhong + "," + kWen, ","), (Pieces{kZhong, kWen}));
    EXPECT_EQ(Split(kZhongWen + kZhongWen, kWen), (Pieces{kZhong, kZhong}));
    EXPECT_EQ(Split(kA + kFwSpace + "b", kFwSpace), (Pieces{kA, "b"}));
    EXPECT_EQ(Split(kTrailUpperA + "A" + "b", "A"), (Pieces{kTrailUpperA, "b"}));
}

TEST(TextSpaces, TrimAndRemoveSpaces) {
    const std::vector<std::pair<Text, Text>> trims = {
        {"  a b  ", "a b"},
        {"\tx ", "\tx"},  // a tab is no space
        {" \r\nx\r\n ", "\r\nx\r\n"},
        {kFwSpace + "a" + kFwSpace, "a"},
        {kFwSpace + "\ta", "\ta"},
        {" " + kFwSpace + " " + kZhong + " " + kFwSpace, kZhong},
        {"", ""},
        {"   ", ""},
        {kFwSpace + " " + kFwSpace, ""},
        // 啊 ends in A1; with one more A1 the last two bytes look like a full-width space but
        // are the end of 啊 and a lone byte.
        {kA + "\xA1", kA + "\xA1"},
        {kA + kFwSpace, kA},
        {"x" + kFwSpace + "\xA1", "x" + kFwSpace + "\xA1"},
    };
    for (const auto& [input, expected] : trims) {
        SCOPED_TRACE(::testing::PrintToString(input));
        EXPECT_EQ(Trim(input), expected);
    }

    EXPECT_EQ(RemoveSpaces(" a " + kFwSpace + "b\t "), "ab\t");
    EXPECT_EQ(RemoveSpaces(kA + kFwSpace + kZhong), kA + kZhong);
    EXPECT_EQ(RemoveSpaces(kA + "\xA1"), kA + "\xA1");
    EXPECT_EQ(RemoveSpaces(kZhong + " " + kWen), kZhongWen);
    EXPECT_EQ(RemoveSpaces(""), "");
}

TEST(TextLower, OnlyOneByteLettersFold) {
    EXPECT_EQ(ToLower("AbC1-Z@["), "abc1-z@[");
    EXPECT_EQ(ToLower(kZhong + "XY"), kZhong + "xy");
    EXPECT_EQ(ToLower(kTrailUpperA + "A"), kTrailUpperA + "a");
    EXPECT_EQ(ToLower("\xA3\xC1"), "\xA3\xC1");  // full-width A stays
}

TEST(TextToInteger, LeadingNumber) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    const std::vector<std::pair<Text, std::int64_t>> cases = {
        {"12abc", 12},
        {"abc", 0},
        {"", 0},
        {"\xA3\xB1\xA3\xB2", 12},             // full-width 1 2
        {"\xA3\xAD\xA3\xB5", -5},             // full-width minus 5
        {"\xA3\xAB\xA3\xB5", 5},              // full-width plus 5
        {kFwSpace + "\xA3\xB1\xA3\xB2", 12},  // after a full-width space
        {"1" + Text("\xA3\xB2") + "3", 123},  // mixed widths
        {"  -34", -34},
        {"+7", 7},
        {"\t\n 5", 5},
        {"-", 0},
        {"- 5", 0},
        {"12 34", 12},
        {"007", 7},
        {"0x1A", 0},
        {kZhong + "12", 0},
        {"3.9", 3},
        {"9223372036854775807", kMax},
        {"-9223372036854775808", kMin},
        {"9223372036854775808", kMax},  // out of range stays at the end of the range
        {"-99999999999999999999", kMin},
        {"123456789012345678901234567890", kMax},
        {"2147483648", 2147483648LL},
    };
    for (const auto& [input, expected] : cases) {
        SCOPED_TRACE(::testing::PrintToString(input));
        EXPECT_EQ(ToInteger(input), expected);
    }
}

TEST(TextNumberToText, PlainDecimalWithThirteenSignificantDigits) {
    const std::vector<std::pair<double, Text>> cases = {
        {0.0, "0"},
        {-0.0, "0"},
        {42.0, "42"},
        {-7.0, "-7"},
        {3.5, "3.5"},
        {-2.5, "-2.5"},
        {0.1, "0.1"},
        {1.0 / 3.0, "0.3333333333333"},
        {2.0 / 3.0, "0.6666666666667"},
        {123456.789, "123456.789"},
        {1234567.891011121314, "1234567.891011"},
        {0.00001234, "0.00001234"},
        {2.00000000000001, "2"},  // rounds to a whole number: no decimal point
        {0.99999999999999, "1"},
        {4294967296.0, "4294967296"},
        {1e15, "1000000000000000"},
        {1e20, "100000000000000000000"},
        {-123456789.25, "-123456789.25"},
    };
    for (const auto& [number, expected] : cases) {
        SCOPED_TRACE(number);
        EXPECT_EQ(NumberToText(number), expected);
    }
}

TEST(TextSmallHelpers, CharacterBlankUpToNul) {
    EXPECT_EQ(Character(65), "A");
    EXPECT_EQ(Character(34), "\"");
    EXPECT_EQ(Character(0), "");
    EXPECT_EQ(Character(0xFF), "\xFF");
    EXPECT_EQ(Character(0xB0A1), kA);
    EXPECT_EQ(Character(-1), "");
    EXPECT_EQ(Character(0x10000), "");
    EXPECT_EQ(Character(0x4100), "");  // would end in a NUL byte

    EXPECT_EQ(Blank(3), "   ");
    EXPECT_EQ(Blank(0), "");
    EXPECT_EQ(Blank(-2), "");

    EXPECT_EQ(UpToNul(Bytes("ab\0cd", 5)), "ab");
    EXPECT_EQ(UpToNul("abc"), "abc");
    EXPECT_EQ(UpToNul(Bytes("\0x", 2)), "");
    EXPECT_EQ(Length(kZhongWen), 4);
}

TEST(TextCompare, OrderAndCase) {
    EXPECT_LT(Compare("abc", "abd", true), 0);
    EXPECT_GT(Compare("abd", "abc", true), 0);
    EXPECT_GT(Compare("abc", "ABC", true), 0);
    EXPECT_EQ(Compare("abc", "ABC", false), 0);
    EXPECT_LT(Compare("ab", "abc", true), 0);
    EXPECT_GT(Compare("abc", "ab", false), 0);
    EXPECT_EQ(Compare("", "", true), 0);
    EXPECT_LT(Compare("", "a", true), 0);
    // Bytes above 0x7F order after ASCII, as the code page orders them.
    EXPECT_GT(Compare(kZhong, "a", true), 0);
    EXPECT_LT(Compare(kA, kZhong, false), 0);
    EXPECT_LT(Compare("Z", "a", true), 0);
    EXPECT_GT(Compare("Z", "a", false), 0);
    // The second byte of a character is not a letter.
    EXPECT_LT(Compare(kTrailUpperA, kTrailLowerA, false), 0);
    EXPECT_LT(Compare("\xB0", kA, false), 0);

    EXPECT_TRUE(EqualIgnoreCase("Content-Type", "content-TYPE"));
    EXPECT_FALSE(EqualIgnoreCase("Content-Type", "content-typ"));
    EXPECT_FALSE(EqualIgnoreCase(kTrailUpperA, kTrailLowerA));
    EXPECT_TRUE(EqualIgnoreCase("", ""));
}

// "#" followed by 引号 in GBK.
const Text kQuote = "#\xD2\xFD\xBA\xC5";

TEST(TextQuoteMarker, ReplacedByDoubleQuote) {
    EXPECT_EQ(kQuoteMarker, kQuote);
    EXPECT_EQ(ReplaceQuoteMarker(kQuote + "v" + kQuote + ":"), "\"v\":");
    EXPECT_EQ(ReplaceQuoteMarker("no marker"), "no marker");
    EXPECT_EQ(ReplaceQuoteMarker("#\xD2\xFD"), "#\xD2\xFD");  // "#引" alone
    EXPECT_EQ(ReplaceQuoteMarker(""), "");
}

struct BetweenCase {
    Text text;
    Text left;
    Text right;
    int start;
    bool ignoreCase;
    Text expected;
};

TEST(TextBetween, CutsBetweenMarkers) {
    const std::vector<BetweenCase> cases = {
        {"x=<b>1</b>", "<b>", "</b>", 0, false, "1"},
        {"x=<b>1", "<b>", "</b>", 0, false, ""},
        {"x=1</b>", "<b>", "</b>", 0, false, ""},
        {"<b></b>", "<b>", "</b>", 0, false, ""},
        {"</b>x<b>y", "<b>", "</b>", 0, false, ""},  // the right marker must follow
        {"abc<b>", "<b>", "</b>", 0, false, ""},     // left marker at the very end
        {"<b>1</b><b>2</b>", "<b>", "</b>", 4, false, "2"},
        {"<B>x</B>", "<b>", "</b>", 0, true, "x"},
        {"<B>x</B>", "<b>", "</b>", 0, false, ""},
        {"{\"k\":1,\"v\":12}", kQuote + "v" + kQuote + ":", "}", 0, false, "12"},
        {"title=\"a b\" x", "title=" + kQuote, kQuote, 0, false, "a b"},
        {"[" + kZhongWen + "]", "[", "]", 0, false, kZhongWen},
        // The right marker's bytes only straddle two characters: not a marker.
        {"[" + kZhongWen + "]", "[", kStraddle, 0, false, ""},
        {"ab", "", "b", 0, false, "a"},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        const BetweenCase& c = cases[i];
        EXPECT_EQ(TextBetween(c.text, c.left, c.right, c.start, c.ignoreCase), c.expected);
    }
}

}  // namespace
}  // namespace qelvora::text

namespace qelvora {
namespace {

TEST(LeftWholeCharacters, NeverCutsACharacter) {
    const Text two = codepage::Utf8ToLocal("中文");   // two bytes each
    const Text four = codepage::Utf8ToLocal("𠮷𠮷");  // four bytes each in GB18030
    struct Case {
        Text text;
        std::size_t most;
        Text left;
    };
    const Case cases[] = {
        {"abc", 2, "ab"},
        {"abc", 10, "abc"},
        {two, 3, two.substr(0, 2)},
        {two, 4, two},
        {"a" + four, 4, "a"},
        {"a" + four, 5, "a" + four.substr(0, 4)},
        {four, 7, four.substr(0, 4)},
        {"", 5, ""},
        {"abc", 0, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text::LeftWholeCharacters(c.text, c.most), c.left) << c.most;
        // A text handed over to be kept gives the same.
        EXPECT_EQ(text::LeftWholeCharacters(Text(c.text), c.most), c.left) << c.most;
    }
}

}  // namespace
}  // namespace qelvora

namespace qelvora {
namespace {

TEST(StartsWithIgnoreCase, FoldsAsciiLettersOnly) {
    const Text chinese = codepage::Utf8ToLocal("中文");
    EXPECT_TRUE(text::StartsWithIgnoreCase("Location: /x", "location:"));
    EXPECT_TRUE(text::StartsWithIgnoreCase("HTTPS://a", "https://"));
    EXPECT_TRUE(text::StartsWithIgnoreCase(chinese + "x", chinese));
    EXPECT_TRUE(text::StartsWithIgnoreCase("abc", ""));
    EXPECT_FALSE(text::StartsWithIgnoreCase("ab", "abc"));
    EXPECT_FALSE(text::StartsWithIgnoreCase("http:/", "https"));
    EXPECT_FALSE(text::StartsWithIgnoreCase(chinese, codepage::Utf8ToLocal("中X")));
}

}  // namespace
}  // namespace qelvora
