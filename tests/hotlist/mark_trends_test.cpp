/*
 * Runs board pages built from HotWordFixture through ParseHotWords and MarkTrends on the
 * HotListTest fixture, then checks list cells, cell colours and the toolkit log. MarkTrends
 * returns how many trend marks the page holds. For each mark, in page order, it writes the search
 * index into column 3 and the mark into column 4 of the matching row, and registers the mark's
 * colour. A FetchGuard from NewestFetch ties a pass to the latest fetch, and after Supersede the
 * pass writes nothing. Marks that have no row are counted but leave no cell and no colour.
 */
#include "hotlist/mark_trends.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hot_list_fixture.h"
#include "hotlist/parse_hot_words.h"
#include "support/board_page.h"

namespace qelvora::testing {
namespace {

// Builds a hot word whose rank, word suffix and search index all come from searchIndex, so each
// row can be told apart by it.
HotWordFixture Trend(std::string trend, std::string searchIndex, bool isNew = false) {
    HotWordFixture hotWord;
    hotWord.rank = searchIndex;
    hotWord.word = "w" + searchIndex;
    hotWord.trend = std::move(trend);
    hotWord.searchIndex = std::move(searchIndex);
    hotWord.isNew = isNew;
    return hotWord;
}

// Only the exact lowercase words fair, rise and fall are known trends; a change of case, a
// trailing space or any other word gives Unknown.
TEST(TrendTable, ComparesWordsByteForByte) {
    EXPECT_EQ(kTrendPattern.size(), 37u);
    struct Case {
        const char* word;
        HotWordTrend trend;
    };
    for (const Case& c : std::vector<Case>{{"fair", HotWordTrend::Same},
                                           {"rise", HotWordTrend::Up},
                                           {"fall", HotWordTrend::Down},
                                           {"RISE", HotWordTrend::Unknown},
                                           {"Fall", HotWordTrend::Unknown},
                                           {"fair ", HotWordTrend::Unknown},
                                           {"new", HotWordTrend::Unknown},
                                           {"", HotWordTrend::Unknown}}) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(TrendOfWord(c.word), c.trend);
    }
}

TEST_F(HotListTest, TrendsFillColumnsThreeAndFourInPageOrder) {
    const std::string page = BoardPage({Trend("rise", "500", true), Trend("fall", "400"),
                                        Trend("fair", "300"), Trend("rise", "200")});
    FetchGuard list = NewestFetch();
    // Parsing first fills columns 0 to 2; the new word's column 2 shows the new mark and the other
    // rows show "-".
    ParseHotWords(page, list);

    // The new mark's span ("icon icon-new") is no trend mark: four marks, not five.
    EXPECT_EQ(MarkTrends(page, list), 4);

    const auto rows = ListRows();
    ASSERT_EQ(rows.size(), 4u);
    const Text up = Local("▲"), down = Local("▼");
    EXPECT_EQ(rows[0], (std::vector<Text>{"500", "w500", Local("新"), "500", up}));
    EXPECT_EQ(rows[1], (std::vector<Text>{"400", "w400", "-", "400", down}));
    EXPECT_EQ(rows[2], (std::vector<Text>{"300", "w300", "-", "300", "-"}));
    EXPECT_EQ(rows[3], (std::vector<Text>{"200", "w200", "-", "200", up}));
    // Colours follow the marks: red for up, green for down and black for same.
    EXPECT_EQ(PaintedText(0, 4), kRed);
    EXPECT_EQ(PaintedText(1, 4), kGreen);
    EXPECT_EQ(PaintedText(2, 4), kBlack);
    EXPECT_EQ(PaintedText(3, 4), kRed);
    // No control is left with its redraw suspended after the pass.
    EXPECT_EQ(ui_.SuspendedControl(), "");
}

TEST_F(HotListTest, TrendWordOutsideTheTableWritesOnlyTheSearchIndex) {
    const std::string page =
        BoardPage({Trend("RISE", "900"), Trend("up", "800"), Trend("fall", "700")});
    FetchGuard list = NewestFetch();
    ParseHotWords(page, list);
    // Clearing the parse calls makes the log counts below cover only MarkTrends.
    ui_.ClearLog();

    // Trend words outside the table still count as marks.
    EXPECT_EQ(MarkTrends(page, list), 3);

    const auto rows = ListRows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][3], "900");
    EXPECT_EQ(rows[0][4], "");
    EXPECT_EQ(rows[1][3], "800");
    EXPECT_EQ(rows[1][4], "");
    EXPECT_EQ(rows[2][4], Local("▼"));
    // No colour for the unknown words, and redraw suspended only for the recognised mark.
    EXPECT_EQ(PaintedText(0, 4), kBlack);
    EXPECT_EQ(PaintedText(1, 4), kBlack);
    EXPECT_EQ(LogCount("SetCellText HotListWindow/超级列表框1 0 4"), 0);
    EXPECT_EQ(LogCount("SuspendRedraw"), 1);
    EXPECT_EQ(LogCount("ResumeRedraw"), 1);
}

