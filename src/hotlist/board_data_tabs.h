#pragma once
// The boards of 树型框1 whose data the board service still publishes, each under its tab
// (/board?tab=<tab>, and the same data at /api/board?platform=wise&tab=<tab>). The table is
// docs/board-tabs.md; adding or retiring a counterpart is a change of this table alone.

#include <optional>
#include <string_view>

namespace qelvora {

// The tab of the board with this number; nullopt for a board without a counterpart, and for
// the boards whose tabs the service has retired ("game", "car"): a fetch of those is bound to
// fail, so their boards say at once that they are no longer updated.
std::optional<std::string_view> BoardDataTab(int boardNumber);

}  // namespace qelvora
