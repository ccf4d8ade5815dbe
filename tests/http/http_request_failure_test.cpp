// HttpRequest when things go wrong: bad addresses, refused and silent servers, bodies cut
// short, and a stop requested while a transfer hangs.

#include <gtest/gtest.h>

#include <chrono>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "http/http_failure.h"
#include "http/http_request.h"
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

// Expected status texts are written here in UTF-8 and converted into local text, the form
// HttpRequest reports.
Text Utf8(const char* text) { return codepage::Utf8ToLocal(text); }

// Each failure's text starts with its three-digit number, which the tests below compare against.
TEST(HttpRequestFailureTest, FailureTextsAreTheNumberedLocalTexts) {
    EXPECT_EQ(HttpFailureText(HttpFailure::TransportUnavailable),
              Utf8("700 当前系统不支持WinHttp服务!"));
    EXPECT_EQ(HttpFailureText(HttpFailure::CredentialsFailed), Utf8("707 设置代理凭证失败!"));
    EXPECT_EQ(HttpFailureText(HttpFailure::CookieOptionFailed),
              Utf8("708 禁止自动设置Cookies失败!"));
    EXPECT_EQ(HttpFailureText(HttpFailure::ReadFailed), Utf8("713 读取数据失败!"));
}

// Each address fails before any connection: empty, scheme only, a non-HTTP scheme, no scheme, a
// space in the host, a port above 65535, or a leading space.
TEST(HttpRequestFailureTest, AddressesThatCannotBeSplitFailWith701) {
    const char* addresses[] = {"",
                               "http://",
                               "ftp://127.0.0.1/file",
                               "127.0.0.1/no-scheme",
                               "http://exa mple.com/",
                               "http://127.0.0.1:99999/",
                               " http://127.0.0.1/"};
    for (const char* address : addresses) {
        // headers starts non-empty so that an untouched output can be told apart from one cleared
        // to empty.
        Text status, headers = "untouched";
        EXPECT_EQ(HttpRequest(address,
                              {.Exchange = {.ResponseHeaders = &headers}, .StatusText = &status}),
                  "")
            << address;
        EXPECT_EQ(status, Utf8("701 解析URL地址失败!")) << address;
        EXPECT_EQ(headers, "untouched") << address;
    }
}

TEST(HttpRequestFailureTest, RefusedConnectionFailsWith711) {
    Text status;
    // UnusedPort gives a port nothing listens on, so connecting is refused and maps to 711; the
    // two-second time-out bounds the test if the refusal is slow.
    Text url = "http://127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort()) + "/";
    EXPECT_EQ(HttpRequest(url, {.Exchange = {.TimeoutSeconds = 2}, .StatusText = &status}), "");
    EXPECT_EQ(status, Utf8("711 发送请求失败!"));
}

TEST(HttpRequestFailureTest, HeaderLineThatCouldSmuggleAnotherFailsWith710) {
    using namespace std::string_literals;
    LoopbackServer server([](const ReceivedRequest&, LoopbackConnection& reply) {
        reply.Send(LoopbackServer::Response(200, "OK", {}, ""));
    });
    // A bare line feed, a line without a colon, a line with an empty name and NULs inside the text
    // are each rejected whole.
    const std::string extras[] = {
        "X-A: 1\nX-Injected: 2", "no colon here", ": no name",
        // A NUL would end the line where libcurl reads it, sending a different line unseen.
        "X-A: 1\0X-Injected: 2"s, "X-A: 1\r\nX-B: \0"s};
    for (const std::string& extra : extras) {
        Text status;
        EXPECT_EQ(HttpRequest(server.Url("/"), {.ExtraHeaders = extra, .StatusText = &status}), "");
        EXPECT_EQ(status, Utf8("710 设置协议头失败!")) << extra;
    }
    // A rejected header fails before any request reaches the server.
    EXPECT_TRUE(server.Requests().empty());
}

