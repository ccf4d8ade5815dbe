#include "speedread/readable_title.h"

#include <gtest/gtest.h>

#include "speed_read_fixture.h"

namespace qelvora::testing {
namespace {

TEST(ReadableTitle, DecodesEveryLayerOfEscapingAsAPersonWouldReadIt) {
    struct Case {
        const char* raw;       // UTF-8, as cut from a result's data attribute
        const char* readable;  // UTF-8
    };
    const Case cases[] = {
        // The JSON escape of a quote, escaped again by the attribute.
        {R"(真实版\&quot;摘下月亮\&quot;)", "真实版\"摘下月亮\""},
        // A zero-width joiner referred to twice over gives nothing.
        {"女孩&amp;#8205;走红", "女孩走红"},
        {"a&#x200d;b&#8206;c&zwj;d\\u200de\\u00adf&shy;g", "abcdefg"},
        {R"(\u4e2d\u6587 \/ \\ \" \' x)", "中文 / \\ \" ' x"},
        {R"(\ud83d\ude00 笑)", "😀 笑"},
        {"&lt;em&gt;粗&lt;/em&gt; &amp; &copy; &hellip; &mdash;", "<em>粗</em> & © … —"},
        {"&#26032;&#x95FB;&#X95fb;", "新闻闻"},
        // Windows-1252 for 0x80-0x9F, as browsers read such references.
        {"&#150; &#128;", "– €"},
        // Written out as it is, a format character stays: an emoji sequence keeps its joiner.
        {"👩\u200d💻 程序员", "👩\u200d💻 程序员"},
        // What decodes to nothing stays as it was.
        {"&bogus; &amp &#; &#xZZ; \\x \\u12 AT&T 50%",
         "&bogus; &amp &#; &#xZZ; \\x \\u12 AT&T 50%"},
        // No character, or none that local text can hold, becomes the replacement character.
        {"a&#0;b\\u0000c&#x110000;d\\ud800e", "a\uFFFDb\uFFFDc\uFFFDd\uFFFDe"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(ReadableTitle(Local(c.raw)), Local(c.readable));
    }
}

TEST(ReadableTitle, LocalCharactersWhoseSecondByteIsABackslashStayWhole) {
    // "乗" is 0x81 0x5C in local text: its second byte is "\", which is no escape.
    const Text title =
        "\x81\x5C"
        "u4e2d";
    EXPECT_EQ(ReadableTitle(title), title);
}

}  // namespace
}  // namespace qelvora::testing
