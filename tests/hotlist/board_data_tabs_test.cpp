#include "hotlist/board_data_tabs.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "hot_list_fixture.h"
#include "hotlist/board_catalogue.h"
#include "hotlist/board_selection.h"
#include "support/board_page.h"
#include "support/loopback_server.h"

namespace qelvora::testing {
namespace {

// The counterparts by the board as the tree shows it, "group › board". The service's
// "game" and "car" tabs are gone: 网络游戏 and 热搜汽车 have none.
const std::map<std::string, std::string> kExpectedTabs{
    {"热点 › 实时热点", "realtime"},
    {"热点 › 今日热点", "realtime"},
    {"热点 › 七日热点", "realtime"},
    {"热点 › 民生热点", "livelihood"},
    {"热点 › 娱乐热点", "new_entertainment"},
    {"热点 › 体育热点", "sports"},
    {"电影 › 全部", "movie"},
    {"电视剧 › 全部", "teleplay"},
    {"小说 › 全部", "novel"},
};

std::string TreePath(int item) {
    return std::string(BoardCatalogue::Utf8Text(BoardCatalogue::ParentIndex(item))) + " › " +
           std::string(BoardCatalogue::Utf8Text(item));
}

TEST(BoardDataTabs, NameExactlyTheCataloguesCounterpartBoards) {
    std::map<std::string, std::string> found;
    for (int item = 0; item < BoardCatalogue::kItemCount; ++item) {
        if (!BoardCatalogue::IsBoard(item)) continue;
        const auto tab = BoardDataTab(BoardCatalogue::BoardNumber(item));
        if (tab) found[TreePath(item)] = std::string(*tab);
    }
    // Every expected board is in the catalogue under that name, and no other board has a tab.
    EXPECT_EQ(found, kExpectedTabs);
    EXPECT_EQ(BoardDataTab(0), std::nullopt);
}

// Through the tree as the window fills it from the catalogue: every board is double-clicked
// and its page answers without hot words, so that a board with a counterpart asks for it.
TEST(BoardDataTabs, EachBoardOfTheTreeAsksForItsOwnCounterpart) {
    MemoryToolkit ui;
    CellColourRegistry colours(ui);
    for (const BoardItem& item : BoardCatalogue::Items()) {
        ui.AddTreeItem(hotlist_ui::kTree, codepage::Utf8ToLocal(item.text), item.boardNumber);
    }
    LoopbackServer server([](const ReceivedRequest&, LoopbackConnection& reply) {
        reply.Send(LoopbackServer::Response(200, "OK", {}, BoardPage({})));
    });
    BoardSelection selection(ui, colours, server.Url(""));

    int boards = 0;
    for (int item = 0; item < BoardCatalogue::kItemCount; ++item) {
        if (!BoardCatalogue::IsBoard(item)) continue;
        ++boards;
        SCOPED_TRACE(TreePath(item));
        const std::size_t before = server.Requests().size();
        ui.SetCurrentIndex(hotlist_ui::kTree, item);

        selection.SelectBoard();

        const auto requests = server.Requests();
        std::vector<std::string> targets;
        for (std::size_t i = before; i < requests.size(); ++i)
            targets.push_back(requests[i].target);
        std::vector<std::string> expected{"/buzz?b=" +
                                          std::to_string(BoardCatalogue::BoardNumber(item))};
        // The counterpart's page holds no data, so its JSON address is asked next.
        const auto tab = kExpectedTabs.find(TreePath(item));
        if (tab != kExpectedTabs.end()) {
            expected.push_back("/board?tab=" + tab->second);
            expected.push_back("/api/board?platform=wise&tab=" + tab->second);
        }
        EXPECT_EQ(targets, expected);
    }
    EXPECT_EQ(boards, 87);
}

}  // namespace
}  // namespace qelvora::testing
