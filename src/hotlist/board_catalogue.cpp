/*
 * Holds the board tree as one constexpr table and answers lookups by position in it. The helper
 * builders fix each level's flags: the root is expanded and not bold, groups are bold and
 * collapsed unless asked otherwise, and boards carry their number and are neither bold nor
 * expanded. A compile-time check proves that the levels form a tree, which ParentIndex relies on
 * when it scans backwards.
 */
#include "hotlist/board_catalogue.h"

#include <array>

#include "platform/codepage.h"

namespace qelvora {

namespace {

constexpr BoardItem Root(std::string_view text) {
    return {text, BoardCatalogue::kRootLevel, 0, false, true};
}
constexpr BoardItem Group(std::string_view text, bool expanded = false) {
    return {text, BoardCatalogue::kGroupLevel, 0, true, expanded};
}
constexpr BoardItem Board(std::string_view text, std::int32_t boardNumber) {
    return {text, BoardCatalogue::kBoardLevel, boardNumber, false, false};
}

// Adding an item without raising kItemCount fails to build: an extra initializer is an error, and
// a missing one leaves a zeroed item of level 0 that LevelsFormATree rejects.
constexpr std::array<BoardItem, BoardCatalogue::kItemCount> kItems{{
    Root("Qelvora单"),
    Group("热点", true),
    Board("实时热点", 1),
    Board("今日热点", 341),
    Board("七日热点", 42),
    Board("民生热点", 342),
    Board("娱乐热点", 344),
    Board("体育热点", 11),
    Group("人物"),
    Board("热点人物", 258),
    Board("名家人物", 260),
    Board("公益人物", 612),
    Board("财经人物", 261),
    Board("体坛人物", 255),
    Board("主持人", 454),
    Board("历史人物", 259),
    Board("互联网人物", 257),
    Board("女明星", 1570),
    Board("男明星", 1569),
    Board("欧美明星", 491),
    Group("科技"),
    Board("手机", 1566),
    Board("软件", 1627),
    Group("电影"),
    Board("爱情", 338),
    Board("喜剧", 340),
    Board("惊悚", 339),
    Board("科幻", 437),
    Board("剧情", 337),
    Board("全部", 26),
    Group("电视剧"),
    Board("偶像", 349),
    Board("言情", 350),
    Board("古装", 351),
    Board("家庭伦理", 448),
    Board("美剧", 452),
    Board("韩剧", 453),
    Board("日剧", 466),
    Board("港剧", 464),
    Board("台剧", 465),
    Board("泰剧", 467),
    Board("全部", 4),
    Group("综艺"),
    Board("访谈综艺", 439),
    Board("情感综艺", 440),
    Board("选秀综艺", 441),
    Board("内地综艺", 368),
    Board("港台综艺", 369),
    Board("全部", 19),
    Group("动漫"),
    Board("搞笑", 442),
    Board("益智", 443),
    Board("冒险", 444),
    Board("情感", 623),
    Board("国产", 445),
    Board("日本", 446),
    Board("欧美", 447),
    Board("全部", 23),
    Group("小说"),
    Board("奇幻玄幻", 353),
    Board("都市言情", 355),
    Board("武侠仙侠", 354),
    Board("青春校园", 1508),
    Board("穿越架空", 1509),
    Board("惊悚悬疑", 356),
    Board("历史军事", 459),
    Board("游戏竞技", 1512),
    Board("耽美同人", 1510),
    Board("文学经典", 1513),
    Board("全部", 7),
    Group("游戏"),
    Board("网页游戏", 173),
    Board("网络游戏", 62),
    Board("手机游戏", 524),
    Board("单机游戏", 451),
    Group("汽车"),
    Board("热搜汽车", 1540),
    Board("微型车", 1543),
    Board("小型车", 1544),
    Board("中级车", 1545),
    Board("豪华车", 1548),
    Board("MPV", 1549),
    Board("汽车月度榜", 1564),
    Group("生活"),
    Board("旅游城市", 302),
    Board("风景名胜", 14),
    Board("博物馆", 1579),
    Board("宠物", 24),
    Board("小吃", 1434),
    Board("畅销书", 450),
    Board("高校", 12),
    Board("化妆品", 1565),
    Board("奢侈品", 270),
    Board("慈善公益组织", 167),
    Group("旅游"),
    Board("岛屿", 1590),
    Board("国内景点", 1581),
    Board("国外景点", 1582),
    Board("中国名镇", 1591),
    Board("中国名山", 1592),
}};

// The tree is rebuilt from the levels alone, so a table that skips a level would silently
// hang items under the wrong parent; refuse to build instead.
constexpr bool LevelsFormATree() {
    // Only the first item may be the root.
    if (kItems[0].level != BoardCatalogue::kRootLevel) return false;
    for (std::size_t i = 1; i < kItems.size(); ++i) {
        const int level = kItems[i].level;
        // A level may drop by any amount (a board followed by a group goes from 3 to 2) but may
        // rise by one at most, and no later item returns to the root level, so the tree has a
        // single root.
        if (level <= BoardCatalogue::kRootLevel || level > kItems[i - 1].level + 1) return false;
        // A number is non-zero exactly on board level, which keeps IsBoard equal to a test of
        // level == kBoardLevel.
        if ((kItems[i].boardNumber != 0) != (level == BoardCatalogue::kBoardLevel)) return false;
    }
    return true;
}
static_assert(LevelsFormATree());

// Every lookup checks this before reading the table, so negative or too large indexes read as an
// empty item instead of out of bounds.
bool InRange(int index) { return index >= 0 && index < BoardCatalogue::kItemCount; }

}  // namespace

std::span<const BoardItem> BoardCatalogue::Items() { return kItems; }

std::string_view BoardCatalogue::Utf8Text(int index) {
    return InRange(index) ? kItems[index].text : std::string_view{};
}

// An index out of range converts the empty view.
Text BoardCatalogue::LocalText(int index) { return codepage::Utf8ToLocal(Utf8Text(index)); }

int BoardCatalogue::Level(int index) { return InRange(index) ? kItems[index].level : 0; }

std::int32_t BoardCatalogue::BoardNumber(int index) {
    return InRange(index) ? kItems[index].boardNumber : 0;
}

bool BoardCatalogue::IsBoard(int index) { return BoardNumber(index) != 0; }

int BoardCatalogue::ParentIndex(int index) {
    if (!InRange(index)) return -1;
    const int parentLevel = kItems[index].level - 1;
    // In pre-order, the nearest earlier item one level up is the parent: for index 2 (实时热点, level
    // 3) the scan stops at index 1 (热点, level 2). The root looks for level 0, finds none and gives
    // -1.
    for (int i = index - 1; i >= 0; --i) {
        if (kItems[i].level == parentLevel) return i;
    }
    return -1;
}

}  // namespace qelvora
