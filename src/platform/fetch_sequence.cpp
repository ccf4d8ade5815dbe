#include "platform/fetch_sequence.h"

namespace qelvora {

FetchSequence::Ticket FetchSequence::Begin() {
    // The generation moves first: a superseded worker that checks between the two steps is
    // already refused, so the stop request is only there to end its transfer early.
    const std::uint64_t generation = newest_.fetch_add(1) + 1;
    if (newestStop_.stop_possible()) newestStop_.request_stop();
    newestStop_ = std::stop_source{};
    return Ticket{generation, newestStop_};
}

void FetchSequence::CancelAll() {
    newest_.fetch_add(1);
    if (newestStop_.stop_possible()) newestStop_.request_stop();
}

bool FetchSequence::IsCurrent(std::uint64_t generation) const {
    return newest_.load() == generation;
}

}  // namespace qelvora
