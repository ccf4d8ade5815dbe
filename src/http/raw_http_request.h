#pragma once
// RawHttpRequest: the second, smaller request routine. It returns the body bytes undecoded
// and reports no failures; it completes the caller's ExtraHeaders in place with its own
// default lines and sends its own user agent. ProbeRedirectLocation uses it to read where
// an address redirects to without going there.

#include "http/exchange_options.h"
#include "platform/text.h"

namespace qelvora {

struct RawHttpOptions {
    // The options HttpRequest takes too (exchange_options.h), as the raw request uses them:
    // - PostData is the body when PostBytes is empty, and a GET sends no body;
    // - given cookies switch the transport's own cookies off; without them it keeps the
    //   cookies of this one exchange, along a redirect chain;
    // - ResponseHeaders is kept whole however long, and empty when no response head arrived;
    // - when the deadline passes, the transfer ends like a failed read.
    ExchangeOptions Exchange{};
    // In-out: the caller's header lines; the default lines are appended to this very text.
    Text* ExtraHeaders = nullptr;
    // In-out: the body bytes; when empty and the method is not GET, filled from PostData.
    Bytes* PostBytes = nullptr;
};

// The response body as received; empty when the address gives no host to connect to. A
// failed send or read gives what arrived, possibly nothing; a body larger than
// kLargestResponseBody gives nothing.
Bytes RawHttpRequest(const Text& Url, const RawHttpOptions& options = {});

// The user agent the raw request sends: from a "User-Agent:" line of ExtraHeaders (found
// ignoring letter case, cut out keeping it), else the text after ExtraHeaders' first colon,
// else "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)".
Text RawUserAgent(const Text& ExtraHeaders);

// The Location value (field name in any letter case) of the address's response, redirects
// not followed; empty text when there is none. The transfer ends as soon as the response
// head is complete: the body is never read.
Text ProbeRedirectLocation(const Text& address, std::stop_token stop = {});

}  // namespace qelvora
