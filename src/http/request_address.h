#pragma once
// The address HttpRequest hands to the transport, made from the caller's unescaped local
// text the way WinHTTP makes its request target.

#include <optional>
#include <string>
#include <string_view>

#include "platform/text.h"

namespace qelvora {

// The address as UTF-8 ready for libcurl, or nullopt when it cannot be split into scheme,
// host, port and path: a scheme other than http or https (letter case ignored), no host, a
// bad port, a host that cannot be one. In the path and query every byte that cannot stand
// in a request line (blanks, control bytes, characters outside ASCII as UTF-8, and
// " # < > \ ^ ` { | }) is percent-encoded; existing %XX sequences stay. An address with no
// path asks for "/" and drops what follows the host (a query or fragment).
std::optional<std::string> RequestAddress(const Text& Url);

// A path with its query (UTF-8) with the bytes named above percent-encoded.
std::string EncodeRequestTarget(std::string_view utf8Target);

}  // namespace qelvora
