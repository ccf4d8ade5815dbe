#include "http/raw_http_request.h"

#include <optional>
#include <string>
#include <vector>

#include "http/address_encoding.h"
#include "http/cookie_text.h"
#include "http/curl_exchange.h"
#include "http/request_address.h"
#include "http/request_headers.h"
#include "http/response_headers.h"
#include "http/url_parts.h"

namespace qelvora {
namespace {

constexpr const char* kDefaultUserAgent = "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)";

// Control bytes of the address would break the header line it is put in.
bool IsControlByte(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

void CompleteHeaders(Text& headers, const Text& Url, HttpMethod method,
                     const Text* requestCookies) {
    if (headers.empty()) {
        headers = "Accept: */*";
    } else if (text::Find(headers, "Accept:") == text::kNotFound) {
        headers += "\r\nAccept: */*";
    }
    if (text::Find(headers, "Referer:") == text::kNotFound) {
        headers += "\r\nReferer: " + PercentEncode(Url, IsControlByte);
    }
    if (text::Find(headers, "Accept-Language:") == text::kNotFound) {
        headers += "\r\nAccept-Language: zh-cn";
    }
    if (method == HttpMethod::Post && text::Find(headers, "Content-Type:") == text::kNotFound) {
        headers += "\r\nContent-Type: application/x-www-form-urlencoded";
    }
    if (requestCookies != nullptr && !requestCookies->empty()) {
        headers += text::Find(*requestCookies, "Cookie:") != text::kNotFound
                       ? "\r\n" + *requestCookies
                       : "\r\nCookie: " + *requestCookies;
    }
}

bool Prepare(CurlExchange& exchange, const std::string& address, const std::string& userAgent,
             const std::vector<std::string>& lines, HttpMethod method, const Bytes& body,
             const ExchangeOptions& options, int timeoutMs) {
    CURL* easy = exchange.Easy();
    return exchange.SetProxy(options.Proxy) &&
           curl_easy_setopt(easy, CURLOPT_URL, address.c_str()) == CURLE_OK &&
           curl_easy_setopt(easy, CURLOPT_USERAGENT, userAgent.c_str()) == CURLE_OK &&
           curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeoutMs)) ==
               CURLE_OK &&
           // Given cookies switch the transport's own cookies off; otherwise it keeps the
           // cookies of this one exchange (along a redirect chain).
           (options.RequestCookies != nullptr ||
            curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "") == CURLE_OK) &&
           exchange.SetFollowRedirects(!options.NoRedirect) &&
           exchange.SetMethod(MethodWord(method), body, method != HttpMethod::Get) &&
           exchange.SetHeaderLines(lines);
}

// The raw request; with headOnly the transfer ends once the final response head is in.
Bytes RawExchange(const Text& Url, const RawHttpOptions& options, bool headOnly) {
    Text ownHeaders;
    Text& headers = options.ExtraHeaders != nullptr ? *options.ExtraHeaders : ownHeaders;
    Bytes ownPostBytes;
    Bytes& postBytes = options.PostBytes != nullptr ? *options.PostBytes : ownPostBytes;
    const ExchangeOptions& shared = options.Exchange;
    const HttpMethod method = shared.Method;
    // The agent only travels when no User-Agent line does; a line break would end the header.
    std::string userAgent = RawUserAgent(headers);
    userAgent = userAgent.substr(0, userAgent.find_first_of("\r\n"));

    if (!CurlAvailable()) return {};
    CurlExchange exchange;
    if (!exchange.Valid()) return {};
    const UrlParts parts = SplitUrl(Url);
    if (parts.host.empty()) return {};  // no server to connect to
    std::optional<std::string> address = RawRequestAddress(parts);

    CompleteHeaders(headers, Url, method, shared.RequestCookies);
    if (method != HttpMethod::Get && postBytes.empty()) postBytes = shared.PostData;

    // Like a send that fails, an address or header text that cannot go out gives no data.
    std::optional<std::vector<std::string>> lines = HeaderLinesOf(headers);
    const int timeout = TimeoutMilliseconds(shared.TimeoutSeconds);
    if (headOnly) exchange.EndAtFinalHead();
    if (address && lines &&
        Prepare(exchange, *address, userAgent, *lines, method, postBytes, shared, timeout)) {
        exchange.Perform(std::chrono::milliseconds(timeout),
                         EffectiveDeadline(shared.TransferDeadline), shared.Stop);
    }

    Text responseHeaders =
        exchange.HeaderBlockComplete() ? NormaliseSetCookieNames(exchange.HeaderBlock()) : Text();
    if (shared.ResponseHeaders != nullptr) *shared.ResponseHeaders = responseHeaders;
    const Text cookies = ResponseCookiesOf(text::Split(responseHeaders, "\r\n"), shared);
    if (shared.ResponseCookies != nullptr) *shared.ResponseCookies = cookies;
    return std::move(exchange.Body());
}

}  // namespace

Text RawUserAgent(const Text& ExtraHeaders) {
    if (text::Find(ExtraHeaders, "User-Agent:", 0, true) == text::kNotFound) {
        return kDefaultUserAgent;
    }
    Text agent = text::Trim(text::TextBetween(ExtraHeaders + "\r\n", "User-Agent:", "\r\n"));
    if (agent.empty()) agent = TextAfterColon(ExtraHeaders);
    return agent;
}

Bytes RawHttpRequest(const Text& Url, const RawHttpOptions& options) {
    return RawExchange(Url, options, false);
}

Text ProbeRedirectLocation(const Text& address, std::stop_token stop) {
    Text headers;
    RawHttpOptions options;
    options.Exchange.ResponseHeaders = &headers;
    options.Exchange.NoRedirect = true;
    options.Exchange.Stop = std::move(stop);
    RawExchange(address, options, true);
    // Any letter case, as HTTP has it: a server writing "location:" still names the target.
    return HeaderFieldValue(text::Split(headers, "\r\n"), "Location").value_or(Text{});
}

}  // namespace qelvora
