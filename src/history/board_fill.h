#pragma once
// One fill of a board's list, as the history keeps it: the board, when, and its rows in the
// order shown. Texts are local (GB18030), as everywhere in the core; the store turns them
// into UTF-8 at its edge.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/text.h"

namespace qelvora::history {

// Seconds since 1970-01-01 UTC.
using Seconds = std::int64_t;

struct FillRow {
    Text word{};
    // 1 and up; nullopt for a pinned row or a rank cell that holds no number.
    std::optional<int> rank{};
    bool pinned = false;
    bool isNew = false;
    // nullopt when the cell holds no whole number ("-").
    std::optional<std::int64_t> searchIndex{};
    // The trend mark as shown ("▲", "▼", "-"), or empty.
    Text trend{};

    bool operator==(const FillRow&) const = default;
};

struct BoardFill {
    int board = 0;  // the top-list board number
    Seconds time = 0;
    std::vector<FillRow> rows{};
};

// A row read back from the list's five cells: 排名, 关键词, 新, 搜索指数, 升降. A rank of
// "置顶" is a pinned row; "新" marks a new word; an index of digits only is a number.
FillRow RowFromListCells(std::span<const Text> cells);

// A pinned row counts as above every numbered rank.
bool InTopTen(const FillRow& row);

}  // namespace qelvora::history
