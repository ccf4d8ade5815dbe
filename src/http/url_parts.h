#pragma once
// Taking an address apart with text operations alone, for the raw request, which connects by
// host and port and asks for a path. Only the schemes http and https are known; anything
// else counts as host and path.

#include "platform/text.h"

namespace qelvora {

// The host in lower case, with ":" and the port when keepPort is true and the address has
// one. A query straight after the host (no "/" between) counts as part of the host.
Text UrlHost(const Text& address, bool keepPort = false);

// The port the address names; 443 for https and 80 otherwise when it names none; 0 when the
// text after the colon is not a number.
int UrlPort(const Text& address);

// The path with its query, beginning with "/"; "/" when the address has none.
Text UrlPath(const Text& address);

}  // namespace qelvora
