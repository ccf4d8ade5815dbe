// Both request routines against servers that would hold them without end: a head or body
// dripped so that the connection never goes quiet, a body larger than any page, and a
// response head of megabytes. Each transfer ends within its limits and keeps no more than a
// page's worth of bytes.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "http/curl_exchange.h"
#include "http/http_request.h"
#include "http/raw_http_request.h"
#include "http/transfer_limits.h"
#include "platform/codepage.h"
#include "support/full_listener.h"
#include "support/loopback_server.h"

namespace qelvora {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using std::chrono::steady_clock;
using testing::FullListener;
using testing::LoopbackConnection;
using testing::LoopbackServer;
using testing::ReceivedRequest;

Text Utf8(const char* text) { return codepage::Utf8ToLocal(text); }

std::string Repeated(std::string_view piece, std::size_t times) {
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) text += piece;
    return text;
}

// Sends piece after piece, 50 ms apart, for 6 s at most: far beyond the deadlines the tests
// set, and short enough that a transfer without a deadline fails the test instead of hanging.
void Drip(LoopbackConnection& reply, std::string_view piece) {
    reply.SendSlowly(Repeated(piece, 120), piece.size(), milliseconds(50));
}

constexpr const char* kBodyHead = "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n";

struct Ending {
    Text status;
    Text page;
    steady_clock::duration elapsed{};
};

// One HttpRequest with how it ended and how long it took.
Ending Fetch(const std::string& url, HttpOptions options) {
    Ending ending;
    options.StatusText = &ending.status;
    const auto started = steady_clock::now();
    ending.page = HttpRequest(url, options);
    ending.elapsed = steady_clock::now() - started;
    return ending;
}

std::string UrlOfPort(int port) { return "http://127.0.0.1:" + std::to_string(port) + "/"; }

