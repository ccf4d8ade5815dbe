/*
 * Turns one row of hot-list cells into a FillRow, making the rank and search index numbers only
 * when their cells hold plain digits, and decides whether a row counts as top ten.
 */
#include "history/board_fill.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "platform/codepage.h"

namespace qelvora::history {
namespace {

bool AllDigits(std::string_view cell) {
    return !cell.empty() && std::all_of(cell.begin(), cell.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) != 0;
    });
}

// Digits only, and few enough of them for the type: anything else is no number.
template <typename Number>
std::optional<Number> WholeNumber(std::string_view cell) {
    // Eighteen digits stay below the int64 limit, so the value fits before it is checked against
    // the narrower type: "3000000000" exceeds int and gives nullopt.
    if (!AllDigits(cell) || cell.size() > 18) return std::nullopt;
    const std::int64_t value = text::ToInteger(cell);
    if (value > std::numeric_limits<Number>::max()) return std::nullopt;
    return static_cast<Number>(value);
}

}  // namespace

FillRow RowFromListCells(std::span<const Text> cells) {
    static const Text kPinned = codepage::Utf8ToLocal("置顶");
    static const Text kNew = codepage::Utf8ToLocal("新");
    // A missing column reads as empty, so a short row still parses.
    auto cell = [&](std::size_t column) -> std::string_view {
        return column < cells.size() ? std::string_view(cells[column]) : std::string_view();
    };
    FillRow row;
    row.word = Text(cell(1));
    row.pinned = cell(0) == kPinned;
    if (!row.pinned) {
        row.rank = WholeNumber<int>(text::Trim(cell(0)));
        // A rank of 0 counts as no rank.
        if (row.rank == 0) row.rank.reset();
    }
    row.isNew = cell(2) == kNew;
    row.searchIndex = WholeNumber<std::int64_t>(text::Trim(cell(3)));
    row.trend = Text(cell(4));
    return row;
}

bool InTopTen(const FillRow& row) { return row.pinned || (row.rank && *row.rank <= 10); }

}  // namespace qelvora::history
