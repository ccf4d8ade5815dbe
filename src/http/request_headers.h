#pragma once
// How HttpRequest resolves its options before anything goes on the wire: the time-out and
// the request header block it sends.

#include <optional>
#include <string>
#include <vector>

#include "http/http_method.h"
#include "platform/text.h"

namespace qelvora {

// TimeoutSeconds × 1000, or 30000 when it is 0 or below.
int TimeoutMilliseconds(int TimeoutSeconds);

// The caller's ExtraHeaders (followed by "\r\n" when not empty), then each default line the
// block built so far lacks: User-Agent, Accept, Accept-Encoding, Accept-Language,
// Content-Type (POST only), Cache-Control and Cookie (when RequestCookies is non-empty).
// RequestCookies is nullptr when the caller gave none.
Text ComposeRequestHeaders(const Text& ExtraHeaders, HttpMethod Method, const Text* RequestCookies);

// A header block's lines as libcurl takes them. nullopt when a line has no name, a line
// break of its own that would smuggle in a further header, or a NUL byte: such a block is
// not sent at all.
std::optional<std::vector<std::string>> HeaderLinesOf(const Text& block);

}  // namespace qelvora
