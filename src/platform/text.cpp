#include "platform/text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <utility>

namespace qelvora::text {

// "#" followed by 引号 in GB18030.
const std::string_view kQuoteMarker = "#\xD2\xFD\xBA\xC5";

namespace {

constexpr unsigned char kFullWidthLead = 0xA3;   // full-width forms of '!'..'~'
constexpr unsigned char kFullWidthSpace = 0xA1;  // 0xA1 0xA1

unsigned char Byte(std::string_view text, std::size_t i) {
    return static_cast<unsigned char>(text[i]);
}

bool IsLead(unsigned char byte) { return byte >= 0x80; }

// Bytes taken by the character that starts at i; a lead byte at the very end stands alone.
std::size_t CharLength(std::string_view text, std::size_t i) {
    return IsLead(Byte(text, i)) && i + 1 < text.size() ? 2 : 1;
}

bool IsFullWidthSpaceAt(std::string_view text, std::size_t i) {
    return i + 1 < text.size() && Byte(text, i) == kFullWidthSpace &&
           Byte(text, i + 1) == kFullWidthSpace;
}

unsigned char FoldAscii(unsigned char byte) {
    return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte + ('a' - 'A')) : byte;
}

bool IsAsciiLetter(unsigned char byte) { return FoldAscii(byte) >= 'a' && FoldAscii(byte) <= 'z'; }

// Answers whether byte positions met in increasing order start a character. Any byte below
// 0x80 ends a character (it is either a one-byte character or the second byte of a pair), so
// a position only needs the run of high bytes right before it; the last answer bounds that
// run, which keeps a whole scan linear.
class ForwardBoundaries {
public:
    explicit ForwardBoundaries(std::string_view text) : text_(text) {}

    bool IsBoundary(std::size_t pos) {
        std::size_t k = pos;
        while (k > known_ && IsLead(Byte(text_, k - 1))) --k;
        const bool boundary = (pos - k) % 2 == 0;
        known_ = boundary ? pos : pos - 1;
        return boundary;
    }

private:
    std::string_view text_;
    std::size_t known_ = 0;  // a position known to start a character
};

// The same for positions met in decreasing order: the run of high bytes found for one
// position also settles every later (smaller) position inside it.
class BackwardBoundaries {
public:
    explicit BackwardBoundaries(std::string_view text) : text_(text) {}

    bool IsBoundary(std::size_t pos) {
        if (!haveRun_ || pos < runStart_) {
            std::size_t k = pos;
            while (k > 0 && IsLead(Byte(text_, k - 1))) --k;
            runStart_ = k;
            haveRun_ = true;
        }
        return (pos - runStart_) % 2 == 0;
    }

private:
    std::string_view text_;
    std::size_t runStart_ = 0;  // starts a character; only high bytes from it up to the last pos
    bool haveRun_ = false;
};

// Compares part with the bytes at text[at..]; ASCII letters fold where part has one-byte
// characters. The caller checks that at starts a character, so part's characters line up
// with the text's and a second byte of a pair is never folded.
bool MatchesFolded(std::string_view text, std::size_t at, std::string_view part) {
    std::size_t j = 0;
    while (j < part.size()) {
        const unsigned char p = Byte(part, j);
        const unsigned char t = Byte(text, at + j);
        if (IsLead(p)) {
            if (p != t) return false;
            if (j + 1 < part.size() && part[j + 1] != text[at + j + 1]) return false;
            j += 2;
        } else {
            if (FoldAscii(p) != FoldAscii(t)) return false;
            ++j;
        }
    }
    return true;
}

// Byte positions (0-based) where part occurs, not caring about characters; npos for none.
class RawSearcher {
public:
    RawSearcher(std::string_view text, std::string_view part, bool ignoreCase)
        : text_(text), part_(part), ignoreCase_(ignoreCase && HasLetter(part)) {
        const unsigned char first = Byte(part, 0);
        firstIsLetter_ = ignoreCase_ && IsAsciiLetter(first);
        firstFolded_ = FoldAscii(first);
    }

    std::size_t Next(std::size_t from) const {
        if (!ignoreCase_) return text_.find(part_, from);
        if (part_.size() > text_.size()) return std::string_view::npos;
        const std::size_t last = text_.size() - part_.size();
        for (std::size_t i = from; i <= last; ++i) {
            i = NextFirstByte(i, last);
            if (i > last) break;
            if (MatchesFolded(text_, i, part_)) return i;
        }
        return std::string_view::npos;
    }

