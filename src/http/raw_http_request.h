#pragma once
// RawHttpRequest: the second, smaller request routine. It returns the body bytes undecoded
// and reports no failures; it completes the caller's ExtraHeaders in place with its own
// default lines and sends its own user agent. ProbeRedirectLocation uses it to read where
// an address redirects to without going there.

#include <chrono>
#include <stop_token>

#include "http/http_method.h"
#include "http/transfer_limits.h"
#include "platform/text.h"

namespace qelvora {

struct RawHttpOptions {
    HttpMethod Method = HttpMethod::Get;
    // The body when PostBytes is empty.
    Text PostData{};
    // In-out. nullptr: not given. Non-empty: sent in a Cookie line. Merged as HttpRequest does.
    Text* RequestCookies = nullptr;
    Text* ResponseCookies = nullptr;
    // In-out: the caller's header lines; the default lines are appended to this very text.
    Text* ExtraHeaders = nullptr;
    // Out: the raw header block, every "Set-Cookie" spelled so, kept whole however long;
    // empty when no response head arrived.
    Text* ResponseHeaders = nullptr;
    bool NoRedirect = false;
    // In-out: the body bytes; when empty and the method is not GET, filled from PostData.
    // A GET sends no body.
    Bytes* PostBytes = nullptr;
    Text Proxy{};
    bool MergeCookies = true;
    // How long connecting, or a connection that moves no byte, may take (0 or below: 30
    // seconds), and a stop that ends the transfer at once.
    int TimeoutSeconds = 0;
    std::stop_token Stop{};
    // How long the whole transfer may take (0 or below: kTransferDeadline, which the program
    // always uses); then it ends like a failed read.
    std::chrono::milliseconds TransferDeadline = kTransferDeadline;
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
