#pragma once
// Writing a code point in UTF-8: the one encoder the program's conversions, decoders and
// output formats share.

#include <cstddef>
#include <string>

namespace qelvora::utf8 {

constexpr char32_t kReplacement = 0xFFFD;

inline constexpr std::size_t kMaxBytes = 4;

// Writes the UTF-8 form of codePoint at out, which has room for kMaxBytes, and gives its
// length; a surrogate or a value above U+10FFFF, which has none, is written as U+FFFD.
inline std::size_t Write(char* out, char32_t codePoint) {
    if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
        codePoint = kReplacement;
    }
    if (codePoint < 0x80) {
        out[0] = static_cast<char>(codePoint);
        return 1;
    }
    if (codePoint < 0x800) {
        out[0] = static_cast<char>(0xC0 | (codePoint >> 6));
        out[1] = static_cast<char>(0x80 | (codePoint & 0x3F));
        return 2;
    }
    if (codePoint < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (codePoint >> 12));
        out[1] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (codePoint & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (codePoint >> 18));
    out[1] = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (codePoint & 0x3F));
    return 4;
}

// Appends the UTF-8 form of codePoint, as Write writes it.
inline void Append(std::string& out, char32_t codePoint) {
    char bytes[kMaxBytes];
    out.append(bytes, Write(bytes, codePoint));
}

}  // namespace qelvora::utf8
