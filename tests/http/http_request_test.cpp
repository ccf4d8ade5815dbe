// HttpRequest against a loopback server: what goes on the wire and what comes back.

#include "http/http_request.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/codepage.h"
#include "support/loopback_server.h"

namespace qelvora {
namespace {

using testing::LoopbackConnection;
using testing::LoopbackServer;
using testing::ReceivedRequest;

// The five default lines that HttpRequest is expected to send, in this order. Tests append this
// block after the Host line and any caller lines, so any change to the wording or order of the
// defaults must be mirrored here. When a caller supplies one of these names, the POST test expects
// its default line to be dropped.
const std::string kDefaultBlock =
    "User-Agent: Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0)\r\n"
    "Accept: text/html, application/xhtml+xml, */*\r\n"
    "Accept-Encoding: gbk, GB2312\r\n"
    "Accept-Language: zh-cn\r\n"
    "Cache-Control: no-cache\r\n";

// A server that answers every request with the same bytes.
LoopbackServer::Handler Answer(std::string response) {
    // The response is captured by value, so the handler keeps its own copy after Answer returns.
    // The request is ignored, so every request gets identical bytes, including each redirect hop.
    return [response](const ReceivedRequest&, LoopbackConnection& reply) { reply.Send(response); };
}

std::string HostLine(const LoopbackServer& server) {
    return "Host: 127.0.0.1:" + std::to_string(server.Port()) + "\r\n";
}

// The whole raw request is compared, so an extra, missing or reordered line fails the test. The
// query part of the address reaches the request line unchanged, and the bare CRLF after the
// default block ends the head.
TEST(HttpRequestTest, AddressAloneSendsExactlyTheDefaultBlock) {
    LoopbackServer server(Answer(LoopbackServer::Response(200, "OK", {}, "hello")));
    EXPECT_EQ(HttpRequest(server.Url("/buzz?b=1")), "hello");
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.RequestAt(0).raw,
              "GET /buzz?b=1 HTTP/1.1\r\n" + HostLine(server) + kDefaultBlock + "\r\n");
}

// PostData goes out as a body even with GET, and Content-Length is counted from it: "a=1" gives 3.
// The caller's line is written without a CRLF, gets one added, and precedes the default block.
TEST(HttpRequestTest, BodyGoesWithAGetAndCallerLinesComeFirst) {
    LoopbackServer server(Answer(LoopbackServer::Response(200, "OK", {}, "")));
    HttpRequest(server.Url("/"), {.Exchange = {.Method = HttpMethod::Get, .PostData = "a=1"},
                                  .ExtraHeaders = "X-One: 1"});
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.RequestAt(0).raw, "GET / HTTP/1.1\r\n" + HostLine(server) + "X-One: 1\r\n" +
                                           kDefaultBlock + "Content-Length: 3\r\n\r\na=1");
}

// The caller's lower-case lines go first as written. The default User-Agent is left out because
// the caller named it in another letter case. The form Content-Type is still added, between
// Accept-Language and Cache-Control, so two Content-Type lines reach the server.
TEST(HttpRequestTest, PostKeepsCallerContentTypeAndAddsItsOwnToo) {
    LoopbackServer server(Answer(LoopbackServer::Response(200, "OK", {}, "")));
    HttpRequest(server.Url("/form"), {.Exchange = {.Method = HttpMethod::Post, .PostData = "k=v"},
                                      .ExtraHeaders = "content-type: text/plain\r\nuser-agent: X"});
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.RequestAt(0).raw, "POST /form HTTP/1.1\r\n" + HostLine(server) +
                                           "content-type: text/plain\r\n"
                                           "user-agent: X\r\n"
                                           "Accept: text/html, application/xhtml+xml, */*\r\n"
                                           "Accept-Encoding: gbk, GB2312\r\n"
                                           "Accept-Language: zh-cn\r\n"
                                           "Content-Type: application/x-www-form-urlencoded\r\n"
                                           "Cache-Control: no-cache\r\n"
                                           "Content-Length: 3\r\n\r\nk=v");
}

