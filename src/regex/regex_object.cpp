#include "regex/regex_object.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/codepage.h"
#include "regex/bounded_search.h"
#include "regex/candidate_search.h"
#include "regex/pattern_cache.h"

// The engine is PCRE2 in UTF mode over the UTF-8 form of the subject. Match and group texts
// are cut from that form and converted back to local text only when asked for: a page has
// a hundred groups that are read and megabytes that are not. A subject byte that is not
// valid local text reaches the engine as U+FFFD, so a match text that covers it holds the
// local form of U+FFFD: the text the engine saw, never a broken character.

namespace qelvora {
namespace {

// ECMAScript's points that PCRE2 does not follow by default: "$" only at the very end
// without MultiLine, \uHHHH escapes, [] and [^] classes, a back-reference to a group that
// took no part matching the empty text, and ASCII-only \w \s \d \b (no UCP, and a
// pattern may not switch it on). \C could end a match inside a character, so it is refused.
// The converter emits valid UTF-8 only, so PCRE2 need not check it again.
constexpr std::uint32_t kEcmaScriptOptions =
    PCRE2_UTF | PCRE2_NO_UTF_CHECK | PCRE2_DOLLAR_ENDONLY | PCRE2_ALT_BSUX |
    PCRE2_ALLOW_EMPTY_CLASS | PCRE2_MATCH_UNSET_BACKREF | PCRE2_NEVER_UCP | PCRE2_NEVER_BACKSLASH_C;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

struct RegexObject::State {
    bool hasEngine = false;
    bool stoppedEarly = false;
    Text pattern;
    // The subject of the last Create in the form the engine ran over.
    std::optional<PreparedSubject> prepared;
    std::string_view subject;
    bool hasMatches = false;
    std::size_t groupCount = 0;
    // Per match, groupCount + 1 pairs of byte offsets into subject.
    std::vector<PCRE2_SIZE> offsets;

    std::size_t MatchCount() const {
        return hasMatches ? offsets.size() / (2 * (groupCount + 1)) : 0;
    }

    // Group 0 is the whole match; false for a group that took no part.
    bool Span(std::size_t match, std::size_t group, std::size_t& begin, std::size_t& end) const {
        const std::size_t at = 2 * (match * (groupCount + 1) + group);
        begin = offsets[at];
        end = offsets[at + 1];
        return begin != PCRE2_UNSET && end >= begin;
    }

    std::string_view Slice(std::size_t match, std::size_t group) const {
        std::size_t begin = 0;
        std::size_t end = 0;
        if (!Span(match, group, begin, end)) return {};
        return subject.substr(begin, end - begin);
    }

