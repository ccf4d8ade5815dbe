#include "speedread/html_elements.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/text.h"

namespace qelvora {
namespace {

constexpr auto npos = std::string_view::npos;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Elements whose contents are text to the end of their close tag, whatever "<" they hold.
constexpr std::array<std::string_view, 2> kRawTextElements = {"script", "style"};

// Reads the attributes of a start tag from pos, calling visit(name, value) for each, and
// returns the position of the tag's closing ">", or npos when the text ends first. A quote
// opens a value only right after "=", as in a browser.
template <typename Visit>
std::size_t ReadAttributes(std::string_view text, std::size_t pos, const Visit& visit) {
    const auto skipSpaces = [&] {
        while (pos < text.size() && IsSpace(text[pos])) ++pos;
    };
    while (true) {
        while (pos < text.size() && (IsSpace(text[pos]) || text[pos] == '/')) ++pos;
        if (pos >= text.size()) return npos;
        if (text[pos] == '>') return pos;
        const std::size_t nameStart = pos;
        ++pos;  // a name's first character may be anything, "=" included
        while (pos < text.size() && !IsSpace(text[pos]) && text[pos] != '/' && text[pos] != '>' &&
               text[pos] != '=') {
            ++pos;
        }
        const std::string_view name = text.substr(nameStart, pos - nameStart);
        skipSpaces();
        std::string_view value;
        if (pos < text.size() && text[pos] == '=') {
            ++pos;
            skipSpaces();
            if (pos < text.size() && (text[pos] == '"' || text[pos] == '\'')) {
                const std::size_t close = text.find(text[pos], pos + 1);
                if (close == npos) return npos;
                value = text.substr(pos + 1, close - pos - 1);
                pos = close + 1;
            } else {
                const std::size_t valueStart = pos;
                while (pos < text.size() && !IsSpace(text[pos]) && text[pos] != '>') ++pos;
                value = text.substr(valueStart, pos - valueStart);
            }
        }
        visit(name, value);
    }
}

struct Tag {
    enum class Kind { Start, End, None };
    Kind kind = Kind::None;
    std::string_view name;
    std::string_view attributes;
    std::size_t begin = 0;  // the "<"
    std::size_t end = 0;    // just after the ">"
};

// The start and end tags of a page in order, each found once: the position only moves on.
class TagScanner {
public:
    explicit TagScanner(std::string_view page) : page_(page) {}

    Tag Next() {
        while (pos_ < page_.size()) {
            const std::size_t open = page_.find('<', pos_);
            if (open == npos || open + 1 >= page_.size()) break;
            const std::size_t after = open + 1;
            const char first = page_[after];
            if (page_.substr(after, 3) == "!--") {
                SkipComment(after + 3, open);
            } else if (first == '!' || first == '?') {
                SkipPast(">", after, open);
            } else if (first == '/') {
                const std::size_t nameEnd = NameEnd(after + 1);
                const std::size_t close = page_.find('>', nameEnd);
                if (close == npos) {
                    unterminatedAt_ = open;
                    break;
                }
                pos_ = close + 1;
                // "</>" and "</ x>" close nothing.
                if (nameEnd > after + 1) {
                    return {Tag::Kind::End,
                            page_.substr(after + 1, nameEnd - after - 1),
                            {},
                            open,
                            pos_};
                }
            } else if (IsLetter(first)) {
                const std::size_t nameEnd = NameEnd(after);
                const std::size_t close = ReadAttributes(page_, nameEnd, [](auto, auto) {});
                if (close == npos) {
                    unterminatedAt_ = open;
                    break;
                }
                pos_ = close + 1;
                const Tag tag{Tag::Kind::Start, page_.substr(after, nameEnd - after),
                              page_.substr(nameEnd, close - nameEnd), open, pos_};
                SkipRawText(tag.name);
                return tag;
            } else {
                pos_ = after;  // a "<" that opens no tag is text
            }
        }
        pos_ = page_.size();
        return {};
    }

