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
//
// Every compiled pattern holds a start callout, which the engine calls once for each attempt
// to match that gets past the literal text the pattern starts with (if any), before the
// engine counts a step of it: the search counts and bounds its work per start position
// through it (bounded_search.h).
class CompiledPattern {
public:
    // startCalloutEnd: where in the compiled text the start callout ends.
    CompiledPattern(pcre2_code* code, std::size_t startCalloutEnd);
    ~CompiledPattern();
    CompiledPattern(const CompiledPattern&) = delete;
    CompiledPattern& operator=(const CompiledPattern&) = delete;

    const pcre2_code* Code() const { return code_; }
    std::uint32_t CaptureCount() const { return captureCount_; }
    // Compiled with PCRE2_ANCHORED: it matches only at the start offset, and the JIT still
    // runs it (the same option given at match time would leave it to the interpreter).
    bool IsAnchored() const { return anchored_; }
    // JIT-compiled: pcre2_jit_match may run it directly, without pcre2_match's checks.
    bool HasJit() const { return hasJit_; }
    // True for the start callout, false for any callout the pattern itself holds.
    bool IsStartCallout(const pcre2_callout_block& block) const;

private:
    pcre2_code* code_;
    std::size_t startCalloutEnd_;
    std::uint32_t captureCount_ = 0;
    bool anchored_ = false;
    bool hasJit_ = false;
};

class PatternCache {
public:
    // The compiled form of a UTF-8 pattern with PCRE2 compile options, the start callout put
    // in; nullptr when the pattern does not compile. Holders keep a pattern alive after it
    // leaves the cache.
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
