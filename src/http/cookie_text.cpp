/*
 * Cookie text helpers that split items at ';' and rejoin them with '; '. They collect Set-Cookie
 * lines, merge fresh cookies into old ones by name, and drop repeats. The Left and Right cuts
 * below treat text::Find positions as 1-based, as FindItemIndex's are.
 */
#include "http/cookie_text.h"

namespace qelvora {
namespace {

Text WithoutLast(const Text& text, int n) { return text::Left(text, text::Length(text) - n); }

}  // namespace

Text CollectResponseCookies(const std::vector<Text>& lines) {
    Text result;
    for (const Text& line : lines) {
        if (text::Find(line, "Set-Cookie") == text::kNotFound) continue;
        // With attributes, only the part between "Set-Cookie:" and the first ';' is kept, so
        // "Set-Cookie: a=1; Path=/" gives "a=1". Without attributes, the prefix is removed.
        Text value = text::Find(line, ";") != text::kNotFound
                         ? text::TextBetween(line, "Set-Cookie:", ";")
                         : text::Replace(line, "Set-Cookie:", "", 1, text::kAll, false);
        result += text::Trim(value) + "; ";
    }
    // Drops the final "; " separator.
    return WithoutLast(result, 2);
}

Text MergeCookieText(Text& oldCookies, Text& newCookies) {
    // Spaces are removed so that items split at ';' compare by name without padding: old "a=1;
    // b=2" and new "b=3" give "b=3; a=1".
    oldCookies = text::RemoveSpaces(oldCookies);
    newCookies = text::RemoveSpaces(newCookies);
    std::vector<Text> items = text::Split(newCookies, ";");
    for (const Text& oldItem : text::Split(oldCookies, ";")) {
        // Checked against the list as it grows, so of several old items with one name only
        // the first is kept.
        if (!HasCookieNamed(items, CookieName(oldItem))) items.push_back(oldItem);
    }
    Text result;
    for (const Text& item : items) {
        if (text::Right(item, 8) != "=deleted") result += item + "; ";
    }
    result = RemoveDuplicateItems(WithoutLast(result, 2), "; ");
    oldCookies = result;
    return result;
}

Text CookieName(const Text& item) {
    int equals = text::Find(item, "=");
    // Left takes the position of '=' minus one, which is the characters before it.
    return text::Trim(equals == text::kNotFound ? item : text::Left(item, equals - 1));
}

bool HasCookieNamed(const std::vector<Text>& items, const Text& name) {
    for (const Text& item : items) {
        if (CookieName(item) == name) return true;
    }
    return false;
}

Text RemoveDuplicateItems(const Text& text, const Text& separator) {
    std::vector<Text> kept;
    Text result;
    for (const Text& item : text::Split(text, separator)) {
        if (FindItemIndex(kept, item) != text::kNotFound) continue;
        kept.push_back(item);
        result += item + separator;
    }
    return WithoutLast(result, text::Length(separator));
}

int FindItemIndex(const std::vector<Text>& items, const Text& text) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i] == text) return static_cast<int>(i) + 1;
    }
    return text::kNotFound;
}

Text TextAfterColon(const Text& text) {
    int colon = text::Find(text, ":");
    if (colon == text::kNotFound) return {};
    return text::Trim(text::Right(text, text::Length(text) - colon));
}

}  // namespace qelvora
