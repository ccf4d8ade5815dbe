// Board pages holding hot words that nearly match, which cost a backtracking engine work
// that grows with the square of their length: both passes still find the real hot words
// around them, and no such page keeps the worker busy for long.

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "hot_list_fixture.h"
#include "hotlist/hot_word_rows.h"
#include "hotlist/mark_trends.h"
#include "hotlist/parse_hot_words.h"
#include "support/board_page.h"
#include "support/near_miss_page.h"

namespace qelvora::testing {
namespace {

using Form = HotWordFixture::Form;

constexpr int kHotWords = 20;

struct NearMissCase {
    const char* name;
    Form form;
    bool nearMissFirst;
};

void PrintTo(const NearMissCase& c, std::ostream* out) { *out << c.name; }

class OneNearMiss : public HotListTest, public ::testing::WithParamInterface<NearMissCase> {};

// 20 hot words and one 60 KB near miss, as the passes see them on a single page.
TEST_P(OneNearMiss, HidesNoneOfTheHotWordsAroundIt) {
    const NearMissCase& c = GetParam();
    const auto hotWords = NumberedHotWords(kHotWords, c.form);
    std::string blocks;
    for (const auto& hotWord : hotWords) blocks += HotWordBlock(hotWord);
    const std::string nearMiss = NearMissFragment(60 * 1024);
    const std::string page = "<html><body><table>\r\n" +
                             (c.nearMissFirst ? nearMiss + blocks : blocks + nearMiss) +
                             "</table></body></html>\r\n";
    FetchGuard list = NewestFetch();

    EXPECT_EQ(ParseHotWords(page, list), kHotWords);
    EXPECT_EQ(MarkTrends(page, list), kHotWords);

    const auto rows = ListRows();
    ASSERT_EQ(rows.size(), static_cast<size_t>(kHotWords));
    for (int r = 0; r < kHotWords; ++r) {
        SCOPED_TRACE("row " + std::to_string(r));
        EXPECT_EQ(rows[r][0], hotWords[r].rank);
        EXPECT_EQ(rows[r][1], hotWords[r].word);
        EXPECT_EQ(rows[r][3], hotWords[r].searchIndex);
        EXPECT_EQ(PaintedText(r, 4), MarkOf(TrendOfWord(hotWords[r].trend))->colour);
    }
}

// A megabyte of near misses, then the board: every hot word after them is found.
TEST_F(HotListTest, AMegabyteOfNearMissesHidesNoHotWordAfterIt) {
    const auto hotWords = NumberedHotWords(kHotWords, Form::A);
    std::string page = NearMissPage(1u << 20);
    for (const auto& hotWord : hotWords) page += HotWordBlock(hotWord);
    FetchGuard list = NewestFetch();

    EXPECT_EQ(ParseHotWords(page, list), kHotWords);
    EXPECT_EQ(MarkTrends(page, list), kHotWords);
    const auto rows = ListRows();
    ASSERT_EQ(rows.size(), static_cast<size_t>(kHotWords));
    EXPECT_EQ(rows.back()[1], hotWords.back().word);
    EXPECT_EQ(rows.back()[3], hotWords.back().searchIndex);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, OneNearMiss,
    ::testing::Values(NearMissCase{"RowsOnlyPatternCFindsThenTheNearMiss", Form::C, false},
                      NearMissCase{"TheNearMissThenRowsOnlyPatternCFinds", Form::C, true},
                      NearMissCase{"RowsPatternAFindsThenTheNearMiss", Form::A, false},
                      NearMissCase{"TheNearMissThenRowsPatternAFinds", Form::A, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HotListTest, PageOfNearMissesAsLargeAsAResponseMayBeEndsWithinSeconds) {
    const std::string page = NearMissPage(16u << 20);
    FetchGuard list = NewestFetch();

    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(ParseHotWords(page, list), 0);
    EXPECT_EQ(MarkTrends(page, list), 0);
    const auto took = std::chrono::steady_clock::now() - started;

    // Tried in full, such a page would keep a worker busy for many minutes; this bound only
    // tells a hang from an answer (near_miss_page_bench measures the time).
    EXPECT_LT(took, std::chrono::seconds(10));
    EXPECT_TRUE(ListRows().empty());
}

}  // namespace
}  // namespace qelvora::testing
