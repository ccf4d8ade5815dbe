#include "regex/candidate_search.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>

#include "regex/match_resources.h"

namespace qelvora {
namespace {

// Steps one candidate may take: a fixed part for the pattern's own literal text, and two per
// byte of its region, which a lazy group running through it takes once. A real hot word
// takes about 230 in a region of about 400 bytes.
constexpr std::uint64_t kCandidateBaseSteps = 256;
constexpr std::uint64_t kCandidateStepsPerByte = 2;

bool IsQuantifier(char c) { return c == '*' || c == '+' || c == '?' || c == '{'; }
bool IsSyntax(char c) {
    return c == '\\' || c == '.' || c == '^' || c == '$' || c == '|' || c == '(' || c == ')' ||
           c == '[' || c == ']' || IsQuantifier(c);
}

char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Finds the anchor from a position on, letter case ignored where the shape says so.
class AnchorFinder {
public:
    explicit AnchorFinder(const CandidateShape& shape) : shape_(shape) {}

    std::size_t Next(std::string_view subject, std::size_t from) const {
        if (from >= subject.size()) return std::string_view::npos;
        const std::string_view anchor = shape_.anchor;
        if (!shape_.caseless) return subject.find(anchor, from);
        const char lower = FoldAscii(anchor[0]);
        const char upper =
            lower >= 'a' && lower <= 'z' ? static_cast<char>(lower - 'a' + 'A') : lower;
        // The next place of each form of the first character, each looked for again only
        // once passed, so that the subject is read once however often one form stands.
        std::size_t nextLower = subject.find(lower, from);
        std::size_t nextUpper = upper == lower ? nextLower : subject.find(upper, from);
        while (true) {
            const std::size_t at = std::min(nextLower, nextUpper);
            if (at == std::string_view::npos || at + anchor.size() > subject.size()) break;
            if (std::equal(anchor.begin(), anchor.end(), subject.begin() + at,
                           [](char a, char b) { return FoldAscii(a) == FoldAscii(b); })) {
                return at;
            }
            if (nextLower == at) nextLower = subject.find(lower, at + 1);
            if (nextUpper == at)
                nextUpper = upper == lower ? nextLower : subject.find(upper, at + 1);
        }
        return std::string_view::npos;
    }

private:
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
        const int rc =
            pcre2_match(pattern.Code(), reinterpret_cast<PCRE2_SPTR>(subject.data()), end,
                        candidate, PCRE2_ANCHORED | PCRE2_NO_UTF_CHECK, data, resources.Context());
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
