/*
 * Tests the two verification checks. IsVerificationAddress looks for a verification word in an
 * address's host or path, in any letter case, and ignores the query and fragment.
 * IsVerificationPage accepts the recorded verification page, and a soft block whose phrase stands
 * in the title or a heading. It rejects the phrase in ordinary text or a script, an ordinary
 * result page, and an empty page.
 */
#include "speedread/search_verification.h"

#include <gtest/gtest.h>

#include "speed_read_fixture.h"

namespace qelvora::testing {
namespace {

TEST(IsVerificationAddress, AWordOfTheVerificationServicesInHostOrPath) {
    struct Case {
        const char* address;
        bool verification;
    };
    const Case cases[] = {
        {"https://wappass.baidu.com/static/captcha/tuxing.html?ak=1&backurl=x", true},
        {"http://www.baidu.com/antispider/check?from=s", true},
        {"http://127.0.0.1:8080/s/VERIFY", true},
        {"https://Captcha.example.test", true},
        // The query carries the searched word and says nothing about where the page is.
        {"https://www.baidu.com/s?ie=UTF-8&wd=verify%20captcha%20wappass", false},
        {"https://www.baidu.com/s#antispider", false},
        {"https://www.baidu.com/s?ie=UTF-8&wd=x", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(IsVerificationAddress(c.address), c.verification);
    }
}

TEST(IsVerificationPage, TheRecordedVerificationPageAndNoOther) {
    EXPECT_TRUE(IsVerificationPage(Local(ReadDataFile("speedread/verification_page.html"))));
    EXPECT_FALSE(
        IsVerificationPage(Local(SearchResultPage({{"百度安全", "1日", "http://r.test/1"}}))));
    EXPECT_FALSE(IsVerificationPage(""));
}

TEST(IsVerificationPage, ASoftBlockByItsTitleOrHeadingOnly) {
    struct Case {
        const char* page;  // UTF-8
        bool verification;
    };
    // Spaces and other words around the phrase in a heading still count, and the heading's class
    // makes no difference.
    const Case cases[] = {
        {"<title>网络不给力，请稍后重试</title>", true},
        {"<title>百度一下</title><h1>网络不给力</h1>", true},
        {"<title>百度一下</title><h3 class=\"t\">稍后 网络不给力 </h3>", true},
        // In a result's text, or in a script, it is no block.
        {"<title>搜索</title><p>网络不给力怎么办</p>", false},
        {"<title>搜索</title><script>var t='<h2>网络不给力</h2>';</script>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        EXPECT_EQ(IsVerificationPage(Local(c.page)), c.verification);
    }
}

}  // namespace
}  // namespace qelvora::testing
