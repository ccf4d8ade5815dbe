#pragma once
// Cookies are kept by the caller as plain text: name=value items joined by "; ". These are
// the text rules behind that, shared by HttpRequest and RawHttpRequest, and the header-value
// helper of the raw request.

#include <vector>

#include "platform/text.h"

namespace qelvora {

// The cookie text of the Set-Cookie lines among the header lines (whose "Set-Cookie" names
// are already spelled so): each line's name=value, attributes dropped, joined by "; ".
Text CollectResponseCookies(const std::vector<Text>& lines);

// Merges fresh cookies into old ones: first the fresh items in their order, then the old
// items whose names the fresh text does not mention; items ending in "=deleted" and exact
// repeats are dropped. Both arguments lose their spaces; old receives the result as well.
Text MergeCookieText(Text& oldCookies, Text& newCookies);

// The trimmed text before the item's first "=", or the whole trimmed item.
Text CookieName(const Text& item);

// True when an item of the list has that name (exact letter case).
bool HasCookieNamed(const std::vector<Text>& items, const Text& name);

// The text with every item that repeats an earlier one (exactly) removed.
Text RemoveDuplicateItems(const Text& text, const Text& separator);

// The 1-based index of the first item equal to the text (byte for byte), or -1.
int FindItemIndex(const std::vector<Text>& items, const Text& text);

// The trimmed text after the first ":", or empty text when there is none.
Text TextAfterColon(const Text& text);

}  // namespace qelvora
