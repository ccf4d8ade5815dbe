#include "regex/candidate_search.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "regex/match_resources.h"

namespace qelvora {
namespace {

// Steps one candidate may take: a fixed part for the pattern's own literal text, and two per
// byte of its region, which a lazy group running through it takes once. The JIT and the
// interpreter count steps alike here: a hot word of the recorded board takes 199 to 243 in
// the JIT (204 to 248 in the interpreter) in a region of 510 to 560 bytes, a trend mark 13
// (17).
constexpr std::uint64_t kCandidateBaseSteps = 256;
constexpr std::uint64_t kCandidateStepsPerByte = 2;

bool IsQuantifier(char c) { return c == '*' || c == '+' || c == '?' || c == '{'; }
bool IsSyntax(char c) {
    return c == '\\' || c == '.' || c == '^' || c == '$' || c == '|' || c == '(' || c == ')' ||
           c == '[' || c == ']' || IsQuantifier(c);
}

char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsAsciiLetter(char c) { return FoldAscii(c) >= 'a' && FoldAscii(c) <= 'z'; }

// Finds the anchor from a position on, letter case ignored where the shape says so. Pages
// are mostly markup, where the anchor's first character ("<") stands every few bytes: the
// search tests sixteen positions at once for the anchor's first and last characters, and
// compares the whole anchor only where both stand.
class AnchorFinder {
public:
    explicit AnchorFinder(const CandidateShape& shape) : shape_(shape) {}

    std::size_t Next(std::string_view subject, std::size_t from) const {
        const std::string_view anchor = shape_.anchor;
        if (anchor.empty() || from >= subject.size() || subject.size() - from < anchor.size()) {
            return std::string_view::npos;
        }
        const std::size_t last = anchor.size() - 1;
        const std::size_t lastStart = subject.size() - anchor.size();
        std::size_t at = from;
#if defined(__SSE2__)
        // A letter is compared with the bit that tells its cases apart set on both sides;
        // that also lets through a few other bytes, which the whole comparison turns down.
        const auto caseBit = [this](char c) {
            return static_cast<char>(shape_.caseless && IsAsciiLetter(c) ? 0x20 : 0);
        };
        const __m128i firstBit = _mm_set1_epi8(caseBit(anchor[0]));
        const __m128i firstWanted =
            _mm_set1_epi8(static_cast<char>(anchor[0] | caseBit(anchor[0])));
        const __m128i lastBit = _mm_set1_epi8(caseBit(anchor[last]));
        const __m128i lastWanted =
            _mm_set1_epi8(static_cast<char>(anchor[last] | caseBit(anchor[last])));
        const char* bytes = subject.data();
        for (; at + kBlock <= lastStart + 1; at += kBlock) {
            const __m128i firsts = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
            const __m128i lasts =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at + last));
            const __m128i both =
                _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(firsts, firstBit), firstWanted),
                              _mm_cmpeq_epi8(_mm_or_si128(lasts, lastBit), lastWanted));
            auto mask = static_cast<unsigned>(_mm_movemask_epi8(both));
            while (mask != 0) {
                const std::size_t candidate = at + static_cast<std::size_t>(__builtin_ctz(mask));
                if (StandsAt(subject, candidate)) return candidate;
                mask &= mask - 1;
            }
        }
#endif
        for (; at <= lastStart; ++at) {
            if (StandsAt(subject, at)) return at;
        }
        return std::string_view::npos;
    }

private:
    static constexpr std::size_t kBlock = 16;

    bool StandsAt(std::string_view subject, std::size_t at) const {
        const std::string_view anchor = shape_.anchor;
        if (!shape_.caseless) return subject.compare(at, anchor.size(), anchor) == 0;
        return std::equal(anchor.begin(), anchor.end(), subject.begin() + at,
                          [](char a, char b) { return FoldAscii(a) == FoldAscii(b); });
    }

    const CandidateShape& shape_;
};

}  // namespace

std::optional<CandidateShape> CandidateShapeOf(std::string_view utf8Pattern, bool caseless) {
    CandidateShape shape;
    shape.caseless = caseless;
    std::size_t end = 0;
    while (end < utf8Pattern.size() && !IsSyntax(utf8Pattern[end]) &&
           static_cast<unsigned char>(utf8Pattern[end]) < 0x80) {
        ++end;
    }
    // A quantifier after the fixed text makes its last character optional.
    if (end < utf8Pattern.size() && IsQuantifier(utf8Pattern[end]) && end > 0) --end;
    shape.anchor = std::string(utf8Pattern.substr(0, end));
    if (shape.anchor.empty()) return std::nullopt;
    for (std::size_t i = 0; i < utf8Pattern.size(); ++i) {
        const char c = utf8Pattern[i];
        // Escapes and classes can match a line end; "(?" can switch on a dot that does, or
        // look around; "|" and "^"/"$" can start a match elsewhere than at the anchor.
        if (c == '\\' || c == '[' || c == '|' || c == '^' || c == '$') return std::nullopt;
        if (c == '(' && i + 1 < utf8Pattern.size() && utf8Pattern[i + 1] == '?')
            return std::nullopt;
        if (c == '\n') ++shape.lineEnds;
    }
    return shape;
}

SearchEnd FindCandidateMatches(const CompiledPattern& pattern, std::string_view subject,
                               bool global, const CandidateShape& shape,
                               std::vector<PCRE2_SIZE>& offsets) {
    ThreadMatchResources& resources = MatchResources();
    const std::uint32_t pairs = pattern.CaptureCount() + 1;
    pcre2_match_data* data = resources.Data(pairs);
    if (!resources.IsUsable() || data == nullptr) return SearchEnd::Failed;

    // A pattern compiled anchored runs in the JIT, several times faster on a board page.
    const std::uint32_t matchOptions =
        PCRE2_NO_UTF_CHECK | (pattern.IsAnchored() ? 0 : PCRE2_ANCHORED);
    const AnchorFinder finder(shape);
    std::size_t candidate = finder.Next(subject, 0);
    while (candidate != std::string_view::npos) {
        const std::size_t next = finder.Next(subject, candidate + 1);
        // The region ends at the next candidate, or at the line end one past those the
        // pattern may hold.
        std::size_t end = next == std::string_view::npos ? subject.size() : next;
        // Line ends are looked for inside the region only: each byte is read once.
        const std::string_view region = subject.substr(0, end);
        std::size_t lineEnd = candidate;
        for (int i = 0; i <= shape.lineEnds; ++i) {
            lineEnd = region.find('\n', lineEnd);
            if (lineEnd == std::string_view::npos) break;
            if (i == shape.lineEnds) end = lineEnd;
            ++lineEnd;
        }
        const std::uint64_t steps =
            kCandidateBaseSteps + kCandidateStepsPerByte * (end - candidate);
        pcre2_set_match_limit(resources.Context(),
                              static_cast<std::uint32_t>(std::min<std::uint64_t>(
                                  steps, std::numeric_limits<std::uint32_t>::max())));
        const int rc = pcre2_match(pattern.Code(), reinterpret_cast<PCRE2_SPTR>(subject.data()),
                                   end, candidate, matchOptions, data, resources.Context());
        if (rc > 0) {
            AppendOffsets(data, rc, pairs, offsets);
            if (!global) return SearchEnd::Completed;
        } else if (rc != PCRE2_ERROR_NOMATCH && !IsLimit(rc)) {
            return SearchEnd::Failed;  // out of memory: an error, not "no match"
        }
        candidate = next;
    }
    return SearchEnd::Completed;
}

}  // namespace qelvora
