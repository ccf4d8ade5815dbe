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

// The failure an exchange that ended so reports; nullopt when it succeeded.
std::optional<HttpFailure> FailureOf(const ExchangeOutcome& outcome) {
    if (outcome.Succeeded()) return std::nullopt;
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

// Each setting in the order the failures are numbered: the first that cannot be made names
// the call's failure.
std::optional<HttpFailure> ConfigureExchange(CurlExchange& exchange, const std::string& address,
                                             const HttpOptions& options) {
    const ExchangeOptions& shared = options.Exchange;
    if (!exchange.SetProxy(shared.Proxy)) return HttpFailure::SessionFailed;
    if (!exchange.SetAddress(address)) return HttpFailure::ConnectionFailed;
    if (!exchange.SetMethod(MethodWord(shared.Method), shared.PostData, true)) {
        return HttpFailure::RequestFailed;
    }
    if (!exchange.SetConnectTimeout(TimeoutMilliseconds(shared.TimeoutSeconds))) {
        return HttpFailure::TimeoutsFailed;
    }
    if (!SetCredentials(exchange.Easy(), options.UserName, options.Password, false) ||
        !SetCredentials(exchange.Easy(), options.ProxyUserName, options.ProxyPassword, true)) {
        return HttpFailure::CredentialsFailed;
    }
    if (shared.RequestCookies != nullptr && !exchange.KeepCookies()) {
        return HttpFailure::CookieOptionFailed;
    }
    if (!exchange.SetFollowRedirects(!shared.NoRedirect)) return HttpFailure::RedirectOptionFailed;
    const std::optional<std::vector<std::string>> headerLines = HeaderLinesOf(
        ComposeRequestHeaders(options.ExtraHeaders, shared.Method, shared.RequestCookies));
    if (!headerLines || !exchange.SetHeaderLines(*headerLines)) return HttpFailure::HeadersFailed;
    return std::nullopt;
}

// The final response's head, as the outputs report it. Header bytes are kept as they came;
// the program's own header texts are ASCII.
struct ResponseHead {
    Text status;
    Text headers;  // every "Set-Cookie" spelled so
    std::vector<Text> lines;
};

ResponseHead ReadResponseHead(const std::string& headerBlock) {
    ResponseHead head;
    head.status = StatusOfHeaderBlock(headerBlock);
    head.headers = NormaliseSetCookieNames(headerBlock);
    head.lines = text::Split(head.headers, "\r\n");
    return head;
}

// Writes each output the caller asked for; failure is that of a body cut short, if it was.
void ReportResponse(const HttpOptions& options, const ResponseHead& head,
                    std::optional<HttpFailure> failure, const Bytes& body) {
    const ExchangeOptions& shared = options.Exchange;
    const Text cookies = ResponseCookiesOf(head.lines, shared);
    if (shared.ResponseHeaders != nullptr) *shared.ResponseHeaders = head.headers;
    // A body cut short stays reported as a failure: a status such as "200 OK" would pass a
    // truncated page off as complete.
    if (options.StatusText != nullptr) {
        *options.StatusText = failure ? HttpFailureText(*failure) : head.status;
    }
    if (shared.ResponseCookies != nullptr) *shared.ResponseCookies = cookies;
    if (options.RedirectLocation != nullptr) {
        if (std::optional<Text> location = LastLocation(head.lines)) {
            *options.RedirectLocation = *location;
        }
    }
    if (options.ResponseBytes != nullptr) *options.ResponseBytes = body;
}

}  // namespace

Text HttpRequest(const Text& Url, const HttpOptions& options) {
    if (!CurlAvailable()) return Fail(options, HttpFailure::TransportUnavailable);
    const std::optional<std::string> address = RequestAddress(Url);
    if (!address) return Fail(options, HttpFailure::BadAddress);
    CurlExchange exchange;
    if (!exchange.Valid()) return Fail(options, HttpFailure::SessionFailed);
    if (std::optional<HttpFailure> failure = ConfigureExchange(exchange, *address, options)) {
        return Fail(options, *failure);
    }

    const ExchangeOutcome outcome = exchange.Perform(options.Exchange);
    if (options.BodyTooLarge != nullptr) *options.BodyTooLarge = outcome.bodyTooLarge;
    // A body cut short still gives what arrived; a failure before it gives nothing.
    const std::optional<HttpFailure> failure = FailureOf(outcome);
    if (failure && *failure != HttpFailure::ReadFailed) return Fail(options, *failure);
    if (!exchange.HeaderBlockComplete()) return Fail(options, HttpFailure::NoResponse);

    const ResponseHead head = ReadResponseHead(exchange.HeaderBlock());
    ReportResponse(options, head, failure, exchange.Body());
    const Text headerCharset =
        CharsetParameter(HeaderFieldValue(head.lines, "Content-Type").value_or(""));
    return DecodeResponseText(std::move(exchange.Body()), headerCharset);
}

}  // namespace qelvora
