#include "speedread/json_article_results.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "speed_read_fixture.h"

namespace qelvora::testing {
namespace {

TEST(CutJsonArticleResults, RecordedPageEntriesWithATimeMakeRowsAndEveryEntryCounts) {
    const ArticleResults results =
        CutJsonArticleResults(Local(ReadDataFile("speedread/json_results.json")));
    // Four entries; the second has no time and the fourth an empty one.
    EXPECT_EQ(results.matches, 4);
    ASSERT_EQ(results.rows.size(), 2u);
    EXPECT_EQ(results.rows[0],
              (ArticleResult{Local("央行宣布下调存款准备金率0.5个百分点"), Local("2026年12月2日"),
                             "http://www.baidu.com/link?url=jA1x"}));
    // JSON escapes are decoded; tags and entities stay as the service wrote them.
    EXPECT_EQ(results.rows[1],
              (ArticleResult{Local("汽车“新势力” <em>\"销量\"</em> & 价格"), Local("3小时前"),
                             "http://www.baidu.com/link?url=jA3x&amp;b=1"}));
}

TEST(CutJsonArticleResults, EntriesAreObjectsAndMembersMayBeMissing) {
    const ArticleResults results = CutJsonArticleResults(Local(
        R"({"feed":{"entry":[1,"x",null,{"time":true,"title":"no time"},)"
        R"({"title":"\ud83d\ude00 没有地址","time":"1日"},{"url":"http://r.test/2","time":"2日"}]}})"));
    EXPECT_EQ(results.matches, 3);
    ASSERT_EQ(results.rows.size(), 2u);
    // A character outside GBK keeps its GB18030 form.
    EXPECT_EQ(results.rows[0], (ArticleResult{Local("😀 没有地址"), Local("1日"), ""}));
    EXPECT_EQ(results.rows[1], (ArticleResult{"", Local("2日"), "http://r.test/2"}));
}

// The search also gives a time as seconds since 1970, shown in the user's time zone.
TEST(CutJsonArticleResults, NumericTimeIsShownAsLocalDateAndMinute) {
    const char* const savedZone = std::getenv("TZ");
    const std::string saved = savedZone ? savedZone : "";
    setenv("TZ", "CST-8", 1);  // POSIX form: needs no zone files
    tzset();
    const ArticleResults results = CutJsonArticleResults(Local(
        R"({"feed":{"entry":[{"title":"a","time":1765600000},{"title":"b","time":1765600000.9},)"
        R"({"title":"c","time":-1},{"title":"d","time":1e300},{"title":"e","time":0}]}})"));
    savedZone ? setenv("TZ", saved.c_str(), 1) : unsetenv("TZ");
    tzset();

    EXPECT_EQ(results.matches, 5);
    ASSERT_EQ(results.rows.size(), 3u);
    EXPECT_EQ(results.rows[0].time, "2025-12-13 12:26");
    EXPECT_EQ(results.rows[1].time, "2025-12-13 12:26");
    EXPECT_EQ(results.rows[2], (ArticleResult{"e", "1970-01-01 08:00", ""}));
}

TEST(CutJsonArticleResults, AnythingButFeedEntriesHoldsNone) {
    for (const char* page :
         {"", "not json", "<html>another layout</html>", "[1,2]", "{}", R"({"feed":{}})",
          R"({"feed":{"entry":{}}})", R"({"feed":{"entry":[]}})", R"({"entry":[{"time":"1日"}]})",
          R"({"feed":{"entry":[{"time":"1日"})"}) {
        SCOPED_TRACE(page);
        const ArticleResults results = CutJsonArticleResults(Local(page));
        EXPECT_EQ(results.matches, 0);
        EXPECT_TRUE(results.rows.empty());
    }
}

}  // namespace
}  // namespace qelvora::testing
