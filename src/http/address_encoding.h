#pragma once
// Putting a word into an address: the word (local text) as UTF-8, with every byte outside
// the unreserved set (A-Z a-z 0-9 - . _ ~) written as %XX, so that no character of it (a
// blank, '&', '#', '?', '/', '%', a non-ASCII one) can end a path segment or a query value
// early or change what follows.

#include <string>
#include <string_view>

#include "platform/text.h"

namespace qelvora {

std::string EncodeAddressPart(std::string_view localText);

}  // namespace qelvora
