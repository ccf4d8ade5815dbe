/*
 * Follows the web search's redirects one hop at a time for SearchRequest, sending each host the
 * cookies it set before and stopping at the first address that names a verification service.
 * ResolveLocation turns each Location value into the next absolute address. It uses HasScheme to
 * tell an absolute Location, and SplitOrigin to cut the answering address into origin and rest.
 * The loop stops at the first answer that is not a redirect, a redirect without a Location, a stop
 * request, a verification address, or when the hops run out.
 */
#include "speedread/search_request.h"

#include <string_view>
#include <utility>

#include "http/http_request.h"
#include "http/url_parts.h"
#include "speedread/search_verification.h"

namespace qelvora {
namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// "name://" at the start, the name a letter and then letters, digits, "+", "-" or ".".
bool HasScheme(std::string_view address) {
    const auto end = address.find("://");
    // end == 0 rejects "://host", which has no scheme name at all.
    if (end == std::string_view::npos || end == 0 || !IsAsciiLetter(address[0])) return false;
    for (char c : address.substr(0, end)) {
        const bool digit = c >= '0' && c <= '9';
        if (!IsAsciiLetter(c) && !digit && c != '+' && c != '-' && c != '.') return false;
    }
    return true;
}

// "scheme://authority" of an absolute address, and the rest (path, query, fragment).
std::pair<std::string_view, std::string_view> SplitOrigin(std::string_view address) {
    const auto scheme = address.find("://");
    if (scheme == std::string_view::npos) return {address, {}};
    const auto pathStart = address.find_first_of("/?#", scheme + 3);
    if (pathStart == std::string_view::npos) return {address, {}};
    return {address.substr(0, pathStart), address.substr(pathStart)};
}

bool IsRedirect(const Text& status) {
    const auto code = text::ToInteger(status);
    return code >= 300 && code <= 399;
}

}  // namespace

Text ResolveLocation(const Text& from, const Text& location) {
    if (HasScheme(location)) return location;
    const auto [origin, rest] = SplitOrigin(from);
    if (location.starts_with("//")) {
        return Text(origin.substr(0, origin.find("//"))) + location;
    }
    if (location.starts_with("/")) return Text(origin) + location;
    // The query and fragment of the answering address are dropped, so a relative Location never
    // inherits them.
    const std::string_view path = rest.substr(0, rest.find_first_of("?#"));
    if (location.starts_with("?")) return Text(origin) + Text(path) + location;
    const auto lastSlash = path.rfind('/');
    const std::string_view folder =
        lastSlash == std::string_view::npos ? std::string_view("/") : path.substr(0, lastSlash + 1);
    return Text(origin) + Text(folder) + location;
}

SearchAnswer SearchRequest(const std::string& address, std::stop_token stop,
                           SearchCookies& cookies) {
    Text current = address;
    // Hops 0 to kSearchRedirectHops make up to 11 requests, so at most 10 redirects are followed;
    // a redirect answering the last request ends the loop.
    for (int hop = 0; hop <= kSearchRedirectHops; ++hop) {
        Text status;
        Text location;
        HttpOptions options;
        // Merged with what this host set before, and sent when there is any.
        options.Exchange.RequestCookies = &cookies[UrlHost(current, /*keepPort=*/true)];
        options.Exchange.NoRedirect = true;
        options.RedirectLocation = &location;
        options.StatusText = &status;
        options.Exchange.Stop = stop;
        Text page = HttpRequest(current, options);
        // A stop that arrives during a redirect returns that redirect's own page and status rather
        // than following it.
        if (!IsRedirect(status) || location.empty() || stop.stop_requested()) {
            return {std::move(page), false, std::move(status)};
        }
        current = ResolveLocation(current, location);
        // Checked before the next request, so the verification service is never contacted.
        if (IsVerificationAddress(current)) return {{}, true, {}};
    }
    // Every request was answered by a redirect: an empty answer with no status.
    return {};
}

}  // namespace qelvora
