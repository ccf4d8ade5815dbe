// The text operations and the code-page conversions over arbitrary bytes. The first four
// bytes give the numbers (start, n, count, flags); the rest is cut at NUL bytes into the
// text, the part (or delimiter, or left marker) and the replacement (or right marker).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "platform/codepage.h"
#include "platform/text.h"
#include "support/strict_utf8.h"

namespace {

using namespace qelvora;
using qelvora::fuzz::Pieces;
using qelvora::testing::IsValidUtf8;

bool IsLead(unsigned char byte) { return byte >= 0x80; }

// Where each character starts: a high byte takes the byte after it, except at the very end.
std::vector<bool> CharacterStarts(std::string_view text) {
    std::vector<bool> starts(text.size() + 1, false);
    std::size_t i = 0;
    while (i < text.size()) {
        starts[i] = true;
        i += IsLead(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
    }
    starts[text.size()] = true;
    return starts;
}

// The code point of the well-formed UTF-8 character at i, which i then passes.
char32_t NextCodePoint(std::string_view utf8, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) cp = (cp << 6) | (utf8[i + k] & 0x3F);
    i += length;
    return cp;
}

// Valid UTF-8 comes back from local text character for character, except the few
// private-use code points that GB18030 has no bytes for: each of those is one U+FFFD.
bool SameUpToUnwritablePrivateUse(std::string_view original, std::string_view back) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < original.size() && j < back.size()) {
        const char32_t was = NextCodePoint(original, i);
        const char32_t is = NextCodePoint(back, j);
        const bool privateUse = (was >= 0xE000 && was <= 0xF8FF) || was >= 0xF0000;
        if (is != was && !(is == 0xFFFD && privateUse)) return false;
    }
    return i == original.size() && j == back.size();
}

int Sign(int value) { return (value > 0) - (value < 0); }

void CheckFind(std::string_view text, std::string_view part, int start, bool ignoreCase) {
    const int found = text::Find(text, part, start, ignoreCase);
    const std::vector<bool> starts = CharacterStarts(text);
    const std::size_t from = start <= 1 ? 0 : static_cast<std::size_t>(start - 1);
    if (part.empty()) {
        FUZZ_CHECK(found == (from < text.size() ? 1 : text::kNotFound));
        return;
    }
    // The first occurrence that begins on a character at or after start.
    int expected = text::kNotFound;
    for (std::size_t at = from; at + part.size() <= text.size(); ++at) {
        if (!starts[at]) continue;
        const std::string_view candidate = text.substr(at, part.size());
        if (ignoreCase ? text::EqualIgnoreCase(candidate, part) : candidate == part) {
            expected = static_cast<int>(at) + 1;
            break;
        }
    }
    FUZZ_CHECK(found == expected);
}

void CheckFindLast(std::string_view text, std::string_view part, int start, bool ignoreCase) {
    const int found = text::FindLast(text, part, start, ignoreCase);
    if (found == text::kNotFound || part.empty()) return;
    FUZZ_CHECK(found >= 1 && CharacterStarts(text)[found - 1]);
    const std::string_view at = text.substr(found - 1, part.size());
    FUZZ_CHECK(ignoreCase ? text::EqualIgnoreCase(at, part) : at == part);
    if (start > 0) FUZZ_CHECK(found - 1 + static_cast<int>(part.size()) <= start - 1);
    // Nothing later than the occurrence found, when the whole text counts.
    if (start == 0 && !ignoreCase) {
        FUZZ_CHECK(text::Find(text, part, found + 1, false) == text::kNotFound);
    }
}

void CheckCuts(std::string_view text, int start, int n) {
    const int length = static_cast<int>(text.size());
    const int kept = n <= 0 ? 0 : std::min(n, length);
    const Text left = text::Left(text, n);
    const Text right = text::Right(text, n);
    FUZZ_CHECK(static_cast<int>(left.size()) == kept && text.substr(0, kept) == left);
    FUZZ_CHECK(static_cast<int>(right.size()) == kept && text.substr(length - kept) == right);
    const Text middle = text::Middle(text, start, n);
    if (start < 1 || start > length || n <= 0) {
        FUZZ_CHECK(middle.empty());
    } else {
        FUZZ_CHECK(middle == text.substr(start - 1, n));
    }
}

