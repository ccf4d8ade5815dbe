// Which charset names a page may use and what each one reads as: the web's encoding labels
// only, each read as browsers read it; anything else leaves the page as it came.

#include "http/web_encodings.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "http/response_decoding.h"
#include "platform/codepage.h"

namespace qelvora {
namespace {

using codepage::Utf8ToLocal;
using namespace std::string_literals;

TEST(WebEncodingsTest, LabelsAreTrimmedAndMatchedIgnoringAsciiCase) {
    struct Case {
        std::string label;
        std::optional<std::string_view> encoding;
    };
    const Case cases[] = {
        {"utf-8", "UTF-8"},
        {"UTF8", "UTF-8"},
        {" \t\n\f\rLatin1 \r\n", "windows-1252"},
        {"ascii", "windows-1252"},
        {"utf-16", "UTF-16LE"},
        {"unicodeFFFE", "UTF-16BE"},
        {"koi8-ru", "KOI8-U"},
        {"CSEUCPKDFMTJAPANESE", "EUC-JP"},  // the longest label
        {"iso-2022-kr", "replacement"},
        {"x-user-defined", "x-user-defined"},
        // Names iconv knows that are no labels, and near misses.
        {"ISO-10646", std::nullopt},
        {"UCS-4", std::nullopt},
        {"utf-32", std::nullopt},
        {"utf-8//IGNORE", std::nullopt},
        {"utf 8", std::nullopt},
        {"\vutf-8", std::nullopt},  // a vertical tab is no ASCII white space here
        {"cseucpkdfmtjapanesex", std::nullopt},
        {"utf-8\0"s, std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
    };
    for (const Case& c : cases) {
        std::optional<WebEncoding> found = WebEncodingForLabel(c.label);
        ASSERT_EQ(found.has_value(), c.encoding.has_value()) << c.label;
        if (found) {
            EXPECT_EQ(found->name, *c.encoding) << c.label;
        }
    }
}

// One label of each encoding with bytes that only that encoding reads so: a wrong or
// missing converter behind a label shows as a wrong character.
TEST(WebEncodingsTest, EachEncodingReadsItsOwnCharacters) {
    struct Case {
        const char* label;
        std::string bytes;
        const char* utf8;
    };
    const Case cases[] = {
        {"utf-8", "\xE4\xB8\xAD", "中"},
        {"ibm866", "\x80", "А"},
        {"iso-8859-2", "\xA1", "Ą"},
        {"iso-8859-3", "\xA1", "Ħ"},
        {"iso-8859-4", "\xA1", "Ą"},
        {"iso-8859-5", "\xB0", "А"},
        {"iso-8859-6", "\xC7", "ا"},
        {"iso-8859-7", "\xC1", "Α"},
        {"iso-8859-8", "\xE0", "א"},
        {"iso-8859-8-i", "\xE0", "א"},
        {"iso-8859-10", "\xA1", "Ą"},
        {"iso-8859-13", "\xA1", "”"},
        {"iso-8859-14", "\xA1", "Ḃ"},
        {"iso-8859-15", "\xA4", "€"},
        {"iso-8859-16", "\xA1", "Ą"},
        {"koi8-r", "\xC1", "а"},
        {"koi8-u", "\xA4", "є"},
        {"macintosh", "\x80", "Ä"},
        {"windows-874", "\x80\xA1", "€ก"},
        {"windows-1250", "\x8A", "Š"},
        {"windows-1251", "\xC0", "А"},
        {"iso-8859-1", "\x80", "€"},  // browsers read Latin-1 as windows-1252
        {"windows-1253", "\xC1", "Α"},
        {"iso-8859-9", "\xD0", "Ğ"},
        {"windows-1255", "\xE0", "א"},
        {"windows-1256", "\xC7", "ا"},
        {"windows-1257", "\xC0", "Ą"},
        {"windows-1258", "\x80", "€"},
        {"x-mac-cyrillic", "\x80\xA2", "АҐ"},
        {"GBK", "\xD6\xD0", "中"},
        {"gb18030", "\x81\x30\x81\x30", "\u0080"},
        {"big5", "\xA4\xA4", "中"},
        {"euc-jp", "\xA4\xA2", "あ"},
        {"iso-2022-jp", "\x1B$B$\"\x1B(B", "あ"},
        {"shift_jis", "\x82\xA0", "あ"},
        {"euc-kr", "\xB0\xA1\x81\x41", "가갂"},
        {"utf-16be", "\x4E\x2D", "中"},
        {"utf-16le", "\x2D\x4E", "中"},
        {"utf-16be", "\xFE\xFF\x4E\x2D", "中"},  // the encoding's own byte-order mark goes
        {"utf-16", "\xFF\xFE\x2D\x4E", "中"},
        {"x-user-defined", "a\x80\xFF", "a\uF780\uF7FF"},
        {"replacement", "<b>hidden markup</b>", "\uFFFD"},
        {"replacement", "", ""},
    };
    for (const Case& c : cases) {
        std::optional<WebEncoding> encoding = WebEncodingForLabel(c.label);
        ASSERT_TRUE(encoding.has_value()) << c.label;
        EXPECT_EQ(DecodeWebEncoding(*encoding, c.bytes), Utf8ToLocal(c.utf8)) << c.label;
        // Named in the response head, the label means the same.
        EXPECT_EQ(DecodeResponseText(c.bytes, c.label), Utf8ToLocal(c.utf8)) << c.label;
    }
}

TEST(WebEncodingsTest, InvalidBytesBecomeReplacementCharacters) {
    const Text replacement = Utf8ToLocal("\uFFFD");
    EXPECT_EQ(DecodeResponseText("a\xFF"
                                 "b",
                                 "utf-8"),
              "a" + replacement + "b");
    EXPECT_EQ(DecodeResponseText("\x00\xD8\x41\x00"s, "utf-16le"), replacement + "A");
    EXPECT_EQ(DecodeResponseText("a\x82", "shift_jis"), "a" + replacement);  // cut short
}

TEST(WebEncodingsTest, ADeclarationInThePageIsReadAsBrowsersReadIt) {
    const std::string words = "实时热点";  // UTF-8 in this file
    struct Case {
        const char* name;
        std::string body;
        Text text;
    };
    const Case cases[] = {
        // A page whose declaration could be read as ASCII is not UTF-16.
        {"utf-16", "<meta charset=utf-16>" + words, Utf8ToLocal("<meta charset=utf-16>" + words)},
        {"UTF-16BE", "<meta charset=UTF-16BE>" + words,
         Utf8ToLocal("<meta charset=UTF-16BE>" + words)},
        {"unicodefffe", "<meta charset=unicodefffe>" + words,
         Utf8ToLocal("<meta charset=unicodefffe>" + words)},
        {"x-user-defined", "<meta charset=x-user-defined>\x80",
         Utf8ToLocal("<meta charset=x-user-defined>€")},
        // Names that are no labels leave the page as it came, up to a NUL.
        {"ISO-10646", "<meta charset=ISO-10646>ab\0cd"s, "<meta charset=ISO-10646>ab"},
        {"UCS-4", "<meta charset=UCS-4>abcd", "<meta charset=UCS-4>abcd"},
        {"utf-32", "<meta charset=utf-32>abcd", "<meta charset=utf-32>abcd"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecodeResponseText(c.body), c.text) << c.name;
        // The same name in the response head comes second to the page's own.
        EXPECT_EQ(DecodeResponseText(c.body, "utf-16le"), c.text) << c.name;
    }
}

TEST(WebEncodingsTest, UnicodeInTheHeadIsReadAsWhatItNames) {
    EXPECT_EQ(DecodeResponseText("\x2D\x4E\x87\x65"s, "utf-16"), Utf8ToLocal("中文"));
    EXPECT_EQ(DecodeResponseText("\x80", "x-user-defined"), Utf8ToLocal("\uF780"));
    // Not a label: the page as it came.
    EXPECT_EQ(DecodeResponseText("abcd", "ISO-10646"), "abcd");
}

}  // namespace
}  // namespace qelvora
