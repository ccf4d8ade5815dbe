/*
 * Tests how a response body becomes text in the local code page, and the header helpers around it.
 * DecodeResponseText searches the first 1024 bytes for a charset declared by a meta element, else
 * uses a charset passed in from the response head, and returns the raw bytes when neither is
 * usable. The header tests cover field values, the Content-Type charset parameter, the status of a
 * header block, Set-Cookie spelling, the last Location and wide-text conversion.
 */
#include "http/response_decoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "http/response_headers.h"
#include "platform/codepage.h"

namespace qelvora {
namespace {

using codepage::Utf8ToLocal;

// The source is UTF-8, so these are UTF-8 bytes; Utf8ToLocal gives the form converted results are
// compared in.
const std::string kWords = "实时热点";  // UTF-8 in this file

// The declaration precedes the words, well inside the searched 1024 bytes.
std::string Page(const std::string& head) { return "<html><head>" + head + "</head>" + kWords; }

TEST(ResponseDecodingTest, ConvertsWhatTheMetaTagDeclares) {
    const std::string gbkWords = Utf8ToLocal(kWords);
    struct Case {
        const char* name;
        Bytes body;
        Text text;
    };
    // A converted case expects exactly Utf8ToLocal of the same bytes, minus any leading byte-order
    // mark. gbkWords is already in the local form, so the gb2312 and GBK pages come back
    // unchanged.
    const Case cases[] = {
        {"utf-8 quoted", Page("<meta charset=\"utf-8\">"),
         Utf8ToLocal(Page("<meta charset=\"utf-8\">"))},
        {"UTF-8 unquoted", Page("<meta charset=UTF-8>"), Utf8ToLocal(Page("<meta charset=UTF-8>"))},
        {"tag in capitals", Page("<META CHARSET='utf-8'>"),
         Utf8ToLocal(Page("<META CHARSET='utf-8'>"))},
        {"http-equiv form",
         Page("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"),
         Utf8ToLocal(
             Page("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"))},
        {"gb2312 is taken as it is", "<meta charset=gb2312>" + gbkWords,
         "<meta charset=gb2312>" + gbkWords},
        {"GBK is converted, which changes nothing", "<meta charset=GBK>" + gbkWords,
         "<meta charset=GBK>" + gbkWords},
        {"no declaration: raw bytes", Page(""), Page("")},
        {"unknown charset: raw bytes", Page("<meta charset=no-such-set>"),
         Page("<meta charset=no-such-set>")},
        // Attributes are read as a browser reads them, across lines too.
        {"declaration on another line than <meta", Page("<meta\ncharset=utf-8>"),
         Utf8ToLocal(Page("<meta\ncharset=utf-8>"))},
        {"byte-order mark dropped", "\xEF\xBB\xBF" + Page("<meta charset=utf-8>"),
         Utf8ToLocal(Page("<meta charset=utf-8>"))},
        {"empty body", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecodeResponseText(c.body), c.text) << c.name;
    }
}

// Only a real declaration names the charset: a meta element's charset attribute, or the
// content of one whose http-equiv is Content-Type. A page must not be read in a charset some
// other text of it mentions.
TEST(ResponseDecodingTest, OnlyARealDeclarationNamesTheCharset) {
    // In each page koi8-r appears only where nothing is declared. A later duplicate attribute
    // loses to the first, and quotes and blanks around the value are stripped.
    const char* const declarations[] = {
        R"(<meta name="description" content="charset=koi8-r tips"><meta charset="utf-8">)",
        R"(<!-- <meta charset="koi8-r"> --><meta charset=utf-8>)",
        R"(<a title='<meta charset="koi8-r">'>x</a><meta charset=utf-8>)",
        R"(<meta content="text/html; charset=koi8-r"><meta charset=utf-8>)",
        R"(<meta http-equiv=content-type content='text/html;charset="utf-8"'>)",
        R"(<meta charset="utf-8" charset="koi8-r">)",
        R"(<meta charset=" utf-8 "/>)",
    };
    for (const char* declaration : declarations) {
        EXPECT_EQ(DecodeResponseText(Page(declaration)), Utf8ToLocal(Page(declaration)))
            << declaration;
    }
    // Mentioned only: nothing is declared and the bytes stay as they came.
    for (const char* mention : {R"(<meta name="description" content="charset=utf-8">)",
                                R"(<p>charset=utf-8</p>)", R"(<meta data-charset=utf-8>)"}) {
        // The mentions sit in a description's content, in body text and in a data-charset
        // attribute, none of which declares anything.
        EXPECT_EQ(DecodeResponseText(Page(mention)), Page(mention)) << mention;
    }
}

TEST(ResponseDecodingTest, APageThatDeclaresNothingIsReadInTheCharsetOfItsHead) {
    const std::string gbkWords = Utf8ToLocal(kWords);
    struct Case {
        const char* name;
        Bytes body;
        const char* headerCharset;
        Text text;
    };
    // The head's charset applies only when the page declares nothing, and names match in any case.
    // A name with a converter suffix such as //IGNORE is refused, leaving raw bytes.
    const Case cases[] = {
        {"utf-8 named only in the head", Page(""), "utf-8", Utf8ToLocal(Page(""))},
        {"UTF-8 in capitals", Page(""), "UTF-8", Utf8ToLocal(Page(""))},
        {"the page's own declaration comes first", "<meta charset=gb2312>" + gbkWords, "utf-8",
         "<meta charset=gb2312>" + gbkWords},
        {"gbk in the head is taken as it is", gbkWords, "gbk", gbkWords},
        {"unknown name: raw bytes", Page(""), "no-such-set", Page("")},
        {"a name that would ask the converter for more: raw bytes", Page(""), "utf-8//IGNORE",
         Page("")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecodeResponseText(c.body, c.headerCharset), c.text) << c.name;
    }
}

TEST(ResponseHeadersTest, FieldValuesAndTheCharsetParameter) {
    const std::vector<Text> lines = {"HTTP/1.1 302 Found",
                                     "content-TYPE:\ttext/html; Charset=\"UTF-8\" ",
                                     "X-Location: /x", "location:/t ", "Location: /second"};
    // Names match in any case and the first matching line wins, so "/second" is never returned.
    // Blanks and tabs around the value are trimmed, and X-Location is another field.
    EXPECT_EQ(HeaderFieldValue(lines, "Location"), "/t");
    EXPECT_EQ(HeaderFieldValue(lines, "Content-Type"), "text/html; Charset=\"UTF-8\"");
    EXPECT_EQ(HeaderFieldValue(lines, "HTTP/1.1 302 Found"), std::nullopt);
    EXPECT_EQ(HeaderFieldValue(lines, "Set-Cookie"), std::nullopt);

    struct Case {
        const char* contentType;
        const char* charset;
    };
    // The parameter name matches in any case, quotes and surrounding blanks are removed, and a
    // missing or empty value gives "".
    const Case cases[] = {
        {"text/html; charset=utf-8", "utf-8"},
        {"text/html;charset=\"GBK\"", "GBK"},
        {"text/html; q=1; CHARSET=big5 ; x=y", "big5"},
        {"text/html", ""},
        {"text/html; charset=", ""},
        {"charset=utf-8", ""},  // a media type, not a parameter
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CharsetParameter(c.contentType), c.charset) << c.contentType;
}

TEST(ResponseDecodingTest, OnlyTheFirst1024BytesAreSearched) {
    // 1004 blanks plus the 20-byte tag end it at byte 1024, the last searched. In outside the tag
    // starts at byte 1025 and is not seen.
    const std::string filler(1024 - 20, ' ');
    std::string inside = filler + "<meta charset=utf-8>" + kWords;  // ends at byte 1024
    std::string outside = std::string(1024, ' ') + "<meta charset=utf-8>" + kWords;
    EXPECT_EQ(DecodeResponseText(inside), Utf8ToLocal(inside));
    EXPECT_EQ(DecodeResponseText(outside), outside);
}

TEST(ResponseDecodingTest, NulByteEndsRawTextButNotAConversion) {
    using namespace std::string_literals;
    Bytes raw = "before\0after"s;
    // Raw bytes are returned only up to the first NUL, while converted text keeps the NUL and
    // everything after it.
    EXPECT_EQ(DecodeResponseText(raw), "before");
    Bytes declared = "<meta charset=utf-8>before\0"s + kWords;
    EXPECT_EQ(DecodeResponseText(declared), "<meta charset=utf-8>before\0"s + Utf8ToLocal(kWords));
}

TEST(ResponseDecodingTest, WideConversions) {
    using namespace std::string_literals;
    EXPECT_EQ(TextToWide(""), "");
    EXPECT_EQ(TextToWide("", true), "");
    Text words = Utf8ToLocal(kWords);  // four characters
    // Each character takes two bytes, plus a two-byte zero unless the second argument is true: 4 ×
    // 2 + 2 = 10. WideToText stops at the first zero unit.
    EXPECT_EQ(TextToWide(words).size(), 2u * 4 + 2);
    EXPECT_EQ(TextToWide(words, true).size(), 2u * 4);
    EXPECT_EQ(TextToWide("ab"), "a\0b\0\0\0"s);
    EXPECT_EQ(WideToText(TextToWide(words)), words);
    EXPECT_EQ(WideToText("a\0b\0\0\0c\0"s), "ab");
}

TEST(ResponseHeadersTest, StatusAndLocation) {
    EXPECT_EQ(StatusOfHeaderBlock("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n"), "200 OK");
    EXPECT_EQ(StatusOfHeaderBlock("HTTP/1.0 404 Not Found\r\n"), "404 Not Found");
    // The status is the text after the protocol word up to the first CRLF, so without a CRLF it is
    // empty.
    EXPECT_EQ(StatusOfHeaderBlock("HTTP/1.1 200 OK"), "");
    EXPECT_EQ(StatusOfHeaderBlock(""), "");
    EXPECT_EQ(NormaliseSetCookieNames("set-cookie: a\r\nSET-COOKIE: b\r\nX: sEt-CoOkIe"),
              "Set-Cookie: a\r\nSet-Cookie: b\r\nX: Set-Cookie");
    // The last Location line wins, in any case. "Location:/a", with no blank after the colon, is
    // not taken, and "location: " yields "" rather than nullopt.
    EXPECT_EQ(LastLocation({"Location: /a", "LOCATION: /y"}), "/y");
    EXPECT_EQ(LastLocation({"Location:/a", "X-Location: /b"}), std::nullopt);
    EXPECT_EQ(LastLocation({"location: "}), "");
}

}  // namespace
}  // namespace qelvora