// libcurl drops a line written "Name:" and sends nothing; the caller's lines go out as
// written. The default Accept line is searched with a blank after the colon, so it follows a
// caller's empty one; libcurl's own Accept and Content-Type lines stay out.
TEST(HttpRequestTest, LinesWithAnEmptyValueAreSentAsWritten) {
    LoopbackServer server(Answer(LoopbackServer::Response(200, "OK", {}, "")));
    // "X-Blank:  " is expected to arrive trimmed to "X-Blank:". The last caller line has no CRLF,
    // so one is added before the default block.
    HttpRequest(server.Url("/"), {.ExtraHeaders = "X-Empty:\r\nAccept:\r\nX-Blank:  "});
    EXPECT_EQ(server.LastRequest().raw, "GET / HTTP/1.1\r\n" + HostLine(server) +
                                            "X-Empty:\r\nAccept:\r\nX-Blank:\r\n" + kDefaultBlock +
                                            "\r\n");

    // Here the caller's empty Content-Type line stands in place of the form Content-Type default.
    // The block after it is exactly kDefaultBlock, with no Content-Type line.
    HttpRequest(server.Url("/"), {.Exchange = {.Method = HttpMethod::Post, .PostData = "k=v"},
                                  .ExtraHeaders = "Content-Type:"});
    EXPECT_EQ(server.LastRequest().raw, "POST / HTTP/1.1\r\n" + HostLine(server) +
                                            "Content-Type:\r\n" + kDefaultBlock +
                                            "Content-Length: 3\r\n\r\nk=v");
}

// A 3 MiB body is sent in a single request. The test requires that no Expect header is sent and
// that the server receives the whole body unchanged.
TEST(HttpRequestTest, LargePostIsSentWithoutWaitingForContinue) {
    LoopbackServer server(Answer(LoopbackServer::Response(200, "OK", {}, "done")));
    std::string body(3 * 1024 * 1024, 'x');
    // The status text is expected as the code, a blank and the reason phrase, for example "200
    // OK".
    Text status;
    EXPECT_EQ(
        HttpRequest(server.Url("/"), {.Exchange = {.Method = HttpMethod::Post, .PostData = body},
                                      .StatusText = &status}),
        "done");
    EXPECT_EQ(status, "200 OK");
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.RequestAt(0).body, body);
    EXPECT_FALSE(server.RequestAt(0).Header("Expect").has_value());
}

TEST(HttpRequestTest, MethodNumbersGiveTheirWords) {
    struct Case {
        int method;
        const char* word;
    };
    // Numbers 0 to 7 map to the eight words in this order. The numbers 8, 9 and -1 lie outside
    // that range and are expected to give GET.
    const Case cases[] = {{0, "GET"},     {1, "POST"},   {2, "HEAD"},  {3, "PUT"},
                          {4, "OPTIONS"}, {5, "DELETE"}, {6, "TRACE"}, {7, "CONNECT"},
                          {8, "GET"},     {9, "GET"},    {-1, "GET"}};
    LoopbackServer server(Answer(LoopbackServer::Response(200, "OK", {}, "")));
    for (const Case& c : cases) {
        HttpRequest(server.Url("/m"),
                    {.Exchange = {.Method = HttpMethodOfNumber(c.method), .TimeoutSeconds = 5}});
        // Requests() is copied on each pass. back() is the request just made, so each case checks
        // only its own request line.
        std::vector<ReceivedRequest> requests = server.Requests();
        ASSERT_FALSE(requests.empty());
        EXPECT_EQ(requests.back().requestLine, std::string(c.word) + " /m HTTP/1.1")
            << "method " << c.method;
    }
}

// HEAD, PUT and DELETE all carry PostData as the body. Only POST gets the form Content-Type
// default, so these requests must have no Content-Type at all.
TEST(HttpRequestTest, BodyGoesWithEveryMethodWithoutALibraryContentType) {
    LoopbackServer server(Answer(LoopbackServer::Response(200, "OK", {}, "")));
    for (HttpMethod method : {HttpMethod::Head, HttpMethod::Put, HttpMethod::Delete}) {
        HttpRequest(server.Url("/"),
                    {.Exchange = {.Method = method, .PostData = "data", .TimeoutSeconds = 5}});
        ReceivedRequest request = server.LastRequest();
        EXPECT_EQ(request.body, "data") << MethodWord(method);
        EXPECT_FALSE(request.Header("Content-Type").has_value()) << MethodWord(method);
    }
}

