#include "http/service_addresses.h"

#include <cstdlib>

namespace qelvora::addresses {
namespace {

// Read once, on first use: the environment is not expected to change during the run, and a
// function-local static is initialised thread-safely for the workers that ask.
std::string BaseFrom(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0' ? std::string(value) : std::string(fallback);
}

}  // namespace

std::string BoardBase() {
    static const std::string base = BaseFrom("QELVORA_BOARD_BASE", "http://top.baidu.com");
    return base;
}

std::string SearchBase() {
    static const std::string base = BaseFrom("QELVORA_SEARCH_BASE", "https://www.baidu.com");
    return base;
}

std::string WeiboBase() {
    static const std::string base = BaseFrom("QELVORA_WEIBO_BASE", "http://s.weibo.com");
    return base;
}

}  // namespace qelvora::addresses
