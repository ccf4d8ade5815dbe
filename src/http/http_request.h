#pragma once
// HttpRequest: the one routine through which the program fetches web pages. Blocking,
// re-entrant (everything it uses is local to the call) and safe on any thread. It never
// throws: a failed step writes its numbered text into StatusText (see http_failure.h) and the
// result is the empty text, except after a failed body read, which still returns what
// arrived.
//
// Every caller in the program passes the address alone:
//     Text page = HttpRequest(url);
// Optional inputs and outputs go in HttpOptions; an output is written only when its pointer
// is set:
//     Text status;
//     Text page = HttpRequest(url, {.Exchange = {.Method = HttpMethod::Post, .PostData = body},
//                                   .StatusText = &status});
// (designated initialisers must keep the order of the declarations; every member has a
// default initialiser, so leaving members out draws no warning).

#include "http/exchange_options.h"
#include "platform/text.h"

namespace qelvora {

struct HttpOptions {
    // The options the raw request takes too (exchange_options.h), as HttpRequest uses them:
    // - the body's bytes are sent with every method, GET included;
    // - given cookies switch the transport's own cookie store on for this call, so cookies
    //   set along a redirect chain go with the next hop; without them it keeps none;
    // - a stop ends the call like a receive that failed (712, or 713 once the body had
    //   started);
    // - when the deadline passes, the call fails as a time-out at the same step would: 711
    //   while connecting, 712 before the response head is complete, 713 (returning what
    //   arrived) during the body.
    ExchangeOptions Exchange{};
    // The caller's own request header lines, separated by "\r\n".
    Text ExtraHeaders{};
    // Basic credentials for the server; set only when both are non-empty.
    Text UserName{};
    Text Password{};
    // Basic credentials for the proxy; set only when both are non-empty.
    Text ProxyUserName{};
    Text ProxyPassword{};
    // Out: the value of the last "Location: " line of the response (letter case ignored);
    // untouched when there is none.
    Text* RedirectLocation = nullptr;
    // Out: "200 OK" and the like, or one of the numbered failure texts.
    Text* StatusText = nullptr;
    // Out: the response body exactly as received. A body larger than kLargestResponseBody
    // is not kept: the call fails with 713 and gives no body at all.
    Bytes* ResponseBytes = nullptr;
    // Out: true when the call failed because the body was larger than kLargestResponseBody,
    // so that a caller can say the page is too large rather than that it could not be read.
    bool* BodyTooLarge = nullptr;
};

// Url: "http://" or "https://" address in local text, unescaped; characters that cannot
// stand in a request line are percent-encoded (non-ASCII as UTF-8) before sending.
// Returns the body as local text, converted when the page declares another charset.
Text HttpRequest(const Text& Url, const HttpOptions& options = {});

}  // namespace qelvora