TEST(HttpRequestTest, HeadReturnsAtOnceThoughTheHeadAnnouncesABody) {
    // The head announces 5000 body bytes that never come. If the client waited for them, the call
    // would outlast the 2-second bound, so the test shows that HEAD reads no body and returns
    // empty text.
    LoopbackServer server(Answer("HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n"));
    Text status;
    auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(HttpRequest(server.Url("/"),
                          {.Exchange = {.Method = HttpMethod::Head}, .StatusText = &status}),
              "");
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
    EXPECT_EQ(status, "200 OK");
}

TEST(HttpRequestTest, OutputsDescribeTheResponse) {
    const std::string head =
        "HTTP/1.1 200 OK\r\n"
        "Content-Type: text/html\r\n"
        "set-cookie: a=1; path=/\r\n"
        "SET-COOKIE: b=2\r\n"
        "Content-Length: 4\r\n\r\n";
    // The two Set-Cookie lines differ in letter case, and one carries a path attribute.
    LoopbackServer server(Answer(head + "body"));
    // location is preset so the test can tell "never written" apart from "written empty". A 200
    // response without a Location line must leave it as it was.
    Text headers, status, cookies, location = "untouched";
    Bytes bytes;
    Text page = HttpRequest(server.Url("/"),
                            {.Exchange = {.ResponseCookies = &cookies, .ResponseHeaders = &headers},
                             .RedirectLocation = &location,
                             .StatusText = &status,
                             .ResponseBytes = &bytes});
    EXPECT_EQ(page, "body");
    EXPECT_EQ(status, "200 OK");
    // In the headers text, both cookie lines come back with the name spelled "Set-Cookie". Every
    // other line and the closing blank line stay as received.
    EXPECT_EQ(headers,
              "HTTP/1.1 200 OK\r\n"
              "Content-Type: text/html\r\n"
              "Set-Cookie: a=1; path=/\r\n"
              "Set-Cookie: b=2\r\n"
              "Content-Length: 4\r\n\r\n");
    // The cookie text keeps only the name=value parts, joined with "; ": "a=1; path=/" and "b=2"
    // give "a=1; b=2".
    EXPECT_EQ(cookies, "a=1; b=2");
    EXPECT_EQ(location, "untouched");
    EXPECT_EQ(bytes, "body");
}

TEST(HttpRequestTest, ErrorStatusesAreOrdinaryResponses) {
    // Error codes take no separate path. The body is returned and the status text is filled
    // exactly as for 200.
    for (auto [code, reason] : {std::pair{404, "Not Found"}, {500, "Internal Server Error"}}) {
        LoopbackServer server(Answer(LoopbackServer::Response(code, reason, {}, "oops")));
        Text status;
        EXPECT_EQ(HttpRequest(server.Url("/"), {.StatusText = &status}), "oops");
        EXPECT_EQ(status, std::to_string(code) + " " + reason);
    }
}

TEST(HttpRequestTest, NoRedirectReturnsTheRedirectItself) {
    // Both Location lines differ in case from each other. NoRedirect stops after this one request
    // and returns the 302's own body.
    LoopbackServer server(Answer(
        LoopbackServer::Response(302, "Found", {"LOCATION: /y", "location: /next"}, "moved")));
    Text status, location;
    Text page = HttpRequest(
        server.Url("/"),
        {.Exchange = {.NoRedirect = true}, .RedirectLocation = &location, .StatusText = &status});
    EXPECT_EQ(page, "moved");
    EXPECT_EQ(status, "302 Found");
    EXPECT_EQ(location, "/next");  // the last Location line, any letter case
    EXPECT_EQ(server.Requests().size(), 1u);
}

