#pragma once
// Taking an address apart with text operations alone, for the raw request, which connects by
// host and port and asks for a path. Only the schemes http and https are known; anything
// else counts as host and path.

#include "platform/text.h"

namespace qelvora {

struct UrlParts {
    // The address begins with "https://" (letter case ignored).
    bool https = false;
    // The host in lower case, with ":" and the port when the address names one. A query
    // straight after the host (no "/" between) counts as part of the host.
    Text hostWithPort{};
    // hostWithPort up to its first ":".
    Text host{};
    // The port the address names; 443 when it names none and begins with "https" (letter
    // case ignored), else 80; 0 when the text after the colon is not a number.
    int port = 0;
    // The path with its query, beginning with "/"; "/" when the address has none.
    Text path{};
};

// The address taken apart once, for a caller to pass the parts on rather than the address.
UrlParts SplitUrl(const Text& address);

// The host alone, with ":" and the port when keepPort is true and the address has one.
Text UrlHost(const Text& address, bool keepPort = false);

}  // namespace qelvora
