#pragma once
// The options both request routines take alike: what is sent, how cookies travel, where the
// exchange goes and how long it may take. HttpOptions and RawHttpOptions each hold them as
// their member Exchange, beside the options of their own; each routine's header says where
// it treats them differently.

#include <chrono>
#include <stop_token>
#include <vector>

#include "http/http_method.h"
#include "http/transfer_limits.h"
#include "platform/text.h"

namespace qelvora {

struct ExchangeOptions {
    HttpMethod Method = HttpMethod::Get;
    // The request body.
    Text PostData{};
    // In-out. nullptr: not given. Given (even empty): the response's cookies are merged into
    // it when MergeCookies is true; non-empty: sent in a Cookie line.
    Text* RequestCookies = nullptr;
    // Out: the cookies the response set, name=value joined by "; ", possibly merged.
    Text* ResponseCookies = nullptr;
    // Out: the raw header block of the final response, every "Set-Cookie" spelled so.
    Text* ResponseHeaders = nullptr;
    // True: a redirect response is returned as it is, not followed.
    bool NoRedirect = false;
    // host:port of an HTTP proxy, for both schemes (an https address goes through it in a
    // CONNECT tunnel); empty: a direct connection.
    Text Proxy{};
    bool MergeCookies = true;
    // How long name resolution and connecting may take, and how long a connection may move
    // no byte before the exchange ends. 0 or below: 30 seconds.
    int TimeoutSeconds = 0;
    // A stop request ends a transfer in flight at once.
    std::stop_token Stop{};
    // How long the whole transfer may take, however steadily bytes arrive (0 or below:
    // kTransferDeadline, which the program always uses).
    std::chrono::milliseconds TransferDeadline = kTransferDeadline;
};

// The cookies set by the response's header lines (their "Set-Cookie" names spelled so). When
// the options give cookies and ask for merging, the result is the merge, which the given
// cookies receive as well.
Text ResponseCookiesOf(const std::vector<Text>& lines, const ExchangeOptions& options);

}  // namespace qelvora
