/*
 * Checks the default base addresses of the three services and that the environment is read only
 * once. The test is skipped when any override is already set.
 */
#include "http/service_addresses.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace qelvora {
namespace {

TEST(ServiceAddressesTest, DefaultsAreTheRealServicesAndTheEnvironmentIsReadOnce) {
    if (std::getenv("QELVORA_BOARD_BASE") || std::getenv("QELVORA_SEARCH_BASE") ||
        std::getenv("QELVORA_WEIBO_BASE")) {
        GTEST_SKIP() << "service addresses are overridden in this environment";
    }
    EXPECT_EQ(addresses::BoardBase(), "http://top.baidu.com");
    EXPECT_EQ(addresses::SearchBase(), "https://www.baidu.com");
    EXPECT_EQ(addresses::WeiboBase(), "http://s.weibo.com");

    // Set after the first read, this override must leave the returned address unchanged.
    setenv("QELVORA_SEARCH_BASE", "http://127.0.0.1:1", 1);
    EXPECT_EQ(addresses::SearchBase(), "https://www.baidu.com");
    unsetenv("QELVORA_SEARCH_BASE");
}

}  // namespace
}  // namespace qelvora
