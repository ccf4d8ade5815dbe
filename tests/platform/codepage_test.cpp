#include "platform/codepage.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cctype>
#include <cstdint>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/strict_utf8.h"

namespace qelvora::codepage {
namespace {

using namespace std::string_literals;
using testing::IsValidUtf8;

const std::string kFffdUtf8 = "\xEF\xBF\xBD";
const std::string kFffdLocal = "\x84\x31\xA4\x37";
const std::string kFffdUtf16le = "\xFD\xFF";

struct Pair {
    const char* name;
    std::string local;
    std::string utf8;
    std::string utf16le;
};

// Two-byte characters whose second byte lies in the ASCII range (丂 is 0x81 0x40, "@"), four-byte
// BMP and supplementary characters, and ASCII around them: the fast ASCII path must not cut
// any of them.
const Pair kValidPairs[] = {
    {"empty", "", "", ""},
    {"ascii", "<a href=\"x\">1</a>\r\n\t", "<a href=\"x\">1</a>\r\n\t",
     "<\0a\0 \0h\0r\0e\0f\0=\0\"\0x\0\"\0>\0001\0<\0/\0a\0>\0\r\0\n\0\t\0"s},
    {"two-byte", "\xD6\xD0\xCE\xC4", "\xE4\xB8\xAD\xE6\x96\x87", "\x2D\x4E\x87\x65"},
    {"ascii-range trail byte", "x\x81\x40y", "x\xE4\xB8\x82y", "x\0\x02\x4Ey\0"s},
    {"four-byte BMP", "\x81\x30\x81\x30", "\xC2\x80", "\x80\x00"s},
    {"supplementary", "a\x94\x39\xFC\x36", "a\xF0\x9F\x98\x80", "a\0\x3D\xD8\x00\xDE"s},
    {"euro", "\xA2\xE3", "\xE2\x82\xAC", "\xAC\x20"},
    {"mixed", "\xC8\xC8\xB5\xE3 hot \xCB\xD1\xCB\xF7\xD6\xB8\xCA\xFD!",
     "\xE7\x83\xAD\xE7\x82\xB9 hot \xE6\x90\x9C\xE7\xB4\xA2\xE6\x8C\x87\xE6\x95\xB0!",
     "\xED\x70\xB9\x70 \0h\0o\0t\0 \0\x1C\x64\x22\x7D\x07\x63\x70\x65!\0"s},
};

// Names the case in test listings instead of dumping the object's bytes.
void PrintTo(const Pair& pair, std::ostream* out) { *out << pair.name; }

class ValidPairTest : public ::testing::TestWithParam<Pair> {};

TEST_P(ValidPairTest, ConvertsBothWaysWithoutLoss) {
    const Pair& p = GetParam();
    EXPECT_EQ(LocalToUtf8(p.local), p.utf8);
    EXPECT_EQ(Utf8ToLocal(p.utf8), p.local);
    EXPECT_EQ(LocalToUtf16le(p.local), p.utf16le);
    EXPECT_EQ(Utf16leToLocal(p.utf16le), p.local);
}

INSTANTIATE_TEST_SUITE_P(Codepage, ValidPairTest, ::testing::ValuesIn(kValidPairs),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

struct Broken {
    const char* name;
    std::string in;
    std::string out;
};

TEST(CodepageTest, InvalidLocalBytesBecomeReplacementCharacters) {
    const Broken cases[] = {
        {"byte 0x80", "a\x80z", "a" + kFffdUtf8 + "z"},
        {"byte 0xFF", "\xFF", kFffdUtf8},
        // The lead byte alone is wrong; the '<' after it is markup and must survive.
        {"lead before markup", "a\x81<b>", "a" + kFffdUtf8 + "<b>"},
        {"lead before NUL", "\xD6\0x"s, kFffdUtf8 + "\0x"s},
        {"truncated at end", "abc\xD6", "abc" + kFffdUtf8},
        {"truncated after a character", "\xD6\xD0\xD6", "\xE4\xB8\xAD" + kFffdUtf8},
        {"truncated four-byte at end", "\x81\x30\x81", kFffdUtf8 + "0" + kFffdUtf8},
        {"broken four-byte", "\x81\x30z", kFffdUtf8 + "0z"},
    };
    for (const Broken& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LocalToUtf8(c.in), c.out);
    }
    EXPECT_EQ(LocalToUtf16le("a\x81<"), "a\0"s + kFffdUtf16le + "<\0"s);
    EXPECT_EQ(LocalToUtf16le("\xD6"), kFffdUtf16le);
}

// A four-byte form that is no character costs its lead byte only: the bytes after it start
// afresh and may begin a character (A6 36 F8 37 is U+55D05), and both Unicode forms agree
// on where that character begins.
TEST(CodepageTest, BrokenFourByteFormCostsOnlyItsLeadByte) {
    const std::string u55d05Utf8 = "\xF1\x95\xB4\x85";
    const std::string u55d05Utf16le = "\x17\xD9\x05\xDD";
    const Pair cases[] = {
        {"character after the broken form", "\x84\x31\xA6\x36\xF8\x37\x84\x31",
         kFffdUtf8 + "1" + u55d05Utf8 + kFffdUtf8 + "1",
         kFffdUtf16le + "1\0"s + u55d05Utf16le + kFffdUtf16le + "1\0"s},
        {"character ending in an ASCII digit", "\x84\x31\xA6\x36\xF8\x37",
         kFffdUtf8 + "1" + u55d05Utf8, kFffdUtf16le + "1\0"s + u55d05Utf16le},
        {"form beyond the last character", "\xFE\x39\xFE\x39", kFffdUtf8 + "9" + kFffdUtf8 + "9",
         kFffdUtf16le + "9\0"s + kFffdUtf16le + "9\0"s},
    };
    for (const Pair& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LocalToUtf8(c.local), c.utf8);
        EXPECT_EQ(LocalToUtf16le(c.local), c.utf16le);
    }
}

TEST(CodepageTest, InvalidUtf8BecomesLocalReplacementCharacters) {
    const Broken cases[] = {
        {"truncated at end", "ab\xE4\xB8", "ab" + kFffdLocal + kFffdLocal},
        {"stray continuation", "\x80x", kFffdLocal + "x"},
        {"overlong slash", "\xC0\xAF", kFffdLocal + kFffdLocal},
        {"surrogate", "\xED\xA0\x80", kFffdLocal + kFffdLocal + kFffdLocal},
        {"invalid then valid", "\xFF\xE4\xB8\xAD", kFffdLocal + "\xD6\xD0"},
        {"replacement itself", kFffdUtf8, kFffdLocal},
    };
    for (const Broken& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Utf8ToLocal(c.in), c.out);
    }
}

