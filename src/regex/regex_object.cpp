#include "regex/regex_object.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/codepage.h"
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

// Limits for one search for the next match. A board page needs a few thousand steps per
// match; catastrophic backtracking reaches 100 million in well under a second with JIT (a
// few seconds in the interpreter) and is then reported as a failure, not as "no match".
// The lazy patterns of the program run in constant JIT stack; 32 MB of address space is
// reserved per thread and only touched as needed.
constexpr std::uint32_t kMatchLimit = 100'000'000;
constexpr std::uint32_t kDepthLimit = 10'000'000;
constexpr std::uint32_t kHeapLimitKib = 256 * 1024;
constexpr PCRE2_SIZE kJitStackStart = 32 * 1024;
constexpr PCRE2_SIZE kJitStackMax = 32 * 1024 * 1024;

// Match context, JIT stack and match data are per thread: the patterns are shared, these
// are written by every match.
class ThreadMatchResources {
public:
    ThreadMatchResources()
        : context_(pcre2_match_context_create(nullptr)),
          jitStack_(pcre2_jit_stack_create(kJitStackStart, kJitStackMax, nullptr)) {
        if (context_ == nullptr) return;
        if (jitStack_ != nullptr) pcre2_jit_stack_assign(context_, nullptr, jitStack_);
        pcre2_set_match_limit(context_, kMatchLimit);
        pcre2_set_depth_limit(context_, kDepthLimit);
        pcre2_set_heap_limit(context_, kHeapLimitKib);
    }
    ~ThreadMatchResources() {
        pcre2_match_data_free(data_);
        pcre2_jit_stack_free(jitStack_);
        pcre2_match_context_free(context_);
    }
    ThreadMatchResources(const ThreadMatchResources&) = delete;
    ThreadMatchResources& operator=(const ThreadMatchResources&) = delete;

    // Without its own context (out of memory) a match would run without the limits.
    bool IsUsable() const { return context_ != nullptr; }
    pcre2_match_context* Context() const { return context_; }

    pcre2_match_data* Data(std::uint32_t pairs) {
        if (data_ == nullptr || pairs > pairs_) {
            pcre2_match_data_free(data_);
            pairs_ = std::max<std::uint32_t>(pairs, 16);
            data_ = pcre2_match_data_create(pairs_, nullptr);
        }
        return data_;
    }

private:
    pcre2_match_context* context_;
    pcre2_jit_stack* jitStack_;
    pcre2_match_data* data_ = nullptr;
    std::uint32_t pairs_ = 0;
};

ThreadMatchResources& Resources() {
    thread_local ThreadMatchResources resources;
    return resources;
}

bool IsContinuationByte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// Where the search resumes after an empty match at pos: one whole character on, as
// ECMAScript steps (Perl would retry at pos refusing an empty match instead).
std::size_t NextCharacter(std::string_view utf8, std::size_t pos) {
    if (pos >= utf8.size()) return utf8.size() + 1;
    ++pos;
    while (pos < utf8.size() && IsContinuationByte(utf8[pos])) ++pos;
    return pos;
}

// Appends every match's offset pairs (whole match, then each group; PCRE2_UNSET for a group
// that took no part) to offsets. False when the engine failed, whatever it found before.
bool FindMatches(const CompiledPattern& pattern, std::string_view subject, bool global,
                 std::vector<PCRE2_SIZE>& offsets) {
    ThreadMatchResources& resources = Resources();
    const std::uint32_t pairs = pattern.CaptureCount() + 1;
    pcre2_match_data* data = resources.Data(pairs);
    if (!resources.IsUsable() || data == nullptr) return false;
    const auto* bytes = reinterpret_cast<PCRE2_SPTR>(subject.data());
    std::size_t start = 0;
    while (start <= subject.size()) {
        const int rc = pcre2_match(pattern.Code(), bytes, subject.size(), start, PCRE2_NO_UTF_CHECK,
                                   data, resources.Context());
        if (rc == PCRE2_ERROR_NOMATCH) return true;
        // Limits, memory, or (rc 0) too few pairs: an error, not "no match".
        if (rc <= 0) return false;
        const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data);
        for (std::uint32_t i = 0; i < pairs; ++i) {
            const bool set = i < static_cast<std::uint32_t>(rc) && ovector[2 * i] != PCRE2_UNSET;
            offsets.push_back(set ? ovector[2 * i] : PCRE2_UNSET);
            offsets.push_back(set ? ovector[2 * i + 1] : PCRE2_UNSET);
        }
        if (!global) return true;
        const std::size_t begin = ovector[0];
        const std::size_t end = ovector[1];
        start = end > begin ? end : NextCharacter(subject, std::max(end, start));
    }
    return true;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

struct RegexObject::State {
    bool hasEngine = false;
    Text pattern;
    // The subject of the last Create in the form the engine ran over.
    std::string subject;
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
        return std::string_view(subject).substr(begin, end - begin);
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
                out.append(subject, 0, begin);
                ++k;
            } else if (next == '\'') {
                out.append(subject, end);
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
    State& state = *state_;
    // Nothing of the previous run survives, and its subject is freed before the new one
    // is converted.
    state = State{};
    state.hasEngine = true;
    state.pattern = options.ReplaceQuoteMarker ? text::ReplaceQuoteMarker(pattern) : Text(pattern);
    state.subject = codepage::LocalToUtf8(subject);

    std::uint32_t compileOptions = kEcmaScriptOptions;
    if (!options.CaseSensitive) compileOptions |= PCRE2_CASELESS;
    if (options.MultiLine) compileOptions |= PCRE2_MULTILINE;
    const auto compiled = PatternCache::Get(codepage::LocalToUtf8(state.pattern), compileOptions);
    if (!compiled) return false;

    state.groupCount = compiled->CaptureCount();
    if (!FindMatches(*compiled, state.subject, options.GlobalMatch, state.offsets)) {
        state.offsets.clear();
        state.offsets.shrink_to_fit();
        return false;
    }
    state.hasMatches = true;
    return true;
}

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
        out.append(state.subject, copied, begin - copied);
        state.AppendSubstitution(out, utf8Replacement, i);
        copied = end;
    }
    out.append(state.subject, copied);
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
