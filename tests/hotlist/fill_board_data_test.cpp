#include "hotlist/fill_board_data.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "hot_list_fixture.h"
#include "hotlist/board_data.h"
#include "recorded_pages.h"

namespace qelvora::testing {
namespace {

// A shown row in UTF-8: rank, hot word, new mark, search index, trend mark. The colours
// follow from the marks: "新" red and "-" black in column 2; "▲" red, "▼" green, "-" black
// in column 4, and no colour at all for an empty trend cell.
using ShownRow = std::vector<std::string>;

struct ShownCase {
    const char* page;
    std::vector<ShownRow> rows;
};

void PrintTo(const ShownCase& c, std::ostream* out) { *out << c.page; }

Colour MarkColour(const std::string& mark) {
    if (mark == "新" || mark == "▲") return kRed;
    if (mark == "▼") return kGreen;
    return kBlack;
}

class FillBoardDataPages : public HotListTest, public ::testing::WithParamInterface<ShownCase> {};

TEST_P(FillBoardDataPages, ShowFiveColumnsColouredAndPaintOnce) {
    const auto entries = ParseBoardDataComment(RecordedPage(GetParam().page));
    ASSERT_TRUE(entries.has_value());
    FetchGuard list = NewestFetch();

    FillBoardData(*entries, list);

    const std::vector<ShownRow>& expected = GetParam().rows;
    const auto rows = ListRows();
    ASSERT_EQ(rows.size(), expected.size());
    int colouredCells = 0;
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        SCOPED_TRACE("row " + std::to_string(r));
        std::vector<Text> local;
        for (const std::string& cell : expected[r]) local.push_back(Local(cell));
        EXPECT_EQ(rows[r], local);
        EXPECT_EQ(PaintedText(r, 2), MarkColour(expected[r][2]));
        ++colouredCells;
        if (!expected[r][4].empty()) {
            EXPECT_EQ(PaintedText(r, 4), MarkColour(expected[r][4]));
            ++colouredCells;
        }
    }
    // Every colour registration repaints; an empty trend cell gets none.
    EXPECT_EQ(LogCount("Repaint "), colouredCells);
    // Suspended after the first row, resumed once after the last: one paint of all rows.
    EXPECT_EQ(LogCount("SuspendRedraw "), static_cast<int>(rows.size()));
    EXPECT_EQ(LogCount("ResumeRedraw "), 1);
    EXPECT_EQ(ui_.Log().back(), "ResumeRedraw HotListWindow/超级列表框1");
    EXPECT_EQ(ui_.SuspendedControl(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Recorded, FillBoardDataPages,
    ::testing::Values(ShownCase{"board_data_flat.html",
                                {{"置顶", "坚定信心 共创未来", "-", "4980210", "-"},
                                 {"1", "全国多地迎来降温", "新", "4907311", "▲"},
                                 {"2", "高铁新线路开通运营", "-", "4811098", "▼"},
                                 {"3", "𠮷野家推出秋季新品", "-", "4702264", "-"},
                                 {"4", "科学家发现新型材料", "新", "4655120", "▲"},
                                 {"5", "周末出行指南", "-", "4599003", "▼"}}},
                      // The pinned entry stands third on the page and first in the list.
                      ShownCase{"board_data_nested.html",
                                {{"置顶", "少年的夏天", "-", "1987000", "▼"},
                                 {"1", "长空之翼", "新", "2210044", "▲"},
                                 {"2", "雪山救援", "-", "2004381", "-"},
                                 {"3", "海底两万里", "-", "1500230", "▼"}}},
                      ShownCase{"board_data_unknown_changes.html",
                                {{"1", "升温", "-", "900", ""},
                                 {"2", "大写", "-", "800", ""},
                                 {"3", "空白", "-", "700", ""},
                                 {"4", "新词", "新", "600", ""},
                                 {"5", "下降", "-", "500", "▼"}}}),
    [](const auto& info) {
        std::string name = info.param.page;
        return name.substr(0, name.find('.'));
    });

TEST_F(HotListTest, NoEntriesWriteNothing) {
    FetchGuard list = NewestFetch();
    FillBoardData({}, list);
    EXPECT_TRUE(ui_.Log().empty());
}

TEST_F(HotListTest, BoardDataRowsOfASupersededFetchAreDropped) {
    const auto entries = ParseBoardDataComment(RecordedPage("board_data_flat.html"));
    ASSERT_TRUE(entries.has_value());
    FetchGuard list = NewestFetch();
    Supersede();

    FillBoardData(*entries, list);

    EXPECT_TRUE(ui_.Log().empty());
    EXPECT_EQ(colours_.ColoursOf(hotlist_ui::kList, 1, 2), std::nullopt);
}

}  // namespace
}  // namespace qelvora::testing