TEST(HttpRequestFailureTest, RedirectThatCannotBeFollowedFailsWith712) {
    LoopbackServer server([](const ReceivedRequest&, LoopbackConnection& reply) {
        // The Location names an ftp address, which cannot be followed, and the failure is reported
        // as 712.
        reply.Send(LoopbackServer::Response(302, "Found", {"Location: ftp://127.0.0.1/x"}, ""));
    });
    Text status;
    EXPECT_EQ(HttpRequest(server.Url("/"), {.StatusText = &status}), "");
    EXPECT_EQ(status, Utf8("712 服务器未响应!"));
}

// With a one-second time-out and a server that never replies, the call must end between 950 ms and
// 2 s; the lower bound shows the call waited out the time-out instead of failing early.
TEST(HttpRequestFailureTest, ServerThatNeverAnswersEndsAfterTheTimeout) {
    LoopbackServer server([](const ReceivedRequest&, LoopbackConnection& reply) { reply.Hang(); });
    Text status, headers = "untouched";
    auto started = steady_clock::now();
    Text page = HttpRequest(
        server.Url("/"),
        {.Exchange = {.ResponseHeaders = &headers, .TimeoutSeconds = 1}, .StatusText = &status});
    auto elapsed = steady_clock::now() - started;
    EXPECT_EQ(page, "");
    EXPECT_EQ(status, Utf8("712 服务器未响应!"));
    // No head arrived, so the headers output is not written.
    EXPECT_EQ(headers, "untouched");
    EXPECT_GE(elapsed, milliseconds(950));
    EXPECT_LT(elapsed, seconds(2));
}

// The connection to this listener never completes, so the time-out ends it; since no request was
// sent, it reports 711, not 712.
TEST(HttpRequestFailureTest, ConnectionThatNeverCompletesEndsAfterTheTimeoutWith711) {
    FullListener listener;
    Text status;
    auto started = steady_clock::now();
    Text url = "http://127.0.0.1:" + std::to_string(listener.Port()) + "/";
    EXPECT_EQ(HttpRequest(url, {.Exchange = {.TimeoutSeconds = 1}, .StatusText = &status}), "");
    auto elapsed = steady_clock::now() - started;
    EXPECT_EQ(status, Utf8("711 发送请求失败!"));
    EXPECT_GE(elapsed, milliseconds(950));
    EXPECT_LT(elapsed, seconds(2));
}

// A TLS handshake with a plain server that never answers counts as a send failure, 711, and still
// ends within two seconds.
TEST(HttpRequestFailureTest, SecureAddressOnAPlainServerFailsWith711AfterTheTimeout) {
    LoopbackServer server([](const ReceivedRequest&, LoopbackConnection& reply) { reply.Hang(); });
    Text status;
    auto started = steady_clock::now();
    Text url = "https://127.0.0.1:" + std::to_string(server.Port()) + "/";
    EXPECT_EQ(HttpRequest(url, {.Exchange = {.TimeoutSeconds = 1}, .StatusText = &status}), "");
    EXPECT_EQ(status, Utf8("711 发送请求失败!"));
    EXPECT_LT(steady_clock::now() - started, seconds(2));
}

// A connection closed before any byte arrives gives 712, the same as no answer at all.
TEST(HttpRequestFailureTest, ConnectionClosedWithoutAnAnswerFailsWith712) {
    LoopbackServer server([](const ReceivedRequest&, LoopbackConnection& reply) { reply.Close(); });
    Text status;
    EXPECT_EQ(HttpRequest(server.Url("/"), {.StatusText = &status}), "");
    EXPECT_EQ(status, Utf8("712 服务器未响应!"));
}

