/*
 * Checks ParseHotWords against board pages built from HotWordFixture rows. It must try pattern A
 * first, fall back to B only when A matches nothing, and to C only when B matches nothing. Each
 * match becomes a five-cell list row of rank, word and mark, where the mark is a red new mark or a
 * black dash. The HotListTest fixture supplies the recording UI, the colour registry and
 * FetchGuard, which ties a call to the newest fetch so that a superseded one writes nothing.
 * Further tests pin the exact whitespace of the three patterns, the cap on cell length, the order
 * of list operations around redraw suspension, and the empty page.
 */
#include "hotlist/parse_hot_words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hot_list_fixture.h"
#include "hotlist/mark_trends.h"
#include "support/board_page.h"

namespace qelvora::testing {
namespace {

using Form = HotWordFixture::Form;

// Builds one fixture row; the defaults give a pattern-A row without the new marker, and rank and
// word are moved in so callers can pass temporaries.
HotWordFixture Word(std::string rank, std::string word, bool isNew = false, Form form = Form::A) {
    HotWordFixture hotWord;
    hotWord.rank = std::move(rank);
    hotWord.word = std::move(word);
    hotWord.isNew = isNew;
    hotWord.form = form;
    return hotWord;
}

// The fixed lengths make any edit to a pattern's spaces, tabs or CRLFs fail here, and the two find
// calls pin the whitespace runs between cells, such as 36 spaces before the keyword cell and 12
// before the anchor text group.
TEST(HotWordPatterns, KeepThePageWhiteSpaceExactly) {
    EXPECT_EQ(kHotWordPatternA.size(), 261u);
    EXPECT_EQ(kHotWordPatternB.size(), 223u);
    EXPECT_EQ(kHotWordPatternC.size(), 208u);
    // B is A without its last line; C is B without the href_top attribute test.
    EXPECT_EQ(kHotWordPatternA.substr(0, kHotWordPatternB.size()), kHotWordPatternB);
    const std::string hrefTop = " href_top=\".*?\"";
    std::string withoutHrefTop(kHotWordPatternB);
    // If B lost the attribute, find would return npos and erase would throw std::out_of_range, so
    // the test fails instead of comparing a string that was never cut.
    withoutHrefTop.erase(withoutHrefTop.find(hrefTop), hrefTop.size());
    EXPECT_EQ(withoutHrefTop, kHotWordPatternC);
    EXPECT_NE(kHotWordPatternA.find("</span>\r\n\t\t\t\t\t</td>\r\n" + std::string(36, ' ') +
                                    "\t\t<td class=\"keyword\">\r\n" + std::string(12, ' ') +
                                    "\r\n" + std::string(28, ' ') + "<a class="),
              std::string::npos);
    EXPECT_NE(kHotWordPatternA.find("</a>\r\n" + std::string(12, ' ') + "\t\t\t(.*?)<a href="),
              std::string::npos);
}

// One parameterised page: the fixture rows it is built from, the count ParseHotWords must return,
// and the rows the list must hold afterwards.
struct PageCase {
    const char* name;
    std::vector<HotWordFixture> hotWords;
    int expectedCount;
    // rank, word, mark of each expected row; the mark's colour follows from the mark.
    std::vector<std::vector<std::string>> expectedRows;
};

// Names the case in test listings instead of dumping the object's bytes.
void PrintTo(const PageCase& page, std::ostream* out) { *out << page.name; }

// Joins the HotListTest fixture with a PageCase parameter, so each case gets the fixture's UI,
// colour registry and fetch helpers.
class ParseHotWordsPages : public HotListTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(ParseHotWordsPages, FillRankWordAndNewMark) {
    const PageCase& page = GetParam();
    FetchGuard list = NewestFetch();

    // The returned count is the number of matched rows, and in every case here it equals the
    // number of rows added to the list.
    EXPECT_EQ(ParseHotWords(BoardPage(page.hotWords), list), page.expectedCount);

