#pragma once
// What one thread needs to run a compiled pattern: a match context holding the engine's
// limits, a JIT stack and match data. The patterns are shared between threads; these are
// written by every match, so each thread has its own.

#ifndef PCRE2_CODE_UNIT_WIDTH
#define PCRE2_CODE_UNIT_WIDTH 8
#endif
#include <pcre2.h>

#include <cstdint>
#include <vector>

namespace qelvora {

class ThreadMatchResources {
public:
    ThreadMatchResources();
    ~ThreadMatchResources();
    ThreadMatchResources(const ThreadMatchResources&) = delete;
    ThreadMatchResources& operator=(const ThreadMatchResources&) = delete;

    // Without its own context (out of memory) a match would run without the limits.
    bool IsUsable() const { return context_ != nullptr; }
    pcre2_match_context* Context() const { return context_; }
    // Match data for at least `pairs` offset pairs; nullptr when out of memory.
    pcre2_match_data* Data(std::uint32_t pairs);

private:
    pcre2_match_context* context_;
    pcre2_jit_stack* jitStack_;
    pcre2_match_data* data_ = nullptr;
    std::uint32_t pairs_ = 0;
};

// The calling thread's resources.
ThreadMatchResources& MatchResources();

// Where the engine gave up on one start position for want of steps, stack or heap.
bool IsLimit(int rc);

// Appends the offset pairs of a match (rc > 0, as pcre2_match returned it) to offsets: the
// whole match, then each of the pattern's groups, PCRE2_UNSET for one that took no part.
void AppendOffsets(pcre2_match_data* data, int rc, std::uint32_t pairs,
                   std::vector<PCRE2_SIZE>& offsets);

}  // namespace qelvora
