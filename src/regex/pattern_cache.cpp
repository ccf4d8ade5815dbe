#include "regex/pattern_cache.h"

#include <cstring>

namespace qelvora {
namespace {

// The program uses about ten patterns; a caller that builds patterns on the fly must not
// make the cache grow without bound.
constexpr std::size_t kMaxPatterns = 64;

std::string CacheKey(std::string_view utf8Pattern, std::uint32_t options) {
    std::string key(sizeof options, '\0');
    std::memcpy(key.data(), &options, sizeof options);
    key.append(utf8Pattern);
    return key;
}

pcre2_code* Compile(std::string_view utf8Pattern, std::uint32_t options) {
    pcre2_compile_context* context = pcre2_compile_context_create(nullptr);
    if (context == nullptr) return nullptr;
    // A line feed is the only line end: "." matches a carriage return, as in ECMAScript's
    // engine the program was written against.
    pcre2_set_newline(context, PCRE2_NEWLINE_LF);
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    pcre2_code* code =
        pcre2_compile(reinterpret_cast<PCRE2_SPTR>(utf8Pattern.data()), utf8Pattern.size(), options,
                      &errorCode, &errorOffset, context);
    pcre2_compile_context_free(context);
    if (code != nullptr) {
        // Without JIT (an unsupported machine, or no executable memory) the interpreter
        // gives the same results, only slower.
        pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
    }
    return code;
}

}  // namespace

CompiledPattern::CompiledPattern(pcre2_code* code) : code_(code) {
    pcre2_pattern_info(code_, PCRE2_INFO_CAPTURECOUNT, &captureCount_);
}

CompiledPattern::~CompiledPattern() { pcre2_code_free(code_); }

std::shared_ptr<const CompiledPattern> PatternCache::Get(std::string_view utf8Pattern,
                                                         std::uint32_t options) {
    const std::string key = CacheKey(utf8Pattern, options);
    PatternCache& cache = Instance();
    if (auto found = cache.Find(key)) return found;
    // Compiled outside the lock: two threads may both compile a new pattern, and the
    // second simply replaces the first in the cache.
    pcre2_code* code = Compile(utf8Pattern, options);
    if (code == nullptr) return nullptr;
    auto pattern = std::make_shared<const CompiledPattern>(code);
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
