#pragma once
// The articles of the web search's JSON form of a result page (the same query with
// "&tn=json"), which the search still answers with when its result page no longer carries
// the markup of the result pattern. Results sit at feed.entry[], each an object with "title",
// "url", "abs" (the abstract) and "time".

#include <string>

#include "platform/text.h"
#include "speedread/article_results.h"

namespace qelvora {

// The JSON form of the search at address (an ArticleSearchAddress).
std::string JsonSearchAddress(const std::string& address);

// matches: the entries that are objects; rows: those among them with a time, in page order,
// as local text (the JSON escapes decoded, the title made readable as readable_title.h
// says). "time" is a non-empty string as it stands, or a number of seconds since 1970,
// shown as local "YYYY-MM-DD HH:MM". A missing title or url
// leaves its cell empty. Text that is no JSON, or JSON without feed.entry[], holds none.
// page: local text, as HttpRequest returns it.
ArticleResults CutJsonArticleResults(const Text& page);

}  // namespace qelvora
