#include "regex/pattern_cache.h"

#include <cstring>
#include <string>

namespace qelvora {
namespace {

// The program uses about ten patterns; a caller that builds patterns on the fly must not
// make the cache grow without bound.
constexpr std::size_t kMaxPatterns = 64;

constexpr std::uint32_t kStartCalloutNumber = 255;
constexpr std::string_view kStartCallout = "(?C255)";

std::string CacheKey(std::string_view utf8Pattern, std::uint32_t options) {
    std::string key(sizeof options, '\0');
    std::memcpy(key.data(), &options, sizeof options);
    key.append(utf8Pattern);
    return key;
}

pcre2_code* CompileText(std::string_view utf8, std::uint32_t options,
                        pcre2_compile_context* context) {
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    return pcre2_compile(reinterpret_cast<PCRE2_SPTR>(utf8.data()), utf8.size(), options,
                         &errorCode, &errorOffset, context);
}

// A character that stands for itself wherever it is in a pattern.
bool IsPlainLiteral(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view(" <>\"'=:;,/!@%&_~-").find(c) != std::string_view::npos;
}

// How much of the pattern's start is literal text that every match starts with: plain
// characters, short of one that a quantifier follows, and none at all in a pattern with a
// "|" anywhere (an alternative need not share the start). Attempts that fail inside that
// text cost the engine no step.
std::size_t LiteralStart(std::string_view utf8Pattern) {
    if (utf8Pattern.find('|') != std::string_view::npos) return 0;
    std::size_t length = 0;
    while (length < utf8Pattern.size() && IsPlainLiteral(utf8Pattern[length])) ++length;
    if (length > 0 && length < utf8Pattern.size() &&
        std::string_view("*+?{").find(utf8Pattern[length]) != std::string_view::npos) {
        --length;
    }
    return length;
}

// The start callout goes after the literal start, so that the many positions where the
// engine's scan stops but the text differs cost no callout; the rest of the pattern goes in a
// group after it. \E ends a \Q quote left open at the end, which would otherwise take the
// closing parenthesis as a literal.
std::string WithStartCallout(std::string_view utf8Pattern, std::size_t literalStart) {
    std::string watched(utf8Pattern.substr(0, literalStart));
    watched += kStartCallout;
    watched += "(?:";
    watched.append(utf8Pattern.substr(literalStart));
    watched += "\\E)";
    return watched;
}

struct Compiled {
    pcre2_code* code = nullptr;
    std::size_t startCalloutEnd = 0;
};

Compiled Compile(std::string_view utf8Pattern, std::uint32_t options) {
    pcre2_compile_context* context = pcre2_compile_context_create(nullptr);
    if (context == nullptr) return {};
    // A line feed is the only line end: "." matches a carriage return, as in ECMAScript's
    // engine the program was written against.
    pcre2_set_newline(context, PCRE2_NEWLINE_LF);
    // The pattern as written must compile: inside the group, a stray ")" of an invalid
    // pattern could close the group and leave a valid whole. The few patterns that compile
    // only on their own (PCRE2's start-of-pattern settings, a "#" comment running to the end)
    // are not ECMAScript and are refused.
    Compiled compiled;
    compiled.code = CompileText(utf8Pattern, options, context);
    if (compiled.code != nullptr) {
        pcre2_code_free(compiled.code);
        const std::size_t literalStart = LiteralStart(utf8Pattern);
        compiled.code = CompileText(WithStartCallout(utf8Pattern, literalStart), options, context);
        compiled.startCalloutEnd = literalStart + kStartCallout.size();
    }
    pcre2_compile_context_free(context);
    if (compiled.code != nullptr) {
        // Without JIT (an unsupported machine, or no executable memory) the interpreter
        // gives the same results, only slower.
        pcre2_jit_compile(compiled.code, PCRE2_JIT_COMPLETE);
    }
    return compiled;
}

}  // namespace

CompiledPattern::CompiledPattern(pcre2_code* code, std::size_t startCalloutEnd)
    : code_(code), startCalloutEnd_(startCalloutEnd) {
    pcre2_pattern_info(code_, PCRE2_INFO_CAPTURECOUNT, &captureCount_);
    std::uint32_t options = 0;
    pcre2_pattern_info(code_, PCRE2_INFO_ARGOPTIONS, &options);
    anchored_ = (options & PCRE2_ANCHORED) != 0;
    std::size_t jitSize = 0;
    hasJit_ = pcre2_pattern_info(code_, PCRE2_INFO_JITSIZE, &jitSize) == 0 && jitSize > 0;
}

bool CompiledPattern::IsStartCallout(const pcre2_callout_block& block) const {
    return block.callout_number == kStartCalloutNumber &&
           block.pattern_position == startCalloutEnd_;
}

CompiledPattern::~CompiledPattern() { pcre2_code_free(code_); }

std::shared_ptr<const CompiledPattern> PatternCache::Get(std::string_view utf8Pattern,
                                                         std::uint32_t options) {
    const std::string key = CacheKey(utf8Pattern, options);
    PatternCache& cache = Instance();
    if (auto found = cache.Find(key)) return found;
    // Compiled outside the lock: two threads may both compile a new pattern, and the
    // second simply replaces the first in the cache.
    const Compiled compiled = Compile(utf8Pattern, options);
    if (compiled.code == nullptr) return nullptr;
    auto pattern = std::make_shared<const CompiledPattern>(compiled.code, compiled.startCalloutEnd);
    cache.Insert(key, pattern);
    return pattern;
}

PatternCache& PatternCache::Instance() {
    // Never destroyed: a worker thread still matching while the program ends must not find
    // the cache gone.
    static PatternCache* cache = new PatternCache;
    return *cache;
}

std::shared_ptr<const CompiledPattern> PatternCache::Find(const std::string& key) {
    std::lock_guard lock(mutex_);
    const auto found = patterns_.find(key);
    return found == patterns_.end() ? nullptr : found->second;
}

void PatternCache::Insert(const std::string& key, std::shared_ptr<const CompiledPattern> pattern) {
    std::lock_guard lock(mutex_);
    if (patterns_.size() >= kMaxPatterns) patterns_.clear();
    patterns_[key] = std::move(pattern);
}

}  // namespace qelvora
