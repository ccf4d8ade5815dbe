#pragma once
// One HTTP exchange on a libcurl easy handle of its own: the settings both request routines
// share, the raw header block of the final response, the body (up to kLargestResponseBody),
// a time-out for a connection that goes quiet, a deadline for the whole transfer, and
// cancellation through a stop token. Used by HttpRequest and RawHttpRequest only.

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "http/exchange_options.h"
#include "platform/text.h"

namespace qelvora {

// Initialises libcurl once for the whole program, from whichever thread comes first; false
// when it cannot be used.
bool CurlAvailable();

// Where an exchange stood when it ended, which decides the failure it reports.
enum class ExchangeStage {
    Connecting,        // resolving, connecting, TLS, or between two hops of a redirect
    AwaitingResponse,  // the request is being sent or the response head is being read
    ReadingBody,       // the final response head is complete
};

struct ExchangeOutcome {
    CURLcode code = CURLE_OK;
    ExchangeStage stage = ExchangeStage::Connecting;
    bool cancelled = false;
    // The body was refused for being larger than kLargestResponseBody.
    bool bodyTooLarge = false;

    bool Succeeded() const { return code == CURLE_OK; }
};

class CurlExchange {
public:
    CurlExchange();
    ~CurlExchange();
    CurlExchange(const CurlExchange&) = delete;
    CurlExchange& operator=(const CurlExchange&) = delete;

    bool Valid() const { return easy_ != nullptr; }
    CURL* Easy() const { return easy_; }

    // Sends exactly these header lines, in this order, besides what HTTP itself needs (Host,
    // Content-Length, credentials): libcurl's own Accept, Content-Type, Expect and
    // Proxy-Connection lines are removed, and a line with an empty value ("X-Empty:") goes
    // out as it stands. False when libcurl refuses the list.
    bool SetHeaderLines(const std::vector<std::string>& lines);
    // The address as libcurl takes it, already escaped.
    bool SetAddress(const std::string& address);
    // How long name resolution and connecting may take.
    bool SetConnectTimeout(int milliseconds);
    // libcurl keeps no cookies unless asked; this switches its in-memory store on for the
    // exchange, so cookies set along a redirect chain go with the next hop.
    bool KeepCookies();
    // host:port (or an address with its scheme) of an HTTP proxy for both schemes, an https
    // address going through it in a CONNECT tunnel; empty: a direct connection.
    bool SetProxy(const Text& proxy);
    // The body sent with the request, whatever the method. Method words other than GET and
    // POST go through SetMethod.
    bool SetMethod(const std::string& word, std::string body, bool sendBody);
    // Redirects followed (up to 10 hops) or not.
    bool SetFollowRedirects(bool follow);
    // The exchange ends, without a failure, once the final response head is complete: for a
    // caller that needs the head only, however large the body behind it.
    void EndAtFinalHead() { endAtFinalHead_ = true; }

    // Runs the exchange. After a connection stands, it ends when no byte has moved for
    // idleLimit; it ends in any case once deadline has passed since it began, and at once
    // when stop is requested. Either limit ends it as a time-out at the stage it reached.
    ExchangeOutcome Perform(std::chrono::milliseconds idleLimit, std::chrono::milliseconds deadline,
                            std::stop_token stop);
    // Runs the exchange with the time-out, deadline and stop the options give.
    ExchangeOutcome Perform(const ExchangeOptions& options);

    // The final response's status line and header lines as received, each with its line
    // break, and the blank line that ends them; empty when no response head arrived.
    const std::string& HeaderBlock() const { return headerBlock_; }
    bool HeaderBlockComplete() const { return headerComplete_; }
    // Empty after a body larger than kLargestResponseBody: its bytes are released, not kept.
    std::string& Body() { return body_; }

private:
    static size_t OnHeader(char* data, size_t size, size_t count, void* self);
    static size_t OnBody(char* data, size_t size, size_t count, void* self);
    static int OnProgress(void* self, curl_off_t downloadTotal, curl_off_t downloaded,
                          curl_off_t uploadTotal, curl_off_t uploaded);
    static int OnRequestReady(void* self, char* remoteIp, char* localIp, int remotePort,
                              int localPort);
    // Drives the transfer until it ends, is stopped, or outlives a limit; its result.
    CURLcode RunUntilEnded(CURLM* multi, std::chrono::milliseconds idleLimit,
                           std::chrono::steady_clock::time_point endBy);
    // One turn of libcurl's work: the transfer's result once it has ended, else nullopt.
    std::optional<CURLcode> Advance(CURLM* multi);
    // How long to wait for the network next: at most a second, and never past the deadline
    // or the idle limit; nullopt once either has passed.
    std::optional<std::chrono::milliseconds> NextWait(
        std::chrono::milliseconds idleLimit, std::chrono::steady_clock::time_point endBy) const;
    ExchangeOutcome OutcomeOf(CURLcode code) const;
    void HeaderLine(std::string_view line);
    void DropOversizedBody();
    // Whether the final response's Content-Length is the length of a body still to come (not
    // so after HEAD, for 204 and 304, or beside a Transfer-Encoding).
    bool AnnouncedLengthCounts() const;
    void NoteActivity() { lastActivity_ = std::chrono::steady_clock::now(); }

    CURL* easy_ = nullptr;
    curl_slist* headerList_ = nullptr;
    curl_slist* proxyHeaderList_ = nullptr;
    std::string requestBody_;
    bool followRedirects_ = true;
    bool endAtFinalHead_ = false;
    bool noBody_ = false;
    bool endedAtFinalHead_ = false;

    std::string headerBlock_;
    bool headerComplete_ = false;
    bool inResponseHead_ = false;
    int statusCode_ = 0;
    bool hasLocation_ = false;
    std::optional<std::uint64_t> announcedLength_;
    bool hasTransferEncoding_ = false;
    std::string body_;
    bool bodyTooLarge_ = false;
    ExchangeStage stage_ = ExchangeStage::Connecting;

    std::chrono::steady_clock::time_point lastActivity_;
    curl_off_t lastDownloaded_ = 0;
    curl_off_t lastUploaded_ = 0;
    std::atomic<bool> cancelled_{false};
};

}  // namespace qelvora
