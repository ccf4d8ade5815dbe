#pragma once
// The one writer of 超级列表框1's rows, whichever form the board came in: rank, hot word, new
// mark, search index and trend mark, the marks in their colours. Window thread only: the
// workers cut and order their rows first and hand them over through FetchGuard::Run.

#include <optional>
#include <vector>

#include "hotlist/hot_word_trend.h"
#include "listcolour/cell_colour_registry.h"
#include "platform/text.h"
#include "platform/toolkit.h"

namespace qelvora {

struct TrendMark {
    Text mark;  // local text
    Colour colour;
};

// "▲" in red for up, "▼" in green for down, "-" in black for same; nullopt for Unknown.
std::optional<TrendMark> MarkOf(HotWordTrend trend);

struct HotWordRow {
    Text rank{};
    Text word{};
    bool isNew = false;
    // nullopt when a later pass over the page writes the search index and the trend.
    std::optional<Text> searchIndex{};
    HotWordTrend trend = HotWordTrend::Unknown;
};

// Appends one row per hot word: rank, word, "新" in red or "-" in black, and where the row has
// them, its search index and trend (WriteTrendCells). Redraw is suspended after each complete
// row and resumed after the last, so that the first row shows at once and the rest together.
void AppendHotWordRows(Toolkit& ui, CellColourRegistry& colours,
                       const std::vector<HotWordRow>& rows);

// Writes the search index of an existing row and, unless the trend is Unknown, its trend mark
// in the mark's colour. Returns whether a mark was written.
bool WriteTrendCells(Toolkit& ui, CellColourRegistry& colours, int row, const Text& searchIndex,
                     HotWordTrend trend);

}  // namespace qelvora