void CheckReplace(std::string_view text, std::string_view part, std::string_view replacement,
                  int start, int count, bool caseSensitive) {
    const Text replaced = text::Replace(text, part, replacement, start, count, caseSensitive);
    if (start >= 1) {
        const std::size_t before = std::min<std::size_t>(start - 1, text.size());
        FUZZ_CHECK(replaced.substr(0, before) == text.substr(0, before));
    }
    // A part replaced by itself leaves the text as it was.
    FUZZ_CHECK(text::Replace(text, part, part, start, count, true) == text);
    if (!part.empty() && replacement.empty()) {
        FUZZ_CHECK(replaced.size() <= text.size());
        FUZZ_CHECK((text.size() - replaced.size()) % part.size() == 0);
        if (count != 0 && caseSensitive && start <= 1) {
            const int removed = static_cast<int>((text.size() - replaced.size()) / part.size());
            FUZZ_CHECK(count < 0 ? removed >= 1 || text::Find(text, part) == text::kNotFound
                                 : removed <= count);
        }
    }
}

void CheckSplit(std::string_view text, std::string_view delimiter, int maxCount) {
    const std::vector<Text> pieces = text::Split(text, delimiter, maxCount);
    if (text.empty()) {
        FUZZ_CHECK(pieces.empty());
        return;
    }
    if (maxCount >= 0) FUZZ_CHECK(static_cast<int>(pieces.size()) <= maxCount);
    if (delimiter.empty()) {
        FUZZ_CHECK(maxCount == 0 || (pieces.size() == 1 && pieces[0] == text));
        return;
    }
    if (maxCount >= 0) return;
    Text joined;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) joined += delimiter;
        joined += pieces[i];
    }
    // A delimiter at the very end adds no piece; everything else is kept.
    FUZZ_CHECK(joined == text || joined + Text(delimiter) == text);
}

void CheckSpaces(std::string_view text) {
    const Text trimmed = text::Trim(text);
    FUZZ_CHECK(text.find(trimmed) != std::string_view::npos);
    FUZZ_CHECK(text::Trim(trimmed) == trimmed);
    if (!trimmed.empty()) {
        FUZZ_CHECK(trimmed[0] != ' ' && trimmed.rfind("\xA1\xA1", 0) != 0);
    }
    const Text spaceless = text::RemoveSpaces(text);
    FUZZ_CHECK(spaceless.size() <= text.size());
    FUZZ_CHECK(text::RemoveSpaces(spaceless) == spaceless);
    const std::vector<bool> starts = CharacterStarts(spaceless);
    for (std::size_t i = 0; i < spaceless.size(); ++i) {
        if (starts[i]) FUZZ_CHECK(spaceless[i] != ' ');
    }
    const Text lower = text::ToLower(text);
    FUZZ_CHECK(lower.size() == text.size() && text::ToLower(lower) == lower);
    FUZZ_CHECK(text::EqualIgnoreCase(lower, text));
}

void CheckNumbers(std::string_view text, std::string_view rawDouble) {
    const std::int64_t value = text::ToInteger(text);
    if (value > -(std::int64_t{1} << 53) && value < (std::int64_t{1} << 53)) {
        FUZZ_CHECK(text::ToInteger(text::NumberToText(static_cast<double>(value))) == value);
    }
    if (rawDouble.size() >= sizeof(double)) {
        double number;
        std::memcpy(&number, rawDouble.data(), sizeof number);
        const Text printed = text::NumberToText(number);
        FUZZ_CHECK(!printed.empty());
        if (std::isfinite(number) && printed.find('.') != Text::npos &&
            printed.find('e') == Text::npos) {
            FUZZ_CHECK(printed.back() != '0' && printed.back() != '.');
        }
    }
}

