// RawHttpRequest and ProbeRedirectLocation against a loopback server.

#include "http/raw_http_request.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stop_token>
#include <string>
#include <thread>

#include "support/loopback_server.h"

namespace qelvora {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using testing::LoopbackConnection;
using testing::LoopbackServer;
using testing::ReceivedRequest;

// The agent RawHttpRequest and ProbeRedirectLocation are expected to send when the caller's lines
// give none.
const std::string kAgent = "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)";

LoopbackServer::Handler Answer(std::string response) {
    // The response is captured by value, and every request gets the same bytes.
    return [response](const ReceivedRequest&, LoopbackConnection& reply) { reply.Send(response); };
}

TEST(RawHttpRequestTest, UserAgentComesFromTheCallerLinesOrTheDefault) {
    EXPECT_EQ(RawUserAgent(""), kAgent);
    EXPECT_EQ(RawUserAgent("Accept: */*"), kAgent);
    // Only the value of the exact-case "User-Agent:" line is taken, up to its CRLF, with the
    // blanks around " Bot/2 " trimmed.
    EXPECT_EQ(RawUserAgent("Accept: */*\r\nUser-Agent:  Bot/2 \r\nX: y"), "Bot/2");
    // The exact-case cut finds nothing, so the text after the first colon serves.
    EXPECT_EQ(RawUserAgent("user-agent: X"), "X");
}

// ExtraHeaders is read and written back. After the call it holds the default lines that were
// added: Accept, a Referer equal to the requested address, and Accept-Language, joined by CRLF
// with none at the end.
TEST(RawHttpRequestTest, DefaultLinesAreLeftInTheCallersText) {
    LoopbackServer server(Answer(LoopbackServer::Response(200, "OK", {}, "body")));
    const std::string url = server.Url("/p?q=1");
    Text extra;
    EXPECT_EQ(RawHttpRequest(url, {.ExtraHeaders = &extra}), "body");
    const std::string completed = "Accept: */*\r\nReferer: " + url + "\r\nAccept-Language: zh-cn";
    EXPECT_EQ(extra, completed);
    ASSERT_EQ(server.Requests().size(), 1u);
    // The User-Agent line is sent separately, right after Host. The completed text follows it and
    // ends the head.
    EXPECT_EQ(server.RequestAt(0).raw,
              "GET /p?q=1 HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.Port()) +
                  "\r\nUser-Agent: " + kAgent + "\r\n" + completed + "\r\n\r\n");
}

TEST(RawHttpRequestTest, CallerAgentLineIsSentAndTheAcceptLineStillAdded) {
    LoopbackServer server(Answer(LoopbackServer::Response(200, "OK", {}, "")));
    Text extra = "user-agent: X";
    RawHttpRequest(server.Url("/"), {.ExtraHeaders = &extra});
    EXPECT_EQ(text::Left(extra, 28), "user-agent: X\r\nAccept: */*\r\n");
    ReceivedRequest request = server.Requests().at(0);
    EXPECT_EQ(request.Header("User-Agent"), "X");
    // Exactly one agent line may reach the server: the caller's replaces the default rather than
    // joining it.
    int agentLines = 0;
    for (const std::string& line : request.headerLines) {
        if (text::Find(line, "user-agent:", 0, true) == 1) ++agentLines;
    }
    EXPECT_EQ(agentLines, 1);
}

TEST(RawHttpRequestTest, PostFillsPostBytesFromPostDataAndAddsContentType) {
    LoopbackServer server(Answer(LoopbackServer::Response(200, "OK", {}, "")));
    Bytes postBytes;
    Text extra;
    RawHttpRequest(server.Url("/f"), {.Exchange = {.Method = HttpMethod::Post, .PostData = "a=1"},
                                      .ExtraHeaders = &extra,
                                      .PostBytes = &postBytes});
    // With POST, PostBytes is filled from PostData, and the form Content-Type line is appended to
    // the caller's text after a CRLF.
    EXPECT_EQ(postBytes, "a=1");
    EXPECT_NE(text::Find(extra, "\r\nContent-Type: application/x-www-form-urlencoded"), -1);
    ReceivedRequest request = server.Requests().at(0);
    EXPECT_EQ(request.requestLine, "POST /f HTTP/1.1");
    EXPECT_EQ(request.body, "a=1");
    EXPECT_EQ(request.Header("Content-Type"), "application/x-www-form-urlencoded");
}

TEST(RawHttpRequestTest, GetSendsNoBodyAndOtherMethodsSendPostBytes) {
    LoopbackServer server(Answer(LoopbackServer::Response(200, "OK", {}, "")));
    Bytes postBytes = "bytes";
    // A GET sends no body even though both PostData and PostBytes are set, and PostBytes keeps its
    // value.
    RawHttpRequest(server.Url("/"), {.Exchange = {.PostData = "text"}, .PostBytes = &postBytes});
    EXPECT_EQ(server.LastRequest().requestLine, "GET / HTTP/1.1");
    EXPECT_EQ(server.LastRequest().body, "");
    EXPECT_EQ(postBytes, "bytes");

    // For PUT, the non-empty PostBytes is sent instead of PostData, and no Content-Type is added.
    RawHttpRequest(server.Url("/"), {.Exchange = {.Method = HttpMethod::Put, .PostData = "text"},
                                     .PostBytes = &postBytes});
    EXPECT_EQ(server.LastRequest().requestLine, "PUT / HTTP/1.1");
    EXPECT_EQ(server.LastRequest().body, "bytes");
    EXPECT_FALSE(server.LastRequest().Header("Content-Type").has_value());

    RawHttpRequest(server.Url("/"),
                   {.Exchange = {.Method = HttpMethodOfNumber(12)}});  // out of range counts as GET
    EXPECT_EQ(server.LastRequest().requestLine, "GET / HTTP/1.1");
}

// A number outside 0..7 is GET in every respect: its word, and no body, however the caller
// filled PostData or PostBytes.
TEST(RawHttpRequestTest, MethodNumbersOutsideTheTableAreGetWithoutABody) {
    struct Case {
        int method;
        const char* word;
        bool sendsBody;
    };
    // Method 0 is GET itself and sends no body, the same as the out-of-range numbers.
    const Case cases[] = {
        {-1, "GET", false}, {8, "GET", false}, {100, "GET", false}, {0, "GET", false},
        {1, "POST", true},  {3, "PUT", true},  {5, "DELETE", true}, {7, "CONNECT", true},
    };
    LoopbackServer server(Answer(LoopbackServer::Response(200, "OK", {}, "")));
    for (const Case& c : cases) {
        SCOPED_TRACE("method " + std::to_string(c.method));
        for (bool bytesGiven : {false, true}) {
            // An empty PostBytes lets PostData supply the body. A filled one supplies the body
            // itself.
            Bytes postBytes = bytesGiven ? "bytes" : "";
            RawHttpRequest(server.Url("/m"), {.Exchange = {.Method = HttpMethodOfNumber(c.method),
                                                           .PostData = "text",
                                                           .TimeoutSeconds = 5},
                                              .PostBytes = &postBytes});
            const ReceivedRequest request = server.LastRequest();
            EXPECT_EQ(request.requestLine, std::string(c.word) + " /m HTTP/1.1");
            const std::string sent = bytesGiven ? "bytes" : "text";
            EXPECT_EQ(request.body, c.sendsBody ? sent : "") << bytesGiven;
            // Content-Length is sent exactly when a body is sent.
            EXPECT_EQ(request.Header("Content-Length").has_value(), c.sendsBody) << bytesGiven;
            // PostBytes is filled from PostData only for a method that sends a body.
            EXPECT_EQ(postBytes, bytesGiven || c.sendsBody ? sent : "") << bytesGiven;
        }
    }
}

// libcurl drops a line written "Name:" and sends nothing; the caller's lines go out as
// written, and a caller's empty Accept line stands instead of any Accept line of libcurl's.
TEST(RawHttpRequestTest, LinesWithAnEmptyValueAreSentAsWritten) {
    LoopbackServer server(Answer(LoopbackServer::Response(200, "OK", {}, "")));
    const std::string url = server.Url("/e");
    // The blank and tab after "X-Blank:" are expected to be trimmed.
    Text extra = "X-Empty:\r\nAccept:\r\nX-Blank: \t";
    RawHttpRequest(url, {.ExtraHeaders = &extra});
    // The caller's empty Accept line suppresses the default Accept. Referer and Accept-Language
    // are still added after the caller's lines.
    EXPECT_EQ(server.LastRequest().raw,
              "GET /e HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.Port()) +
                  "\r\nUser-Agent: " + kAgent + "\r\nX-Empty:\r\nAccept:\r\nX-Blank:\r\nReferer: " +
                  url + "\r\nAccept-Language: zh-cn\r\n\r\n");
}

TEST(RawHttpRequestTest, HeaderTextWithANulByteIsNotSent) {
    using namespace std::string_literals;
    LoopbackServer server(Answer(LoopbackServer::Response(200, "OK", {}, "body")));
    // The s suffix keeps the NUL inside the string. A plain literal would end at it.
    Text extra = "X-A: 1\0X-B: 2"s;
    // The call returns empty text, and the server must see no request at all.
    EXPECT_EQ(RawHttpRequest(server.Url("/"), {.ExtraHeaders = &extra}), "");
    EXPECT_TRUE(server.Requests().empty());
}

TEST(RawHttpRequestTest, CookiesAreSentCollectedAndMerged) {
    LoopbackServer server(Answer(
        LoopbackServer::Response(200, "OK", {"set-cookie: b=3; path=/", "Set-Cookie: c=4"}, "")));
    Text requestCookies = "a=1; b=2";
    Text responseCookies, headers;
    RawHttpRequest(server.Url("/"), {.Exchange = {.RequestCookies = &requestCookies,
                                                  .ResponseCookies = &responseCookies,
                                                  .ResponseHeaders = &headers}});
    EXPECT_EQ(server.LastRequest().Header("Cookie"), "a=1; b=2");
    // The merge puts the response values first, lets b=3 replace b=2, and appends a=1.
    EXPECT_EQ(responseCookies, "b=3; c=4; a=1");
    EXPECT_EQ(requestCookies, "b=3; c=4; a=1");
    EXPECT_NE(text::Find(headers, "\r\nSet-Cookie: b=3; path=/\r\n"), -1);

    Text withName = "Cookie: z=9";  // a text that names its line itself goes as it is
    // With MergeCookies off, the given text stays exactly as it was.
    RawHttpRequest(server.Url("/"),
                   {.Exchange = {.RequestCookies = &withName, .MergeCookies = false}});
    EXPECT_EQ(server.LastRequest().Header("Cookie"), "z=9");
    EXPECT_EQ(withName, "Cookie: z=9");
}

TEST(RawHttpRequestTest, ControlBytesOfTheAddressCannotAddHeaderLines) {
    LoopbackServer server(Answer(LoopbackServer::Response(200, "OK", {}, "")));
    RawHttpRequest(server.Url("/a\r\nX-Injected: 1"));
    ASSERT_EQ(server.Requests().size(), 1u);
    ReceivedRequest request = server.RequestAt(0);
    EXPECT_FALSE(request.Header("X-Injected").has_value());
    // CR, LF and the blank in the path are percent-escaped, so the address cannot add a header
    // line and ends up only in the request target.
    EXPECT_EQ(request.target, "/a%0D%0AX-Injected:%201");
}

TEST(RawHttpRequestTest, AddressWithoutHostGivesNothingAndLeavesTheCallersText) {
    Text extra = "X: 1";
    // An empty address gives empty text, and no default lines are added to the caller's text.
    EXPECT_EQ(RawHttpRequest("", {.ExtraHeaders = &extra}), "");
    EXPECT_EQ(extra, "X: 1");
}

TEST(RawHttpRequestTest, RefusedConnectionGivesNoBodyAndNoHeaders) {
    Text headers = "untouched";
    // Nothing listens on the port, so the connection fails. The headers text is cleared to empty
    // rather than left as preset.
    std::string url = "http://127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort()) + "/";
    EXPECT_EQ(RawHttpRequest(url, {.Exchange = {.ResponseHeaders = &headers}}), "");
    EXPECT_EQ(headers, "");
}

TEST(ProbeRedirectLocationTest, ReadsTheLocationWithoutGoingThere) {
    struct Case {
        const char* name;
        std::string response;
        Text location;
    };
    const Case cases[] = {
        {"302", LoopbackServer::Response(302, "Found", {"Location: /target"}, "moved"), "/target"},
        {"200", LoopbackServer::Response(200, "OK", {}, "page"), ""},
        // The field name in any letter case and without a blank after the colon, as HTTP
        // allows; only a line of that very name counts.
        {"lower-case name", LoopbackServer::Response(302, "Found", {"location: /t"}, ""), "/t"},
        {"no blank", LoopbackServer::Response(302, "Found", {"LOCATION:/n"}, ""), "/n"},
        {"other name", LoopbackServer::Response(302, "Found", {"X-Location: /x"}, ""), ""},
        {"head beyond 5000 bytes",
         LoopbackServer::Response(302, "Found",
                                  {"X-Padding: " + std::string(8000, 'p'), "Location: /far"}, ""),
         "/far"},
    };
    for (const Case& c : cases) {
        LoopbackServer server(Answer(c.response));
        EXPECT_EQ(ProbeRedirectLocation(server.Url("/link?url=abc")), c.location) << c.name;
        // Only one request is recorded, so the probe never follows the Location it reads.
        ASSERT_EQ(server.Requests().size(), 1u) << c.name;
        ReceivedRequest request = server.RequestAt(0);
        // The probe sends the probed address as its Referer, along with the default agent.
        EXPECT_EQ(request.Header("Referer"), server.Url("/link?url=abc")) << c.name;
        EXPECT_EQ(request.Header("User-Agent"), kAgent) << c.name;
    }
}

// The probe needs the head only: it ends as soon as the final head is in, without waiting for
// a body the server is slow to send (the idle time-out would take 30 s), and closes the
// connection, which the server sees at once.
TEST(ProbeRedirectLocationTest, EndsOnceTheFinalHeadIsIn) {
    struct Case {
        const char* name;
        std::string head;
        Text location;
    };
    // A billion-byte Content-Length, a chunked body with no chunks, and a keep-alive reply with no
    // length all leave the body open-ended. Only ending at the head avoids waiting for it.
    const Case cases[] = {
        {"redirect", "HTTP/1.1 302 Found\r\nLocation: /to\r\nContent-Length: 1000000000\r\n\r\n",
         "/to"},
        {"after an interim response",
         "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 301 Moved\r\nLocation: /b\r\n"
         "Transfer-Encoding: chunked\r\n\r\n",
         "/b"},
        {"no redirect", "HTTP/1.1 200 OK\r\nConnection: keep-alive\r\n\r\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The flag is atomic because the server thread sets it while the test thread polls it.
        std::atomic<bool> closedByClient = false;
        LoopbackServer server([&](const ReceivedRequest&, LoopbackConnection& reply) {
            reply.Send(c.head + "first bytes of a body");
            reply.Hang();
            // The flag is set only after Hang returns. The poll below gives it up to 200 × 10 ms =
            // 2 s.
            closedByClient = true;
        });
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(ProbeRedirectLocation(server.Url("/")), c.location);
        EXPECT_LT(std::chrono::steady_clock::now() - started, seconds(2));
        for (int i = 0; i < 200 && !closedByClient; ++i) {
            std::this_thread::sleep_for(milliseconds(10));
        }
        EXPECT_TRUE(closedByClient);
    }
}

TEST(ProbeRedirectLocationTest, StopEndsAProbeThatHangs) {
    // The server never answers, so the stop token passed to the probe is the only way for the call
    // to end.
    LoopbackServer server([](const ReceivedRequest&, LoopbackConnection& reply) { reply.Hang(); });
    std::stop_source stop;
    // The jthread named stopper is joined when it goes out of scope at the end of the test.
    std::jthread stopper = StopAfterFirstRequest(server, stop, milliseconds(200));
    auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(ProbeRedirectLocation(server.Url("/"), stop.get_token()), "");
    EXPECT_LT(std::chrono::steady_clock::now() - started, seconds(2));
}

TEST(ProbeRedirectLocationTest, EmptyAddressGivesEmptyText) {
    // An empty address yields empty text without any server.
    EXPECT_EQ(ProbeRedirectLocation(""), "");
}

}  // namespace
}  // namespace qelvora
