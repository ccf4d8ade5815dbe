#pragma once
// The only way a fetch writes into the hot-word list: each write runs on the window thread,
// and only while the fetch is still the newest one and no stop was requested. Checking and
// writing in one window-thread slot makes them atomic with respect to a new board selection,
// which also runs there; the writes of a superseded fetch, colour registrations included,
// are dropped.

#include <cstdint>
#include <functional>
#include <memory>
#include <stop_token>
#include <vector>

#include "listcolour/cell_colour_registry.h"
#include "platform/fetch_sequence.h"
#include "platform/latest_work.h"
#include "platform/toolkit.h"

namespace qelvora {

class FetchGuard {
public:
    using Write = std::function<void(Toolkit& ui, CellColourRegistry& colours)>;

    FetchGuard(Toolkit& ui, CellColourRegistry& colours,
               std::shared_ptr<const FetchSequence> sequence, std::uint64_t generation,
               std::stop_token stop);

    // Runs write on the window thread unless the fetch was superseded or stopped; true when
    // it ran. While writes are held, it is only queued (and true means queued).
    bool Run(const Write& write);
    // From now on writes wait for Flush, which runs them all in one window-thread slot: the
    // list is then painted once, with every pass done, instead of once per pass.
    void HoldWrites();
    // Runs the held writes, in order, unless the fetch was superseded or stopped meanwhile;
    // true when they ran.
    bool Flush();
    bool Cancelled() const { return work_.Cancelled(); }
    // For the transfer, so that superseding or ending the program cuts it short.
    std::stop_token StopToken() const { return work_.StopToken(); }

private:
    LatestWork work_;
    CellColourRegistry& colours_;
    bool holding_ = false;
    std::vector<Write> held_;
};

}  // namespace qelvora
