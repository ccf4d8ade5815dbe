/*
 * Writes a version-1 store by hand through RawStore, then lets HistoryStore open the same folder
 * and checks the result. One test checks that the migration keeps every sighting, including
 * pinned, unranked and malformed cells. The other test plants a store marked with a later
 * user_version and checks that HistoryStore records nothing, reports it once, and leaves the file
 * byte for byte as it was. In both tests the RawStore connection closes before HistoryStore opens
 * the file.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "history/data_directory.h"
#include "history/history_store.h"
#include "history_fixture.h"
#include "raw_store.h"

namespace qelvora::history::testing {
namespace {

// The one flat table the first layout kept, every cell as the list showed it.
constexpr const char* kVersion1Layout = R"sql(
CREATE TABLE sightings(board INTEGER NOT NULL, seen_at INTEGER NOT NULL, rank TEXT NOT NULL,
                       word TEXT NOT NULL, is_new INTEGER NOT NULL, search_index TEXT NOT NULL,
                       trend TEXT NOT NULL);
CREATE INDEX sightings_by_word ON sightings(word, board);
)sql";

class StoreMigrationTest : public ::testing::Test {
protected:
    void SetUp() override { UseChinaTime(); }

    // The file RawStore writes and inspects, and the file HistoryStore is expected to open from
    // folder_.
    std::filesystem::path StoreFile() const { return folder_.Path() / kStoreFileName; }

    TemporaryFolder folder_;
    FakeClock clock_{kSaturdayMorning};
};

TEST_F(StoreMigrationTest, BringsAVersion1StoreToTheCurrentLayoutKeepingEverySighting) {
    const Seconds t0 = kSaturdayMorning - kHour;
    const Seconds t1 = t0 + 5 * kMinute;
    {
        // The inner scope closes this connection before HistoryStore opens the file, so the
        // migration starts from a closed store.
        RawStore v1(StoreFile());
        ASSERT_EQ(v1.Execute(kVersion1Layout), SQLITE_OK) << v1.LastError();
        // Seven rows cover board 1 at T0 and T1, one row of board 3, a pinned row with '-' cells,
        // and a row with rank 'x', index '1.5' and an empty trend.
        std::string rows = R"sql(
            INSERT INTO sightings VALUES
                (1, T0, '置顶', '置顶词', 0, '-', '-'),
                (1, T0, '1', '两会', 1, '4981234', '▲'),
                (1, T0, '2', '天气', 0, '12', '▼'),
                (1, T1, '1', '天气', 0, '13', '▲'),
                (3, T1, '1', '两会', 0, '777', '-'),
                (1, T1, '2', '两会', 0, '-', '▼'),
                (1, T1, 'x', '乱码', 0, '1.5', '');
            PRAGMA user_version = 1;
        )sql";
        for (const auto& [mark, time] : {std::pair{"T0", t0}, std::pair{"T1", t1}}) {
            // Each search starts again from the beginning, because a replaced marker is gone and
            // the digits put in its place contain no 'T'. The 2 is the marker's length.
            for (auto at = rows.find(mark); at != std::string::npos; at = rows.find(mark)) {
                rows.replace(at, 2, std::to_string(time));
            }
        }
        ASSERT_EQ(v1.Execute(rows), SQLITE_OK) << v1.LastError();
    }
    HistoryStore store(folder_.Path(), clock_);
    store.Start();
    EXPECT_TRUE(store.TakeStatusMessages().empty());

    RawStore raw(StoreFile());
    EXPECT_EQ(raw.Integer("PRAGMA user_version"), 2);
    EXPECT_EQ(raw.Integer("SELECT count(*) FROM sqlite_schema WHERE name = 'sightings_v1'"), 0);
    // The distinct words are 置顶词, 两会, 天气 and 乱码.
    EXPECT_EQ(raw.Integer("SELECT count(*) FROM words"), 4) << "each word once";
    EXPECT_EQ(raw.Integer("PRAGMA auto_vacuum"), 2) << "rewritten with incremental vacuum";

    const auto last = store.LastFill(1);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->time, t0 + 5 * kMinute);
    // Board 1's newest fill is the T1 fill. '-' and '1.5' become no index, 'x' becomes no rank,
    // and the empty trend stays empty.
    EXPECT_EQ(last->rows, (std::vector<FillRow>{
                              {Local("天气"), 1, false, false, 13, Local("▲")},
                              {Local("两会"), 2, false, false, std::nullopt, Local("▼")},
                              {Local("乱码"), std::nullopt, false, false, std::nullopt, ""}}));
    const auto first = store.Sightings(Local("置顶词"));
    ASSERT_EQ(first.size(), 1u);
    EXPECT_TRUE(first[0].pinned);
    EXPECT_EQ(first[0].rank, std::nullopt);

    const auto story = store.Story(1, Local("两会"));
    ASSERT_TRUE(story);
    EXPECT_EQ(story->firstSeen, t0);
    EXPECT_EQ(story->lastSeen, t0 + 5 * kMinute);
    EXPECT_EQ(story->bestRank, 1);
    EXPECT_EQ(story->sightings, 2);
    // Story is per board and counts only the T0 and T1 rows of board 1. Sightings also counts the
    // board 3 row, which makes 3.
    EXPECT_EQ(store.Sightings(Local("两会")).size(), 3u) << "board 3 too";
    EXPECT_EQ(store.ChangesSinceLastFill(1), (BoardChanges{1, 1}));
    // The first sighting is the T0 row, whose is_new cell was 1.
    EXPECT_TRUE(store.Sightings(Local("两会"))[0].isNew);

    EXPECT_EQ(store.RecordFill(Fill(1, kSaturdayMorning, {"两会"})), RecordOutcome::Recorded);
    // The migrated store accepts new fills, so the count grows from 2 to 3.
    EXPECT_EQ(store.Story(1, Local("两会"))->sightings, 3);
}

TEST_F(StoreMigrationTest, LeavesANewerProgramsStoreAloneAndSaysSoOnce) {
    {
        RawStore newer(StoreFile());
        // Version 3 is above the 2 that a migrated store reaches.
        ASSERT_EQ(newer.Execute("CREATE TABLE tomorrow(x); PRAGMA user_version = 3;"), SQLITE_OK);
    }
    const auto bytes = [&] {
        std::ifstream in(StoreFile(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string planted = bytes();
    HistoryStore store(folder_.Path(), clock_);
    store.Start();
    EXPECT_EQ(store.RecordFill(Fill(1, kSaturdayMorning, {"两会"})), RecordOutcome::Unavailable);
    EXPECT_EQ(store.RecordFill(Fill(1, kSaturdayMorning + 60, {"两会"})),
              RecordOutcome::Unavailable);
    // Two refused fills produce a single message.
    EXPECT_EQ(store.TakeStatusMessages(),
              std::vector<Text>{Local("历史记录文件来自较新的版本，本次运行不记录")});
    EXPECT_FALSE(store.Story(1, Local("两会")));

    EXPECT_TRUE(bytes() == planted) << "not a byte changed, its journal mode neither";
    // No WAL file, so the journal mode was never switched.
    EXPECT_FALSE(std::filesystem::exists(folder_.Path() / "history.sqlite3-wal"));
}

}  // namespace
}  // namespace qelvora::history::testing
