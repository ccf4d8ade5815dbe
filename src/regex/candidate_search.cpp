#include "regex/candidate_search.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "regex/anchor_scans.h"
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

}  // namespace

// Where the anchor's first and last characters both stand: the starts a search compares
// the whole anchor at. Letter case is ignored by setting the bit that tells a letter's two
// cases apart on both sides: c | 0x20 equals a lower-case letter exactly for that letter and
// its capital.
struct detail::AnchorEnds {
    std::size_t last = 0;  // the last character's distance from the first
    char firstBit = 0;
    char firstWanted = 0;
    char lastBit = 0;
    char lastWanted = 0;

    AnchorEnds(std::string_view anchor, bool caseless)
        : last(anchor.size() - 1),
          firstBit(CaseBit(anchor.front(), caseless)),
          firstWanted(static_cast<char>(anchor.front() | firstBit)),
          lastBit(CaseBit(anchor.back(), caseless)),
          lastWanted(static_cast<char>(anchor.back() | lastBit)) {}

    bool StandAt(const char* bytes, std::size_t at) const {
        return static_cast<char>(bytes[at] | firstBit) == firstWanted &&
               static_cast<char>(bytes[at + last] | lastBit) == lastWanted;
    }

    static char CaseBit(char c, bool caseless) {
        return static_cast<char>(caseless && IsAsciiLetter(c) ? 0x20 : 0);
    }
};

namespace {

using detail::AnchorEnds;
using detail::PairScan;

// The scans, each a PairScan. Pages are mostly markup, where the anchor's first character ("<")
// stands every few bytes, so the starts are tested many at a time: the scan reads each byte of
// a page once or twice per pattern, and the whole anchor is compared only where both ends
// stand.
std::size_t ScanOneByOne(const AnchorEnds& ends, const char* bytes, std::size_t at,
                         std::size_t startsEnd) {
    while (at < startsEnd && !ends.StandAt(bytes, at)) ++at;
    return at;
}

#if defined(__SSE2__)
// Sixteen starts at a time, and four such blocks tested together before the one holding a
// pair is looked for: on a page, pairs are rare.
std::size_t ScanSse2(const AnchorEnds& ends, const char* bytes, std::size_t at,
                     std::size_t startsEnd) {
    constexpr std::size_t kBlock = 16;
    const __m128i firstBit = _mm_set1_epi8(ends.firstBit);
    const __m128i firstWanted = _mm_set1_epi8(ends.firstWanted);
    const __m128i lastBit = _mm_set1_epi8(ends.lastBit);
    const __m128i lastWanted = _mm_set1_epi8(ends.lastWanted);
    const auto pairs = [&](std::size_t from) {
        const __m128i firsts = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + from));
        const __m128i lasts =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + from + ends.last));
        return _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(firsts, firstBit), firstWanted),
                             _mm_cmpeq_epi8(_mm_or_si128(lasts, lastBit), lastWanted));
    };
    for (; at + 4 * kBlock <= startsEnd; at += 4 * kBlock) {
        const __m128i any =
            _mm_or_si128(_mm_or_si128(pairs(at), pairs(at + kBlock)),
                         _mm_or_si128(pairs(at + 2 * kBlock), pairs(at + 3 * kBlock)));
        if (_mm_movemask_epi8(any) != 0) break;
    }
    for (; at + kBlock <= startsEnd; at += kBlock) {
        const auto mask = static_cast<unsigned>(_mm_movemask_epi8(pairs(at)));
        if (mask != 0) return at + static_cast<std::size_t>(__builtin_ctz(mask));
    }
    return ScanOneByOne(ends, bytes, at, startsEnd);
}
#endif

#if defined(__x86_64__) && defined(__GNUC__)
// The same, thirty-two starts at a time, on the processors that have AVX2.
struct Avx2Ends {
    __m256i firstBit;
    __m256i firstWanted;
    __m256i lastBit;
    __m256i lastWanted;
    std::size_t last;
};

__attribute__((target("avx2"))) inline __m256i Avx2Pairs(const Avx2Ends& ends, const char* at) {
    const __m256i firsts = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    const __m256i lasts = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + ends.last));
    return _mm256_and_si256(
        _mm256_cmpeq_epi8(_mm256_or_si256(firsts, ends.firstBit), ends.firstWanted),
        _mm256_cmpeq_epi8(_mm256_or_si256(lasts, ends.lastBit), ends.lastWanted));
}

