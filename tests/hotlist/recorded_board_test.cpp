// The recorded board of 50 hot words (tests/data/hotlist/board_fifty.html), the page the
// benchmarks measure too, through both passes: the list must hold the rows written down
// beside it in board_fifty_rows.tsv, with the marks coloured.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "hot_list_fixture.h"
#include "hotlist/mark_trends.h"
#include "hotlist/parse_hot_words.h"
#include "platform/text.h"
#include "recorded_pages.h"
#include "regex/prepared_subject.h"
#include "support/near_miss_page.h"

namespace qelvora::testing {
namespace {

// The five cells of every row, one row a line, cells separated by tabs (UTF-8).
std::vector<std::vector<Text>> ExpectedRows(const std::string& name) {
    std::ifstream file(std::string(QELVORA_TEST_DATA_DIR) + "/hotlist/" + name);
    EXPECT_TRUE(file.good()) << "no expected rows " << name;
    std::vector<std::vector<Text>> rows;
    std::string line;
    while (std::getline(file, line)) rows.push_back(text::Split(codepage::Utf8ToLocal(line), "\t"));
    return rows;
}

Colour MarkColour(const Text& mark) {
    if (mark == codepage::Utf8ToLocal("新") || mark == codepage::Utf8ToLocal("▲")) return kRed;
    if (mark == codepage::Utf8ToLocal("▼")) return kGreen;
    return kBlack;
}

TEST_F(HotListTest, RecordedFiftyRowBoardFillsEveryRowWithColouredMarks) {
    const Text page = RecordedPage("board_fifty.html");
    const auto expected = ExpectedRows("board_fifty_rows.tsv");
    ASSERT_EQ(expected.size(), 50u);
    FetchGuard list = NewestFetch();

    EXPECT_EQ(ParseHotWords(page, list), 50);
    EXPECT_EQ(MarkTrends(page, list), 50);

    const auto rows = ListRows();
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t r = 0; r < rows.size(); ++r) {
        SCOPED_TRACE("row " + std::to_string(r));
        EXPECT_EQ(rows[r], expected[r]);
        const int row = static_cast<int>(r);
        EXPECT_EQ(PaintedText(row, 2), MarkColour(expected[r][2]));
        EXPECT_EQ(PaintedText(row, 4), MarkColour(expected[r][4]));
    }
}

// The worker converts the page once and hands it to both passes: the rows and their marks
// are those the passes give when each reads the page on its own.
TEST_F(HotListTest, OnePreparedPageGivesBothPassesTheirOwnRows) {
    const Text recorded = RecordedPage("board_fifty.html");
    // The recorded board, and a page where a near miss of 40 KB comes before its hot words.
    for (const Text& page : {recorded, NearMissPage(40 * 1024) + recorded}) {
        FetchGuard separately = NewestFetch();
        const int rows = ParseHotWords(page, separately);
        const int marks = MarkTrends(page, separately);
        const auto expected = ListRows();
        ASSERT_EQ(expected.size(), 50u);

        ui_.DeleteAllRows(hotlist_ui::kList);
        ASSERT_TRUE(ListRows().empty());
        FetchGuard shared = NewestFetch();
        const PreparedSubject prepared(page);
        EXPECT_EQ(ParseHotWords(prepared, shared), rows);
        EXPECT_EQ(MarkTrends(prepared, shared), marks);
        EXPECT_EQ(ListRows(), expected);
        ui_.DeleteAllRows(hotlist_ui::kList);
    }
}

}  // namespace
}  // namespace qelvora::testing
