/*
 * Tests SearchRequest against fake services on the loopback address. SearchRequest fetches a
 * search address, follows redirects hop by hop, and carries a SearchCookies jar across hops and
 * across requests of the same search. ResolveLocation cases pin down browser resolution of
 * Location headers. Targets lists each target the server received, so a test can show which hops
 * were taken. The file also checks the status text of an error answer and of a server that no
 * longer listens, and shows that cookies return only to the host that set them.
 */
#include "speedread/search_request.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "speed_read_fixture.h"

namespace qelvora::testing {
namespace {

TEST(ResolveLocation, AsABrowserResolvesIt) {
    struct Case {
        const char* from;
        const char* location;
        const char* to;
    };
    // The base's path, query and host are kept or replaced depending on how the location begins. A
    // base with no path is treated as "/", so "w" becomes "/w".
    const Case cases[] = {
        {"http://a.test:8080/s?x=1", "https://b.test/y", "https://b.test/y"},
        {"http://a.test:8080/s?x=1", "HTTP://b.test/y", "HTTP://b.test/y"},
        {"https://a.test/s?x=1", "//c.test/z?q", "https://c.test/z?q"},
        {"http://a.test:8080/s/t?x=1", "/u?v=2", "http://a.test:8080/u?v=2"},
        {"http://a.test:8080/s/t?x=1", "?y=2", "http://a.test:8080/s/t?y=2"},
        {"http://a.test:8080/s/t?x=/1", "w?v", "http://a.test:8080/s/w?v"},
        {"http://a.test:8080", "w", "http://a.test:8080/w"},
        {"http://a.test:8080?q=/x", "/w", "http://a.test:8080/w"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " + " + c.location);
        EXPECT_EQ(ResolveLocation(c.from, c.location), c.to);
    }
}

// Because every target starts with /, this gathers all requests in the order the server reports
// them.
std::vector<std::string> Targets(const FakeServices& services) {
    std::vector<std::string> targets;
    for (const ReceivedRequest& request : services.RequestsFor("/"))
        targets.push_back(request.target);
    return targets;
}

// Each test makes its own cookie jar, so no cookie set in one test reaches another.
TEST(SearchRequest, FollowsOrdinaryMovesHopByHop) {
    FakeServices services;
    SearchCookies cookies;
    services.Redirect("/s?wd=a", "/moved?wd=a");
    services.Redirect("/moved?wd=a", services.Url("/final"));
    services.Page("/final", "<html>results</html>");
    const SearchAnswer answer = SearchRequest(services.Url("/s?wd=a"), {}, cookies);
    EXPECT_EQ(answer.page, "<html>results</html>");
    EXPECT_FALSE(answer.verificationRedirect);
    EXPECT_EQ(Targets(services), (std::vector<std::string>{"/s?wd=a", "/moved?wd=a", "/final"}));
}

// The second hop's Location is a verification address, so the request stops before asking for the
// puzzle page and leaves the page empty.
TEST(SearchRequest, StopsAtARedirectToVerificationWithoutGoingThere) {
    FakeServices services;
    SearchCookies cookies;
    services.Redirect("/s?wd=a", "/moved");
    services.Redirect("/moved", "/static/captcha/tuxing.html?backurl=x");
    services.Page("/static/captcha/tuxing.html?backurl=x", "puzzle");
    const SearchAnswer answer = SearchRequest(services.Url("/s?wd=a"), {}, cookies);
    EXPECT_TRUE(answer.verificationRedirect);
    EXPECT_EQ(answer.page, "");
    EXPECT_EQ(Targets(services), (std::vector<std::string>{"/s?wd=a", "/moved"}));
}

// A 200 answer is final even when it carries a Location header.
TEST(SearchRequest, ALocationOnAnAnswerThatIsNoRedirectIsNotFollowed) {
    FakeServices services;
    SearchCookies cookies;
    services.SetReply("/s?wd=a", {200, {"Location: /captcha"}, "page"});
    const SearchAnswer answer = SearchRequest(services.Url("/s?wd=a"), {}, cookies);
    EXPECT_EQ(answer.page, "page");
    EXPECT_FALSE(answer.verificationRedirect);
    EXPECT_EQ(Targets(services), std::vector<std::string>{"/s?wd=a"});
}

// The loop is cut after kSearchRedirectHops hops, so exactly one more request is seen than that
// count.
TEST(SearchRequest, ARedirectLoopEndsAfterAsManyHopsAsTheTransportFollows) {
    FakeServices services;
    SearchCookies cookies;
    services.Redirect("/loop", "/loop");
    const SearchAnswer answer = SearchRequest(services.Url("/loop"), {}, cookies);
    EXPECT_EQ(answer.page, "");
    EXPECT_FALSE(answer.verificationRedirect);
    EXPECT_EQ(Targets(services).size(), static_cast<std::size_t>(kSearchRedirectHops + 1));
}

// The fake server sends the reason Other for every status except 200 and 302, hence "503 Other".
TEST(SearchRequest, StatusNamesTheAnswerOrTheFailure) {
    FakeServices services;
    SearchCookies cookies;
    services.SetReply("/s?wd=a", {503, {}, "busy"});
    EXPECT_EQ(SearchRequest(services.Url("/s?wd=a"), {}, cookies).status, "503 Other");
    // The address is taken before Stop, so it still names the port the server listened on.
    const std::string unreachable = services.Url("/s?wd=a");
    services.Server().Stop();
    const SearchAnswer failed = SearchRequest(unreachable, {}, cookies);
    EXPECT_EQ(failed.page, "");
    // A failure to connect gives an empty page and a status number of at least 700, above every
    // HTTP status.
    EXPECT_GE(text::ToInteger(failed.status), 700) << failed.status;
}

// A hop that sets a cookie gets it back on the next hop to its host, and on the next request
// of the same search; a hop to another host does not see it.
TEST(SearchRequest, CookiesSetOnAHopGoBackToTheirHostOnly) {
    FakeServices services;
    SearchCookies cookies;
    // The same server, reached under the name localhost, counts as another host, which lets /away
    // show that it receives no cookie.
    const std::string otherHost = "http://localhost:" + std::to_string(services.Server().Port());
    services.SetReply("/s?wd=a",
                      {302, {"Location: /moved", "Set-Cookie: BAIDUID=abc; path=/"}, ""});
    services.SetReply(
        "/moved", {302, {"Location: " + otherHost + "/away", "Set-Cookie: H_PS=1; path=/"}, ""});
    services.Page("/away", "results");
    services.Page("/s?wd=a&tn=json", "{}");

    EXPECT_EQ(SearchRequest(services.Url("/s?wd=a"), {}, cookies).page, "results");
    EXPECT_EQ(SearchRequest(services.Url("/s?wd=a&tn=json"), {}, cookies).page, "{}");

    // Gives the Cookie line of the first request found for the target, "(none)" when that request
    // had none, and "(not asked)" when no request went there. Targets match by prefix, so
    // "/s?wd=a" also matches the later JSON request, and only the first request found is read.
    const auto cookieLine = [&](const std::string& target) {
        for (const ReceivedRequest& request : services.RequestsFor(target)) {
            for (const std::string& line : request.headerLines) {
                if (line.starts_with("Cookie: ")) return line;
            }
            return std::string("(none)");
        }
        return std::string("(not asked)");
    };
    EXPECT_EQ(cookieLine("/s?wd=a"), "(none)");
    EXPECT_EQ(cookieLine("/moved"), "Cookie: BAIDUID=abc");
    EXPECT_EQ(cookieLine("/away"), "(none)");
    // H_PS came from the second hop on the first host, and BAIDUID from the first hop. Both
    // return, with the later one listed first.
    EXPECT_EQ(cookieLine("/s?wd=a&tn=json"), "Cookie: H_PS=1; BAIDUID=abc");
}

}  // namespace
}  // namespace qelvora::testing