__attribute__((target("avx2"))) std::size_t ScanAvx2(const AnchorEnds& ends, const char* bytes,
                                                     std::size_t at, std::size_t startsEnd) {
    constexpr std::size_t kBlock = 32;
    const Avx2Ends wide{_mm256_set1_epi8(ends.firstBit), _mm256_set1_epi8(ends.firstWanted),
                        _mm256_set1_epi8(ends.lastBit), _mm256_set1_epi8(ends.lastWanted),
                        ends.last};
    for (; at + 4 * kBlock <= startsEnd; at += 4 * kBlock) {
        const char* block = bytes + at;
        const __m256i any = _mm256_or_si256(
            _mm256_or_si256(Avx2Pairs(wide, block), Avx2Pairs(wide, block + kBlock)),
            _mm256_or_si256(Avx2Pairs(wide, block + 2 * kBlock),
                            Avx2Pairs(wide, block + 3 * kBlock)));
        if (_mm256_movemask_epi8(any) != 0) break;
    }
    for (; at + kBlock <= startsEnd; at += kBlock) {
        const auto mask = static_cast<unsigned>(_mm256_movemask_epi8(Avx2Pairs(wide, bytes + at)));
        if (mask != 0) return at + static_cast<std::size_t>(__builtin_ctz(mask));
    }
    return ScanSse2(ends, bytes, at, startsEnd);
}
#endif

// The scan every search takes: the fastest this processor runs, unless a test chose another.
std::atomic<PairScan>& ChosenScan() {
    static std::atomic<PairScan> chosen{[] {
        for (const detail::AnchorScan& scan : detail::AnchorScans()) {
            if (scan.processorRuns) return scan.scan;
        }
        return &ScanOneByOne;
    }()};
    return chosen;
}

// Finds the anchor from a position on, letter case ignored where the shape says so.
class AnchorFinder {
public:
    explicit AnchorFinder(const CandidateShape& shape)
        : scan_(ChosenScan().load(std::memory_order_relaxed)),
          anchor_(shape.anchor),
          ends_(anchor_.empty() ? std::string_view(" ") : std::string_view(anchor_),
                shape.caseless) {
        for (char& c : anchor_) {
            const char bit = AnchorEnds::CaseBit(c, shape.caseless);
            caseBits_ += bit;
            c = static_cast<char>(c | bit);
        }
    }

    std::size_t Next(std::string_view subject, std::size_t from) const {
        if (anchor_.empty() || from >= subject.size() || subject.size() - from < anchor_.size()) {
            return std::string_view::npos;
        }
        const std::size_t startsEnd = subject.size() - anchor_.size() + 1;
        for (std::size_t at = scan_(ends_, subject.data(), from, startsEnd); at < startsEnd;
             at = scan_(ends_, subject.data(), at + 1, startsEnd)) {
            if (StandsAt(subject.data() + at)) return at;
        }
        return std::string_view::npos;
    }

private:
    // Compares the whole anchor at `at`, which has room for it.
    bool StandsAt(const char* at) const {
        unsigned char differ = 0;
        for (std::size_t k = 0; k < anchor_.size(); ++k) {
            differ |= static_cast<unsigned char>((at[k] | caseBits_[k]) ^ anchor_[k]);
        }
        return differ == 0;
    }

    PairScan scan_;  // the one chosen when the search began
    // The anchor with the case bit of each of its letters set where case is ignored, and
    // those bits.
    std::string anchor_;
    std::string caseBits_;
    AnchorEnds ends_;
};

}  // namespace

std::span<const detail::AnchorScan> detail::AnchorScans() {
    static const AnchorScan scans[] = {
#if defined(__x86_64__) && defined(__GNUC__)
        {.name = "Avx2", .scan = &ScanAvx2, .processorRuns = __builtin_cpu_supports("avx2") != 0},
#endif
#if defined(__SSE2__)
        {.name = "Sse2", .scan = &ScanSse2, .processorRuns = true},
#endif
        {.name = "OneByOne", .scan = &ScanOneByOne, .processorRuns = true},
    };
    return scans;
}

detail::ScopedAnchorScan::ScopedAnchorScan(const AnchorScan& scan)
    : previous_(ChosenScan().exchange(scan.scan)) {}

detail::ScopedAnchorScan::~ScopedAnchorScan() { ChosenScan().store(previous_); }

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
    const bool runsInJit = pattern.IsAnchored() && pattern.HasJit();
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
        const auto* bytes = reinterpret_cast<PCRE2_SPTR>(subject.data());
        // The subject is valid UTF-8 and the options are the JIT's: the direct call is safe.
        const int rc = runsInJit ? pcre2_jit_match(pattern.Code(), bytes, end, candidate,
                                                   matchOptions, data, resources.Context())
                                 : pcre2_match(pattern.Code(), bytes, end, candidate, matchOptions,
                                               data, resources.Context());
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
