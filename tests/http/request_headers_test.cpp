/*
 * Pins down two request-header helpers. TimeoutMilliseconds turns seconds into milliseconds and
 * falls back to 30000 for zero or negative input. ComposeRequestHeaders builds a CRLF-ended block
 * from three inputs: the caller's extra line, the method and optional cookies. That extra line
 * comes first, then the default User-Agent, Accept, Accept-Encoding, Accept-Language, Content-Type
 * (Post only) and Cache-Control lines, and last a Cookie line. A default is left out when the
 * extra line already names it.
 */
#include "http/request_headers.h"

#include <gtest/gtest.h>

namespace qelvora {
namespace {

const Text kUserAgent =
    "User-Agent: Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0)\r\n";
const Text kAccept = "Accept: text/html, application/xhtml+xml, */*\r\n";
const Text kEncoding = "Accept-Encoding: gbk, GB2312\r\n";
const Text kLanguage = "Accept-Language: zh-cn\r\n";
const Text kContentType = "Content-Type: application/x-www-form-urlencoded\r\n";
const Text kCache = "Cache-Control: no-cache\r\n";

TEST(RequestHeadersTest, Timeouts) {
    EXPECT_EQ(TimeoutMilliseconds(5), 5000);
    EXPECT_EQ(TimeoutMilliseconds(0), 30000);
    EXPECT_EQ(TimeoutMilliseconds(-3), 30000);
    // Far beyond any sensible time-out, it still must not overflow into a negative one.
    EXPECT_GT(TimeoutMilliseconds(2147483647), 0);
}

TEST(RequestHeadersTest, ComposesTheBlockRowByRow) {
    Text empty;
    Text cookies = "a=1; b=2";
    struct Case {
        const char* name;
        Text extra;
        HttpMethod method;
        // Null means no cookies, and a pointer to an empty string also adds no Cookie line.
        const Text* cookies;
        Text block;
    };
    // Names match in any case for User-Agent and Cookie but only exactly for Content-Type. The
    // Accept default stays unless the extra line holds "Accept: " with its blank.
    const Case cases[] = {
        {"defaults only", "", HttpMethod::Get, nullptr,
         kUserAgent + kAccept + kEncoding + kLanguage + kCache},
        {"agent given in any case", "user-agent: X", HttpMethod::Get, nullptr,
         "user-agent: X\r\n" + kAccept + kEncoding + kLanguage + kCache},
        {"content type keeps case", "content-type: text/plain", HttpMethod::Post, nullptr,
         "content-type: text/plain\r\n" + kUserAgent + kAccept + kEncoding + kLanguage +
             kContentType + kCache},
        {"content type present", "Content-Type: text/plain", HttpMethod::Post, nullptr,
         "Content-Type: text/plain\r\n" + kUserAgent + kAccept + kEncoding + kLanguage + kCache},
        {"content type only for post", "", HttpMethod::Put, nullptr,
         kUserAgent + kAccept + kEncoding + kLanguage + kCache},
        {"cookies given", "", HttpMethod::Get, &cookies,
         kUserAgent + kAccept + kEncoding + kLanguage + kCache + "Cookie: a=1; b=2\r\n"},
        {"cookies given empty", "", HttpMethod::Get, &empty,
         kUserAgent + kAccept + kEncoding + kLanguage + kCache},
        {"cookie line of the caller", "COOKIE: z=9", HttpMethod::Get, &cookies,
         "COOKIE: z=9\r\n" + kUserAgent + kAccept + kEncoding + kLanguage + kCache},
        // "Accept: " is found inside no other default line, but the blank matters.
        {"accept without blank", "Accept:*/*", HttpMethod::Get, nullptr,
         "Accept:*/*\r\n" + kUserAgent + kAccept + kEncoding + kLanguage + kCache},
    };
    for (const Case& c : cases) {
        // The case name goes into the failure message so a mismatch names its row.
        EXPECT_EQ(ComposeRequestHeaders(c.extra, c.method, c.cookies), c.block) << c.name;
    }
}

}  // namespace
}  // namespace qelvora
