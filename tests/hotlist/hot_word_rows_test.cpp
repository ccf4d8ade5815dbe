/*
 * Checks MarkOf, which gives Same a black "-", Up a red up arrow and Down a green down arrow, and
 * gives no mark for Unknown.
 */
#include "hotlist/hot_word_rows.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/codepage.h"

namespace qelvora {
namespace {

TEST(TrendMarks, EachTrendShowsItsMarkInItsColourAndUnknownShowsNone) {
    struct Case {
        HotWordTrend trend;
        const char* markUtf8;
        Colour colour;
    };
    for (const Case& c : std::vector<Case>{{HotWordTrend::Same, "-", kBlack},
                                           {HotWordTrend::Up, "▲", kRed},
                                           {HotWordTrend::Down, "▼", kGreen}}) {
        SCOPED_TRACE(c.markUtf8);
        const auto mark = MarkOf(c.trend);
        ASSERT_TRUE(mark.has_value());
        // Marks are compared in the local code page, the form in which the list shows them.
        EXPECT_EQ(mark->mark, codepage::Utf8ToLocal(c.markUtf8));
        EXPECT_EQ(mark->colour, c.colour);
    }
    // Unknown yields no mark at all, not an empty one.
    EXPECT_EQ(MarkOf(HotWordTrend::Unknown), std::nullopt);
    // The code-page bytes of the two arrows.
    EXPECT_EQ(MarkOf(HotWordTrend::Up)->mark, "\xA1\xF8");
    EXPECT_EQ(MarkOf(HotWordTrend::Down)->mark, "\xA8\x8B");
}

}  // namespace
}  // namespace qelvora
