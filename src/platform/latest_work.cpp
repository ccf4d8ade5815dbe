#include "platform/latest_work.h"

#include <utility>

namespace qelvora {

LatestWork::LatestWork(Toolkit& ui, std::shared_ptr<const FetchSequence> sequence,
                       std::uint64_t generation, std::stop_token stop)
    : ui_(ui), sequence_(std::move(sequence)), generation_(generation), stop_(std::move(stop)) {}

bool LatestWork::Cancelled() const {
    return stop_.stop_requested() || !sequence_->IsCurrent(generation_);
}

bool LatestWork::Run(const std::function<void()>& write) {
    // Checked before asking the window thread too: at program end that thread is joining
    // the workers and must not be asked for anything by a stopped one.
    if (Cancelled()) return false;
    bool ran = false;
    ui_.RunOnWindowThread([&] {
        if (Cancelled()) return;
        write();
        ran = true;
    });
    return ran;
}

}  // namespace qelvora
