/*
 * Checks that SplitUrl splits an address into an https flag, a lower-cased host, the host with its
 * port text, a numeric port and a path, and that UrlHost returns the same host with or without the
 * port.
 */
#include "http/url_parts.h"

#include <gtest/gtest.h>

namespace qelvora {
namespace {

TEST(UrlPartsTest, SplitsAddressesAsTheRawRequestNeedsThem) {
    struct Case {
        Text address;
        bool https;
        Text host;
        Text hostWithPort;
        // Defaults to 80 or 443 by scheme, is 0 when the port text is not digits, and is capped at
        // 2147483647 when it overflows.
        int port;
        Text path;
    };
    // The scheme is matched ignoring case, the path keeps its case, and "?q=1" with no slash
    // before it stays part of the host.
    const Case cases[] = {
        {"HTTPS://Srv:81/A?b=1", true, "srv", "srv:81", 81, "/A?b=1"},
        {"http://srv", false, "srv", "srv", 80, "/"},
        {"srv/x", false, "srv", "srv", 80, "/x"},
        {"http://srv?q=1", false, "srv?q=1", "srv?q=1", 80, "/"},
        {"https://srv/", true, "srv", "srv", 443, "/"},
        {"http://srv:abc/", false, "srv", "srv:abc", 0, "/"},
        {"http://Srv/Path/File.html?Q=A", false, "srv", "srv", 80, "/Path/File.html?Q=A"},
        {"https://srv:8443", true, "srv", "srv:8443", 8443, "/"},
        {"http://srv:99999999999999/", false, "srv", "srv:99999999999999", 2147483647, "/"},
        {"", false, "", "", 80, "/"},
    };
    for (const Case& c : cases) {
        const UrlParts parts = SplitUrl(c.address);
        EXPECT_EQ(parts.https, c.https) << c.address;
        EXPECT_EQ(parts.host, c.host) << c.address;
        EXPECT_EQ(parts.hostWithPort, c.hostWithPort) << c.address;
        EXPECT_EQ(parts.port, c.port) << c.address;
        EXPECT_EQ(parts.path, c.path) << c.address;
        EXPECT_EQ(UrlHost(c.address), c.host) << c.address;
        EXPECT_EQ(UrlHost(c.address, true), c.hostWithPort) << c.address;
    }
}

}  // namespace
}  // namespace qelvora