TEST(CodepageTest, InvalidUtf16leStaysAlignedAfterTheBrokenUnit) {
    const Broken cases[] = {
        {"lone high surrogate",
         "\x00\xD8"
         "A\0"s,
         kFffdLocal + "A"},
        {"lone low surrogate", "\x2D\x4E\x00\xDC\x2D\x4E"s, "\xD6\xD0" + kFffdLocal + "\xD6\xD0"},
        {"odd last byte", "A\0B"s, "A" + kFffdLocal},
        {"cut surrogate pair", "\x3D\xD8"s, kFffdLocal},
        {"NUL unit kept", "A\0\0\0B\0"s, "A\0B"s},
    };
    for (const Broken& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Utf16leToLocal(c.in), c.out);
    }
}

TEST(CodepageTest, ArbitraryBytesAlwaysGiveValidUtf8) {
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> highByte(0x80, 0xFF);
    for (int round = 0; round < 2000; ++round) {
        std::string in;
        const int length = round % 40;
        for (int i = 0; i < length; ++i) {
            // Mostly high bytes, so that broken sequences are common.
            in += static_cast<char>(i % 3 == 0 ? byte(random) : highByte(random));
        }
        const std::string utf8 = LocalToUtf8(in);
        ASSERT_TRUE(IsValidUtf8(utf8)) << "round " << round;
        // Valid UTF-8 always comes back unchanged.
        ASSERT_EQ(LocalToUtf8(Utf8ToLocal(utf8)), utf8) << "round " << round;
    }
}

// glibc's converter, one character at a time, as the reference.
std::string IconvOne(const char* to, const char* from, std::string in) {
    iconv_t cd = iconv_open(to, from);
    std::string out(16, '\0');
    char* inPtr = in.data();
    std::size_t inLeft = in.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    const bool ok = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1);
    iconv_close(cd);
    return ok && inLeft == 0 ? out.substr(0, out.size() - outLeft) : "error";
}

std::string Utf8Of(char32_t cp) {
    std::string s;
    if (cp < 0x800) {
        s += static_cast<char>(0xC0 | (cp >> 6));
    } else {
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    }
    s += static_cast<char>(0x80 | (cp & 0x3F));
    return s;
}

TEST(CodepageTest, AgreesWithIconvOnEveryTwoByteCharacterAndBmpCodePoint) {
    int checked = 0;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            const std::string local{static_cast<char>(lead), static_cast<char>(trail)};
            const std::string expected = IconvOne("UTF-8", "GB18030", local);
            if (expected == "error") continue;
            ++checked;
            ASSERT_EQ(LocalToUtf8(local), expected) << std::hex << lead << " " << trail;
            ASSERT_EQ(Utf8ToLocal(expected), local) << std::hex << lead << " " << trail;
        }
    }
    EXPECT_GT(checked, 23000);
    for (char32_t cp = 0x80; cp <= 0xFFFF; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        const std::string utf8 = Utf8Of(cp);
        const std::string expected = IconvOne("GB18030", "UTF-8", utf8);
        // A few private-use code points have no GB18030 form: one replacement each.
        ASSERT_EQ(Utf8ToLocal(utf8), expected == "error" ? kFffdLocal : expected)
            << std::hex << static_cast<std::uint32_t>(cp);
    }
}

