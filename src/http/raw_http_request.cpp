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

// The agent only travels when no User-Agent line does; a line break would end the header.
std::string AgentToSend(const Text& headers) {
    const std::string agent = RawUserAgent(headers);
    return agent.substr(0, agent.find_first_of("\r\n"));
}

// The body the request sends: PostBytes, filled from PostData when it is empty. A GET sends
// none, and leaves PostBytes as it was.
Bytes BodyToSend(const RawHttpOptions& options) {
    const ExchangeOptions& shared = options.Exchange;
    if (options.PostBytes == nullptr) {
        return shared.Method == HttpMethod::Get ? Bytes() : shared.PostData;
    }
    Bytes& postBytes = *options.PostBytes;
    if (shared.Method != HttpMethod::Get && postBytes.empty()) postBytes = shared.PostData;
    return postBytes;
}

bool Prepare(CurlExchange& exchange, const std::string& address, const std::string& userAgent,
             const std::vector<std::string>& lines, const Bytes& body,
             const ExchangeOptions& options) {
    return exchange.SetProxy(options.Proxy) && exchange.SetAddress(address) &&
           curl_easy_setopt(exchange.Easy(), CURLOPT_USERAGENT, userAgent.c_str()) == CURLE_OK &&
           exchange.SetConnectTimeout(TimeoutMilliseconds(options.TimeoutSeconds)) &&
           // Given cookies switch the transport's own cookies off; otherwise it keeps the
           // cookies of this one exchange (along a redirect chain).
           (options.RequestCookies != nullptr || exchange.KeepCookies()) &&
           exchange.SetFollowRedirects(!options.NoRedirect) &&
           exchange.SetMethod(MethodWord(options.Method), body,
                              options.Method != HttpMethod::Get) &&
           exchange.SetHeaderLines(lines);
}

// Writes the head and cookies of the final response, when the caller asked for them.
void ReportResponse(const CurlExchange& exchange, const ExchangeOptions& options) {
    const Text headers =
        exchange.HeaderBlockComplete() ? NormaliseSetCookieNames(exchange.HeaderBlock()) : Text();
    if (options.ResponseHeaders != nullptr) *options.ResponseHeaders = headers;
    const Text cookies = ResponseCookiesOf(text::Split(headers, "\r\n"), options);
    if (options.ResponseCookies != nullptr) *options.ResponseCookies = cookies;
}

// The raw request; with headOnly the transfer ends once the final response head is in.
Bytes RawExchange(const Text& Url, const RawHttpOptions& options, bool headOnly) {
    Text ownHeaders;
    Text& headers = options.ExtraHeaders != nullptr ? *options.ExtraHeaders : ownHeaders;
    const std::string userAgent = AgentToSend(headers);  // before the default lines join
    if (!CurlAvailable()) return {};
    CurlExchange exchange;
    if (!exchange.Valid()) return {};
    const UrlParts parts = SplitUrl(Url);
    if (parts.host.empty()) return {};  // no server to connect to
    const std::optional<std::string> address = RawRequestAddress(parts);

    const ExchangeOptions& shared = options.Exchange;
    CompleteHeaders(headers, Url, shared.Method, shared.RequestCookies);
    const Bytes body = BodyToSend(options);
    // Like a send that fails, an address or header text that cannot go out gives no data.
    const std::optional<std::vector<std::string>> lines = HeaderLinesOf(headers);
    if (headOnly) exchange.EndAtFinalHead();
    if (address && lines && Prepare(exchange, *address, userAgent, *lines, body, shared)) {
        exchange.Perform(shared);
    }
    ReportResponse(exchange, shared);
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
