#pragma once
// ArticleReader: the body of the thread that shows one article in SpeedReadWindow's
// browser. It follows the result link to the article's address without going there, fetches
// the article, cuts its title and body out, wraps them in the program's own page, writes
// that page to a new file and points the browser at the file.

#include <stop_token>

#include "platform/latest_work.h"
#include "platform/text.h"
#include "speedread/article_extraction.h"
#include "speedread/page_files.h"

namespace qelvora {

// Where the article of a result link is, as a browser reads the link's answer: the Location
// it named, resolved against the link (its bytes outside ASCII percent-encoded as they came,
// its fragment dropped), or the link itself when it named none.
Text ArticleAddress(const Text& link, const Text& location);

// What reading one article gave, before anything is shown or written.
struct ArticleRead {
    // Why there is no article to show: the transfer's numbered failure, "文章过大，无法显示",
    // or the status line of an answer other than 2xx that holds no article; empty when the
    // article was read.
    Text failure;
    // Cut with the platform's patterns, else from its module markup; each with the pattern's
    // failure when both ways found nothing.
    Extraction title;
    Extraction body;
};

// Follows the link, fetches the article and cuts its title and body, as ArticleReader does;
// shows nothing. After a stop, what it returns means nothing.
ArticleRead ReadArticle(const Text& link, std::stop_token stop);

// link: the result link of the row that was current when the view began (empty with none).
// An article that could not be fetched (no response, or a body above the largest kept) is
// told once, as what happened: the numbered failure, or "文章过大，无法显示"; nothing is
// written. So is an answer other than 2xx that holds no article. Otherwise title and body
// are cut with the platform's patterns first, and from its module markup
// (article_module_markup.h) where a pattern finds nothing. A cut that fails both ways is told
// to the user, with the pattern's failure, and leaves its part of the page empty; the page is
// written and shown all the same. A page that cannot be written is told as "错误~" and the
// browser keeps what it showed. A view that has been superseded shows and writes nothing.
void ArticleReader(const Text& link, LatestWork& view, PageFiles& files);

}  // namespace qelvora
