#include "speedread/article_page.h"

#include <array>
#include <string>
#include <string_view>

#include "platform/codepage.h"
#include "speedread/html_elements.h"

namespace qelvora {
namespace {

constexpr std::string_view kLineBreak = "\r\n";

// clang-format off
constexpr std::array<std::string_view, 59> kStyleLines = {
    "<body oncontextmenu=self.event.returnValue=false>",
    "<body onselectstart=\"return false\">",
    "<body oncontextmenu=self.event.returnValue=false onselectstart=\"return false\">",
    "",
    "<style type=\"text/css\">",
    ".bjh-image-caption{",
    "    font-size: 13px;",
    "    color: #999;",
    "    display: block;",
    "    margin-top: 11px;",
    "    text-align: center;",
    "}",
    ".notice{",
    "    background-color: #f7f7fa;",
    "    padding: 1px 20px;",
    "    font: 12px arial;",
    "    font-size: 13px;",
    "    line-height: 20px;",
    "    color: #999;",
    "}",
    ".article-title{",
    "    font-size: 28px;",
    "    line-height: 40px;",
    "    font-weight: 100%",
    "    font-family: \"Microsoft Yahei\", \"微软雅黑\";",
    "}",
    ".article-content{",
    "    margin-top: 17px;",
    "    font: 12px arial;",
    "    color: #000;",
    "    overflow-y: scroll;",
    "    width: 100%;",
    "    font-family: \"Microsoft Yahei\", \"微软雅黑\";",
    "}",
    ".bjh-p{",
    "    font-size: 16px;",
    "    line-height: 24px;",
    "    color: #333;",
    "    text-align: justify;",
    "    width: 100%;",
    "    font-family: \"Microsoft Yahei\", \"微软雅黑\";",
    "}",
    ".img-container{",
    "    margin-top: 30px;",
    "    width: 100%;",
    "    display: inline-block;",
    "}",
    ".large{",
    "    margin-top: 30px;",
    "    width: 100%;",
    "    display: inline-block;",
    "}",
    ".normal{",
    "    margin-top: 30px;",
    "    width: 100%;",
    "    display: inline-block;",
    "}",
    "",
    "</style>",
};
// clang-format on

// Seven blanks between the two sentences.
constexpr std::string_view kNotice =
    "<div class=\"notice\"><p>本文由Qelvora采集，文章仅代表文章作者个人观点。<br/>"
    "不代表软件作者立场       软件作者：Pemmrow Halvik</p></div>";

}  // namespace

const Text& ArticlePageStyle() {
    static const Text style = [] {
        std::string utf8;
        for (std::string_view line : kStyleLines) utf8.append(line).append(kLineBreak);
        return codepage::Utf8ToLocal(utf8);
    }();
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
    const int picturesLeft = kMostPicturesPerPage - boundedTitle.keptPictures;
    BoundedMarkup boundedBody = BoundMarkup(body, picturesLeft, kDeepestNesting);
    const Text notice =
        ArticlePageNoticeWithout(boundedTitle.droppedPictures + boundedBody.droppedPictures);
    const Text titleBlock = ArticleTitleBlock(boundedTitle.text);
    Text page;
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
    return folder + std::to_string(a) + "_" + std::to_string(b) + "_" + std::to_string(c) + ".html";
}

}  // namespace qelvora