    std::size_t Previous(std::size_t from) const {
        if (!ignoreCase_) return text_.rfind(part_, from);
        if (part_.size() > text_.size()) return std::string_view::npos;
        std::size_t i = std::min(from, text_.size() - part_.size()) + 1;
        while (i-- > 0) {
            if (FoldAscii(Byte(text_, i)) == firstFolded_ && MatchesFolded(text_, i, part_)) {
                return i;
            }
        }
        return std::string_view::npos;
    }

private:
    static bool HasLetter(std::string_view part) {
        for (std::size_t i = 0; i < part.size(); i += CharLength(part, i)) {
            if (IsAsciiLetter(Byte(part, i))) return true;
        }
        return false;
    }

    std::size_t NextFirstByte(std::size_t i, std::size_t last) const {
        if (!firstIsLetter_) {
            const void* hit = std::memchr(text_.data() + i, part_[0], last - i + 1);
            return hit ? static_cast<const char*>(hit) - text_.data() : last + 1;
        }
        // For a letter, c | 0x20 equals its lower case exactly for the two cases of it.
        while (i <= last && (Byte(text_, i) | 0x20) != firstFolded_) ++i;
        return i;
    }

    std::string_view text_;
    std::string_view part_;
    bool ignoreCase_;
    bool firstIsLetter_ = false;
    unsigned char firstFolded_ = 0;
};

// The first occurrence of a non-empty part at or after from that starts a character.
std::size_t FindFrom(std::string_view text, std::string_view part, std::size_t from,
                     bool ignoreCase) {
    const RawSearcher searcher(text, part, ignoreCase);
    ForwardBoundaries boundaries(text);
    for (std::size_t at = searcher.Next(from); at != std::string_view::npos;
         at = searcher.Next(at + 1)) {
        if (boundaries.IsBoundary(at)) return at;
    }
    return std::string_view::npos;
}

// Positions are 1-based and may come from anywhere; 0 and below mean the beginning.
std::size_t StartIndex(int start) { return start > 1 ? static_cast<std::size_t>(start) - 1 : 0; }

int ToPosition(std::size_t index) { return static_cast<int>(index) + 1; }

// One character for ToInteger: full-width ASCII forms and the full-width space read as their
// one-byte forms.
unsigned char NarrowCharAt(std::string_view text, std::size_t i, std::size_t* length) {
    *length = CharLength(text, i);
    if (*length == 2) {
        const unsigned char lead = Byte(text, i);
        const unsigned char second = Byte(text, i + 1);
        if (lead == kFullWidthLead && second >= 0xA1 && second <= 0xFE) {
            return static_cast<unsigned char>(second - 0xA1 + '!');
        }
        if (lead == kFullWidthSpace && second == kFullWidthSpace) return ' ';
        return 0x80;  // any other two-byte character: not a digit, sign or space
    }
    return Byte(text, i);
}

bool IsWhiteSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

int Length(std::string_view text) { return static_cast<int>(text.size()); }

int Compare(std::string_view a, std::string_view b, bool caseSensitive) {
    const std::size_t common = std::min(a.size(), b.size());
    if (caseSensitive) {
        const int order = common == 0 ? 0 : std::memcmp(a.data(), b.data(), common);
        if (order != 0) return order < 0 ? -1 : 1;
    } else {
        // While the bytes agree both texts share their character boundaries, so one walk
        // tells for both whether a byte is a one-byte character that may fold.
        for (std::size_t i = 0; i < common;) {
            const unsigned char x = Byte(a, i);
            const unsigned char y = Byte(b, i);
            if (IsLead(x) || IsLead(y)) {
                if (x != y) return x < y ? -1 : 1;
                if (i + 1 >= common) break;
                const unsigned char x2 = Byte(a, i + 1);
                const unsigned char y2 = Byte(b, i + 1);
                if (x2 != y2) return x2 < y2 ? -1 : 1;
                i += 2;
            } else {
                const unsigned char fx = FoldAscii(x);
                const unsigned char fy = FoldAscii(y);
                if (fx != fy) return fx < fy ? -1 : 1;
                ++i;
            }
        }
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

bool EqualIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && Compare(a, b, false) == 0;
}

bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualIgnoreCase(text.substr(0, prefix.size()), prefix);
}

int Find(std::string_view text, std::string_view part, int start, bool ignoreCase) {
    const std::size_t from = StartIndex(start);
    if (from >= text.size()) return kNotFound;
    if (part.empty()) return 1;
    const std::size_t at = FindFrom(text, part, from, ignoreCase);
    return at == std::string_view::npos ? kNotFound : ToPosition(at);
}

int FindLast(std::string_view text, std::string_view part, int start, bool ignoreCase) {
    std::string_view region = text;
    if (start >= 1 && static_cast<std::size_t>(start) - 1 < text.size()) {
        region = text.substr(0, static_cast<std::size_t>(start) - 1);
    }
    if (region.empty()) return kNotFound;
    if (part.empty()) return 1;
    if (part.size() > region.size()) return kNotFound;
    const RawSearcher searcher(region, part, ignoreCase);
    BackwardBoundaries boundaries(region);
    std::size_t from = region.size() - part.size();
    while (true) {
        const std::size_t at = searcher.Previous(from);
        if (at == std::string_view::npos) return kNotFound;
        if (boundaries.IsBoundary(at)) return ToPosition(at);
        if (at == 0) return kNotFound;
        from = at - 1;
    }
}

Text LeftWholeCharacters(std::string_view text, std::size_t maxBytes) {
    // A character never reaches past the end of the text (a lead byte at the end counts as
    // one byte), so a text that fits is kept whole.
    if (text.size() <= maxBytes) return Text(text);
    std::size_t end = 0;
    while (end < text.size()) {
        std::size_t length = CharLength(text, end);
        const bool fourBytes = length == 2 && end + 3 < text.size() &&
                               Byte(text, end + 1) >= 0x30 && Byte(text, end + 1) <= 0x39;
        if (fourBytes) length = 4;
        if (end + length > maxBytes) break;
        end += length;
    }
    return Text(text.substr(0, end));
}

Text LeftWholeCharacters(Text&& text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return std::move(text);
    return LeftWholeCharacters(std::string_view(text), maxBytes);
}

Text Left(std::string_view text, int n) {
    if (n <= 0) return {};
    return Text(text.substr(0, static_cast<std::size_t>(n)));
}

Text Right(std::string_view text, int n) {
    if (n <= 0) return {};
    const std::size_t count = std::min(text.size(), static_cast<std::size_t>(n));
    return Text(text.substr(text.size() - count));
}

Text Middle(std::string_view text, int start, int n) {
    if (start < 1 || static_cast<std::size_t>(start) > text.size() || n <= 0) return {};
    return Text(text.substr(static_cast<std::size_t>(start) - 1, static_cast<std::size_t>(n)));
}

Text Replace(std::string_view text, std::string_view part, std::string_view replacement, int start,
             int count, bool caseSensitive) {
    const std::size_t from = StartIndex(start);
    if (text.empty() || part.empty() || from >= text.size() || count == 0) return Text(text);

    const RawSearcher searcher(text, part, !caseSensitive);
    ForwardBoundaries boundaries(text);
    Text result;
    std::size_t copied = 0;  // text before this index is already in result
    int replaced = 0;
    for (std::size_t at = searcher.Next(from); at != std::string_view::npos;) {
        if (!boundaries.IsBoundary(at)) {
            at = searcher.Next(at + 1);
            continue;
        }
        if (result.empty()) result.reserve(text.size() + replacement.size());
        result.append(text, copied, at - copied);
        result.append(replacement);
        copied = at + part.size();
        if (++replaced == count) break;
        at = searcher.Next(copied);
    }
    if (replaced == 0) return Text(text);
    result.append(text, copied);
    return result;
}

std::vector<Text> Split(std::string_view text, std::string_view delimiter, int maxCount) {
    std::vector<Text> pieces;
    if (text.empty() || maxCount == 0) return pieces;
    if (delimiter.empty()) {
        pieces.emplace_back(text);
        return pieces;
    }
    const RawSearcher searcher(text, delimiter, false);
    ForwardBoundaries boundaries(text);
    const auto full = [&] { return maxCount > 0 && pieces.size() >= std::size_t(maxCount); };
    std::size_t pieceStart = 0;
    for (std::size_t at = searcher.Next(0); at != std::string_view::npos;) {
        if (!boundaries.IsBoundary(at)) {
            at = searcher.Next(at + 1);
            continue;
        }
        pieces.emplace_back(text.substr(pieceStart, at - pieceStart));
        if (full()) return pieces;
        pieceStart = at + delimiter.size();
        at = searcher.Next(pieceStart);
    }
    if (pieceStart < text.size()) pieces.emplace_back(text.substr(pieceStart));
    return pieces;
}

Text Trim(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        if (text[begin] == ' ') {
            ++begin;
        } else if (IsFullWidthSpaceAt(text, begin)) {
            begin += 2;
        } else {
            break;
        }
    }
    // Only a walk from a known character start tells whether a trailing 0xA1 0xA1 is one
    // character or the end of another one followed by half of the next.
    std::size_t end = begin;
    for (std::size_t i = begin; i < text.size();) {
        const std::size_t length = CharLength(text, i);
        if (text[i] != ' ' && !IsFullWidthSpaceAt(text, i)) end = i + length;
        i += length;
    }
    return Text(text.substr(begin, end - begin));
}

