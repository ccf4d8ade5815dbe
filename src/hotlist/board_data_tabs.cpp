#include "hotlist/board_data_tabs.h"

#include <array>

namespace qelvora {
namespace {

struct Counterpart {
    int boardNumber;
    std::string_view tab;
};

// 实时热点, 今日热点 and 七日热点 all show the real-time tab: it is the nearest list today's
// service publishes for each of them. Board numbers are unique among the boards that have a
// counterpart, so the number alone names the board.
constexpr std::array<Counterpart, 9> kCounterparts{{
    {1, "realtime"},             // 热点 › 实时热点
    {341, "realtime"},           // 热点 › 今日热点
    {42, "realtime"},            // 热点 › 七日热点
    {342, "livelihood"},         // 热点 › 民生热点
    {344, "new_entertainment"},  // 热点 › 娱乐热点
    {11, "sports"},              // 热点 › 体育热点
    {26, "movie"},               // 电影 › 全部
    {4, "teleplay"},             // 电视剧 › 全部
    {7, "novel"},                // 小说 › 全部
}};

}  // namespace

std::optional<std::string_view> BoardDataTab(int boardNumber) {
    for (const Counterpart& counterpart : kCounterparts) {
        if (counterpart.boardNumber == boardNumber) return counterpart.tab;
    }
    return std::nullopt;
}

}  // namespace qelvora
