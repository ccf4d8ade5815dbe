/*
 * Tests ResolveLocation against browser resolution, and FetchSearchAnswer following redirects from
 * fake services on the loopback address. Each fetch test registers replies by target and makes one
 * fetch. It then reads back, through Targets, every target the server received, to prove which
 * hops were taken and which were not.
 */
#include "speedread/search_fetch.h"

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
    // An absolute address replaces everything, keeping its scheme's letter case. A leading //
    // keeps only the scheme, and a leading / keeps scheme, host and port. A bare ? replaces only
    // the query. A relative name replaces the last path segment, and a slash inside the query does
    // not count as a segment.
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

// Every target starts with /, so this lists every request the server received.
std::vector<std::string> Targets(const FakeServices& services) {
    std::vector<std::string> targets;
    for (const ReceivedRequest& request : services.RequestsFor("/"))
        targets.push_back(request.target);
    return targets;
}

TEST(FetchSearchAnswer, FollowsOrdinaryMovesHopByHop) {
    FakeServices services;
    services.Redirect("/s?wd=a", "/moved?wd=a");
    services.Redirect("/moved?wd=a", services.Url("/final"));
    services.Page("/final", "<html>results</html>");
    const SearchAnswer answer = FetchSearchAnswer(services.Url("/s?wd=a"), {});
    EXPECT_EQ(answer.page, "<html>results</html>");
    EXPECT_FALSE(answer.verificationRedirect);
    EXPECT_EQ(Targets(services), (std::vector<std::string>{"/s?wd=a", "/moved?wd=a", "/final"}));
}

// The captcha address is recognised from the Location alone. The fetch gives an empty page with
// the flag set, and the captcha page is never asked for.
TEST(FetchSearchAnswer, StopsAtARedirectToVerificationWithoutGoingThere) {
    FakeServices services;
    services.Redirect("/s?wd=a", "/moved");
    services.Redirect("/moved", "/static/captcha/tuxing.html?backurl=x");
    services.Page("/static/captcha/tuxing.html?backurl=x", "puzzle");
    const SearchAnswer answer = FetchSearchAnswer(services.Url("/s?wd=a"), {});
    EXPECT_TRUE(answer.verificationRedirect);
    EXPECT_EQ(answer.page, "");
    EXPECT_EQ(Targets(services), (std::vector<std::string>{"/s?wd=a", "/moved"}));
}

// Location counts only on a redirect status, so a 200 that carries one gives its body.
TEST(FetchSearchAnswer, ALocationOnAnAnswerThatIsNoRedirectIsNotFollowed) {
    FakeServices services;
    services.SetReply("/s?wd=a", {200, {"Location: /captcha"}, "page"});
    const SearchAnswer answer = FetchSearchAnswer(services.Url("/s?wd=a"), {});
    EXPECT_EQ(answer.page, "page");
    EXPECT_FALSE(answer.verificationRedirect);
    EXPECT_EQ(Targets(services), std::vector<std::string>{"/s?wd=a"});
}

TEST(FetchSearchAnswer, ARedirectLoopEndsAfterAsManyHopsAsTheTransportFollows) {
    FakeServices services;
    services.Redirect("/loop", "/loop");
    const SearchAnswer answer = FetchSearchAnswer(services.Url("/loop"), {});
    EXPECT_EQ(answer.page, "");
    EXPECT_FALSE(answer.verificationRedirect);
    // A target that redirects to itself is asked once, then kSearchRedirectHops times more, and
    // the fetch ends with an empty page and no flag.
    EXPECT_EQ(Targets(services).size(), static_cast<std::size_t>(kSearchRedirectHops + 1));
}

}  // namespace
}  // namespace qelvora::testing
