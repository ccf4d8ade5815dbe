#include "http/address_encoding.h"

#include "platform/codepage.h"

namespace qelvora {

std::string EncodeAddressPart(std::string_view localText) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    const std::string utf8 = codepage::LocalToUtf8(localText);
    std::string out;
    out.reserve(utf8.size() * 3);
    for (unsigned char c : utf8) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                                (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
                                c == '~';
        if (unreserved) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0x0F]);
        }
    }
    return out;
}

}  // namespace qelvora
