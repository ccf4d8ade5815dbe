#include "speedread/article_results.h"

#include "platform/codepage.h"
#include "regex/regex_object.h"
#include "speedread/readable_title.h"

namespace qelvora {

// The braces and the closing apostrophe are ordinary characters here.
const Text kArticleResultPattern = codepage::Utf8ToLocal(
    "c-abstract#引号>(.*?)</"
    "div>.*?{#引号title#引号:#引号(.*?)#引号,#引号url#引号:#引号(.*?)#引号}'");
const Text kTimeLeftMarker = codepage::Utf8ToLocal("newTimeFactor_before_abs m#引号>");

ArticleResults CutArticleResults(const Text& page) {
    RegexObject regex;
    ArticleResults results;
    if (!regex.Create(kArticleResultPattern, page, kPageParserOptions)) return results;
    results.matches = regex.MatchCount();
    for (int i = 1; i <= results.matches; ++i) {
        Text time = text::TextBetween(regex.SubMatchText(i, 1), kTimeLeftMarker, kTimeRightMarker);
        // A result without a time gets no row, and uses up no row number.
        if (time.empty()) continue;
        results.rows.push_back(
            {ReadableTitle(regex.SubMatchText(i, 2)), std::move(time), regex.SubMatchText(i, 3)});
    }
    return results;
}

}  // namespace qelvora
