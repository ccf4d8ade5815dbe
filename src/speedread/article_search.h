#pragma once
// The article search: a web search restricted to the article platform's host, whose result
// page fills the article list of SpeedReadWindow, after which the first article opens.

#include <functional>
#include <string>
#include <string_view>

#include "platform/latest_work.h"
#include "platform/text.h"

namespace qelvora {

inline constexpr std::string_view kArticlePlatformHost = "baijiahao.baidu.com";

// searchBase: scheme, host and port of the web search. The query asks for the platform's
// articles about word, count of them; word and count go in percent-encoded UTF-8, so that
// what was typed reaches the service and nothing in it can cut or change the query. An empty
// word leaves the bare site restriction.
std::string ArticleSearchAddress(const std::string& searchBase, const Text& word,
                                 const Text& count);

// Fills the article list from a result page: the list is emptied, then one numbered row per
// result with a time, the first row selected and openFirst run (all in one window-thread
// slot). With no result at all the user is told "读取失败！". Returns the number of results
// the page held, rows or not; 0 when there was none. Nothing is written or shown once the
// search has been superseded.
int ParseArticleResults(const Text& page, LatestWork& search, const std::function<void()>& openFirst);

// The body of a search's thread: fetches the result page, then ParseArticleResults. The
// previous results stay in the list while the page is fetched.
void ArticleSearch(const std::string& address, LatestWork& search,
                   const std::function<void()>& openFirst);

}  // namespace qelvora
