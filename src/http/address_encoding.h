#pragma once
// Percent-encoding, the one way the program escapes bytes into an address or a header line:
// each byte of a given set written as %XX with upper-case hex digits, every other byte as it
// stands.

#include <string>
#include <string_view>

#include "platform/text.h"

namespace qelvora {

// The bytes with each one for which needsEscape is true written as %XX.
std::string PercentEncode(std::string_view bytes, bool (*needsEscape)(unsigned char byte));

// Putting a word into an address: the word (local text) as UTF-8, with every byte outside
// the unreserved set (A-Z a-z 0-9 - . _ ~) written as %XX, so that no character of it (a
// blank, '&', '#', '?', '/', '%', a non-ASCII one) can end a path segment or a query value
// early or change what follows.
std::string EncodeAddressPart(std::string_view localText);

}  // namespace qelvora
