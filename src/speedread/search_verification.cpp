/*
 * Recognises a refused search in two ways. IsVerificationAddress finds kVerificationWords in the
 * host or path of an address. IsVerificationPage finds the verification heading anywhere in a
 * page, or the soft-block words in the first title, h1, h2 or h3 element.
 */
#include "speedread/search_verification.h"

#include <string_view>

#include "platform/codepage.h"
#include "speedread/html_elements.h"

namespace qelvora {

bool IsVerificationAddress(const Text& address) {
    std::string_view rest = address;
    if (const auto scheme = rest.find("://"); scheme != std::string_view::npos) {
        rest.remove_prefix(scheme + 3);
    }
    rest = rest.substr(0, rest.find_first_of("?#"));
    for (const char* word : kVerificationWords) {
        if (text::Find(rest, word, 0, /*ignoreCase=*/true) != text::kNotFound) return true;
    }
    return false;
}

bool IsVerificationPage(const Text& page) {
    // Converted to local text once, on the first call.
    static const Text kHeading = codepage::Utf8ToLocal("百度安全验证");
    static const Text kSoftBlock = codepage::Utf8ToLocal("网络不给力");
    if (text::Find(page, kHeading) != text::kNotFound) return true;
    // Each tag name is looked up on its own, and only the first element of that name is searched.
    for (std::string_view element : {"title", "h1", "h2", "h3"}) {
        const auto content = FirstElementContent(
            page, [&](const HtmlStartTag& tag) { return HasTagName(tag, element); });
        if (content && text::Find(*content, kSoftBlock) != text::kNotFound) return true;
    }
    return false;
}

}  // namespace qelvora