    const auto rows = ListRows();
    ASSERT_EQ(rows.size(), page.expectedRows.size());
    for (size_t r = 0; r < rows.size(); ++r) {
        SCOPED_TRACE("row " + std::to_string(r));
        // The expected mark goes through Local, as kWord goes through Utf8ToLocal, so both sides
        // of the comparison are in the list's text form.
        const Text mark = Local(page.expectedRows[r][2]);
        // Cells 3 and 4 stay empty because this pass fills only rank, word and mark; the search
        // index in cell 3 comes from MarkTrends.
        EXPECT_EQ(rows[r], (std::vector<Text>{page.expectedRows[r][0], page.expectedRows[r][1],
                                              mark, "", ""}));
        // A dash must be painted black and any other mark red, so the colour registry confirms the
        // new-mark decision a second time.
        EXPECT_EQ(PaintedText(static_cast<int>(r), 2), mark == "-" ? kBlack : kRed);
    }
}

// A non-ASCII word in local text shows that the word group passes multibyte bytes through
// unchanged.
const Text kWord = codepage::Utf8ToLocal("热词");

// The B and C cases set isNew yet expect dashes, because only rows found by A get the new mark.
// The empty case must return 0 and add no rows.
INSTANTIATE_TEST_SUITE_P(
    Pages, ParseHotWordsPages,
    ::testing::Values(
        PageCase{"PatternAWithAndWithoutNewMark",
                 {Word("1", kWord, true), Word("2", "second"), Word("3", "third", true)},
                 3,
                 {{"1", kWord, "新"}, {"2", "second", "-"}, {"3", "third", "新"}}},
        PageCase{"MarkerInOtherLetterCaseIsNotNew",
                 {[] {
                     // The marker differs only in letter case, and the parser compares it exactly,
                     // so this row gets a dash despite isNew.
                     auto hotWord = Word("1", "shouted", true);
                     hotWord.newMarker = "ICON ICON-NEW";
                     return hotWord;
                 }()},
                 1,
                 {{"1", "shouted", "-"}}},
        PageCase{"PatternBWhenAFindsNothing",
                 {Word("1", "b-one", true, Form::B), Word("2", "b-two", false, Form::B)},
                 2,
                 {{"1", "b-one", "-"}, {"2", "b-two", "-"}}},
        PageCase{"PatternCWhenBFindsNothing",
                 {Word("1", "c-one", true, Form::C), Word("2", "c-two", false, Form::C)},
                 2,
                 {{"1", "c-one", "-"}, {"2", "c-two", "-"}}},
        // C would find both rows, but B found one first and C is not tried.
        PageCase{"CNotTriedWhenBFoundAny",
                 {Word("1", "c-form", false, Form::C), Word("2", "b-form", false, Form::B)},
                 1,
                 {{"2", "b-form", "-"}}},
        // B and C would find three here, but A found one and they are not tried.
        PageCase{"BAndCNotTriedWhenAFoundAny",
                 {Word("1", "b-form", false, Form::B), Word("2", "a-form", true),
                  Word("3", "c-form", false, Form::C)},
                 1,
                 {{"2", "a-form", "新"}}},
        PageCase{"EqualHotWordsGiveTwoRows",
                 {Word("1", "same"), Word("2", "same")},
                 2,
                 {{"1", "same", "-"}, {"2", "same", "-"}}},
        PageCase{"LayoutNoPatternFits", {}, 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Fifty rows match the size of the recorded board. They keep page order, so row r holds rank r+1
// and word r+1, and rows found by B never get a new mark.
TEST_F(HotListTest, FiftyRowsFoundByPatternBAreAllBlackDashes) {
    FetchGuard list = NewestFetch();
    EXPECT_EQ(ParseHotWords(BoardPage(NumberedHotWords(50, Form::B)), list), 50);

    const auto rows = ListRows();
    ASSERT_EQ(rows.size(), 50u);
    for (int r = 0; r < 50; ++r) {
        EXPECT_EQ(rows[r][0], std::to_string(r + 1));
        EXPECT_EQ(rows[r][1], "word" + std::to_string(r + 1));
        EXPECT_EQ(rows[r][2], "-");
        EXPECT_EQ(PaintedText(r, 2), kBlack);
    }
}

// Leading and trailing spaces, tags and entities stay exactly as on the page, so the parser
// neither trims nor unescapes a group.
TEST_F(HotListTest, GroupTextsGoIntoTheCellsExactlyAsMatched) {
    FetchGuard list = NewestFetch();
    const Text word = Local("  <b>A&amp;B</b> 新闻 ");
    ParseHotWords(BoardPage({Word(" 7 ", word)}), list);
    EXPECT_EQ(ListRows(), (std::vector<std::vector<Text>>{{" 7 ", word, "-", "", ""}}));
}

// A page cannot fill a cell with more than a cell shows; the rows still pair with their
// trend marks.
TEST_F(HotListTest, NoCellHoldsMoreThanAKilobyteOfThePage) {
    FetchGuard list = NewestFetch();
    // 3000 ASCII bytes are followed by a multibyte character, so the cut at 1024 bytes falls well
    // before it and the cell holds only x's.
    const Text huge = Local(std::string(3000, 'x') + "中");
    HotWordFixture second = Word("2", "b");
    second.searchIndex = std::string(5000, '9');
    // Both passes read the same page, and MarkTrends must still pair its values with row 1 even
    // though row 0's cells were cut.
    ParseHotWords(BoardPage({Word(huge, huge), second}), list);
    MarkTrends(BoardPage({Word(huge, huge), second}), list);
    const auto rows = ListRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0], std::string(1024, 'x'));
    EXPECT_EQ(rows[0][1], std::string(1024, 'x'));
    EXPECT_EQ(rows[1][1], "b");
    // Cell 3 holds the search index that MarkTrends writes, capped at 1024 bytes like the cells of
    // the first pass.
    EXPECT_EQ(rows[1][3], std::string(1024, '9'));
}

// An empty page matches no pattern, so the call returns 0 without a single UI call, not even a
// redraw suspension.
TEST_F(HotListTest, EmptyPageTouchesNothing) {
    FetchGuard list = NewestFetch();
    EXPECT_EQ(ParseHotWords("", list), 0);
    EXPECT_TRUE(ui_.Log().empty());
}

TEST_F(HotListTest, RowsAreAppendedAndRedrawSuspendedAfterEachUntilTheLast) {
    // A row inserted beforehand shows that parsed rows are appended after existing ones, starting
    // at index 1; ClearLog keeps this setup out of the checked log.
    ui_.InsertRow(hotlist_ui::kList);
    ui_.SetCellText(hotlist_ui::kList, 0, 1, "kept");
    ui_.ClearLog();
    FetchGuard list = NewestFetch();

    ParseHotWords(BoardPage({Word("1", "first", true), Word("2", "second")}), list);

    const auto rows = ListRows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][1], "kept");
    EXPECT_EQ(rows[1][1], "first");
    EXPECT_EQ(rows[2][1], "second");
    // Index 1 is the first parsed row, because the kept row occupies row 0.
    EXPECT_EQ(PaintedText(1, 2), kRed);

