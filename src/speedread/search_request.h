#pragma once
// SearchRequest: one request of the article search to the web search, and the answer it gets,
// as HttpRequest is one request of a page. Redirects are followed here, one hop at a time,
// rather than by the transport: where a redirect points is what tells a refused search (sent
// to a verification service) from an ordinary move, and the transport reports only the last
// response of a chain it followed itself.

#include <map>
#include <stop_token>
#include <string>

#include "platform/text.h"

namespace qelvora {

// As many hops as the transport itself would follow.
inline constexpr int kSearchRedirectHops = 10;

// The cookies the search's answers have set, per host ("name=value; ..."), sent back to the
// host that set them on the next request of the same search: a redirect hop that sets a
// cookie expects it on the next hop. Another host never sees them.
using SearchCookies = std::map<Text, Text>;

struct SearchAnswer {
    // The body of the last response, local text; empty after a redirect to verification,
    // after too many hops, or when the transfer failed.
    Text page;
    // A redirect pointed to a verification service (search_verification.h). That service is
    // never asked: its page would only hold a puzzle.
    bool verificationRedirect = false;
    // The last response's status line ("200 OK"), or the transfer's numbered failure; empty
    // after a redirect to verification or after too many hops.
    Text status{};
};

// address: absolute, local text. cookies: kept across the hops, and across the requests of
// one search.
SearchAnswer SearchRequest(const std::string& address, std::stop_token stop,
                           SearchCookies& cookies);

// Where a Location value leads from the address that answered with it: an absolute address
// as it stands, "//host/..." on the same scheme, "/path" on the same scheme, host and port,
// "?query" on the same path, and any other relative path beside the last segment of the path.
Text ResolveLocation(const Text& from, const Text& location);

}  // namespace qelvora
