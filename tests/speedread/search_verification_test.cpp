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

}  // namespace
}  // namespace qelvora::testing
