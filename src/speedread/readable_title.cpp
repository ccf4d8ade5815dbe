#include "speedread/readable_title.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/codepage.h"
#include "platform/utf8.h"

namespace qelvora {
namespace {

constexpr char32_t kReplacement = utf8::kReplacement;

struct NamedReference {
    std::string_view name;
    char32_t code;
};

// The references titles are seen to carry; sorted by name for a binary search.
constexpr std::array<NamedReference, 44> kNamedReferences{{
    {"AMP", '&'},      {"GT", '>'},       {"LT", '<'},        {"QUOT", '"'},
    {"amp", '&'},      {"apos", '\''},    {"bull", 0x2022},   {"cent", 0xA2},
    {"copy", 0xA9},    {"deg", 0xB0},     {"divide", 0xF7},   {"emsp", 0x2003},
    {"ensp", 0x2002},  {"euro", 0x20AC},  {"gt", '>'},        {"hellip", 0x2026},
    {"laquo", 0xAB},   {"ldquo", 0x201C}, {"lrm", 0x200E},    {"lsaquo", 0x2039},
    {"lsquo", 0x2018}, {"lt", '<'},       {"mdash", 0x2014},  {"middot", 0xB7},
    {"nbsp", 0xA0},    {"ndash", 0x2013}, {"para", 0xB6},     {"plusmn", 0xB1},
    {"pound", 0xA3},   {"quot", '"'},     {"raquo", 0xBB},    {"rdquo", 0x201D},
    {"reg", 0xAE},     {"rlm", 0x200F},   {"rsaquo", 0x203A}, {"rsquo", 0x2019},
    {"sect", 0xA7},    {"shy", 0xAD},     {"thinsp", 0x2009}, {"times", 0xD7},
    {"trade", 0x2122}, {"yen", 0xA5},     {"zwj", 0x200D},    {"zwnj", 0x200C},
}};

// NamedReferenceAt finds names with lower_bound, which needs this order; an unsorted table fails
// the build.
static_assert(std::is_sorted(kNamedReferences.begin(), kNamedReferences.end(),
                             [](const auto& a, const auto& b) { return a.name < b.name; }));

// Numeric references to 0x80-0x9F name the Windows-1252 characters, as browsers read them.
constexpr std::array<char32_t, 32> kWindows1252High{
    0x20AC, 0x81,   0x201A, 0x192,  0x201E, 0x2026, 0x2020, 0x2021, 0x2C6,  0x2030, 0x160,
    0x2039, 0x152,  0x8D,   0x17D,  0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x2DC,  0x2122, 0x161,  0x203A, 0x153,  0x9D,   0x17E,  0x178};

// True for the listed invisible code ranges; AppendDecoded writes nothing for them.
bool IsFormatCharacter(char32_t c) {
    return c == 0xAD || (c >= 0x600 && c <= 0x605) || c == 0x61C || c == 0x6DD || c == 0x70F ||
           c == 0x180E || (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2060 && c <= 0x2064) || (c >= 0x2066 && c <= 0x206F) || c == 0xFEFF ||
           (c >= 0xFFF9 && c <= 0xFFFB) || c == 0x110BD || (c >= 0x1D173 && c <= 0x1D17A) ||
           c == 0xE0001 || (c >= 0xE0020 && c <= 0xE007F);
}

// A character that a reference or an escape stood for; format characters give nothing.
void AppendDecoded(std::string& out, char32_t c) {
    if (c == 0) c = kReplacement;  // local text holds no NUL
    if (!IsFormatCharacter(c)) utf8::Append(out, c);
}

// -1 marks a non-hex character, which ends the digits in both callers.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsAsciiAlnum(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// "&#NNN;" or "&#xHH;" at text[at]: the character and the reference's length.
std::optional<std::pair<char32_t, std::size_t>> NumericReference(std::string_view text,
                                                                 std::size_t at) {
    // text[at] is "&" and text[at + 1] is "#", so the digits start two bytes on, or three after an
    // "x".
    std::size_t pos = at + 2;
    const bool hex = pos < text.size() && (text[pos] == 'x' || text[pos] == 'X');
    if (hex) ++pos;
    const std::size_t digitsStart = pos;
    std::uint32_t value = 0;
    for (; pos < text.size(); ++pos) {
        const int digit = hex ? HexValue(text[pos])
                              : (text[pos] >= '0' && text[pos] <= '9' ? text[pos] - '0' : -1);
        if (digit < 0) break;
        // Beyond U+10FFFF it stays beyond: the value only grows, and is replaced below.
        value = std::min<std::uint32_t>(value * (hex ? 16 : 10) + digit, 0x110000);
    }
    // At least one digit and a closing ";" are required: "&#;", "&#x;" and "&#65" stay as text.
    if (pos == digitsStart || pos >= text.size() || text[pos] != ';') return std::nullopt;
    char32_t c = value;
    if (c == 0) c = kReplacement;
    // Indexed by c - 0x80, so "&#133;" (0x85) takes entry 5 of the table.
    if (c >= 0x80 && c <= 0x9F) c = kWindows1252High[c - 0x80];
    // For "&#x41;" at 0 the loop stops at the ";" at 5, giving a length of 6.
    return std::pair{c, pos + 1 - at};
}

std::optional<std::pair<char32_t, std::size_t>> NamedReferenceAt(std::string_view text,
                                                                 std::size_t at) {
    std::size_t pos = at + 1;
    while (pos < text.size() && IsAsciiAlnum(text[pos]) && pos - at <= 8) ++pos;
    if (pos >= text.size() || text[pos] != ';') return std::nullopt;
    const std::string_view name = text.substr(at + 1, pos - at - 1);
    // The match is exact and case-sensitive: "amp" and "AMP" are in the table, but "Amp" is not.
    const auto found = std::lower_bound(
        kNamedReferences.begin(), kNamedReferences.end(), name,
        [](const NamedReference& entry, std::string_view n) { return entry.name < n; });
    if (found == kNamedReferences.end() || found->name != name) return std::nullopt;
    return std::pair{found->code, pos + 1 - at};
}

std::string DecodeReferences(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        // A "&" that starts no known reference falls through and is copied as a plain byte.
        if (text[i] == '&') {
            const auto reference = i + 1 < text.size() && text[i + 1] == '#'
                                       ? NumericReference(text, i)
                                       : NamedReferenceAt(text, i);
            if (reference) {
                AppendDecoded(out, reference->first);
                i += reference->second;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

// Four hex digits at text[at], or nullopt.
std::optional<char32_t> FourHex(std::string_view text, std::size_t at) {
    if (at + 4 > text.size()) return std::nullopt;
    char32_t value = 0;
    for (std::size_t i = at; i < at + 4; ++i) {
        const int digit = HexValue(text[i]);
        if (digit < 0) return std::nullopt;
        value = value * 16 + digit;
    }
    return value;
}

std::string DecodeJsonEscapes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        // A backslash at the very end has nothing to escape and is copied as it is.
        if (text[i] != '\\' || i + 1 >= text.size()) {
            out += text[i++];
            continue;
        }
        const char kind = text[i + 1];
        char plain = 0;
        switch (kind) {
            case '"':
            case '\\':
            case '/':
            // "\'" is accepted here as well, though JSON itself has no such escape.
            case '\'':
                plain = kind;
                break;
            case 'n':
                plain = '\n';
                break;
            case 't':
                plain = '\t';
                break;
            case 'r':
                plain = '\r';
                break;
            case 'b':
                plain = '\b';
                break;
            case 'f':
                plain = '\f';
                break;
            default:
                break;
        }
        if (plain != 0) {
            out += plain;
            i += 2;
            continue;
        }
        const std::optional<char32_t> unit = kind == 'u' ? FourHex(text, i + 2) : std::nullopt;
        if (!unit) {
            out += text[i++];  // not an escape: the backslash stands for itself
            continue;
        }
        char32_t c = *unit;
        i += 6;
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i] == '\\' &&
            text[i + 1] == 'u') {
            const std::optional<char32_t> low = FourHex(text, i + 2);
            if (low && *low >= 0xDC00 && *low <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (*low - 0xDC00);
                i += 6;
            }
        }
        AppendDecoded(out, c);
    }
    return out;
}

}  // namespace

Text ReadableTitle(const Text& raw) {
    const std::string utf8 = codepage::LocalToUtf8(raw);
    // References are decoded on both sides of the escapes, so titles escaped in either order come
    // out the same.
    return codepage::Utf8ToLocal(DecodeReferences(DecodeJsonEscapes(DecodeReferences(utf8))));
}

}  // namespace qelvora