    // The list's own operations, in order; the registry's repaint requests in between are
    // its own business.
    std::vector<std::string> listOperations;
    for (const auto& entry : ui_.Log()) {
        if (entry.rfind("Repaint ", 0) != 0 && entry.rfind("HookCellColours", 0) != 0) {
            listOperations.push_back(entry);
        }
    }
    const std::string listKey = "HotListWindow/超级列表框1";
    // Each row is inserted and its three cells set before redraw is suspended, and the single
    // ResumeRedraw comes only after the last row.
    EXPECT_EQ(listOperations, (std::vector<std::string>{
                                  "InsertRow " + listKey + " 1",
                                  "SetCellText " + listKey + " 1 0 1",
                                  "SetCellText " + listKey + " 1 1 first",
                                  "SetCellText " + listKey + " 1 2 " + Local("新"),
                                  "SuspendRedraw " + listKey,
                                  "InsertRow " + listKey + " 2",
                                  "SetCellText " + listKey + " 2 0 2",
                                  "SetCellText " + listKey + " 2 1 second",
                                  "SetCellText " + listKey + " 2 2 -",
                                  "SuspendRedraw " + listKey,
                                  "ResumeRedraw " + listKey,
                              }));
    // No control is left suspended once the call returns.
    EXPECT_EQ(ui_.SuspendedControl(), "");
}

TEST_F(HotListTest, SupersededFetchAddsNoRowsAndRegistersNoColours) {
    FetchGuard list = NewestFetch();
    // Supersede makes a newer fetch current, so the guard taken before it is stale.
    Supersede();

    ParseHotWords(BoardPage({Word("1", "late", true)}), list);

    // With a stale guard the parser makes no UI call at all, and the registry holds no colour for
    // row 0's mark cell.
    EXPECT_TRUE(ui_.Log().empty());
    EXPECT_EQ(colours_.ColoursOf(hotlist_ui::kList, 0, 2), std::nullopt);
}

}  // namespace
}  // namespace qelvora::testing
