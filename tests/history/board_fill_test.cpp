#include "history/board_fill.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "history_fixture.h"

namespace qelvora::history::testing {
namespace {

TEST(RowFromListCellsTest, ReadsTheFiveColumnsAsTheListShowsThem) {
    struct Case {
        std::vector<std::string> cells;  // UTF-8, converted to local text below
        FillRow expected;
    };
    const std::vector<Case> cases = {
        {{"3", "两会召开", "新", "4981234", "▲"},
         {Local("两会召开"), 3, false, true, 4981234, Local("▲")}},
        {{"置顶", "坚定信心 共创未来", "-", "-", ""},
         {Local("坚定信心 共创未来"), std::nullopt, true, false, std::nullopt, ""}},
        // A rank that is no number is neither a rank nor pinned.
        {{"第一", "词", "-", "12", "-"}, {Local("词"), std::nullopt, false, false, 12, "-"}},
        {{"0", "词", "-", "12", "-"}, {Local("词"), std::nullopt, false, false, 12, "-"}},
        // An index too long for 64 bits, or with a sign, is no number.
        {{"7", "词", "-", "99999999999999999999", "▼"},
         {Local("词"), 7, false, false, std::nullopt, Local("▼")}},
        {{"7", "词", "-", "-5", "▼"}, {Local("词"), 7, false, false, std::nullopt, Local("▼")}},
        // Missing cells read as empty.
        {{"1", "词"}, {Local("词"), 1, false, false, std::nullopt, ""}},
    };
    for (const Case& c : cases) {
        std::vector<Text> cells;
        for (const std::string& cell : c.cells) cells.push_back(Local(cell));
        EXPECT_EQ(RowFromListCells(cells), c.expected) << c.cells.at(0) << " " << c.cells.at(1);
    }
}

TEST(RowFromListCellsTest, InTopTenCountsPinnedRowsAboveEveryRank) {
    EXPECT_TRUE(InTopTen(PinnedRow("词")));
    EXPECT_TRUE(InTopTen(Row("词", 10)));
    EXPECT_FALSE(InTopTen(Row("词", 11)));
    EXPECT_FALSE(InTopTen(FillRow{Local("词"), std::nullopt, false, false, std::nullopt, ""}));
}

}  // namespace
}  // namespace qelvora::history::testing
