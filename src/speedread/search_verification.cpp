#include "speedread/search_verification.h"

#include <string_view>

#include "platform/codepage.h"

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
    static const Text kHeading = codepage::Utf8ToLocal("百度安全验证");
    return text::Find(page, kHeading) != text::kNotFound;
}

}  // namespace qelvora
