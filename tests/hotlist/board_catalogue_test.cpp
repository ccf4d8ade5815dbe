/*
 * Compares the BoardCatalogue item table with an independent copy of the expected groups and
 * boards. The copy checks text, level, board number, flags and parent links. It also checks that
 * indexes outside the table give empty or zero answers. The table is flat. Item 0 is the level-1
 * root. Each level-2 group header is followed directly by its level-3 boards.
 */
#include "hotlist/board_catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace qelvora {
namespace {

struct ExpectedBoard {
    std::string text;
    std::int32_t number;
};

// index is the header's position in the flat table. Each position is the previous group's index
// plus 1 plus that group's board count, for example 1 + 1 + 6 = 8 for 人物.
struct ExpectedGroup {
    std::string text;
    int index;
    std::vector<ExpectedBoard> boards;
};

// The catalogue written out once more, independently of the program's table, so that a typo
// in either one shows up.
const std::vector<ExpectedGroup>& ExpectedGroups() {
    // clang-format off
    static const std::vector<ExpectedGroup> groups = {
        {"热点", 1,
         {{"实时热点", 1}, {"今日热点", 341}, {"七日热点", 42}, {"民生热点", 342},
          {"娱乐热点", 344}, {"体育热点", 11}}},
        {"人物", 8,
         {{"热点人物", 258}, {"名家人物", 260}, {"公益人物", 612}, {"财经人物", 261},
          {"体坛人物", 255}, {"主持人", 454}, {"历史人物", 259}, {"互联网人物", 257},
          {"女明星", 1570}, {"男明星", 1569}, {"欧美明星", 491}}},
        {"科技", 20, {{"手机", 1566}, {"软件", 1627}}},
        {"电影", 23,
         {{"爱情", 338}, {"喜剧", 340}, {"惊悚", 339}, {"科幻", 437}, {"剧情", 337},
          {"全部", 26}}},
        {"电视剧", 30,
         {{"偶像", 349}, {"言情", 350}, {"古装", 351}, {"家庭伦理", 448}, {"美剧", 452},
          {"韩剧", 453}, {"日剧", 466}, {"港剧", 464}, {"台剧", 465}, {"泰剧", 467},
          {"全部", 4}}},
        {"综艺", 42,
         {{"访谈综艺", 439}, {"情感综艺", 440}, {"选秀综艺", 441}, {"内地综艺", 368},
          {"港台综艺", 369}, {"全部", 19}}},
        {"动漫", 49,
         {{"搞笑", 442}, {"益智", 443}, {"冒险", 444}, {"情感", 623}, {"国产", 445},
          {"日本", 446}, {"欧美", 447}, {"全部", 23}}},
        {"小说", 58,
         {{"奇幻玄幻", 353}, {"都市言情", 355}, {"武侠仙侠", 354}, {"青春校园", 1508},
          {"穿越架空", 1509}, {"惊悚悬疑", 356}, {"历史军事", 459}, {"游戏竞技", 1512},
          {"耽美同人", 1510}, {"文学经典", 1513}, {"全部", 7}}},
        {"游戏", 70, {{"网页游戏", 173}, {"网络游戏", 62}, {"手机游戏", 524}, {"单机游戏", 451}}},
        {"汽车", 75,
         {{"热搜汽车", 1540}, {"微型车", 1543}, {"小型车", 1544}, {"中级车", 1545},
          {"豪华车", 1548}, {"MPV", 1549}, {"汽车月度榜", 1564}}},
        {"生活", 83,
         {{"旅游城市", 302}, {"风景名胜", 14}, {"博物馆", 1579}, {"宠物", 24}, {"小吃", 1434},
          {"畅销书", 450}, {"高校", 12}, {"化妆品", 1565}, {"奢侈品", 270},
          {"慈善公益组织", 167}}},
        {"旅游", 94,
         {{"岛屿", 1590}, {"国内景点", 1581}, {"国外景点", 1582}, {"中国名镇", 1591},
          {"中国名山", 1592}}},
    };
    // clang-format on
    return groups;
}

// 100 items are 1 root, 12 groups and 87 boards. The last group, 旅游 at 94, ends exactly at 100.
TEST(BoardCatalogue, MatchesTheCatalogueItemByItem) {
    const auto items = BoardCatalogue::Items();
    ASSERT_EQ(items.size(), 100u);
    EXPECT_EQ(items[0].text, "Qelvora单");
    EXPECT_EQ(items[0].level, 1);
    EXPECT_EQ(items[0].boardNumber, 0);

    size_t next = 1;
    for (const ExpectedGroup& group : ExpectedGroups()) {
        SCOPED_TRACE(group.text);
        // Once one group's position is off, every later position is off too, so this check stops
        // the test.
        ASSERT_EQ(next, static_cast<size_t>(group.index));
        EXPECT_EQ(items[next].text, group.text);
        EXPECT_EQ(items[next].level, 2);
        EXPECT_EQ(items[next].boardNumber, 0);
        // next walks the table in step with the expected list. Boards must follow their header
        // with no gap.
        ++next;
        for (const ExpectedBoard& board : group.boards) {
            SCOPED_TRACE(board.text);
            ASSERT_LT(next, items.size());
            EXPECT_EQ(items[next].text, board.text);
            EXPECT_EQ(items[next].level, 3);
            EXPECT_EQ(items[next].boardNumber, board.number);
            EXPECT_EQ(BoardCatalogue::BoardNumber(static_cast<int>(next)), board.number);
            ++next;
        }
    }
    // There are no items after the last expected board.
    EXPECT_EQ(next, items.size());
}

TEST(BoardCatalogue, CountsAndFlags) {
    const auto items = BoardCatalogue::Items();
    int groups = 0;
    int boards = 0;
    std::vector<int> expanded;
    for (size_t i = 0; i < items.size(); ++i) {
        const int index = static_cast<int>(i);
        SCOPED_TRACE(index);
        if (items[i].level == 2) ++groups;
        if (items[i].level == 3) ++boards;
        // Every level-3 item is a board and no other item is.
        EXPECT_EQ(BoardCatalogue::IsBoard(index), items[i].level == 3);
        EXPECT_EQ(items[i].boardNumber > 0, items[i].level == 3);
        EXPECT_EQ(items[i].bold, items[i].level == 2);
        EXPECT_EQ(BoardCatalogue::Level(index), items[i].level);
        if (items[i].expanded) expanded.push_back(index);
    }
    EXPECT_EQ(groups, 12);
    EXPECT_EQ(boards, 87);
    // Only the root and the first group start expanded.
    EXPECT_EQ(expanded, (std::vector<int>{0, 1}));  // the root and 热点
    EXPECT_EQ(BoardCatalogue::Utf8Text(1), "热点");
    EXPECT_FALSE(BoardCatalogue::IsBoard(1));
    EXPECT_EQ(BoardCatalogue::Utf8Text(2), "实时热点");
    EXPECT_TRUE(BoardCatalogue::IsBoard(2));
}

TEST(BoardCatalogue, BoardNumbersShareAndRepeatAsListed) {
    const auto items = BoardCatalogue::Items();
    const auto indexOf = [&](std::string_view text) {
        const auto it = std::find_if(items.begin(), items.end(),
                                     [&](const BoardItem& item) { return item.text == text; });
        // A text that is not found gives items.size(). BoardNumber answers 0 for that index, as
        // the out-of-range test shows.
        return static_cast<int>(it - items.begin());
    };
    // 热点人物 and 名家人物 are two boards, each with a page of its own.
    EXPECT_EQ(BoardCatalogue::BoardNumber(indexOf("热点人物")), 258);
    EXPECT_EQ(BoardCatalogue::BoardNumber(indexOf("名家人物")), 260);

    std::vector<std::int32_t> allNumbers;
    std::vector<int> allIndexes;
    std::int32_t largest = 0;
    int largestIndex = -1;
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].text == "全部") {
            allIndexes.push_back(static_cast<int>(i));
            allNumbers.push_back(items[i].boardNumber);
        }
        if (items[i].boardNumber > largest) {
            largest = items[i].boardNumber;
            largestIndex = static_cast<int>(i);
        }
    }
    // 全部 appears five times, each with its own number.
    EXPECT_EQ(allNumbers, (std::vector<std::int32_t>{26, 4, 19, 23, 7}));
    // Each "全部" belongs to its own group.
    std::set<int> allParents;
    for (int index : allIndexes) allParents.insert(BoardCatalogue::ParentIndex(index));
    // These are the headers of 电影, 电视剧, 综艺, 动漫 and 小说, so no group has two 全部 entries.
    EXPECT_EQ(allParents, (std::set<int>{23, 30, 42, 49, 58}));
    EXPECT_EQ(largest, 1627);
    EXPECT_EQ(BoardCatalogue::Utf8Text(largestIndex), "软件");
}

