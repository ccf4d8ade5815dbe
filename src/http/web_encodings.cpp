/*
 * Maps the encoding labels a page or header may name to their encodings, and decodes bytes in
 * those encodings to local text (GB18030, per codepage.cpp). WebEncodingForLabel trims and
 * lower-cases a label and binary-searches kLabels, whose entries point by Id into kEncodings.
 * DecodeWebEncoding decodes replacement and x-user-defined itself. For every other encoding it
 * drops that encoding's own byte-order mark and hands the bytes to codepage::CharsetToLocal under
 * the iconv name. AsDeclaredInPage adjusts an encoding read from a <meta> declaration before it is
 * used to decode.
 */
#include "http/web_encodings.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string>

#include "platform/codepage.h"

namespace qelvora {
namespace {

// clang-format off
enum Id : unsigned char {
    // Each value is the index of its entry in kEncodings, so the two lists must keep the same
    // order. The static_assert after kEncodings checks only that their lengths agree, not that
    // entries line up.
    Utf8, Ibm866, Iso8859_2, Iso8859_3, Iso8859_4, Iso8859_5, Iso8859_6, Iso8859_7, Iso8859_8,
    Iso8859_8I, Iso8859_10, Iso8859_13, Iso8859_14, Iso8859_15, Iso8859_16, Koi8R, Koi8U, Macintosh,
    Windows874, Windows1250, Windows1251, Windows1252, Windows1253, Windows1254, Windows1255,
    Windows1256, Windows1257, Windows1258, MacCyrillic, Gbk, Gb18030, Big5, EucJp, Iso2022Jp,
    ShiftJis, EucKr, Replacement, Utf16Be, Utf16Le, UserDefined
};
// clang-format on

// Indexed by Id. Where glibc's table of the same name differs from the browsers' one, the
// iconv name is that of the table browsers read: Windows code pages for the single-byte
// Windows encodings and Shift_JIS (CP932), Unified Hangul Code for EUC-KR (CP949), Big5 with
// its Hong Kong extension, MacUkrainian for x-mac-cyrillic. Logical-order Hebrew has the same
// bytes as visual. Two differences remain: glibc's KOI8-U reads 0xAE and 0xBE as box drawing
// where browsers read ў and Ў, and glibc's Windows tables refuse the few bytes a code page
// leaves undefined, which browsers read as C1 controls (here they become U+FFFD).
constexpr WebEncoding kEncodings[] = {
    {"UTF-8", "UTF-8"},
    {"IBM866", "IBM866"},
    {"ISO-8859-2", "ISO-8859-2"},
    {"ISO-8859-3", "ISO-8859-3"},
    {"ISO-8859-4", "ISO-8859-4"},
    {"ISO-8859-5", "ISO-8859-5"},
    {"ISO-8859-6", "ISO-8859-6"},
    {"ISO-8859-7", "ISO-8859-7"},
    {"ISO-8859-8", "ISO-8859-8"},
    {"ISO-8859-8-I", "ISO-8859-8"},
    {"ISO-8859-10", "ISO-8859-10"},
    {"ISO-8859-13", "ISO-8859-13"},
    {"ISO-8859-14", "ISO-8859-14"},
    {"ISO-8859-15", "ISO-8859-15"},
    {"ISO-8859-16", "ISO-8859-16"},
    {"KOI8-R", "KOI8-R"},
    {"KOI8-U", "KOI8-U"},
    {"macintosh", "MACINTOSH"},
    {"windows-874", "CP874"},
    {"windows-1250", "CP1250"},
    {"windows-1251", "CP1251"},
    {"windows-1252", "CP1252"},
    {"windows-1253", "CP1253"},
    {"windows-1254", "CP1254"},
    {"windows-1255", "CP1255"},
    {"windows-1256", "CP1256"},
    {"windows-1257", "CP1257"},
    {"windows-1258", "CP1258"},
    {"x-mac-cyrillic", "MAC-UK"},
    {"GBK", "GBK"},
    {"gb18030", "GB18030"},
    {"Big5", "BIG5-HKSCS"},
    {"EUC-JP", "EUC-JP"},
    {"ISO-2022-JP", "ISO-2022-JP"},
    {"Shift_JIS", "CP932"},
    {"EUC-KR", "CP949"},
    {"replacement", ""},
    {"UTF-16BE", "UTF-16BE"},
    {"UTF-16LE", "UTF-16LE"},
    {"x-user-defined", ""},
};
static_assert(std::size(kEncodings) == UserDefined + 1);

// One row of kLabels: a label in lower case and the encoding it stands for. Many labels share an
// encoding: "ascii", "latin1" and "iso-8859-1" all give windows-1252, while "hz-gb-2312" and
// "iso-2022-kr" give replacement.
struct Label {
    std::string_view label;
    Id encoding;
};

// Sorted, for a binary search.
// clang-format off
constexpr Label kLabels[] = {
    {"866", Ibm866}, {"ansi_x3.4-1968", Windows1252}, {"arabic", Iso8859_6},
    {"ascii", Windows1252}, {"asmo-708", Iso8859_6}, {"big5", Big5}, {"big5-hkscs", Big5},
    {"chinese", Gbk}, {"cn-big5", Big5}, {"cp1250", Windows1250}, {"cp1251", Windows1251},
    {"cp1252", Windows1252}, {"cp1253", Windows1253}, {"cp1254", Windows1254},
    {"cp1255", Windows1255}, {"cp1256", Windows1256}, {"cp1257", Windows1257},
    {"cp1258", Windows1258}, {"cp819", Windows1252}, {"cp866", Ibm866}, {"csbig5", Big5},
    {"cseuckr", EucKr}, {"cseucpkdfmtjapanese", EucJp}, {"csgb2312", Gbk}, {"csibm866", Ibm866},
    {"csiso2022jp", Iso2022Jp}, {"csiso2022kr", Replacement}, {"csiso58gb231280", Gbk},
    {"csiso88596e", Iso8859_6}, {"csiso88596i", Iso8859_6}, {"csiso88598e", Iso8859_8},
    {"csiso88598i", Iso8859_8I}, {"csisolatin1", Windows1252}, {"csisolatin2", Iso8859_2},
    {"csisolatin3", Iso8859_3}, {"csisolatin4", Iso8859_4}, {"csisolatin5", Windows1254},
    {"csisolatin6", Iso8859_10}, {"csisolatin9", Iso8859_15}, {"csisolatinarabic", Iso8859_6},
    {"csisolatincyrillic", Iso8859_5}, {"csisolatingreek", Iso8859_7},
    {"csisolatinhebrew", Iso8859_8}, {"cskoi8r", Koi8R}, {"csksc56011987", EucKr},
    {"csmacintosh", Macintosh}, {"csshiftjis", ShiftJis}, {"csunicode", Utf16Le},
    {"cyrillic", Iso8859_5}, {"dos-874", Windows874}, {"ecma-114", Iso8859_6},
    {"ecma-118", Iso8859_7}, {"elot_928", Iso8859_7}, {"euc-jp", EucJp}, {"euc-kr", EucKr},
    {"gb18030", Gb18030}, {"gb2312", Gbk}, {"gb_2312", Gbk}, {"gb_2312-80", Gbk}, {"gbk", Gbk},
    {"greek", Iso8859_7}, {"greek8", Iso8859_7}, {"hebrew", Iso8859_8},
    {"hz-gb-2312", Replacement}, {"ibm819", Windows1252}, {"ibm866", Ibm866},
    {"iso-10646-ucs-2", Utf16Le}, {"iso-2022-cn", Replacement}, {"iso-2022-cn-ext", Replacement},
    {"iso-2022-jp", Iso2022Jp}, {"iso-2022-kr", Replacement}, {"iso-8859-1", Windows1252},
    {"iso-8859-10", Iso8859_10}, {"iso-8859-11", Windows874}, {"iso-8859-13", Iso8859_13},
    {"iso-8859-14", Iso8859_14}, {"iso-8859-15", Iso8859_15}, {"iso-8859-16", Iso8859_16},
    {"iso-8859-2", Iso8859_2}, {"iso-8859-3", Iso8859_3}, {"iso-8859-4", Iso8859_4},
    {"iso-8859-5", Iso8859_5}, {"iso-8859-6", Iso8859_6}, {"iso-8859-6-e", Iso8859_6},
    {"iso-8859-6-i", Iso8859_6}, {"iso-8859-7", Iso8859_7}, {"iso-8859-8", Iso8859_8},
    {"iso-8859-8-e", Iso8859_8}, {"iso-8859-8-i", Iso8859_8I}, {"iso-8859-9", Windows1254},
    {"iso-ir-100", Windows1252}, {"iso-ir-101", Iso8859_2}, {"iso-ir-109", Iso8859_3},
    {"iso-ir-110", Iso8859_4}, {"iso-ir-126", Iso8859_7}, {"iso-ir-127", Iso8859_6},
    {"iso-ir-138", Iso8859_8}, {"iso-ir-144", Iso8859_5}, {"iso-ir-148", Windows1254},
    {"iso-ir-149", EucKr}, {"iso-ir-157", Iso8859_10}, {"iso-ir-58", Gbk},
    {"iso8859-1", Windows1252}, {"iso8859-10", Iso8859_10}, {"iso8859-11", Windows874},
    {"iso8859-13", Iso8859_13}, {"iso8859-14", Iso8859_14}, {"iso8859-15", Iso8859_15},
    {"iso8859-2", Iso8859_2}, {"iso8859-3", Iso8859_3}, {"iso8859-4", Iso8859_4},
    {"iso8859-5", Iso8859_5}, {"iso8859-6", Iso8859_6}, {"iso8859-7", Iso8859_7},
    {"iso8859-8", Iso8859_8}, {"iso8859-9", Windows1254}, {"iso88591", Windows1252},
    {"iso885910", Iso8859_10}, {"iso885911", Windows874}, {"iso885913", Iso8859_13},
    {"iso885914", Iso8859_14}, {"iso885915", Iso8859_15}, {"iso88592", Iso8859_2},
    {"iso88593", Iso8859_3}, {"iso88594", Iso8859_4}, {"iso88595", Iso8859_5},
    {"iso88596", Iso8859_6}, {"iso88597", Iso8859_7}, {"iso88598", Iso8859_8},
    {"iso88599", Windows1254}, {"iso_8859-1", Windows1252}, {"iso_8859-15", Iso8859_15},
    {"iso_8859-1:1987", Windows1252}, {"iso_8859-2", Iso8859_2}, {"iso_8859-2:1987", Iso8859_2},
    {"iso_8859-3", Iso8859_3}, {"iso_8859-3:1988", Iso8859_3}, {"iso_8859-4", Iso8859_4},
    {"iso_8859-4:1988", Iso8859_4}, {"iso_8859-5", Iso8859_5}, {"iso_8859-5:1988", Iso8859_5},
    {"iso_8859-6", Iso8859_6}, {"iso_8859-6:1987", Iso8859_6}, {"iso_8859-7", Iso8859_7},
    {"iso_8859-7:1987", Iso8859_7}, {"iso_8859-8", Iso8859_8}, {"iso_8859-8:1988", Iso8859_8},
    {"iso_8859-9", Windows1254}, {"iso_8859-9:1989", Windows1254}, {"koi", Koi8R}, {"koi8", Koi8R},
    {"koi8-r", Koi8R}, {"koi8-ru", Koi8U}, {"koi8-u", Koi8U}, {"koi8_r", Koi8R}, {"korean", EucKr},
    {"ks_c_5601-1987", EucKr}, {"ks_c_5601-1989", EucKr}, {"ksc5601", EucKr}, {"ksc_5601", EucKr},
    {"l1", Windows1252}, {"l2", Iso8859_2}, {"l3", Iso8859_3}, {"l4", Iso8859_4},
    {"l5", Windows1254}, {"l6", Iso8859_10}, {"l9", Iso8859_15}, {"latin1", Windows1252},
    {"latin2", Iso8859_2}, {"latin3", Iso8859_3}, {"latin4", Iso8859_4}, {"latin5", Windows1254},
    {"latin6", Iso8859_10}, {"logical", Iso8859_8I}, {"mac", Macintosh}, {"macintosh", Macintosh},
    {"ms932", ShiftJis}, {"ms_kanji", ShiftJis}, {"replacement", Replacement},
    {"shift-jis", ShiftJis}, {"shift_jis", ShiftJis}, {"sjis", ShiftJis},
    {"sun_eu_greek", Iso8859_7}, {"tis-620", Windows874}, {"ucs-2", Utf16Le}, {"unicode", Utf16Le},
    {"unicode-1-1-utf-8", Utf8}, {"unicode11utf8", Utf8}, {"unicode20utf8", Utf8},
    {"unicodefeff", Utf16Le}, {"unicodefffe", Utf16Be}, {"us-ascii", Windows1252},
    {"utf-16", Utf16Le}, {"utf-16be", Utf16Be}, {"utf-16le", Utf16Le}, {"utf-8", Utf8},
    {"utf8", Utf8}, {"visual", Iso8859_8}, {"windows-1250", Windows1250},
    {"windows-1251", Windows1251}, {"windows-1252", Windows1252}, {"windows-1253", Windows1253},
    {"windows-1254", Windows1254}, {"windows-1255", Windows1255}, {"windows-1256", Windows1256},
    {"windows-1257", Windows1257}, {"windows-1258", Windows1258}, {"windows-31j", ShiftJis},
    {"windows-874", Windows874}, {"windows-949", EucKr}, {"x-cp1250", Windows1250},
    {"x-cp1251", Windows1251}, {"x-cp1252", Windows1252}, {"x-cp1253", Windows1253},
    {"x-cp1254", Windows1254}, {"x-cp1255", Windows1255}, {"x-cp1256", Windows1256},
    {"x-cp1257", Windows1257}, {"x-cp1258", Windows1258}, {"x-euc-jp", EucJp}, {"x-gbk", Gbk},
    {"x-mac-cyrillic", MacCyrillic}, {"x-mac-roman", Macintosh}, {"x-mac-ukrainian", MacCyrillic},
    {"x-sjis", ShiftJis}, {"x-unicode20utf8", Utf8}, {"x-user-defined", UserDefined},
    {"x-x-big5", Big5}
};
// clang-format on
static_assert(std::is_sorted(std::begin(kLabels), std::end(kLabels),
                             [](const Label& a, const Label& b) { return a.label < b.label; }));

// The length of "cseucpkdfmtjapanese", 19, the longest label. A longer label can match nothing, so
// WebEncodingForLabel rejects it before copying it into its fixed buffer of this size.
constexpr std::size_t kLongestLabel =
    std::max_element(std::begin(kLabels), std::end(kLabels), [](const Label& a, const Label& b) {
        return a.label.size() < b.label.size();
    })->label.size();

// The five characters trimmed are tab, line feed, form feed, carriage return and space; a vertical
// tab is not trimmed and leaves the label unknown.
bool IsAsciiWhiteSpace(char c) {
    return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

// Indexes kEncodings directly by the Id's value.
const WebEncoding& Encoding(Id id) { return kEncodings[id]; }

// Compares names by content, not by address, so a WebEncoding copied or built elsewhere with the
// same name still matches. The names in kEncodings are all distinct, so a name picks out one
// entry.
bool Is(const WebEncoding& encoding, Id id) { return encoding.name == Encoding(id).name; }

// Removes the prefix once and only at the very start; a second byte-order mark stays in the text.
std::string_view WithoutPrefix(std::string_view bytes, std::string_view prefix) {
    return bytes.starts_with(prefix) ? bytes.substr(prefix.size()) : bytes;
}

// Each byte above 0x7F stands for a code point of its own in the private use area.
Text DecodeUserDefined(std::string_view bytes) {
    std::string utf8;
    // Three bytes per input byte is the most any byte takes here, since every mapped code point
    // lies between U+0800 and U+FFFF.
    utf8.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            utf8 += c;
            continue;
        }
        // Example: byte 0x80 gives U+F780, written EF 9E 80; byte 0xFF gives U+F7FF, written EF 9F
        // BF.
        const char32_t codePoint = 0xF780 + (byte - 0x80);
        utf8 += static_cast<char>(0xE0 | (codePoint >> 12));
        utf8 += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        utf8 += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    // Always gives text, so DecodeWebEncoding never returns nullopt for x-user-defined.
    return codepage::Utf8ToLocal(utf8);
}

}  // namespace

std::optional<WebEncoding> WebEncodingForLabel(std::string_view label) {
    while (!label.empty() && IsAsciiWhiteSpace(label.front())) label.remove_prefix(1);
    while (!label.empty() && IsAsciiWhiteSpace(label.back())) label.remove_suffix(1);
    // An empty label, or one of white space alone, names nothing, and so does one longer than any
    // label. The length check also keeps the copy below within lower.
    if (label.empty() || label.size() > kLongestLabel) return std::nullopt;
    std::array<char, kLongestLabel> lower{};
    // Only A to Z are folded. Any other byte, including one above 0x7F, is copied as is and so can
    // match no label, since every label is ASCII.
    std::transform(label.begin(), label.end(), lower.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    const std::string_view wanted(lower.data(), label.size());
    // The comparator sets an entry against the bare string_view, and it relies on the order the
    // static_assert above checks. Example: " UTF8\t" is trimmed to "UTF8", folded to "utf8", and
    // lands on {"utf8", Utf8}.
    const auto found = std::lower_bound(
        std::begin(kLabels), std::end(kLabels), wanted,
        [](const Label& entry, std::string_view key) { return entry.label < key; });
    // lower_bound gives the first label not less than the wanted one, so equality must still be
    // checked: "utf" lands on "utf-16" and is rejected.
    if (found == std::end(kLabels) || found->label != wanted) return std::nullopt;
    // The returned WebEncoding's views point into string literals of static storage, so they stay
    // valid however long the caller keeps it.
    return Encoding(found->encoding);
}

WebEncoding AsDeclaredInPage(const WebEncoding& encoding) {
    // Only UTF-16BE, UTF-16LE and x-user-defined are swapped; replacement and every other encoding
    // come back as given, matched by name.
    if (Is(encoding, Utf16Be) || Is(encoding, Utf16Le)) return Encoding(Utf8);
    if (Is(encoding, UserDefined)) return Encoding(Windows1252);
    return encoding;
}

std::optional<Text> DecodeWebEncoding(const WebEncoding& encoding, std::string_view bytes) {
    // A stream in an encoding that can smuggle markup past a filter becomes one replacement
    // character, as browsers make it.
    if (Is(encoding, Replacement)) {
        // Any non-empty input, however long, gives just the one character; empty input gives empty
        // text.
        return bytes.empty() ? Text() : codepage::Utf8ToLocal("\xEF\xBF\xBD");
    }
    if (Is(encoding, UserDefined)) return DecodeUserDefined(bytes);
    // Only the mark of this encoding is removed, and only one: UTF-8 drops EF BB BF, UTF-16LE
    // drops FF FE and UTF-16BE drops FE FF. A UTF-16 mark before UTF-8 bytes therefore stays.
    if (Is(encoding, Utf8)) bytes = WithoutPrefix(bytes, "\xEF\xBB\xBF");
    if (Is(encoding, Utf16Le)) bytes = WithoutPrefix(bytes, "\xFF\xFE");
    if (Is(encoding, Utf16Be)) bytes = WithoutPrefix(bytes, "\xFE\xFF");
    // CharsetToLocal reads UTF-8, GBK and GB18030 through the local conversions and the rest
    // through a per-thread iconv converter. For UTF-16 it skips an undecodable unit two bytes at a
    // time, and it gives nullopt when iconv cannot open a converter for the name.
    return codepage::CharsetToLocal(encoding.iconvName, bytes);
}

}  // namespace qelvora
