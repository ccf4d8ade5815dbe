/*
 * Holds each thread's PCRE2 match context, JIT stack and match data, and copies match offsets out.
 * The constructor puts the JIT stack and the interpreter's limits into the context; Data keeps one
 * match data block that grows on demand, so AppendOffsets must copy a match's offsets before the
 * next match overwrites them.
 */
#include "regex/match_resources.h"

#include <algorithm>

namespace qelvora {
namespace {

// Limits of the interpreter, which runs where JIT is not available. The program's lazy
// patterns run in constant JIT stack; 32 MB of address space is reserved per thread and only
// touched as needed.
constexpr std::uint32_t kDepthLimit = 10'000'000;
// PCRE2 counts the heap limit in KiB, so this is 256 MiB.
constexpr std::uint32_t kHeapLimitKib = 256 * 1024;
constexpr PCRE2_SIZE kJitStackStart = PCRE2_SIZE{32} * 1024;
constexpr PCRE2_SIZE kJitStackMax = PCRE2_SIZE{32} * 1024 * 1024;

}  // namespace

ThreadMatchResources::ThreadMatchResources()
    : context_(pcre2_match_context_create(nullptr)),
      jitStack_(pcre2_jit_stack_create(kJitStackStart, kJitStackMax, nullptr)) {
    if (context_ == nullptr) return;
    if (jitStack_ != nullptr) pcre2_jit_stack_assign(context_, nullptr, jitStack_);
    pcre2_set_depth_limit(context_, kDepthLimit);
    pcre2_set_heap_limit(context_, kHeapLimitKib);
}

ThreadMatchResources::~ThreadMatchResources() {
    pcre2_match_data_free(data_);
    pcre2_jit_stack_free(jitStack_);
    pcre2_match_context_free(context_);
}

pcre2_match_data* ThreadMatchResources::Data(std::uint32_t pairs) {
    // Only grows, to at least 16 pairs: asking for 3 gets 16. A failed create leaves data_ null,
    // so the next call retries.
    if (data_ == nullptr || pairs > pairs_) {
        pcre2_match_data_free(data_);
        pairs_ = std::max<std::uint32_t>(pairs, 16);
        data_ = pcre2_match_data_create(pairs_, nullptr);
    }
    return data_;
}

ThreadMatchResources& MatchResources() {
    thread_local ThreadMatchResources resources;
    return resources;
}

bool IsLimit(int rc) {
    return rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT ||
           rc == PCRE2_ERROR_HEAPLIMIT || rc == PCRE2_ERROR_JIT_STACKLIMIT;
}

void AppendOffsets(pcre2_match_data* data, int rc, std::uint32_t pairs,
                   std::vector<PCRE2_SIZE>& offsets) {
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data);
    for (std::uint32_t i = 0; i < pairs; ++i) {
        const std::size_t start = std::size_t{2} * i;
        // Pairs from rc on took no part in this match, whatever the ovector still holds from
        // earlier.
        const bool set = i < static_cast<std::uint32_t>(rc) && ovector[start] != PCRE2_UNSET;
        offsets.push_back(set ? ovector[start] : PCRE2_UNSET);
        offsets.push_back(set ? ovector[start + 1] : PCRE2_UNSET);
    }
}

}  // namespace qelvora
