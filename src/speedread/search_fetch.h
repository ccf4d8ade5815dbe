#pragma once
// Fetching one of the web search's answers for the article search. Redirects are followed
// here, one hop at a time, rather than by the transport: where a redirect points is what
// tells a refused search (sent to a verification service) from an ordinary move, and the
// transport reports only the last response of a chain it followed itself.

#include <stop_token>
#include <string>

#include "platform/text.h"

namespace qelvora {

// As many hops as the transport itself would follow.
inline constexpr int kSearchRedirectHops = 10;

struct SearchAnswer {
    // The body of the last response, local text; empty after a redirect to verification,
    // after too many hops, or when the transfer failed.
    Text page;
    // A redirect pointed to a verification service (search_verification.h). That service is
    // never asked: its page would only hold a puzzle.
    bool verificationRedirect = false;
};

// address: absolute, local text.
SearchAnswer FetchSearchAnswer(const std::string& address, std::stop_token stop);

// Where a Location value leads from the address that answered with it: an absolute address
// as it stands, "//host/..." on the same scheme, "/path" on the same scheme, host and port,
// "?query" on the same path, and any other relative path beside the last segment of the path.
Text ResolveLocation(const Text& from, const Text& location);

}  // namespace qelvora
