#include "hotlist/fetch_guard.h"

#include <utility>

namespace qelvora {

FetchGuard::FetchGuard(Toolkit& ui, CellColourRegistry& colours,
                       std::shared_ptr<const FetchSequence> sequence, std::uint64_t generation,
                       std::stop_token stop)
    : ui_(ui),
      colours_(colours),
      sequence_(std::move(sequence)),
      generation_(generation),
      stop_(std::move(stop)) {}

bool FetchGuard::Cancelled() const {
    return stop_.stop_requested() || !sequence_->IsCurrent(generation_);
}

bool FetchGuard::Run(const Write& write) {
    if (holding_) {
        held_.push_back(write);
        return true;
    }
    // Checked before asking the window thread too: at program end that thread is joining
    // the workers and must not be asked for anything by a stopped one.
    if (Cancelled()) return false;
    bool ran = false;
    ui_.RunOnWindowThread([&] {
        if (Cancelled()) return;
        write(ui_, colours_);
        ran = true;
    });
    return ran;
}

void FetchGuard::HoldWrites() { holding_ = true; }

bool FetchGuard::Flush() {
    holding_ = false;
    std::vector<Write> held;
    held.swap(held_);
    if (held.empty()) return false;
    return Run([&held](Toolkit& ui, CellColourRegistry& colours) {
        for (const Write& write : held) write(ui, colours);
    });
}

}  // namespace qelvora
