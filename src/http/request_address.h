#pragma once
// The addresses the two request routines hand to the transport: HttpRequest's made from the
// caller's unescaped local text the way WinHTTP makes its request target, the raw request's
// rebuilt from the parts the text helpers find in it.

#include <optional>
#include <string>
#include <string_view>

#include "http/url_parts.h"
#include "platform/text.h"

namespace qelvora {

// The address as UTF-8 ready for libcurl, or nullopt when it cannot be split into scheme,
// host, port and path: a scheme other than http or https (letter case ignored), no host, a
// bad port, a host that cannot be one. In the path and query every byte that cannot stand
// in a request line (blanks, control bytes, characters outside ASCII as UTF-8, and
// " # < > \ ^ ` { | }) is percent-encoded; existing %XX sequences stay. An address with no
// path asks for "/" and drops what follows the host (a query or fragment).
std::optional<std::string> RequestAddress(const Text& Url);

// The raw request's address, rebuilt from the host, port and path of the parts; nullopt
// when those cannot make an address (a host with characters no host name has, a port out of
// range).
std::optional<std::string> RawRequestAddress(const UrlParts& parts);

// A path with its query (UTF-8) with the bytes named above percent-encoded.
std::string EncodeRequestTarget(std::string_view utf8Target);

}  // namespace qelvora