    // Where a tag, comment or declaration begins that the page never ends; npos when none.
    std::size_t UnterminatedAt() const { return unterminatedAt_; }

private:
    std::size_t NameEnd(std::size_t pos) const {
        while (pos < page_.size() && !IsSpace(page_[pos]) && page_[pos] != '/' &&
               page_[pos] != '>') {
            ++pos;
        }
        return pos;
    }

    // On past the end of a comment whose text starts at pos, as browsers end it: "<!-->" and
    // "<!--->" are whole comments, and "--!>" ends one as "-->" does.
    void SkipComment(std::size_t pos, std::size_t open) {
        if (page_.substr(pos, 1) == ">") {
            pos_ = pos + 1;
            return;
        }
        if (page_.substr(pos, 2) == "->") {
            pos_ = pos + 2;
            return;
        }
        const std::size_t plain = page_.find("-->", pos);
        const std::size_t bang = page_.find("--!>", pos);
        if (plain == npos && bang == npos) {
            unterminatedAt_ = open;
            pos_ = page_.size();
        } else if (bang < plain) {
            pos_ = bang + 4;
        } else {
            pos_ = plain + 3;
        }
    }

    // On past the first marker from pos; to the end when there is none, the construct that
    // began at open then being unterminated.
    void SkipPast(std::string_view marker, std::size_t pos, std::size_t open) {
        const std::size_t found = page_.find(marker, pos);
        if (found == npos) unterminatedAt_ = open;
        pos_ = found == npos ? page_.size() : found + marker.size();
    }

    // After the start tag of a script or a style sheet: on to its close tag, which the next
    // call then finds.
    void SkipRawText(std::string_view name) {
        bool raw = false;
        for (std::string_view element : kRawTextElements)
            raw = raw || text::EqualIgnoreCase(name, element);
        if (!raw) return;
        for (std::size_t close = page_.find("</", pos_); close != npos;
             close = page_.find("</", close + 2)) {
            const std::size_t nameEnd = close + 2 + name.size();
            if (text::EqualIgnoreCase(page_.substr(close + 2, name.size()), name) &&
                (nameEnd >= page_.size() || IsSpace(page_[nameEnd]) || page_[nameEnd] == '/' ||
                 page_[nameEnd] == '>')) {
                pos_ = close;
                return;
            }
        }
        pos_ = page_.size();
    }

