#pragma once
// How a board's words changed from one fill to the next, for the status text after a fill.

#include <optional>

#include "history/board_fill.h"
#include "platform/text.h"

namespace qelvora::history {

struct BoardChanges {
    int arrived = 0;  // words in this fill that the previous one did not show
    int left = 0;     // words of the previous fill that this one does not show

    bool operator==(const BoardChanges&) const = default;
};

// Words are compared byte for byte; a word shown twice in one fill counts once.
BoardChanges CompareFills(const BoardFill& previous, const BoardFill& current);

// "新上榜 3 · 下榜 2" in local text.
Text FormatChanges(const BoardChanges& changes);

}  // namespace qelvora::history
