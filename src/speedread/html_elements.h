#pragma once
// Finding an element of an HTML page by its start tag, and its inner HTML up to the matching
// close tag, for markup that a fixed pattern cannot describe: elements of the same name may
// nest inside the one wanted ("<div>" inside "<div>"), and attribute values may hold ">".
//
// One pass over the page, whatever it holds: every byte is looked at a bounded number of
// times, so a hostile page (quotes or comments never closed, thousands of nested elements,
// tags never ended) costs no more than a long ordinary one. Where the page ends inside an
// attribute value, a comment or a tag, the rest of the page belongs to it, as in a browser.
//
// The page is local text. Every byte the scan stops at ("<", ">", "/", "=", quotes, white
// space) is ASCII that never stands as the second byte of a two-byte character, so the scan
// cannot cut a character.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qelvora {

struct HtmlStartTag {
    std::string_view name;        // as the page spells it
    std::string_view attributes;  // everything between the name and the closing ">"
};

// The value of the attribute with this name (letter case ignored), without its quotes;
// nullopt when the tag has no such attribute. An attribute without a value gives "".
std::optional<std::string_view> HtmlAttribute(const HtmlStartTag& tag, std::string_view name);

// True when one of the names in the tag's class attribute begins with prefix (letter case
// counts, as in class names).
bool HasClassBeginningWith(const HtmlStartTag& tag, std::string_view prefix);

bool HasTagName(const HtmlStartTag& tag, std::string_view name);

// The first start tag that wanted accepts, for elements without content ("<meta ...>").
std::optional<HtmlStartTag> FirstStartTag(std::string_view page,
                                          const std::function<bool(const HtmlStartTag&)>& wanted);

// The inner HTML of the first element whose start tag wanted accepts, up to its matching
// close tag; nullopt when no start tag is accepted or the element is never closed. The
// contents of scripts, style sheets and comments are not markup and are passed over.
std::optional<std::string_view> FirstElementContent(
    std::string_view page, const std::function<bool(const HtmlStartTag&)>& wanted);

// Markup written into the program's own page, bounded in what a browser must do for it.
struct BoundedMarkup {
    std::string text{};
    int keptPictures = 0;
    int droppedPictures = 0;
    int flattenedElements = 0;  // start tags dropped for their depth
};

// The markup as it stands, except that pictures (img, image, and input of type image) past
// the first `pictures` are dropped, and elements nested deeper than maxDepth are flattened:
// their start and end tags are dropped, their contents kept. Void elements nest nothing. An
// end tag closes the nearest open element of its name among the innermost 64; otherwise it
// closes nothing and is dropped. Text, comments and the contents of scripts and style sheets
// are copied as they are; a tag or comment that the markup never ends is left out, since in
// the page it would take in what follows.
BoundedMarkup BoundMarkup(std::string_view markup, int pictures, int maxDepth);

}  // namespace qelvora
