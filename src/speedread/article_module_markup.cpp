#include "speedread/article_module_markup.h"

#include <array>
#include <optional>
#include <string>

#include "platform/codepage.h"
#include "speedread/html_elements.h"

namespace qelvora {
namespace {

constexpr std::string_view kWhiteSpace = " \t\r\n\f";

std::string_view TrimWhiteSpace(std::string_view text) {
    const auto first = text.find_first_not_of(kWhiteSpace);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kWhiteSpace) - first + 1);
}

bool HoldsSomething(const std::optional<std::string_view>& content) {
    return content && !TrimWhiteSpace(*content).empty();
}

// The site names the platform puts after an article's own title, with what stands before
// them; matched at the end only, so a "-" or "_" inside the title stays.
constexpr std::array<std::string_view, 6> kSiteNames = {"百度百家号", "百家号", "百度新闻",
                                                        "百度",       "baidu",  "Baidu"};
constexpr std::array<std::string_view, 6> kSiteSeparators = {"_", "-", "|", "—", "–", "·"};

// UTF-8 title without a trailing " - 百度", "_百度百家号" and the like (repeatedly, as in
// "标题_百家号_百度"); white space around it taken off.
std::string WithoutSiteName(std::string title) {
    for (bool cut = true; cut;) {
        cut = false;
        title = std::string(TrimWhiteSpace(title));
        for (std::string_view site : kSiteNames) {
            if (!title.ends_with(site)) continue;
            const std::string_view before =
                TrimWhiteSpace(std::string_view(title).substr(0, title.size() - site.size()));
            for (std::string_view separator : kSiteSeparators) {
                if (before.ends_with(separator)) {
                    title.resize(before.size() - separator.size());
                    cut = true;
                    break;
                }
            }
            if (cut) break;
        }
    }
    return std::string(TrimWhiteSpace(title));
}

// Text from an attribute or from <title>, where "<" is no markup, put where the page file
// reads it as HTML: "<" and ">" escaped so that it stays text.
Text AsHtmlText(std::string_view text) {
    Text html;
    html.reserve(text.size());
    for (char c : text) {
        if (c == '<') {
            html += "&lt;";
        } else if (c == '>') {
            html += "&gt;";
        } else {
            html += c;
        }
    }
    return html;
}

Text OpenGraphTitle(const Text& page) {
    const auto meta = FirstStartTag(page, [](const HtmlStartTag& tag) {
        const auto property = HtmlAttribute(tag, "property");
        return HasTagName(tag, "meta") && property &&
               text::EqualIgnoreCase(*property, "og:title") && HtmlAttribute(tag, "content");
    });
    if (!meta) return {};
    return AsHtmlText(TrimWhiteSpace(*HtmlAttribute(*meta, "content")));
}

Text DocumentTitle(const Text& page) {
    const auto title =
        FirstElementContent(page, [](const HtmlStartTag& tag) { return HasTagName(tag, "title"); });
    if (!title) return {};
    // Cut in UTF-8: "_" can be the second byte of a two-byte local character.
    return AsHtmlText(codepage::Utf8ToLocal(WithoutSiteName(codepage::LocalToUtf8(*title))));
}

}  // namespace

Text ArticleModuleTitle(const Text& page) {
    const auto heading = FirstElementContent(page, [](const HtmlStartTag& tag) {
        return HasTagName(tag, "h2") && HasClassBeginningWith(tag, kModuleTitleClass);
    });
    if (HoldsSomething(heading)) return Text(TrimWhiteSpace(*heading));
    if (Text openGraph = OpenGraphTitle(page); !openGraph.empty()) return openGraph;
    return DocumentTitle(page);
}

Text ArticleModuleBody(const Text& page) {
    const auto marked = FirstElementContent(page, [](const HtmlStartTag& tag) {
        return HtmlAttribute(tag, "data-testid") == "article";
    });
    if (HoldsSomething(marked)) return Text(*marked);
    const auto wrap = FirstElementContent(page, [](const HtmlStartTag& tag) {
        return HasTagName(tag, "div") && HasClassBeginningWith(tag, kModuleBodyClass);
    });
    return HoldsSomething(wrap) ? Text(*wrap) : Text();
}

}  // namespace qelvora