Text RemoveSpaces(std::string_view text) {
    Text result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = CharLength(text, i);
        if (text[i] != ' ' && !IsFullWidthSpaceAt(text, i)) result.append(text, i, length);
        i += length;
    }
    return result;
}

Text ToLower(std::string_view text) {
    Text result(text);
    for (std::size_t i = 0; i < result.size();) {
        const std::size_t length = CharLength(result, i);
        if (length == 1) result[i] = static_cast<char>(FoldAscii(Byte(result, i)));
        i += length;
    }
    return result;
}

std::int64_t ToInteger(std::string_view text) {
    std::size_t i = 0;
    std::size_t length = 0;
    while (i < text.size() && IsWhiteSpace(NarrowCharAt(text, i, &length))) i += length;
    bool negative = false;
    if (i < text.size()) {
        const unsigned char sign = NarrowCharAt(text, i, &length);
        if (sign == '+' || sign == '-') {
            negative = sign == '-';
            i += length;
        }
    }
    // Accumulated as a negative number, whose range includes the smallest int64; a number
    // out of range stays at the nearest end of the range instead of wrapping.
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    std::int64_t value = 0;
    bool overflow = false;
    while (i < text.size()) {
        const unsigned char c = NarrowCharAt(text, i, &length);
        if (c < '0' || c > '9') break;
        const int digit = c - '0';
        if (value < (kMin + digit) / 10) overflow = true;
        if (!overflow) value = value * 10 - digit;
        i += length;
    }
    if (negative) return overflow ? kMin : value;
    if (overflow || value == kMin) return std::numeric_limits<std::int64_t>::max();
    return -value;
}