    std::string_view page_;
    std::size_t pos_ = 0;
    std::size_t unterminatedAt_ = npos;
};

// Elements that never hold anything: their start tag is the whole element.
constexpr std::array<std::string_view, 16> kVoidElements = {
    "area", "base", "br",    "col",    "embed", "hr",  "img",   "input",
    "link", "meta", "param", "source", "track", "wbr", "image", "keygen"};

bool IsVoidElement(std::string_view name) {
    for (std::string_view element : kVoidElements) {
        if (text::EqualIgnoreCase(name, element)) return true;
    }
    return false;
}

}  // namespace

std::optional<std::string_view> HtmlAttribute(const HtmlStartTag& tag, std::string_view name) {
    std::optional<std::string_view> found;
    ReadAttributes(tag.attributes, 0, [&](std::string_view attribute, std::string_view value) {
        // The first of repeated attributes counts, as in a browser.
        if (!found && text::EqualIgnoreCase(attribute, name)) found = value;
    });
    return found;
}

bool HasClassBeginningWith(const HtmlStartTag& tag, std::string_view prefix) {
    const std::optional<std::string_view> classes = HtmlAttribute(tag, "class");
    if (!classes) return false;
    std::size_t pos = 0;
    while (pos < classes->size()) {
        while (pos < classes->size() && IsSpace((*classes)[pos])) ++pos;
        const std::size_t start = pos;
        while (pos < classes->size() && !IsSpace((*classes)[pos])) ++pos;
        if (pos > start && classes->substr(start, pos - start).starts_with(prefix)) return true;
    }
    return false;
}

bool HasTagName(const HtmlStartTag& tag, std::string_view name) {
    return text::EqualIgnoreCase(tag.name, name);
}

std::optional<HtmlStartTag> FirstStartTag(std::string_view page,
                                          const std::function<bool(const HtmlStartTag&)>& wanted) {
    TagScanner scanner(page);
    for (Tag tag = scanner.Next(); tag.kind != Tag::Kind::None; tag = scanner.Next()) {
        if (tag.kind != Tag::Kind::Start) continue;
        const HtmlStartTag start{tag.name, tag.attributes};
        if (wanted(start)) return start;
    }
    return std::nullopt;
}

std::optional<std::string_view> FirstElementContent(
    std::string_view page, const std::function<bool(const HtmlStartTag&)>& wanted) {
    TagScanner scanner(page);
    for (Tag tag = scanner.Next(); tag.kind != Tag::Kind::None; tag = scanner.Next()) {
        if (tag.kind != Tag::Kind::Start || !wanted({tag.name, tag.attributes})) continue;
        // Only elements of the same name can close it; each of them opened inside must be
        // closed first. A "/>" does not close an element that HTML does not let be empty.
        int depth = 1;
        for (Tag inner = scanner.Next(); inner.kind != Tag::Kind::None; inner = scanner.Next()) {
            if (!text::EqualIgnoreCase(inner.name, tag.name)) continue;
            depth += inner.kind == Tag::Kind::Start ? 1 : -1;
            if (depth == 0) return page.substr(tag.end, inner.begin - tag.end);
        }
        return std::nullopt;
    }
    return std::nullopt;
}

BoundedMarkup BoundMarkup(std::string_view markup, int pictures, int maxDepth) {
    // How far back an end tag looks for its element: far enough for markup as people write
    // it, and a bound on the work a page of stray end tags can cause.
    constexpr std::size_t kEndTagReach = 64;
    struct Open {
        std::string_view name;
        bool written = false;
    };
    BoundedMarkup bounded;
    bounded.text.reserve(markup.size());
    std::vector<Open> open;
    int writtenDepth = 0;
    std::size_t copied = 0;
    TagScanner scanner(markup);
    for (Tag tag = scanner.Next(); tag.kind != Tag::Kind::None; tag = scanner.Next()) {
        bounded.text.append(markup.substr(copied, tag.begin - copied));
        copied = tag.end;
        bool keep = true;
        if (tag.kind == Tag::Kind::Start) {
            const HtmlStartTag start{tag.name, tag.attributes};
            const bool picture =
                HasTagName(start, "img") || HasTagName(start, "image") ||
                (HasTagName(start, "input") &&
                 text::EqualIgnoreCase(HtmlAttribute(start, "type").value_or(""), "image"));
            if (picture && pictures <= 0) {
                ++bounded.droppedPictures;
                keep = false;
            } else if (picture) {
                --pictures;
                ++bounded.keptPictures;
            }
            if (!IsVoidElement(tag.name)) {
                if (keep && writtenDepth >= maxDepth) {
                    keep = false;
                    ++bounded.flattenedElements;
                }
                open.push_back({tag.name, keep});
                writtenDepth += keep ? 1 : 0;
            }
        } else {
            keep = false;
            const std::size_t reach = std::min(open.size(), kEndTagReach);
            for (std::size_t i = open.size(); i > open.size() - reach; --i) {
                if (!text::EqualIgnoreCase(open[i - 1].name, tag.name)) continue;
                keep = open[i - 1].written;
                for (std::size_t j = i - 1; j < open.size(); ++j) writtenDepth -= open[j].written;
                open.resize(i - 1);
                break;
            }
        }
        if (keep) bounded.text.append(markup.substr(tag.begin, tag.end - tag.begin));
    }
    // A tag or comment the markup never ends would take in what the page puts after it (a
    // picture made of a title's "<img src=x " and the page's own ">"): it is left out.
    const std::size_t tailStart = std::min(copied, markup.size());
    const std::size_t tailEnd =
        std::max(tailStart, std::min(scanner.UnterminatedAt(), markup.size()));
    bounded.text.append(markup.substr(tailStart, tailEnd - tailStart));
    return bounded;
}

}  // namespace qelvora
