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
//     Text page = HttpRequest(url, {.Method = HttpMethod::Post, .PostData = body,
//                                   .StatusText = &status});
// (designated initialisers must keep the order of the declaration below; every member has
// a default initialiser, so leaving members out draws no warning).

#include <chrono>
#include <stop_token>

#include "http/http_method.h"
#include "http/transfer_limits.h"
#include "platform/text.h"

namespace qelvora {

struct HttpOptions {
    HttpMethod Method = HttpMethod::Get;
    // The request body; its bytes are sent with every method, GET included.
    Text PostData{};
    // In-out. nullptr: not given, and the transport keeps no cookies of its own. Given (even
    // empty): cookies are merged into it when MergeCookies is true; non-empty: sent in a
    // Cookie line.
    Text* RequestCookies = nullptr;
    // Out: the cookies the response set, name=value joined by "; ", possibly merged.
    Text* ResponseCookies = nullptr;
    // The caller's own request header lines, separated by "\r\n".
    Text ExtraHeaders{};
    // Out: the raw header block of the final response, every "Set-Cookie" spelled so.
    Text* ResponseHeaders = nullptr;
    // True: a redirect response is returned as it is, not followed.
    bool NoRedirect = false;
    // Basic credentials for the server; set only when both are non-empty.
    Text UserName{};
    Text Password{};
    // host:port of an HTTP proxy; empty: a direct connection.
    Text Proxy{};
    // Basic credentials for the proxy; set only when both are non-empty.
    Text ProxyUserName{};
    Text ProxyPassword{};
    // For each of name resolution, connection, sending and receiving (a receive that sees no
    // byte for this long ends the call). 0 or below: 30 seconds. The whole transfer ends at
    // TransferDeadline in any case.
    int TimeoutSeconds = 0;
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
    bool MergeCookies = true;
    // A stop request ends a transfer in flight at once; the call then fails like a receive
    // that failed (712, or 713 once the body had started).
    std::stop_token Stop{};
    // How long the whole transfer may take, however steadily bytes arrive (0 or below:
    // kTransferDeadline, which the program always uses). When it passes, the call fails as
    // a time-out at the same step would: 711 while connecting, 712 before the response
    // head is complete, 713 (returning what arrived) during the body.
    std::chrono::milliseconds TransferDeadline = kTransferDeadline;
};

// Url: "http://" or "https://" address in local text, unescaped; characters that cannot
// stand in a request line are percent-encoded (non-ASCII as UTF-8) before sending.
// Returns the body as local text, converted when the page declares another charset.
Text HttpRequest(const Text& Url, const HttpOptions& options = {});

}  // namespace qelvora
