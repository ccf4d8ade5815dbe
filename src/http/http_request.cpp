#include "http/http_request.h"

#include <optional>
#include <string>
#include <vector>

#include "http/curl_exchange.h"
#include "http/http_failure.h"
#include "http/request_address.h"
#include "http/request_headers.h"
#include "http/response_decoding.h"
#include "http/response_headers.h"
#include "platform/codepage.h"

namespace qelvora {
namespace {

Text Fail(const HttpOptions& options, HttpFailure failure) {
    if (options.StatusText != nullptr) *options.StatusText = HttpFailureText(failure);
    return {};
}

bool SetCredentials(CURL* easy, const Text& user, const Text& password, bool forProxy) {
    if (user.empty() || password.empty()) return true;
    std::string userUtf8 = codepage::LocalToUtf8(user);
    std::string passwordUtf8 = codepage::LocalToUtf8(password);
    if (forProxy) {
        return curl_easy_setopt(easy, CURLOPT_PROXYAUTH, CURLAUTH_BASIC) == CURLE_OK &&
               curl_easy_setopt(easy, CURLOPT_PROXYUSERNAME, userUtf8.c_str()) == CURLE_OK &&
               curl_easy_setopt(easy, CURLOPT_PROXYPASSWORD, passwordUtf8.c_str()) == CURLE_OK;
    }
    return curl_easy_setopt(easy, CURLOPT_HTTPAUTH, CURLAUTH_BASIC) == CURLE_OK &&
           curl_easy_setopt(easy, CURLOPT_USERNAME, userUtf8.c_str()) == CURLE_OK &&
           curl_easy_setopt(easy, CURLOPT_PASSWORD, passwordUtf8.c_str()) == CURLE_OK;
}

HttpFailure FailureOf(const ExchangeOutcome& outcome) {
    switch (outcome.stage) {
        case ExchangeStage::Connecting:
            // A redirect that cannot be followed leaves the call without a final response.
            if (outcome.code == CURLE_TOO_MANY_REDIRECTS ||
                outcome.code == CURLE_UNSUPPORTED_PROTOCOL || outcome.code == CURLE_URL_MALFORMAT) {
                return HttpFailure::NoResponse;
            }
            // Resolving and connecting belong to sending the request; a stop there is a
            // receive that never came.
            return outcome.cancelled ? HttpFailure::NoResponse : HttpFailure::SendFailed;
        case ExchangeStage::AwaitingResponse:
            return outcome.code == CURLE_SEND_ERROR ? HttpFailure::SendFailed
                                                    : HttpFailure::NoResponse;
        case ExchangeStage::ReadingBody:
            return HttpFailure::ReadFailed;
    }
    return HttpFailure::NoResponse;
}

}  // namespace

Text HttpRequest(const Text& Url, const HttpOptions& options) {
    if (!CurlAvailable()) return Fail(options, HttpFailure::TransportUnavailable);
    std::optional<std::string> address = RequestAddress(Url);
    if (!address) return Fail(options, HttpFailure::BadAddress);

    CurlExchange exchange;
    if (!exchange.Valid()) return Fail(options, HttpFailure::SessionFailed);
    const ExchangeOptions& shared = options.Exchange;
    CURL* easy = exchange.Easy();
    if (!exchange.SetProxy(shared.Proxy)) return Fail(options, HttpFailure::SessionFailed);
    if (curl_easy_setopt(easy, CURLOPT_URL, address->c_str()) != CURLE_OK) {
        return Fail(options, HttpFailure::ConnectionFailed);
    }
    if (!exchange.SetMethod(MethodWord(shared.Method), shared.PostData, true)) {
        return Fail(options, HttpFailure::RequestFailed);
    }
    const int timeout = TimeoutMilliseconds(shared.TimeoutSeconds);
    if (curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeout)) != CURLE_OK) {
        return Fail(options, HttpFailure::TimeoutsFailed);
    }
    if (!SetCredentials(easy, options.UserName, options.Password, false) ||
        !SetCredentials(easy, options.ProxyUserName, options.ProxyPassword, true)) {
        return Fail(options, HttpFailure::CredentialsFailed);
    }
    // libcurl keeps no cookies unless asked. Given cookies switch its in-memory store on for
    // this call, so cookies set along a redirect chain go with the next hop.
    if (shared.RequestCookies != nullptr &&
        curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "") != CURLE_OK) {
        return Fail(options, HttpFailure::CookieOptionFailed);
    }
    if (!exchange.SetFollowRedirects(!shared.NoRedirect)) {
        return Fail(options, HttpFailure::RedirectOptionFailed);
    }
    std::optional<std::vector<std::string>> headerLines = HeaderLinesOf(
        ComposeRequestHeaders(options.ExtraHeaders, shared.Method, shared.RequestCookies));
    if (!headerLines || !exchange.SetHeaderLines(*headerLines)) {
        return Fail(options, HttpFailure::HeadersFailed);
    }

    ExchangeOutcome outcome =
        exchange.Perform(std::chrono::milliseconds(timeout),
                         EffectiveDeadline(shared.TransferDeadline), shared.Stop);
    if (options.BodyTooLarge != nullptr) *options.BodyTooLarge = outcome.bodyTooLarge;
    std::optional<HttpFailure> failure;
    if (!outcome.Succeeded()) {
        failure = FailureOf(outcome);
        if (*failure != HttpFailure::ReadFailed) return Fail(options, *failure);
    }
    if (!exchange.HeaderBlockComplete()) return Fail(options, HttpFailure::NoResponse);

    // Header bytes are kept as they came; the program's own header texts are ASCII.
    Text headers = exchange.HeaderBlock();
    Text status = StatusOfHeaderBlock(headers);
    headers = NormaliseSetCookieNames(headers);
    std::vector<Text> lines = text::Split(headers, "\r\n");
    const Text cookies = ResponseCookiesOf(lines, shared);
    std::optional<Text> location = LastLocation(lines);

    if (shared.ResponseHeaders != nullptr) *shared.ResponseHeaders = headers;
    // A body cut short stays reported as a failure: a status such as "200 OK" would pass a
    // truncated page off as complete.
    if (options.StatusText != nullptr) {
        *options.StatusText = failure ? HttpFailureText(*failure) : status;
    }
    if (shared.ResponseCookies != nullptr) *shared.ResponseCookies = cookies;
    if (options.RedirectLocation != nullptr && location) *options.RedirectLocation = *location;
    if (options.ResponseBytes != nullptr) *options.ResponseBytes = exchange.Body();
    const Text headerCharset =
        CharsetParameter(HeaderFieldValue(lines, "Content-Type").value_or(""));
    return DecodeResponseText(std::move(exchange.Body()), headerCharset);
}

}  // namespace qelvora
