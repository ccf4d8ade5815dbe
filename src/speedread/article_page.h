#pragma once
// The page the article reader writes for an article: a fixed style sheet, the title block,
// the body exactly as cut from the article's page, and a closing notice. Local text with
// CR LF line breaks, and no document type, head or charset declaration: the browser reads
// it in the local code page.

#include <string>

#include "platform/text.h"

namespace qelvora {

// What one page may ask of the browser: pictures past the first kMostPicturesPerPage are
// dropped, and elements nested deeper than kDeepestNesting are flattened (their contents
// kept), so that no article can make the view grow or work without end.
inline constexpr int kMostPicturesPerPage = 200;
inline constexpr int kDeepestNesting = 256;

// The style sheet, src/speedread/article_page_style.html, in local text: 59 lines, each ending
// in CR LF. Its three body lines keep the browser's own context menu and text selection away.
const Text& ArticlePageStyle();
// CR LF, then the notice block; no line break at its end.
const Text& ArticlePageNotice();
// The notice, ending in a line that says how many pictures were left out when any were.
Text ArticlePageNoticeWithout(int droppedPictures);
// The title inside the article-title block, the class name standing unquoted between two
// line breaks.
Text ArticleTitleBlock(const Text& title);
// Style, title block, CR LF, body, notice; title and body bounded as said above, and the
// notice saying so when pictures were dropped.
Text ArticlePageText(const Text& title, const Text& body);
// "<a>_<b>_<c>.html" in folder (which ends in '/'), each number in plain decimal.
std::string PageFilePath(const std::string& folder, int a, int b, int c);

}  // namespace qelvora
