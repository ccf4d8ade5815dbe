#pragma once
// The scans the candidate search finds an anchor's first and last characters with, several
// starts at a time (candidate_search.cpp holds them). The search takes the fastest this
// processor runs, which leaves the others to run only as the fastest one's tail; listing them
// lets each be tested on its own.

#include <cstddef>
#include <span>
#include <string_view>

namespace qelvora::detail {

struct AnchorEnds;

// The first start from `at` on, before startsEnd, where both of the anchor's ends stand;
// startsEnd when none does.
using PairScan = std::size_t (*)(const AnchorEnds& ends, const char* bytes, std::size_t at,
                                 std::size_t startsEnd);

struct AnchorScan {
    std::string_view name{};
    PairScan scan = nullptr;
    bool processorRuns = false;  // whether this processor has the instructions it uses
};

// The scans this build holds, fastest first; the last runs on any processor.
std::span<const AnchorScan> AnchorScans();

// Makes the candidate search use `scan`, one this processor runs, until it is destroyed.
// The choice holds for the whole process: for tests.
class ScopedAnchorScan {
public:
    explicit ScopedAnchorScan(const AnchorScan& scan);
    ~ScopedAnchorScan();
    ScopedAnchorScan(const ScopedAnchorScan&) = delete;
    ScopedAnchorScan& operator=(const ScopedAnchorScan&) = delete;

private:
    PairScan previous_ = nullptr;
};

}  // namespace qelvora::detail