// The chain runs /a to /b to /c. Only the final head is kept, and the Response helper adds its
// Content-Length line ("final" gives 5). The X-Hop line from /a must not appear, and location
// stays untouched after redirects have been followed.
TEST(HttpRequestTest, RedirectsAreFollowedAndOnlyTheFinalHeadIsKept) {
    LoopbackServer server([](const ReceivedRequest& request, LoopbackConnection& reply) {
        if (request.target == "/a") {
            reply.Send(LoopbackServer::Response(302, "Found", {"Location: /b", "X-Hop: a"}, "a"));
        } else if (request.target == "/b") {
            reply.Send(LoopbackServer::Response(301, "Moved", {"Location: /c"}, "b"));
        } else {
            reply.Send(LoopbackServer::Response(200, "OK", {"X-Hop: c"}, "final"));
        }
    });
    Text headers, status, location = "untouched";
    Text page = HttpRequest(server.Url("/a"), {.Exchange = {.ResponseHeaders = &headers},
                                               .RedirectLocation = &location,
                                               .StatusText = &status});
    EXPECT_EQ(page, "final");
    EXPECT_EQ(status, "200 OK");
    EXPECT_EQ(headers, "HTTP/1.1 200 OK\r\nX-Hop: c\r\nContent-Length: 5\r\n\r\n");
    EXPECT_EQ(location, "untouched");
    std::vector<ReceivedRequest> requests = server.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[2].requestLine, "GET /c HTTP/1.1");
}

TEST(HttpRequestTest, EveryRedirectCodeWithALocationIsFollowed) {
    // Every code from 300 to 308 that carries a Location is followed, 300 included. Each code gets
    // a fresh server, so the loop iterations cannot share recorded requests.
    for (int code : {300, 301, 302, 303, 307, 308}) {
        LoopbackServer server([code](const ReceivedRequest& request, LoopbackConnection& reply) {
            if (request.target == "/from") {
                reply.Send(LoopbackServer::Response(code, "Redirect", {"Location: /to"}, "r"));
            } else {
                reply.Send(LoopbackServer::Response(200, "OK", {}, "arrived"));
            }
        });
        EXPECT_EQ(HttpRequest(server.Url("/from")), "arrived") << code;
    }
}

