/*
 * Cuts an article's title or body out of a page with one of two fixed patterns, giving a
 * user-facing message instead when nothing is cut.
 */
#include "speedread/article_extraction.h"

#include "platform/codepage.h"
#include "regex/regex_object.h"

namespace qelvora {

const Text kArticleTitlePattern =
    codepage::Utf8ToLocal("<div class=#引号article-title#引号><h2>(.*?)</h2>");
const Text kArticleContentPattern =
    codepage::Utf8ToLocal("<div class=#引号article-content#引号>(.*?)本文由百家号作者");

namespace {

Extraction Extract(const Text& pattern, const Text& page, int match, int group) {
    static const Text kPatternFailed =
        codepage::Utf8ToLocal("正则创建失败，请检查正则表达式语句是否有误！");
    static const Text kNoMatch =
        codepage::Utf8ToLocal("匹配失败，请检检查正则语句是否有误，数量：0");
    static const Text kBadMatchNumber = codepage::Utf8ToLocal("参数二 - 匹配索引必须大于0。");

    RegexObject regex;
    // A match number below 1 is checked only after a run with matches, so an invalid pattern or no
    // match reports first.
    if (!regex.Create(pattern, page, kPageParserOptions)) return {{}, kPatternFailed};
    if (regex.MatchCount() == 0) return {{}, kNoMatch};
    if (match < 1) return {{}, kBadMatchNumber};
    // A match or group past the count yields empty text and no failure message.
    return {group > 0 ? regex.SubMatchText(match, group) : regex.MatchText(match), {}};
}

}  // namespace

Extraction ExtractArticleTitle(const Text& page, int match, int group) {
    return Extract(kArticleTitlePattern, page, match, group);
}

Extraction ExtractArticleContent(const Text& page, int match, int group) {
    return Extract(kArticleContentPattern, page, match, group);
}

}  // namespace qelvora
