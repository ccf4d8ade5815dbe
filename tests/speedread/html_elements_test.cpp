/*
 * Checks the HTML scanning helpers against small hand-made pages. FirstElementContent takes a
 * predicate over start tags and returns the text between the first matching start tag and its own
 * close tag, or nothing. HasClassBeginningWith tests a tag's class list for a prefix. BoundMarkup
 * caps pictures and nesting depth and keeps everything else byte for byte. The content cases run
 * as one parameterized suite named case by case, with IsWanted as the shared predicate. Two tests
 * time pages of about a million bytes each, and DeepestDivs measures nesting so the depth cap can
 * be checked.
 */
#include "speedread/html_elements.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "speed_read_fixture.h"

namespace qelvora::testing {
namespace {

// The cases need the attribute lookup to match the name in any letter case (ID) and to read
// unquoted or spaced values, since both must still match.
bool IsWanted(const HtmlStartTag& tag) { return HtmlAttribute(tag, "id") == "want"; }

// When content is empty, no element may be found, and the test checks this before it compares any
// text.
struct ElementCase {
    const char* name;
    const char* page;  // UTF-8
    std::optional<const char*> content;
};

// Lets gtest name a failing case by its name instead of dumping its bytes.
void PrintTo(const ElementCase& c, std::ostream* out) { *out << c.name; }

class ElementContents : public ::testing::TestWithParam<ElementCase> {};

TEST_P(ElementContents, UpToTheMatchingCloseTag) {
    const ElementCase& c = GetParam();
    // Pages are written in UTF-8 and turned into local text, so the scanner meets the multi-byte
    // forms it sees at run time.
    const Text page = Local(c.page);
    const std::optional<std::string_view> content = FirstElementContent(page, IsWanted);
    // ASSERT ends the test when presence differs, so the dereference below runs only when both
    // sides hold a value.
    ASSERT_EQ(content.has_value(), c.content.has_value());
    if (content) {
        EXPECT_EQ(Text(*content), Local(*c.content));
    }
}

// In NestedElementsOfTheSameName, depth goes 1, 2, 3, 2, 1 and reaches 0 at the close after d, so
// "e</div>" lies outside. The last argument turns each case's name into its test suffix.
INSTANTIATE_TEST_SUITE_P(
    Html, ElementContents,
    ::testing::Values(
        ElementCase{"NestedElementsOfTheSameName",
                    "<div id=\"want\">a<div>b<div>c</div></div>d</div>e</div>",
                    "a<div>b<div>c</div></div>d"},
        ElementCase{"QuotedValuesMayHoldMarkup",
                    "<div id=\"want\" title=\"a > b\"><p title='</div>'>x</p></div>",
                    "<p title='</div>'>x</p>"},
        ElementCase{"CommentsScriptsAndStylesAreNoMarkup",
                    "<div id=\"want\"><!-- <div> --><script>s=\"<div>\";</script>"
                    "<style>/*</div>*/</style>x</div>",
                    "<!-- <div> --><script>s=\"<div>\";</script><style>/*</div>*/</style>x"},
        ElementCase{"NamesInAnyLetterCase", "<DIV ID=\"want\">x<Div>y</dIV></Div>z",
                    "x<Div>y</dIV>"},
        ElementCase{"UnquotedAndSpacedValues", "<div class=a id = want>x</div>", "x"},
        ElementCase{"TheFirstOfSeveral", "<div id=\"want\">1</div><div id=\"want\">2</div>", "1"},
        ElementCase{"ASlashClosesNoDiv", "<div id=\"want\">a<div/>b</div>c</div>",
                    "a<div/>b</div>c"},
        ElementCase{"TextThatOnlyLooksLikeTags", "<div id=\"want\">1 < 2 </ div></>x</div>",
                    "1 < 2 </ div></>x"},
        ElementCase{"TwoByteCharactersInValuesAndText",
                    "<div alt=图片 title=\"説明\" id=\"want\">正文開始</div>", "正文開始"},
        ElementCase{
            "AStartTagInsideAScriptIsText",
            "<script>document.write('<div id=\"want\">')</script><div id=\"want\">real</div>",
            "real"},
        ElementCase{"AnAttributeInsideAValueIsNone", "<div title='id=\"want\"'>x</div>",
                    std::nullopt},
        ElementCase{"NeverClosed", "<div id=\"want\"><div>x</div>", std::nullopt},
        ElementCase{"EndsInsideAValue", "<div id=\"want\">x<a href=\"</div>", std::nullopt},
        ElementCase{"NoSuchElement", "<div id=\"other\">x</div>", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// A class value may be quoted or bare and split by runs of spaces or tabs. The prefix must start
// one class name and is compared with letter case, and the same text in an id does not count.
TEST(HasClassBeginningWith, AnyClassNameOfTheTagWithLetterCaseCounting) {
    struct Case {
        const char* tag;  // the attributes of a div
        bool begins;
    };
    const Case cases[] = {
        {" class=\"index-module_articleWrap_2Zdcz\"", true},
        {" class=\"cover  index-module_articleWrap_2Zdcz\tbig\"", true},
        {" class=index-module_articleWrap", true},
        {" class=\"x-index-module_articleWrap_2Zdcz\"", false},
        {" class=\"Index-Module_ArticleWrap_2Zdcz\"", false},
        {" id=\"index-module_articleWrap_2Zdcz\"", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        // The tag is given by its name and the raw attribute text that follows it.
        EXPECT_EQ(HasClassBeginningWith({"div", c.tag}, "index-module_articleWrap"), c.begins);
    }
}

// Pages built to make a scan that goes back over what it has seen take hours: each holds
// about a million bytes of one shape. One pass over all of them takes milliseconds.
TEST(FirstElementContent, HostilePagesCostOnePass) {
    // Whole pieces are appended until the page holds at least the given number of bytes, so each
    // page ends on a complete piece.
    const auto repeat = [](std::string_view piece, std::size_t bytes) {
        std::string page;
        while (page.size() < bytes) page.append(piece);
        return page;
    };
    // 1 << 20 is 1,048,576 bytes per page.
    constexpr std::size_t kBytes = 1 << 20;
    const std::string open = "<div id=\"want\">";
    // No page may yield content: the wanted div never closes, or a comment, a script, a tag or a
    // lone '<' runs on to the end.
    const std::string pages[] = {
        open + repeat("<div>", kBytes),
        open + repeat("<div id=\"want\">", kBytes),
        repeat("<div id=want title=\"x\" ", kBytes),
        repeat("<a b=\"c\" d='e' f=g>", kBytes),
        open + repeat("<!--", kBytes),
        open + repeat("<script></scrip", kBytes),
        open + repeat("</", kBytes),
        repeat("<", kBytes),
    };
    // steady_clock is monotonic, so a change of the wall clock cannot skew the measure.
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& page : pages) {
        // On failure only the first 40 bytes are printed, which is enough to tell which page it
        // was.
        EXPECT_FALSE(FirstElementContent(page, IsWanted).has_value()) << page.substr(0, 40);
    }
    // The five seconds cover all eight pages together.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

}  // namespace
}  // namespace qelvora::testing

namespace qelvora::testing {
namespace {

std::string Repeat(std::string_view part, int times) {
    std::string repeated;
    for (int i = 0; i < times; ++i) repeated += part;
    return repeated;
}

// The deepest nesting of div elements in markup made of divs and text only.
int DeepestDivs(std::string_view markup) {
    int depth = 0;
    int deepest = 0;
    for (std::size_t at = markup.find('<'); at != std::string_view::npos;
         at = markup.find('<', at + 1)) {
        // Opens are counted before closes. For <div>a<div>b</div></div> the depth goes 1, 2, 1, 0,
        // so deepest is 2. "</div" never matches "<div", because its second byte is '/'.
        if (markup.substr(at, 4) == "<div") deepest = std::max(deepest, ++depth);
        if (markup.substr(at, 5) == "</div") --depth;
    }
    return deepest;
}

// Everything stays under both limits, so the text comes back unchanged. The img inside the comment
// and the one inside the script string are not counted, so only one picture is kept.
TEST(BoundMarkup, OrdinaryMarkupStaysByteForByte) {
    const std::string markup =
        "<p class=\"bjh-p\">一<img src=\"http://i.test/1.jpg\"/><br>二</p><!-- <img x> -->"
        "<script>var s = '<img src=y>';</script><div><span>三</span></div> a < b &amp; c";
    // As the tests below show, the second argument caps pictures and the third caps nesting depth.
    const BoundedMarkup bounded = BoundMarkup(markup, 200, 256);
    EXPECT_EQ(bounded.text, markup);
    EXPECT_EQ(bounded.keptPictures, 1);
    EXPECT_EQ(bounded.droppedPictures, 0);
}

TEST(BoundMarkup, PicturesAfterCommentsABrowserEndsEarlyCountToo) {
    // Each of these comments ends early, as a browser ends it, so both img tags are seen. With a
    // limit of 1, one is kept and one is dropped.
    for (const char* comment : {"<!-->", "<!--->", "<!-- x --!>", "<!-- x -->"}) {
        const BoundedMarkup bounded =
            BoundMarkup(std::string(comment) + "<img src=a><img src=b>", 1, 256);
        EXPECT_EQ(bounded.keptPictures, 1) << comment;
        EXPECT_EQ(bounded.droppedPictures, 1) << comment;
    }
}

TEST(BoundMarkup, PicturesPastTheLimitAreDropped) {
    const std::string markup = Repeat("<p><img src=\"http://i.test/x.jpg\">t</p>", 5) +
                               "<svg><image href=\"x\"/></svg><input type=IMAGE src=y>";
    // There are five img tags, an svg image and an image input, which makes seven pictures. With a
    // limit of 3, the first three img tags stay and four pictures are dropped whole, while the
    // elements around them stay.
    const BoundedMarkup bounded = BoundMarkup(markup, 3, 256);
    EXPECT_EQ(bounded.keptPictures, 3);
    EXPECT_EQ(bounded.droppedPictures, 4);
    EXPECT_EQ(bounded.text, Repeat("<p><img src=\"http://i.test/x.jpg\">t</p>", 3) +
                                Repeat("<p>t</p>", 2) + "<svg></svg>");
}

TEST(BoundMarkup, NestingDeeperThanTheLimitIsFlattenedKeepingTheText) {
    const std::string markup = Repeat("<div>a", 300) + Repeat("</div>", 300);
    const BoundedMarkup bounded = BoundMarkup(markup, 200, 256);
    EXPECT_EQ(DeepestDivs(bounded.text), 256);
    // The 44 start tags deeper than 256 are removed along with their matching ends, and their text
    // stays in place, so 256 + 44 = 300 a's remain.
    EXPECT_EQ(bounded.text, Repeat("<div>a", 256) + Repeat("a", 44) + Repeat("</div>", 256));

    // Void elements nest nothing; a stray end tag closes nothing and goes.
    EXPECT_EQ(BoundMarkup("<div><br><hr><img src=x></span></div></div>", 200, 1).text,
              "<div><br><hr><img src=x></div>");
    // An end tag closes the elements left open inside it.
    EXPECT_EQ(BoundMarkup("<div><b><i>x</div><div>y</div>", 200, 2).text,
              "<div><b>x</div><div>y</div>");
}

TEST(BoundMarkup, AMillionNestedElementsCostOnePass) {
    // The input is a million opens and a hundred thousand stray end tags. The output keeps 256
    // divs, drops every span end, and still reaches "end".
    const std::string markup = Repeat("<div>", 1000000) + Repeat("</span>", 100000) + "end";
    const BoundedMarkup bounded = BoundMarkup(markup, 200, 256);
    EXPECT_EQ(DeepestDivs(bounded.text), 256);
    EXPECT_TRUE(bounded.text.ends_with("end"));
}

}  // namespace
}  // namespace qelvora::testing

namespace qelvora::testing {
namespace {

// Markup that never ends a tag or comment would take in what the page puts after it.
TEST(BoundMarkup, WhatTheMarkupNeverEndsIsLeftOut) {
    struct Case {
        const char* markup;
        const char* bounded;
    };
    // An unfinished tag, end tag, comment or declaration is cut from where it starts. A '<' that
    // begins no tag, as in 1 < 2 or a trailing '<', is text and stays.
    const Case cases[] = {
        {"标题<img src=x ", "标题"},
        {"a<img alt=\">\" src=x", "a"},
        {"a</h2", "a"},
        {"a<!-- b", "a"},
        {"a<!doctype", "a"},
        {"a<b>c</b> 1 < 2", "a<b>c</b> 1 < 2"},
        {"a<", "a<"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BoundMarkup(c.markup, 200, 256).text, c.bounded) << c.markup;
    }
}

}  // namespace
}  // namespace qelvora::testing