TEST(HttpRequestTest, InterimResponseIsNotPartOfTheHead) {
    LoopbackServer server(
        Answer("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"));
    Text headers, status;
    EXPECT_EQ(HttpRequest(server.Url("/"),
                          {.Exchange = {.ResponseHeaders = &headers}, .StatusText = &status}),
              "ok");
    EXPECT_EQ(headers, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n");
    EXPECT_EQ(status, "200 OK");
}

TEST(HttpRequestTest, EndlessRedirectsFailAsNoResponse) {
    // Every request is redirected to /again, so only a hop limit can end the call. It then returns
    // empty text and sets status code 712, whose message is converted from UTF-8 to the local code
    // page.
    LoopbackServer server(Answer(LoopbackServer::Response(302, "Found", {"Location: /again"}, "")));
    Text status;
    EXPECT_EQ(HttpRequest(server.Url("/"), {.StatusText = &status}), "");
    EXPECT_EQ(status, codepage::Utf8ToLocal("712 服务器未响应!"));
    EXPECT_EQ(server.Requests().size(), 11u);  // the first request and 10 hops
}

TEST(HttpRequestTest, GivenCookiesAreSentAndMergedIntoBothTexts) {
    // The response sets b=3 with an attribute, and c=4.
    LoopbackServer server(Answer(
        LoopbackServer::Response(200, "OK", {"Set-Cookie: b=3; path=/", "Set-Cookie: c=4"}, "")));
    Text requestCookies = "a=1; b=2";
    Text responseCookies;
    HttpRequest(server.Url("/"), {.Exchange = {.RequestCookies = &requestCookies,
                                               .ResponseCookies = &responseCookies}});
    // The Cookie line carries the given text exactly as written.
    EXPECT_EQ(server.Requests().at(0).Header("Cookie"), "a=1; b=2");
    // In the merge, response cookies come first with attributes dropped. b=3 replaces the given
    // b=2, and a=1, which the response did not set, is appended. The result is written into both
    // texts.
    EXPECT_EQ(responseCookies, "b=3; c=4; a=1");
    EXPECT_EQ(requestCookies, "b=3; c=4; a=1");
}

TEST(HttpRequestTest, CookieTextsFollowTheGivenAndMergeSwitches) {
    LoopbackServer server(Answer(LoopbackServer::Response(200, "OK", {"Set-Cookie: s=9"}, "")));

    // The flag from the Exchange is expected to default to merging, since this call does not set
    // it.
    Text empty;  // given but empty: no Cookie line, merged all the same
    Text collected;
    HttpRequest(server.Url("/"),
                {.Exchange = {.RequestCookies = &empty, .ResponseCookies = &collected}});
    EXPECT_FALSE(server.LastRequest().Header("Cookie").has_value());
    EXPECT_EQ(empty, "s=9");
    EXPECT_EQ(collected, "s=9");

    // The server sets s=9 again here, so collected equals s=9 whether it is overwritten or kept.
    Text kept = "a=1";  // no merge asked: both texts as they were and as collected
    HttpRequest(server.Url("/"), {.Exchange = {.RequestCookies = &kept,
                                               .ResponseCookies = &collected,
                                               .MergeCookies = false}});
    EXPECT_EQ(kept, "a=1");
    EXPECT_EQ(collected, "s=9");

    HttpRequest(server.Url("/"), {.Exchange = {.ResponseCookies = &collected}});  // not given
    EXPECT_FALSE(server.LastRequest().Header("Cookie").has_value());
    EXPECT_EQ(collected, "s=9");
}

// The /login hop sets sid=7. Only the second call, which passes a cookie text (even an empty one),
// sends that cookie on the /home hop, with its path attribute stripped.
TEST(HttpRequestTest, CookiesSetAlongARedirectGoToTheNextHopOnlyWhenCookiesWereGiven) {
    LoopbackServer server([](const ReceivedRequest& request, LoopbackConnection& reply) {
        if (request.target == "/login") {
            reply.Send(LoopbackServer::Response(
                302, "Found", {"Set-Cookie: sid=7; path=/", "Location: /home"}, ""));
        } else {
            reply.Send(LoopbackServer::Response(200, "OK", {}, "home"));
        }
    });
    HttpRequest(server.Url("/login"));
    EXPECT_FALSE(server.LastRequest().Header("Cookie").has_value());

    Text cookies;
    HttpRequest(server.Url("/login"), {.Exchange = {.RequestCookies = &cookies}});
    EXPECT_EQ(server.LastRequest().Header("Cookie"), "sid=7");
}

TEST(HttpRequestTest, ServerCredentialsOnlyWhenBothPartsAreGiven) {
    LoopbackServer server(Answer(LoopbackServer::Response(200, "OK", {}, "")));
    HttpRequest(server.Url("/"), {.UserName = "u", .Password = "p"});
    // The Basic value is built from both the user name and the password. With the password
    // missing, no Authorization line is sent at all.
    EXPECT_EQ(server.LastRequest().Header("Authorization"), "Basic dTpw");
    HttpRequest(server.Url("/"), {.UserName = "u"});
    EXPECT_FALSE(server.LastRequest().Header("Authorization").has_value());
}

TEST(HttpRequestTest, ProxyGetsTheWholeAddressAndItsOwnCredentials) {
    LoopbackServer proxy(Answer(LoopbackServer::Response(200, "OK", {}, "via proxy")));
    // Only the proxy is listening. The host in the address is never contacted, because the proxy
    // answers on its behalf.
    Text proxyName = "127.0.0.1:" + std::to_string(proxy.Port());
    EXPECT_EQ(HttpRequest(
                  "http://board.example/buzz?b=1",
                  {.Exchange = {.Proxy = proxyName}, .ProxyUserName = "pu", .ProxyPassword = "pp"}),
              "via proxy");
    ASSERT_EQ(proxy.Requests().size(), 1u);
    ReceivedRequest request = proxy.RequestAt(0);
    // Through a proxy, the request line carries the whole address, not just the path.
    EXPECT_EQ(request.requestLine, "GET http://board.example/buzz?b=1 HTTP/1.1");
    EXPECT_EQ(request.Header("Proxy-Authorization"), "Basic cHU6cHA=");
    EXPECT_FALSE(request.Header("Proxy-Connection").has_value());
    EXPECT_EQ(request.Header("User-Agent"),
              "Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0)");
}

TEST(HttpRequestTest, EnvironmentProxyIsNotUsedForADirectConnection) {
    LoopbackServer proxy(Answer(LoopbackServer::Response(200, "OK", {}, "proxy")));
    LoopbackServer server(Answer(LoopbackServer::Response(200, "OK", {}, "direct")));
    std::string proxyUrl = proxy.Url("");
    // The http_proxy variable is set only around the call. The request must still go straight to
    // the server, and the proxy must record nothing.
    setenv("http_proxy", proxyUrl.c_str(), 1);
    Text page = HttpRequest(server.Url("/"));
    unsetenv("http_proxy");
    EXPECT_EQ(page, "direct");
    EXPECT_TRUE(proxy.Requests().empty());
}

TEST(HttpRequestTest, RequestTargetIsEscapedAsARequestLineNeeds) {
    struct Case {
        std::string pathUtf8;
        std::string target;
    };
    // The address is handed over in the local code page, yet the expected escapes are those of the
    // UTF-8 bytes, and the blank becomes %20. '#' is escaped rather than cut off as a fragment. An
    // address with nothing before '?' goes out as "/" with the query dropped.
    const Case cases[] = {
        {"/s?ie=UTF-8&wd=热点 词", "/s?ie=UTF-8&wd=%E7%83%AD%E7%82%B9%20%E8%AF%8D"},
        {"/a%20b/c%41", "/a%20b/c%41"},  // escapes already there stay
        {"/q?x=\"<{|}>\"", "/q?x=%22%3C%7B%7C%7D%3E%22"},
        {"/c#sharp", "/c%23sharp"},
        {"?q=1", "/"},  // no path: "/" and nothing else
    };
    LoopbackServer server(Answer(LoopbackServer::Response(200, "OK", {}, "")));
    for (const Case& c : cases) {
        // Url("") gives the scheme, host and port with no path, so each case supplies the entire
        // path.
        Text url = codepage::Utf8ToLocal(server.Url("") + c.pathUtf8);
        Text status;
        HttpRequest(url, {.StatusText = &status});
        EXPECT_EQ(status, "200 OK") << c.pathUtf8;
        const std::vector<ReceivedRequest> requests = server.Requests();
        ASSERT_FALSE(requests.empty()) << c.pathUtf8;
        EXPECT_EQ(requests.back().target, c.target) << c.pathUtf8;
    }
}

TEST(HttpRequestTest, HttpsThroughAProxyAsksForATunnelWithoutTheCallersLines) {
    // The proxy refuses with 403, so no tunnel is opened. The test checks only what the proxy
    // received and the status text.
    LoopbackServer proxy(Answer(LoopbackServer::Response(403, "Forbidden", {}, "")));
    Text status;
    HttpRequest(
        "https://secure.example/path",
        {.Exchange = {.Proxy = "127.0.0.1:" + std::to_string(proxy.Port()), .TimeoutSeconds = 5},
         .ExtraHeaders = "X-Secret: 1",
         .StatusText = &status});
    ASSERT_EQ(proxy.Requests().size(), 1u);
    ReceivedRequest request = proxy.RequestAt(0);
    // The port defaults to 443 for https, and the caller's ExtraHeaders are kept out of the
    // CONNECT request.
    EXPECT_EQ(request.requestLine, "CONNECT secure.example:443 HTTP/1.1");
    EXPECT_FALSE(request.Header("X-Secret").has_value());
    EXPECT_EQ(status, codepage::Utf8ToLocal("711 发送请求失败!"));  // the tunnel was refused
}

TEST(HttpRequestTest, CallsOnSeveralThreadsKeepToTheirOwnExchange) {
    // Each reply echoes the target both in the body and in a cookie. A mixed-up exchange would
    // therefore show up as a mismatch in either one.
    LoopbackServer server([](const ReceivedRequest& request, LoopbackConnection& reply) {
        reply.Send(LoopbackServer::Response(200, "OK", {"Set-Cookie: t=" + request.target},
                                            request.target));
    });
    constexpr int kThreads = 6;
    constexpr int kCalls = 20;
    // Each thread writes only its own slot of wrong, so no lock is needed.
    std::vector<int> wrong(kThreads, 0);
    {
        // The jthreads join when this block ends. The checks below run only after every call has
        // finished.
        std::vector<std::jthread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                for (int i = 0; i < kCalls; ++i) {
                    std::string target = "/" + std::to_string(t) + "-" + std::to_string(i);
                    Text cookies;
                    Text page = HttpRequest(server.Url(target),
                                            {.Exchange = {.ResponseCookies = &cookies}});
                    if (page != target || cookies != "t=" + target) ++wrong[t];
                }
            });
        }
    }
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(wrong[t], 0) << "thread " << t;
    // 6 threads times 20 calls gives 120 requests, with no request lost or duplicated.
    EXPECT_EQ(server.Requests().size(), static_cast<std::size_t>(kThreads * kCalls));
}

