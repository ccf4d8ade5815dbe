#include "speedread/article_module_markup.h"

#include <gtest/gtest.h>

#include <string>

#include "speed_read_fixture.h"

namespace qelvora::testing {
namespace {

// The inner HTML of the element marked data-testid="article" in the recorded page, which
// sits inside the articleWrap div: the marked element wins.
constexpr const char* kMarkedBody =
    "\n<div "
    "class=\"index-module_textWrap_3ygOc\"><p>十二月二日，新能源汽车下乡活动在合肥启动。</p></"
    "div>\n"
    "<div class=\"index-module_imageWrap_1k2Ro\"><div class=\"_1NCGf\">"
    "<img src=\"https://pics.example.invalid/a.jpeg\" width=\"640\" alt=\"活动现场 > 启动仪式\">"
    "</div></div>\n"
    "<div class=\"index-module_textWrap_3ygOc\"><p>首批参与的车型共有三十款。</p></div>\n";

// The inner HTML of the articleWrap div of the other recorded page: nested divs, a comment
// and a script that hold div tags, a close tag in capitals, and a div after it that is not
// part of it.
constexpr const char* kWrapBody =
    "\n<div "
    "class=\"index-module_textWrap_3ygOc\"><p>九月一日晚，《開學第一課》如期播出。</p></div>\n"
    "<!-- <div class=\"ad\"> 广告位 -->\n"
    "<div class=\"index-module_imageWrap_1k2Ro\"><div>"
    "<img src=\"https://pics.example.invalid/b.jpeg\"></div></div>\n"
    "<script>var tail = \"</div></div>\";</script>\n"
    "<DIV class='index-module_textWrap_3ygOc'><p>节目共分为三个篇章。</p></DIV>\n";

TEST(ArticleModuleMarkup, RecordedPageWithTheTitleHeadingAndTheMarkedBody) {
    const Text page = Local(ReadDataFile("speedread/article_module_testid.html"));
    // The heading, not the page's <title>, which says something else.
    EXPECT_EQ(ArticleModuleTitle(page), Local("新能源汽车下乡活动今日启动"));
    EXPECT_EQ(ArticleModuleBody(page), Local(kMarkedBody));
}

TEST(ArticleModuleMarkup, RecordedPageWithThePageTitleAndTheWrapDiv) {
    const Text page = Local(ReadDataFile("speedread/article_module_wrap.html"));
    // "開" is 0xE9 0x5F: its second byte is "_", which must not cut the title.
    EXPECT_EQ(ArticleModuleTitle(page), Local("開學第一課：航天員的太空課堂"));
    EXPECT_EQ(ArticleModuleBody(page), Local(kWrapBody));
}

TEST(ArticleModuleTitle, TheHeadingElseOpenGraphElseThePageTitleWithoutTheSiteName) {
    struct Case {
        const char* page;   // UTF-8
        const char* title;  // UTF-8
    };
    const Case cases[] = {
        {"<title>标题 - 百度百家号</title>", "标题"},
        {"<title>标题_百度百家号</title>", "标题"},
        {"<title>标题-百家号</title>", "标题"},
        {"<title>标题 - 百度</title>", "标题"},
        {"<title>标题_百家号_百度</title>", "标题"},
        // Only a site name at the end goes: "-" and "_" inside the title stay.
        {"<title>文章bare-1：测试标题</title>", "文章bare-1：测试标题"},
        {"<title>甲-乙_丙</title>", "甲-乙_丙"},
        {"<title>百度地图-升级_百家号</title>", "百度地图-升级"},
        // What a title or an attribute holds is text; it must not become markup in the page.
        {"<title>a<b>c</title>", "a&lt;b&gt;c"},
        {"<meta property=\"og:title\" content=\" 分享<img src=x>标题 \"><title>页_百家号</title>",
         "分享&lt;img src=x&gt;标题"},
        {"<meta property=\"OG:TITLE\" content=\"大写属性\"><title>页</title>", "大写属性"},
        {"<meta name=\"og:title\" content=\"不是属性\"><title>页标题</title>", "页标题"},
        {"<meta property=\"og:title\" content=\"  \"><title>页标题</title>", "页标题"},
        {"<h2 class=\"index-module_articleTitle_1\">标题栏</h2>"
         "<meta property=\"og:title\" content=\"分享\">",
         "标题栏"},
        {"<title>\n  没有站名  \n</title>", "没有站名"},
        {"<title>_百家号</title>", ""},
        {"<h2 class=\"index-module_articleTitle_1\">  </h2><title>空标题之后_百家号</title>",
         "空标题之后"},
        {"<h2 class=\"article-index-module_articleTitle_1\">别的</h2><title>页标题_百家号</title>",
         "页标题"},
        {"<h3 class=\"index-module_articleTitle_1\">别的</h3><title>页标题_百家号</title>",
         "页标题"},
        {"<h2 class=\"big index-module_articleTitle_1\"><span>带</span>标签</h2>",
         "<span>带</span>标签"},
        {"<html><body><p>正文</p></body></html>", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        EXPECT_EQ(ArticleModuleTitle(Local(c.page)), Local(c.title));
    }
}

TEST(ArticleModuleBody, TheMarkedElementElseTheWrapDiv) {
    struct Case {
        const char* page;  // UTF-8
        const char* body;  // UTF-8
    };
    const Case cases[] = {
        {"<section data-testid=\"article\"><p>甲</p></section>", "<p>甲</p>"},
        {"<div data-testid=\"article\"> \n </div><div "
         "class=\"index-module_articleWrap_x\">乙</div>",
         "乙"},
        {"<div data-testid=\"articles\">丙</div><div class=\"index-module_articleWrap_x\">丁</div>",
         "丁"},
        {"<p class=\"index-module_articleWrap_x\">戊</p>", ""},
        {"<div class=\"index-module_articleWrap_x\"><div>己</div>", ""},
        {"<div class=\"article-content\"><p>旧的正文</p></div>", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        EXPECT_EQ(ArticleModuleBody(Local(c.page)), Local(c.body));
    }
}

}  // namespace
}  // namespace qelvora::testing
