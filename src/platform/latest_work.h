#pragma once
// The writes of one piece of work (a fetch, a search, an article view) into the windows,
// which count only while that work is the latest begun in its sequence and no stop was
// requested. A write runs on the window thread, and the check runs again there, in the same
// slot: sequences begin on that thread too, so the check and the write are atomic with
// respect to the work that supersedes this one.

#include <cstdint>
#include <functional>
#include <memory>
#include <stop_token>

#include "platform/fetch_sequence.h"
#include "platform/toolkit.h"

namespace qelvora {

class LatestWork {
public:
    LatestWork(Toolkit& ui, std::shared_ptr<const FetchSequence> sequence, std::uint64_t generation,
               std::stop_token stop);

    // Runs write on the window thread unless the work was superseded or stopped; true when
    // it ran.
    bool Run(const std::function<void()>& write);
    bool Cancelled() const;
    // For the transfers, so that superseding or ending the program cuts them short.
    std::stop_token StopToken() const { return stop_; }
    Toolkit& Ui() const { return ui_; }

private:
    Toolkit& ui_;
    std::shared_ptr<const FetchSequence> sequence_;
    std::uint64_t generation_;
    std::stop_token stop_;
};

// Starts body on a thread of its own, as the work the ticket stands for. body gets the token
// that either superseding the work (the ticket's stop) or ending the program (the thread's
// stop) requests, so that either cuts its transfers short. False when the thread could not
// start.
template <typename Body>
bool StartLatestWork(Toolkit& ui, FetchSequence::Ticket ticket, Body body) {
    return ui.StartThread(
        [workStop = std::move(ticket.stop), body = std::move(body)](std::stop_token threadStop) {
            std::stop_source stop = workStop;
            std::stop_callback endWithThread(threadStop, [&stop] { stop.request_stop(); });
            body(stop.get_token());
        });
}

}  // namespace qelvora
