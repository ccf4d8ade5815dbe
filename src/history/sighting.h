#pragma once
// One showing of a word on a board, as the history table and chart of a word list them.

#include <cstdint>
#include <optional>

#include "history/board_fill.h"
#include "platform/text.h"

namespace qelvora::history {

struct Sighting {
    int board = 0;
    Seconds time = 0;
    std::optional<int> rank{};  // nullopt: pinned, or no number
    bool pinned = false;
    bool isNew = false;
    std::optional<std::int64_t> searchIndex{};
    Text trend{};  // local text
};

}  // namespace qelvora::history
