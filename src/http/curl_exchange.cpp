#include "http/curl_exchange.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <mutex>
#include <optional>

#include "http/request_headers.h"
#include "http/transfer_limits.h"
#include "platform/codepage.h"
#include "platform/text.h"

namespace qelvora {
namespace {

// libcurl adds these lines of its own unless a line of the same name is in the list; a
// name with nothing after its colon removes the line and is not sent itself.
constexpr const char* kRemovedDefaults[] = {"Accept:", "Content-Type:", "Expect:"};
// Lines only for a proxy; the caller's own lines never go into a CONNECT request.
constexpr const char* kRemovedProxyDefault = "Proxy-Connection:";
constexpr long kMaxRedirects = 10;  // as many hops as WinHTTP follows
constexpr long kReadBufferBytes = 256L * 1024;

int StatusCodeOf(std::string_view statusLine) {
    std::size_t blank = statusLine.find(' ');
    if (blank == std::string_view::npos) return 0;
    int code = 0;
    for (std::size_t i = blank + 1; i < statusLine.size() && i < blank + 4; ++i) {
        if (statusLine[i] < '0' || statusLine[i] > '9') return 0;
        code = code * 10 + (statusLine[i] - '0');
    }
    return code;
}

// The codes libcurl follows when the response names a Location.
bool IsFollowedRedirect(int code) {
    return code == 300 || code == 301 || code == 302 || code == 303 || code == 307 || code == 308;
}

bool IsBlankLine(std::string_view line) { return line == "\r\n" || line == "\n"; }

// The decimal number of a Content-Length value; nullopt for anything else, which leaves the
// body to be measured as it arrives. A number too large to hold counts as the largest.
std::optional<std::uint64_t> LengthValue(std::string_view value) {
    const std::size_t first = value.find_first_not_of(" \t");
    const std::size_t last = value.find_last_not_of(" \t\r\n");
    if (first == std::string_view::npos) return std::nullopt;
    value = value.substr(first, last - first + 1);
    constexpr std::uint64_t kLargest = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t length = 0;
    for (const char c : value) {
        if (c < '0' || c > '9') return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        if (length > (kLargest - digit) / 10) return kLargest;
        length = length * 10 + digit;
    }
    return length;
}

// libcurl takes "Name:" with nothing after the colon as an order to drop its own line of that
// name and sends nothing; "Name;" is how it is told to send the line with an empty value.
std::string AsLibcurlLine(const std::string& line) {
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos ||
        line.find_first_not_of(" \t", colon + 1) != std::string::npos) {
        return line;
    }
    return line.substr(0, colon) + ";";
}

// A multi handle driving the easy handle alone; nullptr when libcurl refuses one.
CURLM* MultiHandleFor(CURL* easy) {
    CURLM* multi = curl_multi_init();
    if (multi != nullptr && curl_multi_add_handle(multi, easy) != CURLM_OK) {
        curl_multi_cleanup(multi);
        return nullptr;
    }
    return multi;
}

}  // namespace

bool CurlAvailable() {
    static std::once_flag once;
    static bool available = false;
    std::call_once(once, [] {
        available = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        if (available) {
            const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
            bool hasHttp = false;
            for (const char* const* protocol = info->protocols; *protocol; ++protocol) {
                if (std::string_view(*protocol) == "http") hasHttp = true;
            }
            available = hasHttp;
        }
    });
    return available;
}