// Forty header lines of 20000 bytes each make a head of over 800 KB. That fails as 712 instead of
// returning the body.
TEST(HttpRequestFailureTest, HeadTooLargeToKeepFailsWith712) {
    std::vector<std::string> lines;
    for (int i = 0; i < 40; ++i)
        lines.push_back("X-Padding-" + std::to_string(i) + ": " + std::string(20000, 'p'));
    LoopbackServer server([&](const ReceivedRequest&, LoopbackConnection& reply) {
        reply.Send(LoopbackServer::Response(200, "OK", lines, "body"));
    });
    Text status;
    EXPECT_EQ(
        HttpRequest(server.Url("/"), {.Exchange = {.TimeoutSeconds = 2}, .StatusText = &status}),
        "");
    EXPECT_EQ(status, Utf8("712 服务器未响应!"));
}

// A reply without a valid status line is no HTTP answer, so it maps to 712.
TEST(HttpRequestFailureTest, GarbageInsteadOfAStatusLineFailsWith712) {
    LoopbackServer server([](const ReceivedRequest&, LoopbackConnection& reply) {
        reply.Send("this is not http\r\n\r\n");
        reply.Close();
    });
    Text status;
    EXPECT_EQ(
        HttpRequest(server.Url("/"), {.Exchange = {.TimeoutSeconds = 2}, .StatusText = &status}),
        "");
    EXPECT_EQ(status, Utf8("712 服务器未响应!"));
}

// A body cut short returns what arrived, and the status stays a failure: "200 OK" would
// pass a truncated page off as complete. The head and the other outputs are still written.
TEST(HttpRequestFailureTest, BodyCutShortReturnsWhatArrivedAndReports713) {
    // Reset, Close and Stall cut the body after 300 of the 1000 promised bytes; Stall is ended
    // only by the one-second time-out.
    enum class Cut { Reset, Close, Stall };
    struct Case {
        std::string statusLine;
        Cut cut;
    };
    const Case cases[] = {
        {"200 OK", Cut::Reset},
        {"200 OK", Cut::Close},
        {"200 OK", Cut::Stall},
        // Without a Location line a 3xx is the final response, not a hop still under way.
        {"302 Found", Cut::Close},
    };
    const std::string part(300, 'p');
    for (const Case& c : cases) {
        const Cut cut = c.cut;
        SCOPED_TRACE(c.statusLine + ", cut " + std::to_string(static_cast<int>(cut)));
        const std::string head =
            "HTTP/1.1 " + c.statusLine + "\r\nSet-Cookie: k=v\r\nContent-Length: 1000\r\n\r\n";
        LoopbackServer server([&](const ReceivedRequest&, LoopbackConnection& reply) {
            reply.Send(head + part);
            // The pause gives the sent bytes time to reach the client before the cut.
            std::this_thread::sleep_for(milliseconds(100));
            if (cut == Cut::Reset) reply.Reset();
            if (cut == Cut::Close) reply.Close();
            if (cut == Cut::Stall) reply.Hang();
        });
        Text status, headers, cookies;
        Bytes bytes;
        Text page = HttpRequest(server.Url("/"), {.Exchange = {.ResponseCookies = &cookies,
                                                               .ResponseHeaders = &headers,
                                                               .TimeoutSeconds = 1},
                                                  .StatusText = &status,
                                                  .ResponseBytes = &bytes});
        EXPECT_EQ(page, part);
        EXPECT_EQ(bytes, part);
        EXPECT_EQ(status, Utf8("713 读取数据失败!"));
        // The headers output holds the raw head, including the status line and the blank line, and
        // its cookie is still collected.
        EXPECT_EQ(headers, head);
        EXPECT_EQ(cookies, "k=v");
    }
}

// The time-out bounds time without data, not the whole transfer, so gaps of 200 ms never reach it
// and the body arrives whole with 200 OK.
TEST(HttpRequestFailureTest, SlowButSteadyBodyIsNotCutByTheTimeout) {
    const std::string body(14, 'd');
    LoopbackServer server([&](const ReceivedRequest&, LoopbackConnection& reply) {
        reply.Send("HTTP/1.1 200 OK\r\nContent-Length: 14\r\n\r\n");
        reply.SendSlowly(body, 1, milliseconds(200));  // 2.6 s in all, never quiet for 1 s
    });
    Text status;
    EXPECT_EQ(
        HttpRequest(server.Url("/"), {.Exchange = {.TimeoutSeconds = 1}, .StatusText = &status}),
        body);
    EXPECT_EQ(status, "200 OK");
}

