#pragma once
// Text: the program's one string type, bytes in the local code page (GB18030, which is
// byte-for-byte GBK for every GBK character). Lengths and positions count bytes, positions
// are 1-based and searches return -1 when nothing is found. Scanning operations move
// character by character: a byte with the high bit set is taken together with the byte
// after it, so a match never starts on the second byte of a two-byte character. Cutting
// operations (Left, Right, Middle) count plain bytes.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qelvora {

using Text = std::string;
// A counted byte sequence that may hold NUL bytes: bodies, UTF-16LE texts.
using Bytes = std::string;

namespace text {

inline constexpr int kNotFound = -1;
inline constexpr int kAll = -1;

// "#引号" (in the local code page) inside the program's own markers and patterns stands
// for the double-quote character.
extern const std::string_view kQuoteMarker;

int Length(std::string_view text);
// Case-sensitive: code-page order character by character; otherwise ASCII letters fold.
int Compare(std::string_view a, std::string_view b, bool caseSensitive);
// Equal when ASCII letters are folded; every other byte must match exactly.
bool EqualIgnoreCase(std::string_view a, std::string_view b);
// True when text begins with prefix, ASCII letters folded as EqualIgnoreCase folds them.
bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix);

// Position of the first occurrence beginning at or after start (0 or 1: the beginning).
// An empty part gives 1 when the text from start on is not empty, else -1.
int Find(std::string_view text, std::string_view part, int start = 0, bool ignoreCase = false);
// Position of the last occurrence; with start s only occurrences lying wholly within the
// first s-1 bytes count; start 0 means the whole text. An empty part gives 1 when that
// stretch of text is not empty, else -1.
int FindLast(std::string_view text, std::string_view part, int start = 0, bool ignoreCase = false);

Text Left(std::string_view text, int n);
// The longest start of text of at most maxBytes that ends between two characters (a
// four-byte GB18030 character counts as one).
Text LeftWholeCharacters(std::string_view text, std::size_t maxBytes);
// The same, keeping the text itself when it is short enough already.
Text LeftWholeCharacters(Text&& text, std::size_t maxBytes);
Text Right(std::string_view text, int n);
Text Middle(std::string_view text, int start, int n);

// Occurrences of part scanned left to right from start, not overlapping, at most count
// of them (kAll: every one); bytes before start are copied unchanged.
Text Replace(std::string_view text, std::string_view part, std::string_view replacement = {},
             int start = 1, int count = kAll, bool caseSensitive = true);

// Empty text: no pieces. Empty delimiter: the whole text. Empty pieces at the start and
// between delimiters are kept; a delimiter at the very end adds no piece. maxCount < 0:
// no limit; otherwise splitting stops after that many pieces and the rest is dropped.
std::vector<Text> Split(std::string_view text, std::string_view delimiter, int maxCount = -1);

// Removes leading and trailing 0x20 bytes and full-width spaces (0xA1 0xA1).
Text Trim(std::string_view text);
// Removes every 0x20 byte and every full-width space.
Text RemoveSpaces(std::string_view text);
// A to Z become a to z; nothing else changes.
Text ToLower(std::string_view text);
// Full-width ASCII forms and the full-width space become one-byte forms first; then
// leading white space, an optional sign and the leading digits give the value. A value
// beyond the 64-bit range gives the nearest end of the range.
std::int64_t ToInteger(std::string_view text);
// Integers in plain decimal; fractions with up to 13 significant digits, no trailing zeros.
Text NumberToText(double number);
// The one character of that code (a two-byte code gives its two bytes); 0 gives empty, and
// so does a code outside 1..0xFFFF or one whose second byte would be NUL.
Text Character(int code);
// n spaces; empty for n below 1.
Text Blank(int n);

// The text up to the first NUL byte of a buffer.
Text UpToNul(std::string_view bytes);

// Every "#引号" replaced by the double-quote character.
Text ReplaceQuoteMarker(std::string_view text);

// The text between the first left marker found from start and the first right marker
// after it; empty when either is missing. Quote markers in both markers are replaced first.
Text TextBetween(std::string_view text, std::string_view leftMarker, std::string_view rightMarker,
                 int start = 0, bool ignoreCase = false);

}  // namespace text
}  // namespace qelvora
