#include "hotlist/today_board_tabs.h"

#include <array>

namespace qelvora {
namespace {

struct Counterpart {
    std::string_view group;
    std::string_view board;
    std::string_view tab;
};

// 实时热点, 今日热点 and 七日热点 all show the real-time tab: it is the nearest list today's
// service publishes for each of them.
constexpr std::array<Counterpart, 9> kCounterparts{{
    {"热点", "实时热点", "realtime"},
    {"热点", "今日热点", "realtime"},
    {"热点", "七日热点", "realtime"},
    {"热点", "民生热点", "livelihood"},
    {"电影", "全部", "movie"},
    {"电视剧", "全部", "teleplay"},
    {"小说", "全部", "novel"},
    {"游戏", "网络游戏", "game"},
    {"汽车", "热搜汽车", "car"},
}};

}  // namespace

std::optional<std::string_view> TodayBoardTab(std::string_view group, std::string_view board) {
    for (const Counterpart& counterpart : kCounterparts) {
        if (counterpart.group == group && counterpart.board == board) return counterpart.tab;
    }
    return std::nullopt;
}

}  // namespace qelvora