TEST_F(HotListTest, MarksBeyondTheLastRowWriteNoCellAndRegisterNoColour) {
    // A single row, inserted without parsing, so only the first of the three marks has a row to
    // land in.
    ui_.InsertRow(hotlist_ui::kList);
    const std::string page =
        BoardPage({Trend("fall", "1"), Trend("fall", "2"), Trend("rise", "3")});
    FetchGuard list = NewestFetch();

    EXPECT_EQ(MarkTrends(page, list), 3);

    const auto rows = ListRows();
    ASSERT_EQ(rows.size(), 1u);
    // Only row 0 receives the first mark's search index and green down arrow; the second and third
    // marks write nothing.
    EXPECT_EQ(rows[0], (std::vector<Text>{"", "", "", "1", Local("▼")}));
    EXPECT_EQ(PaintedText(0, 4), kGreen);
    EXPECT_EQ(LogCount("SetCellText HotListWindow/超级列表框1 1 "), 0);
    EXPECT_EQ(LogCount("SetCellText HotListWindow/超级列表框1 2 "), 0);
    // Rows that later take those indexes, from another page, get no colour of this one.
    ui_.InsertRow(hotlist_ui::kList);
    ui_.InsertRow(hotlist_ui::kList);
    EXPECT_EQ(PaintedText(1, 4), kBlack);
    EXPECT_EQ(PaintedText(2, 4), kBlack);
}

TEST_F(HotListTest, MarksWithoutAnyRowLeaveNoTrace) {
    FetchGuard list = NewestFetch();

    EXPECT_EQ(MarkTrends(BoardPage({Trend("rise", "1"), Trend("fall", "2")}), list), 2);

    // With no rows the count is still returned, but no cell is written and the colour hook is
    // never installed.
    EXPECT_EQ(LogCount("SetCellText"), 0);
    EXPECT_EQ(LogCount("HookCellColours"), 0);
    EXPECT_EQ(colours_.ColoursOf(hotlist_ui::kList, 0, 4), std::nullopt);
}

TEST_F(HotListTest, PageWithoutTrendMarksTouchesNothing) {
    FetchGuard list = NewestFetch();
    // An empty page and a hot word with an empty trend both yield zero marks and no toolkit call.
    EXPECT_EQ(MarkTrends("", list), 0);
    auto hotWord = Trend("", "1");
    EXPECT_EQ(MarkTrends(BoardPage({hotWord}), list), 0);
    EXPECT_TRUE(ui_.Log().empty());
}

TEST_F(HotListTest, SupersededTrendPassWritesNothing) {
    ui_.InsertRow(hotlist_ui::kList);
    ui_.ClearLog();
    FetchGuard list = NewestFetch();
    // Supersede makes this guard stale, so the pass must leave the row and its colours untouched.
    Supersede();

    MarkTrends(BoardPage({Trend("rise", "1")}), list);

    EXPECT_TRUE(ui_.Log().empty());
    EXPECT_EQ(colours_.ColoursOf(hotlist_ui::kList, 0, 4), std::nullopt);
}

}  // namespace
}  // namespace qelvora::testing