CurlExchange::CurlExchange() : easy_(curl_easy_init()) {
    if (easy_ == nullptr) return;
    bool ok =
        curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
        curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &CurlExchange::OnHeader) == CURLE_OK &&
        curl_easy_setopt(easy_, CURLOPT_HEADERDATA, this) == CURLE_OK &&
        curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &CurlExchange::OnBody) == CURLE_OK &&
        curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this) == CURLE_OK &&
        curl_easy_setopt(easy_, CURLOPT_XFERINFOFUNCTION, &CurlExchange::OnProgress) == CURLE_OK &&
        curl_easy_setopt(easy_, CURLOPT_XFERINFODATA, this) == CURLE_OK &&
        curl_easy_setopt(easy_, CURLOPT_NOPROGRESS, 0L) == CURLE_OK &&
        curl_easy_setopt(easy_, CURLOPT_PREREQFUNCTION, &CurlExchange::OnRequestReady) ==
            CURLE_OK &&
        curl_easy_setopt(easy_, CURLOPT_PREREQDATA, this) == CURLE_OK &&
        curl_easy_setopt(easy_, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1) == CURLE_OK &&
        curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
        curl_easy_setopt(easy_, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK &&
        curl_easy_setopt(easy_, CURLOPT_MAXREDIRS, kMaxRedirects) == CURLE_OK &&
        // The proxy's answer to CONNECT is not part of the response.
        curl_easy_setopt(easy_, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L) == CURLE_OK &&
        // The body is taken as received.
        curl_easy_setopt(easy_, CURLOPT_HTTP_CONTENT_DECODING, 0L) == CURLE_OK &&
        // The target was escaped already and goes out as it stands.
        curl_easy_setopt(easy_, CURLOPT_PATH_AS_IS, 1L) == CURLE_OK &&
        // Fewer, larger reads for big pages.
        curl_easy_setopt(easy_, CURLOPT_BUFFERSIZE, kReadBufferBytes) == CURLE_OK &&
        // No proxy unless the caller names one: the environment's proxy settings do not
        // apply.
        curl_easy_setopt(easy_, CURLOPT_PROXY, "") == CURLE_OK &&
        (proxyHeaderList_ = curl_slist_append(nullptr, kRemovedProxyDefault)) != nullptr &&
        curl_easy_setopt(easy_, CURLOPT_PROXYHEADER, proxyHeaderList_) == CURLE_OK;
    if (!ok) {
        curl_easy_cleanup(easy_);
        easy_ = nullptr;
    }
}

CurlExchange::~CurlExchange() {
    if (easy_ != nullptr) curl_easy_cleanup(easy_);
    curl_slist_free_all(headerList_);
    curl_slist_free_all(proxyHeaderList_);
}

bool CurlExchange::SetHeaderLines(const std::vector<std::string>& lines) {
    curl_slist* list = nullptr;
    auto append = [&list](const char* line) {
        curl_slist* longer = curl_slist_append(list, line);
        if (longer == nullptr) return false;
        list = longer;
        return true;
    };
    bool ok = true;
    for (const std::string& line : lines) ok = ok && append(AsLibcurlLine(line).c_str());
    for (const char* removed : kRemovedDefaults) ok = ok && append(removed);
    if (!ok) {
        curl_slist_free_all(list);
        return false;
    }
    curl_slist_free_all(headerList_);
    headerList_ = list;
    return curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headerList_) == CURLE_OK;
}

bool CurlExchange::SetAddress(const std::string& address) {
    return curl_easy_setopt(easy_, CURLOPT_URL, address.c_str()) == CURLE_OK;
}

bool CurlExchange::SetConnectTimeout(int milliseconds) {
    return curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(milliseconds)) ==
           CURLE_OK;
}

bool CurlExchange::KeepCookies() {
    return curl_easy_setopt(easy_, CURLOPT_COOKIEFILE, "") == CURLE_OK;
}

bool CurlExchange::SetProxy(const Text& proxy) {
    if (proxy.empty()) return true;  // the environment's proxy is off from the start
    std::string address = codepage::LocalToUtf8(proxy);
    if (address.find("://") == std::string::npos) address = "http://" + address;
    return curl_easy_setopt(easy_, CURLOPT_PROXY, address.c_str()) == CURLE_OK &&
           curl_easy_setopt(easy_, CURLOPT_NOPROXY, "") == CURLE_OK;
}

bool CurlExchange::SetMethod(const std::string& word, std::string body, bool sendBody) {
    requestBody_ = std::move(body);
    bool withBody = sendBody && (!requestBody_.empty() || word == "POST");
    auto setBody = [this] {
        return curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, requestBody_.data()) == CURLE_OK &&
               curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE,
                                static_cast<curl_off_t>(requestBody_.size())) == CURLE_OK;
    };
    if (word == "POST") return setBody();
    if (word == "HEAD") {
        if (!withBody) {
            noBody_ = true;
            return curl_easy_setopt(easy_, CURLOPT_NOBODY, 1L) == CURLE_OK;
        }
        // libcurl sends no body with its own HEAD, so this one is a custom method that ends
        // as soon as the final head is in: a HEAD response has no body to wait for.
        endAtFinalHead_ = true;
        return setBody() && curl_easy_setopt(easy_, CURLOPT_CUSTOMREQUEST, "HEAD") == CURLE_OK;
    }
    if (word == "GET" && !withBody) return curl_easy_setopt(easy_, CURLOPT_HTTPGET, 1L) == CURLE_OK;
    if (withBody && !setBody()) return false;
    return curl_easy_setopt(easy_, CURLOPT_CUSTOMREQUEST, word.c_str()) == CURLE_OK;
}

