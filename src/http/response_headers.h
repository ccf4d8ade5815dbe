#pragma once
// Taking a raw response header block apart, as HttpRequest and RawHttpRequest hand it on.

#include <optional>
#include <string_view>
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

// The value of the first header line whose field name is name, letter case ignored as HTTP
// ignores it ("location:/x" and "Location: /x" alike), without the blanks and tabs around
// it; nullopt when no line has that name. The status line is no header line.
std::optional<Text> HeaderFieldValue(const std::vector<Text>& lines, std::string_view name);

// The charset parameter of a Content-Type value ("text/html; charset=UTF-8", quoted or
// not), empty when there is none.
Text CharsetParameter(std::string_view contentType);

}  // namespace qelvora
