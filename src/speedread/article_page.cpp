/*
 * Assembles the local-text page the article reader writes: a style sheet with its LF line ends
 * turned to CR LF, the title in its block, a CR LF, the bounded body and a closing notice.
 * ArticlePageText bounds the title first against the whole picture allowance and gives the body
 * what the title left. It then adds both dropped counts to the notice. Style and notice are built
 * once, on first call, and kept in function-local statics.
 */
#include "speedread/article_page.h"

#include <string>
#include <string_view>

#include "platform/codepage.h"
#include "speedread/article_page_style_sheet.h"
#include "speedread/html_elements.h"

namespace qelvora {
namespace {

constexpr std::string_view kLineBreak = "\r\n";

// Seven blanks between the two sentences.
constexpr std::string_view kNotice =
    "<div class=\"notice\"><p>本文由Qelvora采集，文章仅代表文章作者个人观点。<br/>"
    "不代表软件作者立场       软件作者：Pemmrow Halvik</p></div>";

}  // namespace

const Text& ArticlePageStyle() {
    // The sheet's file ends its lines in LF; the page's lines end in CR LF.
    static const Text style =
        text::Replace(codepage::Utf8ToLocal(kArticlePageStyleSheet), "\n", kLineBreak);
    return style;
}

const Text& ArticlePageNotice() {
    static const Text notice =
        codepage::Utf8ToLocal(std::string(kLineBreak) + std::string(kNotice));
    return notice;
}

Text ArticleTitleBlock(const Text& title) {
    Text block = "<div class=\r\narticle-title\r\n><h2>";
    block.append(title).append("</h2></div>");
    return block;
}

Text ArticlePageNoticeWithout(int droppedPictures) {
    Text notice = ArticlePageNotice();
    // Zero or a negative count leaves the notice as it is. Otherwise the count line goes just
    // before the closing tags, which relies on the notice ending in kEnd: 3 dropped puts
    // "<br/>另有3张图片未显示。" before "</p></div>".
    if (droppedPictures <= 0) return notice;
    static const std::string_view kEnd = "</p></div>";
    notice.insert(
        notice.size() - kEnd.size(),
        codepage::Utf8ToLocal("<br/>另有" + std::to_string(droppedPictures) + "张图片未显示。"));
    return notice;
}

Text ArticlePageText(const Text& title, const Text& body) {
    const Text& style = ArticlePageStyle();
    // Title and body share the pictures a page may hold.
    BoundedMarkup boundedTitle = BoundMarkup(title, kMostPicturesPerPage, kDeepestNesting);
    // For example, a title keeping 5 pictures leaves the body 195 of the 200.
    const int picturesLeft = kMostPicturesPerPage - boundedTitle.keptPictures;
    BoundedMarkup boundedBody = BoundMarkup(body, picturesLeft, kDeepestNesting);
    const Text notice =
        ArticlePageNoticeWithout(boundedTitle.droppedPictures + boundedBody.droppedPictures);
    const Text titleBlock = ArticleTitleBlock(boundedTitle.text);
    Text page;
    // Reserving the summed sizes lets the five appends run without reallocating.
    page.reserve(style.size() + titleBlock.size() + kLineBreak.size() + boundedBody.text.size() +
                 notice.size());
    page.append(style)
        .append(titleBlock)
        .append(kLineBreak)
        .append(boundedBody.text)
        .append(notice);
    return page;
}

std::string PageFilePath(const std::string& folder, int a, int b, int c) {
    // Nothing is put between folder and name, so folder "out/" with 1, 2, 3 gives
    // "out/1_2_3.html".
    return folder + std::to_string(a) + "_" + std::to_string(b) + "_" + std::to_string(c) + ".html";
}

}  // namespace qelvora