void CheckCompare(std::string_view a, std::string_view b) {
    for (bool caseSensitive : {true, false}) {
        FUZZ_CHECK(text::Compare(a, a, caseSensitive) == 0);
        FUZZ_CHECK(Sign(text::Compare(a, b, caseSensitive)) ==
                   -Sign(text::Compare(b, a, caseSensitive)));
    }
    FUZZ_CHECK((text::Compare(a, b, true) == 0) == (a == b));
    FUZZ_CHECK(text::EqualIgnoreCase(a, b) ==
               (a.size() == b.size() && text::Compare(a, b, false) == 0));
}

void CheckTextBetween(std::string_view text, std::string_view left, std::string_view right) {
    const Text between = text::TextBetween(text, left, right);
    if (between.empty()) return;
    // Cut right behind the left marker and right before the first right marker after it.
    const Text around = text::ReplaceQuoteMarker(left) + between + text::ReplaceQuoteMarker(right);
    FUZZ_CHECK(text.find(around) != std::string_view::npos);
}

void CheckConversions(std::string_view local, std::string_view utf8Input) {
    const std::string utf8 = codepage::LocalToUtf8(local);
    FUZZ_CHECK(IsValidUtf8(utf8));
    // Every character survives the way back. The bytes may not: glibc reads a few four-byte
    // forms (0x95 0x32 0x90 0x31) as the same character as a two-byte one (0xFE 0x51), and
    // writes that character in two bytes.
    FUZZ_CHECK(codepage::LocalToUtf8(codepage::Utf8ToLocal(utf8)) == utf8);
    const Bytes utf16 = codepage::LocalToUtf16le(local);
    FUZZ_CHECK(utf16.size() % 2 == 0);
    FUZZ_CHECK(codepage::Utf16leToLocal(utf16) == codepage::Utf8ToLocal(utf8));

    const Text fromUtf8 = codepage::Utf8ToLocal(utf8Input);
    const std::string backToUtf8 = codepage::LocalToUtf8(fromUtf8);
    FUZZ_CHECK(IsValidUtf8(backToUtf8));
    if (IsValidUtf8(utf8Input)) FUZZ_CHECK(SameUpToUnwritablePrivateUse(utf8Input, backToUtf8));
    // Whatever came in, once it is local text it stays the same through every round trip.
    FUZZ_CHECK(codepage::Utf8ToLocal(backToUtf8) == fromUtf8);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    const int start = static_cast<std::int8_t>(data[0]);
    const int n = static_cast<std::int8_t>(data[1]);
    const int count = static_cast<std::int8_t>(data[2]);
    const std::uint8_t flags = data[3];
    const bool ignoreCase = flags & 1;
    const bool caseSensitive = flags & 2;
    const int maxCount = flags & 4 ? count : -1;

    const auto pieces = Pieces(fuzz::AsText(data + 4, size - 4), 3);
    const std::string_view text = pieces[0];
    const std::string_view part = pieces[1];
    const std::string_view other = pieces[2];

    CheckFind(text, part, start, ignoreCase);
    CheckFindLast(text, part, start < 0 ? 0 : start, ignoreCase);
    CheckCuts(text, start, n);
    CheckReplace(text, part, other, start, count < 0 ? text::kAll : count, caseSensitive);
    CheckSplit(text, part, maxCount);
    CheckSpaces(text);
    CheckNumbers(text, other);
    CheckCompare(text, part);
    CheckTextBetween(text, part, other);
    FUZZ_CHECK(text::UpToNul(other) == other.substr(0, other.find('\0')));
    const Text character = text::Character(data[0] << 8 | data[1]);
    FUZZ_CHECK(character.size() <= 2 && character.find('\0') == Text::npos);
    CheckConversions(text, other);
    return 0;
}