TEST(CodepageTest, CharsetToLocalKnowsNamesInAnyLetterCase) {
    const std::string zhongUtf8 = "\xE4\xB8\xAD";
    for (const char* name : {"utf-8", "UTF-8", "Utf-8", "utf8"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(CharsetToLocal(name, "a" + zhongUtf8), std::optional<Text>("a\xD6\xD0"));
    }
    EXPECT_EQ(CharsetToLocal("big5", "\xA4\xA4"), std::optional<Text>("\xD6\xD0"));
    // GBK under its common names comes back as it was, private-use pairs and the middle
    // dot and dash (A1A4, A1AA) included; a broken byte still becomes U+FFFD.
    const std::string gbk = "\xD6\xD0x\xA1\xA4\xA1\xAA\xAA\xA1\xFE\xFE";
    for (const char* name : {"GBK", "gbk", "gb2312", "GB2312", "cp936", "x-gbk", "GB18030"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(CharsetToLocal(name, gbk), std::optional<Text>(gbk));
        EXPECT_EQ(CharsetToLocal(name, "a\x81<"), std::optional<Text>("a" + kFffdLocal + "<"));
    }
    EXPECT_EQ(CharsetToLocal("iso-8859-1", "caf\xE9"), std::optional<Text>("caf\xA8\xA6"));
    EXPECT_EQ(CharsetToLocal("windows-1252", "\x80"), std::optional<Text>("\xA2\xE3"));
    EXPECT_EQ(CharsetToLocal("utf-16", "\xFF\xFE\x2D\x4E"), std::optional<Text>("\xD6\xD0"));
    EXPECT_EQ(CharsetToLocal("UTF-16LE",
                             "\x00\xD8"
                             "A\0"s),
              std::optional<Text>(kFffdLocal + "A"));
    EXPECT_EQ(CharsetToLocal("utf-8", ""), std::optional<Text>(""));
    EXPECT_EQ(CharsetToLocal("shift_jis", "a\x82"), std::optional<Text>("a" + kFffdLocal));
}

TEST(CodepageTest, CharsetToLocalRefusesUnknownAndDecoratedNames) {
    const std::string names[] = {"no-such-charset",   "",       "utf-8//IGNORE",
                                 "UTF-8//TRANSLIT",   "utf-8 ", "utf\0-8"s,
                                 std::string(41, 'A')};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(CharsetToLocal(name, "abc"), std::nullopt);
    }
}

// Pages are long: ASCII is copied many bytes at a time, the other characters are written
// through a buffer sized for two-byte text, and broken bytes (three bytes of UTF-8 each) make
// it grow. Texts of pieces whose UTF-8 forms are known, in runs of every length, must come out
// as those forms one after another.
TEST(CodepageTest, LongMixedTextsConvertPieceByPiece) {
    struct Piece {
        std::string local;
        std::string utf8;
    };
    // Neither broken byte can begin a character, so each piece is read on its own.
    const Piece pieces[] = {
        {"a", "a"},
        {"<td class=\"x\">\r\n", "<td class=\"x\">\r\n"},
        {"\xD6\xD0", "\xE4\xB8\xAD"},              // 中
        {"\x95\x34\xB2\x35", "\xF0\xA0\xAE\xB7"},  // 𠮷, four bytes
        {"\xFF", kFffdUtf8},
        {"\x80", kFffdUtf8},
    };
    std::mt19937 random(20261213);
    for (int round = 0; round < 200; ++round) {
        std::string local;
        std::string expected;
        const int runs = 1 + round % 20;
        for (int run = 0; run < runs; ++run) {
            // Runs up to 300 pieces long: past a 16-byte block and a buffer of 64 characters.
            const Piece& piece = pieces[random() % std::size(pieces)];
            const unsigned length = random() % (round < 100 ? 40 : 300);
            for (unsigned k = 0; k < length; ++k) {
                local += piece.local;
                expected += piece.utf8;
            }
        }
        // A lead byte cut off at the very end.
        if (round % 3 == 0) {
            local += "\xD6";
            expected += kFffdUtf8;
        }
        ASSERT_EQ(LocalToUtf8(local), expected) << "round " << round;
        ASSERT_EQ(LocalToUtf8(Utf8ToLocal(expected)), expected) << "round " << round;
    }
    // Nothing but broken bytes: three times the input, well past the first buffer.
    EXPECT_EQ(LocalToUtf8(std::string(100'000, '\xFF')).size(), 300'000u);
}

TEST(CodepageTest, ThreadsConvertIndependently) {
    const std::string local =
        "\xC8\xC8\xB5\xE3<b>\xD6\xD0\xCE\xC4</b>\x81<" + std::string(100, 'x');
    const std::string expected = LocalToUtf8(local);
    std::vector<std::thread> threads;
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i) {
                const std::string utf8 = LocalToUtf8(local);
                if (utf8 != expected || Utf8ToLocal(utf8) != Utf8ToLocal(expected) ||
                    CharsetToLocal("big5", "\xA4\xA4") != std::optional<Text>("\xD6\xD0")) {
                    ++failures[t];
                }
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(failures, std::vector<int>(4, 0));
}

}  // namespace
}  // namespace qelvora::codepage