TEST(HttpRequestTest, SchemeLetterCaseDoesNotMatter) {
    LoopbackServer server(Answer(LoopbackServer::Response(200, "OK", {}, "yes")));
    // The upper-case scheme is expected to be accepted like "http".
    EXPECT_EQ(HttpRequest("HTTP://127.0.0.1:" + std::to_string(server.Port()) + "/"), "yes");
}

TEST(HttpRequestTest, Utf8PageBecomesLocalText) {
    // The charset is named only in a meta tag, and the body holds non-ASCII text.
    std::string page = "<html><head><meta charset=\"utf-8\"></head><body>实时热点</body></html>";
    LoopbackServer server(Answer(LoopbackServer::Response(200, "OK", {}, page)));
    Bytes bytes;
    // The returned text is the page converted from UTF-8 to the local code page.
    EXPECT_EQ(HttpRequest(server.Url("/"), {.ResponseBytes = &bytes}), codepage::Utf8ToLocal(page));
    EXPECT_EQ(bytes, page);  // the bytes stay as received
}

TEST(HttpRequestTest, APageNamingItsCharsetOnlyInTheHeadIsConverted) {
    const std::string page = "<html><body>实时热点</body></html>";
    // The hop before says another charset: only the final response's head counts.
    LoopbackServer server([&](const ReceivedRequest& request, LoopbackConnection& reply) {
        if (request.target == "/hop") {
            reply.Send(LoopbackServer::Response(
                302, "Found", {"Location: /page", "Content-Type: text/html; charset=big5"}, ""));
        } else {
            reply.Send(LoopbackServer::Response(200, "OK",
                                                {"Content-Type: text/html; charset=UTF-8"}, page));
        }
    });
    // The page itself names no charset, so only the final head's Content-Type can choose the UTF-8
    // conversion.
    EXPECT_EQ(HttpRequest(server.Url("/hop")), codepage::Utf8ToLocal(page));
}

