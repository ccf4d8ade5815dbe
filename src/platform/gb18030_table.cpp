/*
 * Builds the GB18030 two-byte lookup tables by asking iconv to decode each lead and trail pair to
 * UTF-32LE. It stores each result's UTF-8 form for decoding and the pair itself for the reverse
 * lookup. Instance keeps the one table in a function-local static, so construction runs once, on
 * first use.
 */
#include "platform/gb18030_table.h"

#include <iconv.h>

#include <cstddef>

#include "platform/utf8.h"

namespace qelvora::codepage {

// C++ initialises a function-local static once, even when several threads call Instance together.
const Gb18030Table& Gb18030Table::Instance() {
    static const Gb18030Table table;
    return table;
}

Gb18030Table::Gb18030Table()
    : decode_(std::size_t{kLastLead - kFirstLead + 1} * kTrailCount), encode_(0x10000, 0) {
    iconv_t cd = iconv_open("UTF-32LE", "GB18030");
    // iconv_open reports its failure as the handle (iconv_t)-1; every character then takes
    // the iconv path.
    if (cd == reinterpret_cast<iconv_t>(-1)) return;  // NOLINT(performance-no-int-to-ptr)
    // A code point reached from two byte pairs would make the inverse ambiguous; such a
    // code point is left to iconv's encoder.
    constexpr std::uint16_t kAmbiguous = 0xFFFF;
    for (unsigned lead = kFirstLead; lead <= kLastLead; ++lead) {
        for (unsigned trail = kFirstTrail; trail <= kLastTrail; ++trail) {
            char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            unsigned char out[4] = {};
            char* inPtr = in;
            std::size_t inLeft = sizeof in;
            char* outPtr = reinterpret_cast<char*>(out);
            std::size_t outLeft = sizeof out;
            // Resets the converter's state before each pair, so a pair that failed leaves nothing
            // behind for the next.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            // Only a pair consumed whole into exactly four output bytes, one code point, is kept.
            if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) ||
                inLeft != 0 || outLeft != 0) {
                continue;
            }
            const char32_t codePoint = static_cast<char32_t>(out[0]) | (out[1] << 8) |
                                       (out[2] << 16) | (static_cast<char32_t>(out[3]) << 24);
            // ASCII results, values beyond Unicode and surrogates get no table entry.
            if (codePoint < 0x80 || codePoint > 0x10FFFF ||
                (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
                continue;
            }
            Utf8Form& form = decode_[(lead - kFirstLead) * kTrailCount + (trail - kFirstTrail)];
            form.length = static_cast<std::uint8_t>(utf8::Write(form.bytes, codePoint));
            if (codePoint < encode_.size()) {
                std::uint16_t& slot = encode_[codePoint];
                // A real pair is never 0 because its lead is at least 0x81, so 0 marks an empty
                // slot and a second hit marks the code point ambiguous.
                slot = slot == 0 ? static_cast<std::uint16_t>(lead << 8 | trail) : kAmbiguous;
            }
        }
    }
    iconv_close(cd);
    // Ambiguous slots go back to 0, so Encode sends those code points to iconv.
    for (std::uint16_t& slot : encode_) {
        if (slot == kAmbiguous) slot = 0;
    }
}

}  // namespace qelvora::codepage