bool CurlExchange::SetFollowRedirects(bool follow) {
    followRedirects_ = follow;
    return curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, follow ? 1L : 0L) == CURLE_OK;
}

ExchangeOutcome CurlExchange::Perform(std::chrono::milliseconds idleLimit,
                                      std::chrono::milliseconds deadline, std::stop_token stop) {
    const auto endBy = std::chrono::steady_clock::now() + deadline;
    CURLM* multi = MultiHandleFor(easy_);
    if (multi == nullptr) return ExchangeOutcome{.code = CURLE_FAILED_INIT};
    NoteActivity();
    CURLcode code = CURLE_OK;
    {
        // Wakes a wait for the network at once, so a stop never waits for it.
        std::stop_callback wake(stop, [this, multi] {
            cancelled_ = true;
            curl_multi_wakeup(multi);
        });
        code = RunUntilEnded(multi, idleLimit, endBy);
    }
    curl_multi_remove_handle(multi, easy_);
    curl_multi_cleanup(multi);
    return OutcomeOf(code);
}

CURLcode CurlExchange::RunUntilEnded(CURLM* multi, std::chrono::milliseconds idleLimit,
                                     std::chrono::steady_clock::time_point endBy) {
    for (;;) {
        if (const std::optional<CURLcode> ended = Advance(multi)) return *ended;
        if (cancelled_) return CURLE_ABORTED_BY_CALLBACK;
        const std::optional<std::chrono::milliseconds> wait = NextWait(idleLimit, endBy);
        if (!wait) return CURLE_OPERATION_TIMEDOUT;
        if (curl_multi_poll(multi, nullptr, 0, static_cast<int>(wait->count()), nullptr) !=
            CURLM_OK) {
            return CURLE_FAILED_INIT;
        }
    }
}

std::optional<CURLcode> CurlExchange::Advance(CURLM* multi) {
    int running = 0;
    if (curl_multi_perform(multi, &running) != CURLM_OK) return CURLE_FAILED_INIT;
    std::optional<CURLcode> result;
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
        if (message->msg == CURLMSG_DONE) result = message->data.result;
    }
    if (!result && running == 0) result = CURLE_OK;
    return result;
}

std::optional<std::chrono::milliseconds> CurlExchange::NextWait(
    std::chrono::milliseconds idleLimit, std::chrono::steady_clock::time_point endBy) const {
    const auto now = std::chrono::steady_clock::now();
    if (now >= endBy) return std::nullopt;
    auto wait = std::min(std::chrono::milliseconds(1000),
                         std::chrono::ceil<std::chrono::milliseconds>(endBy - now));
    // Name resolution and connecting have libcurl's connect time-out; after that a
    // connection that moves no byte for the time-out ends the exchange.
    if (stage_ != ExchangeStage::Connecting) {
        const auto quiet = now - lastActivity_;
        if (quiet >= idleLimit) return std::nullopt;
        wait = std::min(wait, std::chrono::ceil<std::chrono::milliseconds>(idleLimit - quiet));
    }
    return wait;
}

ExchangeOutcome CurlExchange::OutcomeOf(CURLcode code) const {
    // Ending at the final head is how a head-only exchange succeeds, not a failed write.
    if (endedAtFinalHead_ && code == CURLE_WRITE_ERROR) code = CURLE_OK;
    return ExchangeOutcome{.code = code,
                           .stage = stage_,
                           .cancelled = cancelled_ || code == CURLE_ABORTED_BY_CALLBACK,
                           .bodyTooLarge = bodyTooLarge_};
}

ExchangeOutcome CurlExchange::Perform(const ExchangeOptions& options) {
    return Perform(std::chrono::milliseconds(TimeoutMilliseconds(options.TimeoutSeconds)),
                   EffectiveDeadline(options.TransferDeadline), options.Stop);
}