// StopAfterFirstRequest requests the stop 200 ms after the server sees the request. The call must
// then end within two seconds, with no page and status 712.
TEST(HttpRequestFailureTest, StopWhileTheServerHangsEndsTheCallPromptly) {
    LoopbackServer server([](const ReceivedRequest&, LoopbackConnection& reply) { reply.Hang(); });
    std::stop_source stop;
    std::jthread stopper = StopAfterFirstRequest(server, stop, milliseconds(200));
    Text status;
    auto started = steady_clock::now();
    Text page = HttpRequest(server.Url("/"),
                            {.Exchange = {.Stop = stop.get_token()}, .StatusText = &status});
    EXPECT_LT(steady_clock::now() - started, seconds(2));
    EXPECT_EQ(page, "");
    EXPECT_EQ(status, Utf8("712 服务器未响应!"));
}

// The stop wakes the transfer's wait at once: the call does not run on until the wait's own
// time-out (up to a second) ends it.
TEST(HttpRequestFailureTest, StopEndsTheCallWithinAQuarterSecondOfBeingAsked) {
    LoopbackServer server([](const ReceivedRequest&, LoopbackConnection& reply) { reply.Hang(); });
    std::stop_source stop;
    // A stop_callback on the same token records when request_stop ran, so the call's end can be
    // measured from that instant.
    steady_clock::time_point stopAsked{};
    std::stop_callback noteStop(stop.get_token(), [&] { stopAsked = steady_clock::now(); });
    std::jthread stopper = StopAfterFirstRequest(server, stop, milliseconds(350));
    Text status;
    HttpRequest(server.Url("/"), {.Exchange = {.Stop = stop.get_token()}, .StatusText = &status});
    const steady_clock::time_point ended = steady_clock::now();
    stopper.join();  // request_stop has returned, so stopAsked is written
    ASSERT_TRUE(stop.stop_requested());
    EXPECT_GE(ended, stopAsked);
    // 250 ms is well under the one-second wait that a time-out alone would take.
    EXPECT_LT(ended - stopAsked, milliseconds(250));
    EXPECT_EQ(status, Utf8("712 服务器未响应!"));
}

// Five body bytes arrive before the stop, so they are returned and the status is 713, as with any
// body cut short.
TEST(HttpRequestFailureTest, StopDuringTheBodyReturnsWhatArrivedWith713) {
    LoopbackServer server([](const ReceivedRequest&, LoopbackConnection& reply) {
        reply.Send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nfirst");
        reply.Hang();
    });
    std::stop_source stop;
    std::jthread stopper = StopAfterFirstRequest(server, stop, milliseconds(300));
    Text status;
    auto started = steady_clock::now();
    Text page = HttpRequest(server.Url("/"),
                            {.Exchange = {.Stop = stop.get_token()}, .StatusText = &status});
    EXPECT_LT(steady_clock::now() - started, seconds(2));
    EXPECT_EQ(page, "first");
    EXPECT_EQ(status, Utf8("713 读取数据失败!"));
}

// A stop requested before the call makes it return before connecting: the server records no
// request and the status is 712.
TEST(HttpRequestFailureTest, StopRequestedBeforehandSendsNothing) {
    LoopbackServer server([](const ReceivedRequest&, LoopbackConnection& reply) {
        reply.Send(LoopbackServer::Response(200, "OK", {}, "x"));
    });
    std::stop_source stop;
    stop.request_stop();
    Text status;
    EXPECT_EQ(HttpRequest(server.Url("/"),
                          {.Exchange = {.Stop = stop.get_token()}, .StatusText = &status}),
              "");
    EXPECT_EQ(status, Utf8("712 服务器未响应!"));
    EXPECT_TRUE(server.Requests().empty());
}

}  // namespace
}  // namespace qelvora