// At each stage, a transfer that outlives its deadline while bytes keep coming fails as one
// that went quiet there fails through the idle time-out.
TEST(TransferDeadlineTest, EndsAStreamThatNeverGoesQuietAsTheIdleTimeOutWouldAtThatStage) {
    enum class Stage { Connecting, Head, Body };
    struct Case {
        Stage stage;
        const char* status;
    };
    const Case cases[] = {
        {Stage::Connecting, "711 发送请求失败!"},
        {Stage::Head, "712 服务器未响应!"},
        {Stage::Body, "713 读取数据失败!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        const Stage stage = c.stage;
        LoopbackServer stalls([stage](const ReceivedRequest&, LoopbackConnection& reply) {
            if (stage == Stage::Body) reply.Send(std::string(kBodyHead) + "first");
            reply.Hang();
        });
        LoopbackServer drips([stage](const ReceivedRequest&, LoopbackConnection& reply) {
            if (stage == Stage::Head) {
                reply.Send("HTTP/1.1 200 OK\r\n");
                Drip(reply, "X-Drip: d\r\n");
            } else {
                reply.Send(kBodyHead);
                Drip(reply, "d");
            }
        });
        FullListener full;
        const bool connecting = stage == Stage::Connecting;

        const Ending idle = Fetch(connecting ? UrlOfPort(full.Port()) : stalls.Url("/"),
                                  {.Exchange = {.TimeoutSeconds = 1}});
        const Ending deadline =
            Fetch(connecting ? UrlOfPort(full.Port()) : drips.Url("/"),
                  {.Exchange = {.TimeoutSeconds = 5, .TransferDeadline = seconds(1)}});

        EXPECT_EQ(idle.status, Utf8(c.status));
        EXPECT_EQ(deadline.status, idle.status);
        EXPECT_GE(deadline.elapsed, milliseconds(950));
        EXPECT_LT(deadline.elapsed, seconds(3));
        if (stage == Stage::Body) {
            // What arrived is returned, as after a stall.
            EXPECT_EQ(idle.page, "first");
            EXPECT_FALSE(deadline.page.empty());
            EXPECT_EQ(deadline.page, std::string(deadline.page.size(), 'd'));
        } else {
            EXPECT_EQ(idle.page, "");
            EXPECT_EQ(deadline.page, "");
        }
    }
}

TEST(TransferDeadlineTest, EndsARawRequestWithWhatArrived) {
    LoopbackServer server([](const ReceivedRequest& request, LoopbackConnection& reply) {
        if (request.target == "/head") {
            reply.Send("HTTP/1.1 200 OK\r\n");
            Drip(reply, "X-Drip: d\r\n");
        } else {
            reply.Send(kBodyHead);
            Drip(reply, "d");
        }
    });
    for (const char* target : {"/head", "/body"}) {
        Text headers = "untouched";
        const auto started = steady_clock::now();
        const Bytes body = RawHttpRequest(
            server.Url(target),
            {.Exchange = {.ResponseHeaders = &headers, .TransferDeadline = seconds(1)}});
        const auto elapsed = steady_clock::now() - started;
        EXPECT_GE(elapsed, milliseconds(950)) << target;
        EXPECT_LT(elapsed, seconds(3)) << target;
        if (std::string_view(target) == "/body") {
            EXPECT_EQ(headers, kBodyHead);
            EXPECT_FALSE(body.empty());
            EXPECT_EQ(body, std::string(body.size(), 'd'));
        } else {
            EXPECT_EQ(headers, "");
            EXPECT_EQ(body, "");
        }
    }
}

TEST(TransferDeadlineTest, AskedDeadlineIsTheDefaultWhenNoneAndADayAtMost) {
    using std::chrono::hours;
    EXPECT_EQ(EffectiveDeadline(milliseconds(0)), seconds(60));
    EXPECT_EQ(EffectiveDeadline(milliseconds(-5)), seconds(60));
    EXPECT_EQ(EffectiveDeadline(milliseconds(1500)), milliseconds(1500));
    EXPECT_EQ(EffectiveDeadline(hours(24 * 400)), hours(24));
    EXPECT_EQ(EffectiveDeadline(milliseconds::max()), hours(24));
    EXPECT_EQ(HttpOptions{}.Exchange.TransferDeadline, seconds(60));
    EXPECT_EQ(RawHttpOptions{}.Exchange.TransferDeadline, seconds(60));
}

const std::string& LargestBody() {
    static const std::string body(kLargestResponseBody, 'b');
    return body;
}

std::string Chunked(std::string_view body) {
    std::string chunked;
    constexpr std::size_t kChunk = 1024 * 1024;
    char size[32];
    for (std::size_t at = 0; at < body.size(); at += kChunk) {
        const std::string_view piece = body.substr(at, kChunk);
        std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
        chunked += size;
        chunked += piece;
        chunked += "\r\n";
    }
    return chunked + "0\r\n\r\n";
}

// A body beyond the limit fails as a read that failed, and none of it is handed on: neither
// the page nor ResponseBytes. The head and the status are still reported.
TEST(ResponseBodyLimitTest, BodyBeyondTheLimitFailsWith713AndGivesNothing) {
    const std::string tooLarge = LargestBody() + "!";
    const std::string announced =
        "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kLargestResponseBody + 1) +
        "\r\n\r\n";
    const std::string chunkedHead = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    const std::string closingHead = "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n";
    struct Case {
        const char* name;
        std::string head;
        std::function<void(LoopbackConnection&)> body;
    };
    const Case cases[] = {
        // Refused before a byte is read: the server sends none and the call still ends.
        {"announced by Content-Length", announced, [](LoopbackConnection& r) { r.Hang(); }},
        {"chunked", chunkedHead, [&](LoopbackConnection& r) { r.Send(Chunked(tooLarge)); }},
        {"ended by closing", closingHead,
         [&](LoopbackConnection& r) {
             r.Send(tooLarge);
             r.Close();
         }},
        // The length a chunked body claims besides its chunks does not count.
        {"chunked claiming a small length",
         "HTTP/1.1 200 OK\r\nContent-Length: 10\r\nTransfer-Encoding: chunked\r\n\r\n",
         [&](LoopbackConnection& r) { r.Send(Chunked(tooLarge)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackServer server([&c](const ReceivedRequest&, LoopbackConnection& reply) {
            reply.Send(c.head);
            c.body(reply);
        });
        Text status, headers;
        Bytes bytes = "untouched";
        const auto started = steady_clock::now();
        const Text page = HttpRequest(
            server.Url("/"), {.Exchange = {.ResponseHeaders = &headers, .TimeoutSeconds = 5},
                              .StatusText = &status,
                              .ResponseBytes = &bytes});
        EXPECT_LT(steady_clock::now() - started, seconds(4));
        EXPECT_EQ(status, Utf8("713 读取数据失败!"));
        EXPECT_EQ(page, "");
        EXPECT_EQ(bytes, "");
        EXPECT_EQ(headers, c.head);
    }
}

TEST(ResponseBodyLimitTest, BodyOfExactlyTheLimitIsKeptWhole) {
    for (bool announced : {true, false}) {
        LoopbackServer server([announced](const ReceivedRequest&, LoopbackConnection& reply) {
            if (announced) {
                reply.Send(LoopbackServer::Response(200, "OK", {}, LargestBody()));
            } else {
                reply.Send("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + LargestBody());
                reply.Close();
            }
        });
        Text status;
        const Text page = HttpRequest(server.Url("/"), {.StatusText = &status});
        EXPECT_EQ(status, "200 OK") << announced;
        EXPECT_EQ(page.size(), kLargestResponseBody) << announced;
        EXPECT_EQ(RawHttpRequest(server.Url("/")).size(), kLargestResponseBody) << announced;
    }
}

// The limit is the 16 MiB the program's documents name, written out here as a number: the
// tests above take the limit by name and would follow it wherever it moved.
TEST(ResponseBodyLimitTest, LimitIsSixteenMebibytes) {
    struct Case {
        std::size_t size;
        bool announced;  // by Content-Length; otherwise ended by closing
        const char* status;
        std::size_t kept;
    };
    const Case cases[] = {
        {16'777'216, true, "200 OK", 16'777'216},
        {16'777'216, false, "200 OK", 16'777'216},
        {16'777'217, true, "713 读取数据失败!", 0},
        {16'777'217, false, "713 读取数据失败!", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.size << (c.announced ? " announced" : " closing"));
        const std::string body(c.size, 'b');
        LoopbackServer server([&](const ReceivedRequest&, LoopbackConnection& reply) {
            if (c.announced) {
                reply.Send(LoopbackServer::Response(200, "OK", {}, body));
            } else {
                reply.Send("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + body);
                reply.Close();
            }
        });
        Text status;
        const Text page = HttpRequest(server.Url("/"),
                                      {.Exchange = {.TimeoutSeconds = 5}, .StatusText = &status});
        EXPECT_EQ(status, Utf8(c.status));
        EXPECT_EQ(page.size(), c.kept);
        if (c.kept != 0) {
            EXPECT_TRUE(page == body) << "the body not kept byte for byte";
        }
    }
}

// Responses that announce a length they never send are no bodies beyond the limit.
TEST(ResponseBodyLimitTest, LengthsOfBodiesNeverSentDoNotCount) {
    const std::string huge = "Content-Length: 1000000000000";
    LoopbackServer server([&](const ReceivedRequest& request, LoopbackConnection& reply) {
        if (request.target == "/moved") {
            reply.Send("HTTP/1.1 302 Found\r\nLocation: /page\r\nConnection: close\r\n" + huge +
                       "\r\n\r\n");
            reply.Close();
        } else if (request.target == "/unchanged") {
            reply.Send("HTTP/1.1 304 Not Modified\r\n" + huge + "\r\n\r\n");
        } else if (request.method == "HEAD") {
            reply.Send("HTTP/1.1 200 OK\r\n" + huge + "\r\n\r\n");
        } else {
            reply.Send(LoopbackServer::Response(200, "OK", {}, "page"));
        }
    });
    struct Case {
        const char* target;
        HttpMethod method;
        const char* status;
        const char* page;
    };
    const Case cases[] = {
        {"/head", HttpMethod::Head, "200 OK", ""},
        {"/unchanged", HttpMethod::Get, "304 Not Modified", ""},
        {"/moved", HttpMethod::Get, "200 OK", "page"},  // only the final response's body counts
    };
    for (const Case& c : cases) {
        Text status;
        EXPECT_EQ(HttpRequest(server.Url(c.target),
                              {.Exchange = {.Method = c.method, .TimeoutSeconds = 5},
                               .StatusText = &status}),
                  c.page)
            << c.target;
        EXPECT_EQ(status, c.status) << c.target;
    }
}

TEST(ResponseBodyLimitTest, RawRequestGivesNothingOfABodyBeyondTheLimit) {
    const std::string head = "HTTP/1.1 200 OK\r\nConnection: close\r\nSet-Cookie: k=v\r\n\r\n";
    LoopbackServer server([&](const ReceivedRequest&, LoopbackConnection& reply) {
        reply.Send(head + LargestBody() + "!");
        reply.Close();
    });
    Text headers, cookies;
    EXPECT_EQ(RawHttpRequest(server.Url("/"), {.Exchange = {.ResponseCookies = &cookies,
                                                            .ResponseHeaders = &headers}}),
              "");
    EXPECT_EQ(headers, head);
    EXPECT_EQ(cookies, "k=v");
}

// The bytes read before the limit was passed go back to the allocator at once, rather than
// staying reserved until the exchange ends.
TEST(ResponseBodyLimitTest, ExchangeReleasesTheBytesOfABodyBeyondTheLimit) {
    LoopbackServer server([](const ReceivedRequest&, LoopbackConnection& reply) {
        reply.Send("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + LargestBody() + "!");
        reply.Close();
    });
    ASSERT_TRUE(CurlAvailable());
    CurlExchange exchange;
    ASSERT_TRUE(exchange.Valid());
    const std::string url = server.Url("/");
    ASSERT_EQ(curl_easy_setopt(exchange.Easy(), CURLOPT_URL, url.c_str()), CURLE_OK);
    const ExchangeOutcome outcome = exchange.Perform(seconds(5), seconds(60), {});
    EXPECT_FALSE(outcome.Succeeded());
    EXPECT_EQ(outcome.stage, ExchangeStage::ReadingBody);
    EXPECT_EQ(exchange.Body(), "");
    EXPECT_LT(exchange.Body().capacity(), 64u);
}

// A response head of 10 MB is refused by libcurl itself (it keeps at most 300 KB of a
// response's header lines): the call fails as one that got no response and keeps no head.
TEST(ResponseHeadLimitTest, HeadOfTenMegabytesIsRefused) {
    const std::string line = "X-Padding: " + std::string(1000, 'p') + "\r\n";
    const std::string hugeHead = "HTTP/1.1 200 OK\r\n" + Repeated(line, 10 * 1000) + "\r\nbody";
    LoopbackServer server([&](const ReceivedRequest&, LoopbackConnection& reply) {
        reply.Send(hugeHead);
        reply.Hang();
    });
    Text status, headers = "untouched";
    const auto started = steady_clock::now();
    EXPECT_EQ(HttpRequest(server.Url("/"),
                          {.Exchange = {.ResponseHeaders = &headers, .TimeoutSeconds = 5},
                           .StatusText = &status}),
              "");
    EXPECT_LT(steady_clock::now() - started, seconds(4));
    EXPECT_EQ(status, Utf8("712 服务器未响应!"));
    EXPECT_EQ(headers, "untouched");

    Text rawHeaders = "untouched";
    EXPECT_EQ(RawHttpRequest(server.Url("/"),
                             {.Exchange = {.ResponseHeaders = &rawHeaders, .TimeoutSeconds = 5}}),
              "");
    EXPECT_EQ(rawHeaders, "");
}

}  // namespace
}  // namespace qelvora
