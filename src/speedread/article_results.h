#pragma once
// The articles of a web-search result page: each result's abstract block, title and link,
// cut out with a fixed pattern of the page's markup, and its publication time, cut out of
// the abstract between two fixed markers.

#include <string_view>
#include <vector>

#include "platform/text.h"

namespace qelvora {

// Local text; every "#引号" stands for a double-quote character. Group 1: the abstract,
// group 2: the title, group 3: the link, the last two from the result's data attribute.
extern const Text kArticleResultPattern;
extern const Text kTimeLeftMarker;
inline constexpr std::string_view kTimeRightMarker = "&nbsp;-&nbsp;";

struct ArticleResult {
    Text title;
    Text time;
    Text link;

    bool operator==(const ArticleResult&) const = default;
};

struct ArticleResults {
    // Matches of the pattern; 0 also when the pattern could not run over the page.
    int matches = 0;
    // The matches whose abstract names a time, in page order. Titles are made readable
    // (readable_title.h); links are kept exactly as the page has them.
    std::vector<ArticleResult> rows;
};

ArticleResults CutArticleResults(const Text& page);

}  // namespace qelvora
