#pragma once
// The boards of 树型框1 that today's board service still publishes, each under its tab
// (/board?tab=<tab>). A board is named as the tree shows it, by its group and its own text:
// board numbers cannot name it, since two boards of the tree share one (热点人物 and 名家人物)
// and the service's tabs follow the tree's boards, not the old numbers.

#include <optional>
#include <string_view>

namespace qelvora {

// group, board: the texts of the board's group and of the board itself (UTF-8). nullopt for a
// board without a counterpart.
std::optional<std::string_view> TodayBoardTab(std::string_view group, std::string_view board);

}  // namespace qelvora
