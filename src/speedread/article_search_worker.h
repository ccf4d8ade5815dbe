#pragma once
// ArticleSearchWorker, the body of an article search's thread: a web search restricted to the
// article platform's host (its requests made by SearchRequest), whose answer fills the article
// list of SpeedReadWindow, after which the first article opens.

#include <functional>
#include <string>
#include <string_view>

#include "platform/latest_work.h"
#include "platform/text.h"
#include "speedread/article_results.h"

namespace qelvora {

inline constexpr std::string_view kArticlePlatformHost = "baijiahao.baidu.com";

// searchBase: scheme, host and port of the web search. The query asks for the platform's
// articles about word, count of them; word and count go in percent-encoded UTF-8, so that
// what was typed reaches the service and nothing in it can cut or change the query. An empty
// word leaves the bare site restriction.
std::string ArticleSearchAddress(const std::string& searchBase, const Text& word,
                                 const Text& count);

// What a search found, in whichever form the search answered.
struct SearchFindings {
    ArticleResults results;
    // The search asked for a verification instead of answering (search_verification.h).
    bool verificationAsked = false;
    // Why the search has no answer: the status line of a response other than 2xx, or the
    // transfer's numbered failure; empty when a page arrived.
    Text failure{};
};

// Fills the article list with what a search found, in one window-thread slot: the list is
// emptied, then one numbered row per result with a time, the first row selected and
// openFirst run. The list's empty area says why there is nothing when the search asked for
// a verification or failed, and says nothing otherwise. With no result at all the user is told
// "读取失败！", once. Returns the number of results found, rows or not. Nothing is written
// or shown once the search has been superseded.
int ShowArticleResults(const SearchFindings& findings, LatestWork& search,
                       const std::function<void()>& openFirst);

// The result page alone: its results cut with the result pattern, then ShowArticleResults.
// Returns the number of matches of the pattern; 0 when there was none.
int ParseArticleResults(const Text& page, LatestWork& search,
                        const std::function<void()>& openFirst);

// The body of a search's thread. It fetches the result page and cuts it with the result
// pattern. When that finds nothing, a request refused with a verification ends the search,
// and so does a failed one (no 2xx response); otherwise the search's JSON form of the same
// query is fetched and read. Then ShowArticleResults. The previous results stay in the list while
// the pages are fetched.
void ArticleSearchWorker(const std::string& address, LatestWork& search,
                         const std::function<void()>& openFirst);

}  // namespace qelvora
