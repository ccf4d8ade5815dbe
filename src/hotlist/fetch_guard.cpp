/*
 * Every list write goes through LatestWork, which checks and runs it in one window-thread slot.
 * HoldWrites makes Run queue writes instead, and Flush turns the queue into a single guarded
 * write: the held writes land together or not at all.
 */
#include "hotlist/fetch_guard.h"

#include <utility>

namespace qelvora {

FetchGuard::FetchGuard(Toolkit& ui, CellColourRegistry& colours,
                       std::shared_ptr<const FetchSequence> sequence, std::uint64_t generation,
                       std::stop_token stop)
    : work_(ui, std::move(sequence), generation, std::move(stop)), colours_(colours) {}

bool FetchGuard::Run(const Write& write) {
    if (holding_) {
        held_.push_back(write);
        return true;
    }
    return work_.Run([&] { write(work_.Ui(), colours_); });
}

void FetchGuard::HoldWrites() { holding_ = true; }

bool FetchGuard::Flush() {
    holding_ = false;
    std::vector<Write> held;
    held.swap(held_);
    // An empty queue sends nothing and reports false, the same as a write that did not run.
    if (held.empty()) return false;
    return Run([&held](Toolkit& ui, CellColourRegistry& colours) {
        for (const Write& write : held) write(ui, colours);
    });
}

}  // namespace qelvora
