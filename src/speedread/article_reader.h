#pragma once
// ArticleReader: the body of the thread that shows one article in SpeedReadWindow's
// browser. It follows the result link to the article's address without going there, fetches
// the article, cuts its title and body out, wraps them in the program's own page, writes
// that page to a new file and points the browser at the file.

#include "platform/latest_work.h"
#include "platform/text.h"
#include "speedread/page_files.h"

namespace qelvora {

// link: the result link of the row that was current when the view began (empty with none).
// Title and body are cut with the platform's patterns first, and from today's markup
// (todays_article_markup.h) where a pattern finds nothing. A cut that fails both ways is told
// to the user, with the pattern's failure, and leaves its part of the page empty; the page is
// written and shown all the same. A page that cannot be written is told as "错误~" and the
// browser keeps what it showed. A view that has been superseded shows and writes nothing.
void ArticleReader(const Text& link, LatestWork& view, PageFiles& files);

}  // namespace qelvora
