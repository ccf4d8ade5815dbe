/*
 * Tests the cookie and header text helpers on small tables: collecting Set-Cookie values from
 * response head lines, merging a response's cookies into a stored cookie text, and the item
 * helpers these build on. Each row gives the inputs and the exact expected text, so any change in
 * separators, spacing or order fails.
 */
#include "http/cookie_text.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/codepage.h"

namespace qelvora {
namespace {

TEST(CookieTextTest, CollectResponseCookies) {
    struct Case {
        std::vector<Text> lines;
        Text cookies;
    };
    const Case cases[] = {
        {{"HTTP/1.1 200 OK", "Set-Cookie: a=1; path=/", "Set-Cookie: b=2", ""}, "a=1; b=2"},
        // "Set-Cookie" and a semicolon but no "Set-Cookie:": an empty item.
        {{"Set-Cookie: a=1; path=/", "X-Set-Cookie-Note; yes", "Set-Cookie: b=2"}, "a=1; ; b=2"},
        {{"HTTP/1.1 200 OK", "Content-Type: text/html"}, ""},
        {{}, ""},
        {{"Set-Cookie:   spaced=1   "}, "spaced=1"},
        // Only the exact spelling counts; the exchange normalises the head first.
        {{"set-cookie: lower=1"}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CollectResponseCookies(c.lines), c.cookies);
    }
}

TEST(CookieTextTest, MergeCookieText) {
    struct Case {
        Text oldCookies;
        Text newCookies;
        Text merged;
    };
    // New items come first, then the old items whose names the new text lacks, and a value of
    // deleted drops the name. For example, "a=1; b=2" merged with "b=3; c=4" gives "b=3; c=4;
    // a=1".
    const Case cases[] = {
        {"a=1; b=2", "b=3; c=4", "b=3; c=4; a=1"},
        {"a=1", "a=deleted", ""},
        {"x = 1", "", "x=1"},
        {"", "", ""},
        {"", "n=1", "n=1"},
        {"a=1; a=2", "", "a=1"},            // of old items with one name the first stays
        {"", "a=1; a=1; b=2", "a=1; b=2"},  // exact repeats go
        {"a=1", "a=1; b=deleted; x", "a=1; x"},
    };
    for (const Case& c : cases) {
        Text oldCookies = c.oldCookies;
        Text newCookies = c.newCookies;
        // Both arguments are in-out: the old text becomes the merged result and the new text loses
        // its spaces.
        EXPECT_EQ(MergeCookieText(oldCookies, newCookies), c.merged)
            << c.oldCookies << " + " << c.newCookies;
        EXPECT_EQ(oldCookies, c.merged);
        EXPECT_EQ(newCookies, text::RemoveSpaces(c.newCookies));
    }
}

TEST(CookieTextTest, MergeRemovesFullWidthSpacesToo) {
    Text oldCookies = codepage::Utf8ToLocal("a　=1");
    Text newCookies;
    EXPECT_EQ(MergeCookieText(oldCookies, newCookies), "a=1");
}

TEST(CookieTextTest, CookieNameAndHasCookieNamed) {
    EXPECT_EQ(CookieName("sid"), "sid");
    EXPECT_EQ(CookieName("  sid  =1"), "sid");
    EXPECT_EQ(CookieName("a=b=c"), "a");
    EXPECT_EQ(CookieName(""), "");
    EXPECT_TRUE(HasCookieNamed({"x=1", "sid=2"}, "sid"));
    // Names are compared with their letter case, so SID does not match sid.
    EXPECT_FALSE(HasCookieNamed({"SID=2"}, "sid"));
    EXPECT_FALSE(HasCookieNamed({}, "sid"));
}

TEST(CookieTextTest, RemoveDuplicateItemsAndFindItemIndex) {
    EXPECT_EQ(RemoveDuplicateItems("a; b; a", "; "), "a; b");
    EXPECT_EQ(RemoveDuplicateItems("a", "; "), "a");
    EXPECT_EQ(RemoveDuplicateItems("", "; "), "");
    // Comparison keeps letter case, so a and A both stay, and the trailing empty item is dropped.
    EXPECT_EQ(RemoveDuplicateItems("a,A,a,", ","), "a,A");
    // FindItemIndex returns the last exact match, 2 for the repeated b, and -1 when nothing
    // matches.
    EXPECT_EQ(FindItemIndex({"a", "b", "b"}, "b"), 2);
    EXPECT_EQ(FindItemIndex({"a", "b"}, "B"), -1);
    EXPECT_EQ(FindItemIndex({}, ""), -1);
}

TEST(CookieTextTest, TextAfterColon) {
    EXPECT_EQ(TextAfterColon("User-Agent: X/1.0"), "X/1.0");
    EXPECT_EQ(TextAfterColon("no colon"), "");
    // The text after the first colon is trimmed, so later colons stay in the value.
    EXPECT_EQ(TextAfterColon("a: b: c "), "b: c");
    EXPECT_EQ(TextAfterColon("end:"), "");
}

}  // namespace
}  // namespace qelvora
