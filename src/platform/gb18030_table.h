#pragma once
// The two-byte part of GB18030 (all of GBK) as lookup tables, filled once per process from
// glibc's own converter. Page texts are mostly two-byte Chinese between ASCII markup, and a
// table lookup per character is far cheaper than an iconv call per run of characters;
// everything else (four-byte forms, broken bytes) still goes through iconv.

#include <cstdint>
#include <vector>

namespace qelvora::codepage {

class Gb18030Table {
public:
    static const Gb18030Table& Instance();

    // A two-byte character in UTF-8: two or three bytes, then room up to four; length 0
    // when the pair is not one iconv decodes. Written whole (four bytes) and then counted by
    // its length, a character costs one copy and no decision per byte.
    struct Utf8Form {
        char bytes[4];
        std::uint8_t length;
    };

    const Utf8Form& Decode(unsigned char lead, unsigned char trail) const {
        static constexpr Utf8Form kNone{};
        if (lead < kFirstLead || lead > kLastLead || trail < kFirstTrail || trail > kLastTrail) {
            return kNone;
        }
        return decode_[(lead - kFirstLead) * kTrailCount + (trail - kFirstTrail)];
    }

    // The two bytes (lead in the high byte) of a BMP code point that GB18030 writes in two
    // bytes, or 0 when it needs iconv.
    std::uint16_t Encode(char32_t codePoint) const {
        return codePoint < encode_.size() ? encode_[codePoint] : 0;
    }

private:
    Gb18030Table();

    static constexpr unsigned kFirstLead = 0x81;
    static constexpr unsigned kLastLead = 0xFE;
    static constexpr unsigned kFirstTrail = 0x40;
    static constexpr unsigned kLastTrail = 0xFE;
    static constexpr unsigned kTrailCount = kLastTrail - kFirstTrail + 1;

    std::vector<Utf8Form> decode_;
    std::vector<std::uint16_t> encode_;
};

}  // namespace qelvora::codepage
