/*
 * Splits an address using text searches on a lower-cased copy, each step feeding the next: the
 * host with its port is cut out first, then the port is stripped off or read from it, and the path
 * is found in the original address after the host. Text positions are 1-based, as the colon - 1 in
 * WithoutPort shows.
 */
#include "http/url_parts.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace qelvora {
namespace {

Text HostWithPort(const Text& lowerAddress, bool https) {
    Text work = lowerAddress;
    if (text::Right(work, 1) != "/") work += "/";
    if (https) return text::TextBetween(work, "https://", "/");
    if (text::Find(work, "http://") == text::kNotFound) work = "http://" + work;
    return text::TextBetween(work, "http://", "/");
}

Text WithoutPort(const Text& hostWithPort) {
    int colon = text::Find(hostWithPort, ":");
    return colon == text::kNotFound ? hostWithPort : text::Left(hostWithPort, colon - 1);
}

int PortOf(const Text& lowerAddress, const Text& hostWithPort) {
    int colon = text::FindLast(hostWithPort, ":");
    if (colon == text::kNotFound) return text::Left(lowerAddress, 5) == "https" ? 443 : 80;
    // Example: "a.com:8080" has its last colon at 6 of 10, so the 4 characters after it, "8080",
    // are read.
    std::int64_t port =
        text::ToInteger(text::Right(hostWithPort, text::Length(hostWithPort) - colon));
    // Saturate rather than wrap, so a long digit run can never turn into a usable port.
    return static_cast<int>(std::clamp<std::int64_t>(port, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

// From the first "/" at or after where the host stands in the address.
Text PathAfter(const Text& address, const Text& host) {
    // The host is looked for in the original address, not the lower-cased copy, so the path keeps
    // its letter case.
    int start = text::Find(address, host, 1, true);
    if (start == text::kNotFound) return "/";
    int slash = text::Find(address, "/", start);
    if (slash <= 0) return "/";
    return text::Right(address, text::Length(address) - slash + 1);
}

}  // namespace

UrlParts SplitUrl(const Text& address) {
    UrlParts parts;
    const Text lower = text::ToLower(address);
    parts.https = text::Left(lower, 8) == "https://";
    parts.hostWithPort = HostWithPort(lower, parts.https);
    parts.host = WithoutPort(parts.hostWithPort);
    parts.port = PortOf(lower, parts.hostWithPort);
    parts.path = PathAfter(address, parts.host);
    return parts;
}

Text UrlHost(const Text& address, bool keepPort) {
    UrlParts parts = SplitUrl(address);
    return keepPort ? parts.hostWithPort : parts.host;
}

}  // namespace qelvora
