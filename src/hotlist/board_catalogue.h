#pragma once
// BoardCatalogue: the fixed tree of hot-search boards that 树型框1 of HotListWindow shows.
// Items come in pre-order (a parent before its children, siblings in order): the root, then
// twelve groups each followed by its boards. An item's index is its position in that order,
// which is also the tree's current-selection index. Nothing in it changes at run time.

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/text.h"

namespace qelvora {

struct BoardItem {
    std::string_view text;     // UTF-8
    int level;                 // BoardCatalogue::kRootLevel, kGroupLevel or kBoardLevel
    std::int32_t boardNumber;  // the top-list board number; 0 for the root and the groups
    bool bold;
    bool expanded;  // when the tree is first filled
};

class BoardCatalogue {
public:
    BoardCatalogue() = delete;

    static constexpr int kItemCount = 100;
    static constexpr int kRootLevel = 1;
    static constexpr int kGroupLevel = 2;
    static constexpr int kBoardLevel = 3;

    static std::span<const BoardItem> Items();

    // Every lookup below accepts any index: one outside 0..kItemCount-1 gives the empty
    // text, level 0, board number 0, no board and parent -1.
    static std::string_view Utf8Text(int index);
    // The text in the local code page, as the tree and the caption use it.
    static Text LocalText(int index);
    static int Level(int index);
    static std::int32_t BoardNumber(int index);
    // An item is a board exactly when its board number is not 0.
    static bool IsBoard(int index);
    // The nearest earlier item whose level is one less; -1 for the root.
    static int ParentIndex(int index);
};

}  // namespace qelvora
