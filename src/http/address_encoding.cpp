/*
 * Turns local text into address-safe bytes: the text is converted to UTF-8, then PercentEncode
 * escapes every byte outside the unreserved set.
 */
#include "http/address_encoding.h"

#include "platform/codepage.h"

namespace qelvora {
namespace {

bool IsOutsideUnreserved(unsigned char c) {
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                            (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
    return !unreserved;
}

}  // namespace

std::string PercentEncode(std::string_view bytes, bool (*needsEscape)(unsigned char byte)) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // A lower bound: each escaped byte adds two more.
    out.reserve(bytes.size());
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (needsEscape(byte)) {
            out.push_back('%');
            // High four bits, then low four: a blank (0x20) becomes %20, and 新, three bytes in
            // UTF-8, becomes nine characters.
            out.push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 0x0F]);
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::string EncodeAddressPart(std::string_view localText) {
    return PercentEncode(codepage::LocalToUtf8(localText), IsOutsideUnreserved);
}

}  // namespace qelvora
