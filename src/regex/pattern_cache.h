#pragma once
// The program runs the same few patterns over every page it fetches, so each pattern is
// compiled (and JIT-compiled) once per process and then shared read-only by every thread.

#ifndef PCRE2_CODE_UNIT_WIDTH
#define PCRE2_CODE_UNIT_WIDTH 8
#endif
#include <pcre2.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace qelvora {

// A compiled pattern. PCRE2 allows concurrent matching with one pcre2_code once its JIT
// compilation is done, which happens before the pattern is published.
class CompiledPattern {
public:
    explicit CompiledPattern(pcre2_code* code);
    ~CompiledPattern();
    CompiledPattern(const CompiledPattern&) = delete;
    CompiledPattern& operator=(const CompiledPattern&) = delete;

    const pcre2_code* Code() const { return code_; }
    std::uint32_t CaptureCount() const { return captureCount_; }

private:
    pcre2_code* code_;
    std::uint32_t captureCount_ = 0;
};

class PatternCache {
public:
    // The compiled form of a UTF-8 pattern with PCRE2 compile options; nullptr when the
    // pattern does not compile. Holders keep a pattern alive after it leaves the cache.
    static std::shared_ptr<const CompiledPattern> Get(std::string_view utf8Pattern,
                                                      std::uint32_t options);

private:
    static PatternCache& Instance();
    std::shared_ptr<const CompiledPattern> Find(const std::string& key);
    void Insert(const std::string& key, std::shared_ptr<const CompiledPattern> pattern);

    std::mutex mutex_;
    std::unordered_map<std::string, std::shared_ptr<const CompiledPattern>> patterns_;
};

}  // namespace qelvora