TEST(HttpRequestTest, CompressedBodyIsTakenAsReceived) {
    // The body is a fixed byte string sent with a gzip Content-Encoding line.
    const std::string compressed("\x1f\x8b\x08\x00\x00\x00\x00\x00", 8);
    LoopbackServer server(
        Answer(LoopbackServer::Response(200, "OK", {"Content-Encoding: gzip"}, compressed)));
    Bytes bytes;
    Text status;
    HttpRequest(server.Url("/"), {.StatusText = &status, .ResponseBytes = &bytes});
    EXPECT_EQ(status, "200 OK");
    // The bytes must equal what was sent, so no decoding is applied to the body.
    EXPECT_EQ(bytes, compressed);
}

TEST(HttpRequestTest, ChunkedBodyIsJoinedAndItsTrailersStayOutOfTheHead) {
    LoopbackServer server(
        Answer("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
               "3\r\nabc\r\n2\r\nde\r\n0\r\nX-Trailer: t\r\n\r\n"));
    Text headers;
    // The chunks are joined as "abc" + "de" = "abcde".
    EXPECT_EQ(HttpRequest(server.Url("/"), {.Exchange = {.ResponseHeaders = &headers}}), "abcde");
    // The trailer comes after the body, so the headers text ends at the first blank line.
    EXPECT_EQ(headers, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n");
}

}  // namespace
}  // namespace qelvora
