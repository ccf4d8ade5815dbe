/*
 * Cuts the title and body out of an article page in the platform's current markup. Each is taken
 * from a preferred element, with a fallback, both found through FirstElementContent. Content that
 * is only white space counts as absent, so the fallback is tried.
 */
#include "speedread/todays_article_markup.h"

#include <algorithm>
#include <optional>

#include "speedread/html_elements.h"

namespace qelvora {
namespace {

constexpr std::string_view kWhiteSpace = " \t\r\n\f";

std::string_view TrimWhiteSpace(std::string_view text) {
    const auto first = text.find_first_not_of(kWhiteSpace);
    if (first == std::string_view::npos) return {};
    // "  ab \n" has its first kept character at 2 and its last at 3, giving substr(2, 2), which is
    // "ab".
    return text.substr(first, text.find_last_not_of(kWhiteSpace) - first + 1);
}

bool HoldsSomething(const std::optional<std::string_view>& content) {
    return content && !TrimWhiteSpace(*content).empty();
}

// The page's title up to the first "_" or "-": found character by character, since "_" can
// be the second byte of a two-byte character.
Text TitleBeforeSiteName(std::string_view title) {
    // end is read as a one-based position: size + 1 stands for no separator, so end - 1 keeps the
    // whole title. For "Story_Site", a "_" found at position 6 gives end 6, and the title becomes
    // "Story".
    int end = static_cast<int>(title.size()) + 1;
    for (std::string_view separator : {"_", "-"}) {
        const int found = text::Find(title, separator);
        if (found != text::kNotFound) end = std::min(end, found);
    }
    return Text(TrimWhiteSpace(title.substr(0, end - 1)));
}

}  // namespace

Text TodaysArticleTitle(const Text& page) {
    const auto heading = FirstElementContent(page, [](const HtmlStartTag& tag) {
        return HasTagName(tag, "h2") && HasClassBeginningWith(tag, kTodaysTitleClass);
    });
    // A heading that is present but blank falls through to the page's <title>.
    if (HoldsSomething(heading)) return Text(TrimWhiteSpace(*heading));
    const auto title =
        FirstElementContent(page, [](const HtmlStartTag& tag) { return HasTagName(tag, "title"); });
    // A page without a <title> element yields an empty title.
    return title ? TitleBeforeSiteName(*title) : Text();
}

Text TodaysArticleBody(const Text& page) {
    const auto marked = FirstElementContent(page, [](const HtmlStartTag& tag) {
        // Matched on the attribute alone, whatever the tag name.
        return HtmlAttribute(tag, "data-testid") == "article";
    });
    if (HoldsSomething(marked)) return Text(*marked);
    const auto wrap = FirstElementContent(page, [](const HtmlStartTag& tag) {
        return HasTagName(tag, "div") && HasClassBeginningWith(tag, kTodaysBodyClass);
    });
    // The fallback's content is returned untrimmed, exactly as the page has it.
    return HoldsSomething(wrap) ? Text(*wrap) : Text();
}

}  // namespace qelvora
