#pragma once
// Pages that nearly hold hot words: each fragment starts like a hot word, with the rank span
// and every blank run exactly as the hot-word patterns want them, and then repeats the
// opening of the href_top attribute to the end of its line without ever closing the link.
// A backtracking engine tries every way of splitting that line between the lazy groups
// before it gives up, so each fragment costs work that grows with the square of its length.

#include <cstddef>
#include <string>

namespace qelvora::testing {

inline constexpr std::size_t kNearMissFragmentBytes = 40 * 1024;

// One line of about `bytes` bytes, ending in CR LF.
inline std::string NearMissFragment(std::size_t bytes = kNearMissFragmentBytes) {
    std::string fragment = "<span class=\"num-x\">1</span>\r\n\t\t\t\t\t</td>\r\n" +
                           std::string(36, ' ') + "\t\t<td class=\"keyword\">\r\n" +
                           std::string(12, ' ') + "\r\n" + std::string(28, ' ') +
                           "<a class=\"list-title\" target=\"_blank\" href=\"";
    const std::string attribute = "\" href_top=\"";
    while (fragment.size() + attribute.size() + 2 <= bytes) fragment += attribute;
    return fragment + "\r\n";
}

// As many fragments of the default size as fit in `bytes` bytes, at least one.
inline std::string NearMissPage(std::size_t bytes) {
    const std::string fragment = NearMissFragment();
    std::string page = fragment;
    page.reserve(bytes);
    while (page.size() + fragment.size() <= bytes) page += fragment;
    return page;
}

}  // namespace qelvora::testing
