/*
 * Checks SightingsAsCsv, which renders one word's sightings as CSV. The output has a header line,
 * local times with their UTC offset, and CR LF line ends. SetUp calls UseChinaTime so the expected
 * +08:00 offset holds.
 */
#include "history/sightings_csv.h"

#include <gtest/gtest.h>

#include "history_fixture.h"

namespace qelvora::history::testing {
namespace {

class SightingsCsvTest : public ::testing::Test {
protected:
    void SetUp() override { UseChinaTime(); }
};

TEST_F(SightingsCsvTest, WritesAHeaderAndOneUtf8LinePerSightingEndingInCrLf) {
    // The fields are board, time, rank, pinned, isNew, search index and trend. The second sighting
    // is pinned with no rank, written as 置顶 in the rank column. The third has neither rank nor
    // pinned, so its rank column is empty; a missing index also leaves its column empty.
    const std::vector<Sighting> sightings = {
        {1, kSaturdayMorning, 3, false, true, 4981234, Local("▲")},
        {12, kSaturdayMorning + 5 * kMinute, std::nullopt, true, false, std::nullopt, "-"},
        {1, kSaturdayMorning + kDay, std::nullopt, false, false, 7, ""},
    };
    EXPECT_EQ(SightingsAsCsv(Local("两会"), sightings),
              "time,board,rank,word,new,index,trend\r\n"
              "2025-12-13T10:24:00+08:00,1,3,两会,1,4981234,▲\r\n"
              "2025-12-13T10:29:00+08:00,12,置顶,两会,0,,-\r\n"
              "2025-12-14T10:24:00+08:00,1,,两会,0,7,\r\n");
}

TEST_F(SightingsCsvTest, QuotesAWordThatHoldsWhatWouldEndAFieldOrALine) {
    const std::vector<Sighting> one = {{1, kSaturdayMorning, 1, false, false, 1, "-"}};
    struct Case {
        const char* word;
        const char* field;
    };
    // Words holding a comma, a quote or a line break are wrapped in quotes, with each inner quote
    // doubled. Plain text, spaces included, is left bare.
    const std::vector<Case> cases = {
        {"a,b", "\"a,b\""},
        {"他说\"好\"", "\"他说\"\"好\"\"\""},
        {"一\r\n二", "\"一\r\n二\""},
        {"plain words", "plain words"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SightingsAsCsv(Local(c.word), one),
                  std::string("time,board,rank,word,new,index,trend\r\n"
                              "2025-12-13T10:24:00+08:00,1,1,") +
                      c.field + ",0,1,-\r\n")
            << c.word;
    }
}

// 10:24 at +08:00 is 02:24 UTC. Three and a half hours west of that is 22:54 the day before,
// written with -03:30.
TEST_F(SightingsCsvTest, WritesAZoneWestOfUtcWithAMinusSign) {
    ::setenv("TZ", "NST+3:30", 1);  // 3 h 30 min west of UTC
    ::tzset();
    const std::string csv = SightingsAsCsv("w", {{1, kSaturdayMorning, 1, false, false, 1, ""}});
    EXPECT_NE(csv.find("2025-12-12T22:54:00-03:30,"), std::string::npos) << csv;
}

}  // namespace
}  // namespace qelvora::history::testing
