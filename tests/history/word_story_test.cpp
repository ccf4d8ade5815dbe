/*
 * Checks the one line that FormatStory builds from a WordStory. The line gives the first time
 * listed, the best place, the count, and the last time. The last time is shown without a date only
 * when it falls on the same local day as now.
 */
#include "history/word_story.h"

#include <gtest/gtest.h>

#include "history_fixture.h"

namespace qelvora::history::testing {
namespace {

class FormatStoryTest : public ::testing::Test {
protected:
    void SetUp() override { UseChinaTime(); }
};

TEST_F(FormatStoryTest, ShowsTheLastTimeAloneOnTheSameLocalDayElseWithItsDate) {
    const Seconds first = kSaturdayMorning;  // 12-13 10:24
    struct Case {
        const char* what;
        Seconds last;
        Seconds now;
        const char* expected;
    };
    // Case 1: 11:05 and 12:24 fall on the same day, so only the time is shown. Case 2: 23:59 and
    // 00:01 straddle local midnight, so the date is added. Case 3: the last time is a whole day
    // back, so the date is added.
    const std::vector<Case> cases = {
        {"same day", first + 41 * kMinute, first + 2 * kHour,
         "首次上榜 12-13 10:24 · 最高第3名 · 共出现15次 · 上次 11:05"},
        // 23:59 on the 13th and 00:01 on the 14th are different days in UTC+8, though the
        // same day in UTC.
        {"just before local midnight", first + 13 * kHour + 35 * kMinute,
         first + 13 * kHour + 37 * kMinute,
         "首次上榜 12-13 10:24 · 最高第3名 · 共出现15次 · 上次 12-13 23:59"},
        {"a day before", first + 2 * kHour, first + kDay + kHour,
         "首次上榜 12-13 10:24 · 最高第3名 · 共出现15次 · 上次 12-13 12:24"},
    };
    for (const Case& c : cases) {
        const WordStory story{first, c.last, 3, false, 15};
        EXPECT_EQ(FormatStory(story, c.now), Local(c.expected)) << c.what;
    }
}

TEST_F(FormatStoryTest, NamesPinnedAsTheBestPlaceAndLeavesOutAPlaceNeverRanked) {
    // The fourth field set to true names 置顶 as the best place, even though the best rank is 2.
    const WordStory pinned{kSaturdayMorning, kSaturdayMorning, 2, true, 1};
    EXPECT_EQ(FormatStory(pinned, kSaturdayMorning),
              Local("首次上榜 12-13 10:24 · 最高置顶 · 共出现1次 · 上次 10:24"));
    const WordStory unranked{kSaturdayMorning, kSaturdayMorning, std::nullopt, false, 2};
    // With no rank at all, the best-place part is left out entirely.
    EXPECT_EQ(FormatStory(unranked, kSaturdayMorning),
              Local("首次上榜 12-13 10:24 · 共出现2次 · 上次 10:24"));
}

}  // namespace
}  // namespace qelvora::history::testing