    // ECMAScript's replacement syntax for one match: $$, $&, $`, $', $n and $nn. A number
    // naming no group stays as written; $nn falls back to $n followed by a digit.
    void AppendSubstitution(std::string& out, std::string_view replacement,
                            std::size_t match) const {
        std::size_t begin = 0;
        std::size_t end = 0;
        Span(match, 0, begin, end);
        for (std::size_t k = 0; k < replacement.size(); ++k) {
            const char c = replacement[k];
            if (c != '$' || k + 1 == replacement.size()) {
                out += c;
                continue;
            }
            const char next = replacement[k + 1];
            if (next == '$') {
                out += '$';
                ++k;
            } else if (next == '&') {
                out += Slice(match, 0);
                ++k;
            } else if (next == '`') {
                out.append(subject.substr(0, begin));
                ++k;
            } else if (next == '\'') {
                out.append(subject.substr(end));
                ++k;
            } else if (IsDigit(next)) {
                const std::size_t one = static_cast<std::size_t>(next - '0');
                const bool hasSecond = k + 2 < replacement.size() && IsDigit(replacement[k + 2]);
                const std::size_t two =
                    hasSecond ? one * 10 + static_cast<std::size_t>(replacement[k + 2] - '0') : 0;
                if (two >= 1 && two <= groupCount) {
                    out += Slice(match, two);
                    k += 2;
                } else if (one >= 1 && one <= groupCount) {
                    out += Slice(match, one);
                    ++k;
                } else {
                    out += '$';
                }
            } else {
                out += '$';
            }
        }
    }
};

RegexObject::RegexObject() : state_(std::make_unique<State>()) {}

RegexObject::~RegexObject() = default;

bool RegexObject::Create(std::string_view pattern, std::string_view subject, RegexOptions options) {
    MatchBudget budget = MatchBudget::ForSubject(subject.size());
    return Create(pattern, subject, options, budget);
}

bool RegexObject::Create(std::string_view pattern, std::string_view subject, RegexOptions options,
                         MatchBudget& budget) {
    // Nothing of the previous run survives, and its subject is freed before the new one
    // is converted.
    *state_ = State{};
    return Create(pattern, PreparedSubject(subject), options, budget);
}

bool RegexObject::Create(std::string_view pattern, const PreparedSubject& subject,
                         RegexOptions options) {
    MatchBudget budget = MatchBudget::ForSubject(subject.LocalSize());
    return Create(pattern, subject, options, budget);
}

bool RegexObject::Create(std::string_view pattern, const PreparedSubject& subject,
                         RegexOptions options, MatchBudget& budget) {
    State& state = *state_;
    state = State{};
    state.hasEngine = true;
    state.pattern = options.ReplaceQuoteMarker ? text::ReplaceQuoteMarker(pattern) : Text(pattern);
    state.prepared = subject;
    state.subject = state.prepared->Utf8();

    std::uint32_t compileOptions = kEcmaScriptOptions;
    if (!options.CaseSensitive) compileOptions |= PCRE2_CASELESS;
    if (options.MultiLine) compileOptions |= PCRE2_MULTILINE;
    const std::string utf8Pattern = codepage::LocalToUtf8(state.pattern);
    const std::optional<CandidateShape> shape =
        options.CandidateRegions ? CandidateShapeOf(utf8Pattern, !options.CaseSensitive)
                                 : std::nullopt;
    // A candidate is tried at its anchor only: compiled anchored, the JIT runs it.
    if (shape) compileOptions |= PCRE2_ANCHORED;
    const auto compiled = PatternCache::Get(utf8Pattern, compileOptions);
    if (!compiled) return false;

    state.groupCount = compiled->CaptureCount();
    const SearchEnd end =
        shape ? FindCandidateMatches(*compiled, state.subject, options.GlobalMatch, *shape,
                                     state.offsets)
              : FindMatches(*compiled, state.subject, options.GlobalMatch, budget, state.offsets);
    if (end == SearchEnd::Failed) {
        state.offsets.clear();
        state.offsets.shrink_to_fit();
        return false;
    }
    state.hasMatches = true;
    state.stoppedEarly = end == SearchEnd::BudgetSpent;
    return true;
}

bool RegexObject::StoppedEarly() const { return state_->stoppedEarly; }

Text RegexObject::CurrentPattern() const { return state_->hasEngine ? state_->pattern : Text(); }

Text RegexObject::ReplaceMatches(std::string_view replacement) const {
    const State& state = *state_;
    if (!state.hasMatches) return {};
    const std::string utf8Replacement = codepage::LocalToUtf8(replacement);
    std::string out;
    out.reserve(state.subject.size());
    std::size_t copied = 0;
    for (std::size_t i = 0; i < state.MatchCount(); ++i) {
        std::size_t begin = 0;
        std::size_t end = 0;
        state.Span(i, 0, begin, end);
        begin = std::max(begin, copied);
        out.append(state.subject.substr(copied, begin - copied));
        state.AppendSubstitution(out, utf8Replacement, i);
        copied = end;
    }
    out.append(state.subject.substr(copied));
    return codepage::Utf8ToLocal(out);
}

int RegexObject::MatchCount() const { return static_cast<int>(state_->MatchCount()); }

Text RegexObject::MatchText(int match) const {
    if (match < 1 || static_cast<std::size_t>(match) > state_->MatchCount()) return {};
    return codepage::Utf8ToLocal(state_->Slice(static_cast<std::size_t>(match - 1), 0));
}

Text RegexObject::SubMatchText(int match, int group) const {
    if (match < 1 || static_cast<std::size_t>(match) > state_->MatchCount() || group < 1 ||
        static_cast<std::size_t>(group) > state_->groupCount) {
        return {};
    }
    return codepage::Utf8ToLocal(
        state_->Slice(static_cast<std::size_t>(match - 1), static_cast<std::size_t>(group)));
}

int RegexObject::SubMatchCount() const {
    return state_->MatchCount() > 0 ? static_cast<int>(state_->groupCount) : 0;
}

}  // namespace qelvora