TEST(BoardCatalogue, ParentsFollowLevels) {
    EXPECT_EQ(BoardCatalogue::ParentIndex(0), -1);
    for (const ExpectedGroup& group : ExpectedGroups()) {
        SCOPED_TRACE(group.text);
        EXPECT_EQ(BoardCatalogue::ParentIndex(group.index), 0);
        const int boards = static_cast<int>(group.boards.size());
        // Boards are exactly the indexes from group.index + 1 to group.index + board count. For 科技
        // at 20, those are 21 and 22.
        for (int index = group.index + 1; index <= group.index + boards; ++index) {
            EXPECT_EQ(BoardCatalogue::ParentIndex(index), group.index) << "item " << index;
        }
    }
}

TEST(BoardCatalogue, IndexesOutsideTheCatalogueAreNoItems) {
    // -1 is below the table, 100 is one past its last item, and 1000 is far beyond it.
    for (int index : {-1, 100, 1000}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(BoardCatalogue::Utf8Text(index), "");
        EXPECT_EQ(BoardCatalogue::LocalText(index), "");
        EXPECT_EQ(BoardCatalogue::Level(index), 0);
        EXPECT_EQ(BoardCatalogue::BoardNumber(index), 0);
        EXPECT_FALSE(BoardCatalogue::IsBoard(index));
        EXPECT_EQ(BoardCatalogue::ParentIndex(index), -1);
    }
}

TEST(BoardCatalogue, LocalTextIsGbk) {
    EXPECT_EQ(BoardCatalogue::LocalText(0), "Qelvora\xB5\xA5");
    EXPECT_EQ(BoardCatalogue::LocalText(2), "\xCA\xB5\xCA\xB1\xC8\xC8\xB5\xE3");  // 实时热点
    // Item 81 is the sixth board of 汽车, at 75. Plain ASCII text comes back unchanged.
    EXPECT_EQ(BoardCatalogue::LocalText(81), "MPV");
}

}  // namespace
}  // namespace qelvora
