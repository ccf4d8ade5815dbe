#include "http/url_parts.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace qelvora {

Text UrlHost(const Text& address, bool keepPort) {
    Text work = text::ToLower(address);
    if (text::Right(work, 1) != "/") work += "/";
    if (text::Left(work, 8) == "https://") {
        work = text::TextBetween(work, "https://", "/");
    } else {
        if (text::Find(work, "http://") == text::kNotFound) work = "http://" + work;
        work = text::TextBetween(work, "http://", "/");
    }
    if (keepPort) return work;
    int colon = text::Find(work, ":");
    return colon == text::kNotFound ? work : text::Left(work, colon - 1);
}

int UrlPort(const Text& address) {
    Text host = UrlHost(address, true);
    int colon = text::FindLast(host, ":");
    if (colon == text::kNotFound) {
        return text::Left(text::ToLower(address), 5) == "https" ? 443 : 80;
    }
    std::int64_t port = text::ToInteger(text::Right(host, text::Length(host) - colon));
    // Saturate rather than wrap, so a long digit run can never turn into a usable port.
    return static_cast<int>(std::clamp<std::int64_t>(port, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

Text UrlPath(const Text& address) {
    int start = text::Find(address, UrlHost(address), 1, true);
    if (start == text::kNotFound) return "/";
    int slash = text::Find(address, "/", start);
    if (slash <= 0) return "/";
    return text::Right(address, text::Length(address) - slash + 1);
}

}  // namespace qelvora
