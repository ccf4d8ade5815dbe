/*
 * Checks CompareFills, which counts the words new to the later fill and the words gone from it
 * regardless of rank, and FormatChanges, which turns those two counts into status text.
 */
#include "history/board_changes.h"

#include <gtest/gtest.h>

#include "history_fixture.h"

namespace qelvora::history::testing {
namespace {

TEST(CompareFillsTest, CountsWordsThatArrivedAndLeftWhateverTheirPlaces) {
    struct Case {
        const char* what;
        std::vector<std::string> before;
        std::vector<std::string> after;
        BoardChanges expected;
    };
    const std::vector<Case> cases = {
        {"the same words", {"甲", "乙", "丙"}, {"甲", "乙", "丙"}, {0, 0}},
        {"reordered", {"甲", "乙", "丙"}, {"丙", "甲", "乙"}, {0, 0}},
        {"two in, one out", {"甲", "乙", "丙"}, {"甲", "丙", "丁", "戊"}, {2, 1}},
        {"all replaced", {"甲", "乙"}, {"丙", "丁", "戊"}, {3, 2}},
        {"a word twice counts once", {"甲"}, {"甲", "乙", "乙"}, {1, 0}},
        {"an empty board before", {}, {"甲", "乙"}, {2, 0}},
    };
    for (const Case& c : cases) {
        // Both fills are board 1, 300 seconds apart. For example, before 甲乙丙 and after 甲丙丁戊: 丁 and
        // 戊 arrived (2) and 乙 left (1), which gives {2, 1}.
        EXPECT_EQ(CompareFills(Fill(1, 0, c.before), Fill(1, 300, c.after)), c.expected) << c.what;
    }
}

TEST(CompareFillsTest, FormatsTheStatusText) {
    EXPECT_EQ(FormatChanges({3, 2}), Local("新上榜 3 · 下榜 2"));
    EXPECT_EQ(FormatChanges({0, 0}), Local("新上榜 0 · 下榜 0"));
}

}  // namespace
}  // namespace qelvora::history::testing
