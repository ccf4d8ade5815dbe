#pragma once
// Taking a raw response header block apart, as HttpRequest and RawHttpRequest hand it on.

#include <optional>
#include <vector>

#include "platform/text.h"

namespace qelvora {

// The status code and reason phrase: from the 10th byte of the status line (right after
// "HTTP/1.1 ") up to its line break; empty when there is no line break from there on.
Text StatusOfHeaderBlock(const Text& headers);

// The block with every letter-case variant of "Set-Cookie" spelled "Set-Cookie".
Text NormaliseSetCookieNames(const Text& headers);

// The value of the last line that begins with "Location: " in any letter case.
std::optional<Text> LastLocation(const std::vector<Text>& lines);

}  // namespace qelvora
