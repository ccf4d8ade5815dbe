#include "http/url_parts.h"

#include <gtest/gtest.h>

namespace qelvora {
namespace {

TEST(UrlPartsTest, SplitsAddressesAsTheRawRequestNeedsThem) {
    struct Case {
        Text address;
        Text host;
        Text hostWithPort;
        int port;
        Text path;
    };
    const Case cases[] = {
        {"HTTPS://Srv:81/A?b=1", "srv", "srv:81", 81, "/A?b=1"},
        {"http://srv", "srv", "srv", 80, "/"},
        {"srv/x", "srv", "srv", 80, "/x"},
        {"http://srv?q=1", "srv?q=1", "srv?q=1", 80, "/"},
        {"https://srv/", "srv", "srv", 443, "/"},
        {"http://srv:abc/", "srv", "srv:abc", 0, "/"},
        {"http://Srv/Path/File.html?Q=A", "srv", "srv", 80, "/Path/File.html?Q=A"},
        {"https://srv:8443", "srv", "srv:8443", 8443, "/"},
        {"http://srv:99999999999999/", "srv", "srv:99999999999999", 2147483647, "/"},
        {"", "", "", 80, "/"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UrlHost(c.address), c.host) << c.address;
        EXPECT_EQ(UrlHost(c.address, true), c.hostWithPort) << c.address;
        EXPECT_EQ(UrlPort(c.address), c.port) << c.address;
        EXPECT_EQ(UrlPath(c.address), c.path) << c.address;
    }
}

}  // namespace
}  // namespace qelvora