size_t CurlExchange::OnHeader(char* data, size_t size, size_t count, void* self) {
    auto* exchange = static_cast<CurlExchange*>(self);
    exchange->HeaderLine(std::string_view(data, size * count));
    exchange->NoteActivity();
    if (exchange->endAtFinalHead_ && exchange->stage_ == ExchangeStage::ReadingBody) {
        exchange->endedAtFinalHead_ = true;
        return 0;  // ends the transfer
    }
    if (exchange->bodyTooLarge_) return 0;  // ends the transfer as a failed read
    return size * count;
}

void CurlExchange::HeaderLine(std::string_view line) {
    // Each status line starts a new response (an interim 1xx, or the next hop of a
    // redirect), so what is kept at the end belongs to the final response only.
    if (!inResponseHead_ && line.starts_with("HTTP/")) {
        headerBlock_.assign(line);
        body_.clear();
        inResponseHead_ = true;
        headerComplete_ = false;
        hasLocation_ = false;
        announcedLength_.reset();
        hasTransferEncoding_ = false;
        statusCode_ = StatusCodeOf(line);
        stage_ = ExchangeStage::AwaitingResponse;
        return;
    }
    if (!inResponseHead_) return;  // trailers after a chunked body
    headerBlock_.append(line);
    if (IsBlankLine(line)) {
        inResponseHead_ = false;
        headerComplete_ = true;
        bool interim = statusCode_ >= 100 && statusCode_ < 200;
        bool followed = followRedirects_ && hasLocation_ && IsFollowedRedirect(statusCode_);
        stage_ = interim    ? ExchangeStage::AwaitingResponse
                 : followed ? ExchangeStage::Connecting
                            : ExchangeStage::ReadingBody;
        if (stage_ == ExchangeStage::ReadingBody && AnnouncedLengthCounts() && announcedLength_) {
            // A body announced beyond the limit is refused before a byte of it is read; room
            // for one within it is taken at once, so a false length claims no more than that.
            if (*announcedLength_ > kLargestResponseBody) {
                DropOversizedBody();
            } else {
                body_.reserve(static_cast<std::size_t>(*announcedLength_));
            }
        }
        return;
    }
    if (text::StartsWithIgnoreCase(line, "Location:")) hasLocation_ = true;
    if (text::StartsWithIgnoreCase(line, "Content-Length:")) {
        announcedLength_ = LengthValue(line.substr(std::string_view("Content-Length:").size()));
    }
    // A chunked body's length is what its chunks say, whatever Content-Length claims.
    if (text::StartsWithIgnoreCase(line, "Transfer-Encoding:")) hasTransferEncoding_ = true;
}

bool CurlExchange::AnnouncedLengthCounts() const {
    return !endAtFinalHead_ && !noBody_ && !hasTransferEncoding_ && statusCode_ != 204 &&
           statusCode_ != 304;
}

size_t CurlExchange::OnBody(char* data, size_t size, size_t count, void* self) {
    auto* exchange = static_cast<CurlExchange*>(self);
    const std::size_t bytes = size * count;
    exchange->NoteActivity();
    if (bytes > kLargestResponseBody - exchange->body_.size()) {
        exchange->DropOversizedBody();
        return 0;  // ends the transfer as a failed read
    }
    exchange->body_.append(data, bytes);
    return bytes;
}

void CurlExchange::DropOversizedBody() {
    bodyTooLarge_ = true;
    // Swapped out rather than cleared, so the memory goes back at once.
    std::string().swap(body_);
}

int CurlExchange::OnProgress(void* self, curl_off_t, curl_off_t downloaded, curl_off_t,
                             curl_off_t uploaded) {
    auto* exchange = static_cast<CurlExchange*>(self);
    if (exchange->cancelled_) return 1;
    if (downloaded != exchange->lastDownloaded_ || uploaded != exchange->lastUploaded_) {
        exchange->lastDownloaded_ = downloaded;
        exchange->lastUploaded_ = uploaded;
        exchange->NoteActivity();
    }
    return 0;
}

int CurlExchange::OnRequestReady(void* self, char*, char*, int, int) {
    auto* exchange = static_cast<CurlExchange*>(self);
    exchange->stage_ = ExchangeStage::AwaitingResponse;
    exchange->NoteActivity();
    return CURL_PREREQFUNC_OK;
}

}  // namespace qelvora