Text NumberToText(double number) {
    char buffer[400];
    if (!std::isfinite(number)) {
        std::snprintf(buffer, sizeof buffer, "%g", number);
        return buffer;
    }
    if (number == std::trunc(number)) {
        std::snprintf(buffer, sizeof buffer, "%.0f", number == 0 ? 0.0 : number);
        return buffer;
    }
    // Round to 13 significant digits first, then write the digits out in plain positional
    // form: "%.13g" would switch to exponent notation for small and large magnitudes.
    char digits[32];
    std::snprintf(digits, sizeof digits, "%.12e", number);
    const char* mantissa = digits;
    Text result;
    if (*mantissa == '-') {
        result += '-';
        ++mantissa;
    }
    const char* exponentMark = std::strchr(mantissa, 'e');
    const int exponent = std::atoi(exponentMark + 1);
    std::string significant;
    for (const char* p = mantissa; p < exponentMark; ++p) {
        if (*p != '.') significant += *p;
    }
    while (significant.size() > 1 && significant.back() == '0') significant.pop_back();
    const int integerDigits = exponent + 1;
    if (integerDigits <= 0) {
        result += "0.";
        result.append(static_cast<std::size_t>(-integerDigits), '0');
        result += significant;
    } else if (static_cast<std::size_t>(integerDigits) >= significant.size()) {
        // Rounding to 13 digits left a whole number.
        result += significant;
        result.append(static_cast<std::size_t>(integerDigits) - significant.size(), '0');
    } else {
        result.append(significant, 0, static_cast<std::size_t>(integerDigits));
        result += '.';
        result.append(significant, static_cast<std::size_t>(integerDigits));
    }
    return result;
}

Text Character(int code) {
    if (code <= 0 || code > 0xFFFF) return {};
    if (code <= 0xFF) return Text(1, static_cast<char>(code));
    // A pair whose second byte is 0 would put a NUL into the text.
    if ((code & 0xFF) == 0) return {};
    return Text{static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

Text Blank(int n) { return n < 1 ? Text() : Text(static_cast<std::size_t>(n), ' '); }

Text UpToNul(std::string_view bytes) { return Text(bytes.substr(0, bytes.find('\0'))); }

Text ReplaceQuoteMarker(std::string_view text) { return Replace(text, kQuoteMarker, "\""); }

Text TextBetween(std::string_view text, std::string_view leftMarker, std::string_view rightMarker,
                 int start, bool ignoreCase) {
    const Text left = ReplaceQuoteMarker(leftMarker);
    const Text right = ReplaceQuoteMarker(rightMarker);
    int p = Find(text, left, start, ignoreCase);
    if (p == kNotFound) return {};
    p += Length(left);
    const int q = Find(text, right, p, ignoreCase);
    if (q == kNotFound) return {};
    return Middle(text, p, q - p);
}

}  // namespace qelvora::text
