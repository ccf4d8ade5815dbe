#include "history/history_store.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "history/data_directory.h"
#include "history_fixture.h"
#include "raw_store.h"

namespace qelvora::history::testing {
namespace {

// Two board numbers, so the tests can show that stories, changes and sightings on one board never
// leak into the other.
constexpr int kBoard = 1;
constexpr int kOtherBoard = 12;

class HistoryStoreTest : public ::testing::Test {
protected:
    // The formatted times expected below, such as 10:24 for kSaturdayMorning, depend on
    // UseChinaTime running before each test.
    void SetUp() override { UseChinaTime(); }

    // Each call builds a new store on the same folder and clock, so a second store in a test
    // checks state read back from disk rather than state held in memory.
    std::unique_ptr<HistoryStore> NewStore() {
        return std::make_unique<HistoryStore>(folder_.Path(), clock_);
    }

    // Lets a test prove that a call which records nothing also creates no store file.
    bool StoreFileExists() const {
        return std::filesystem::exists(folder_.Path() / kStoreFileName);
    }

    TemporaryFolder folder_;
    FakeClock clock_{kSaturdayMorning};
};

// On kBoard, 两会 sits at rank 5, then 3, then 4, and then drops off the board. It later shows at
// rank 1 on kOtherBoard. Only the three kBoard sightings make up its kBoard story, so its best
// rank there is 3.
TEST_F(HistoryStoreTest, TellsAWordsStoryOnABoardAcrossRefreshes) {
    auto store = NewStore();
    store->Start();
    const Seconds t0 = kSaturdayMorning;
    ASSERT_EQ(store->RecordFill(Fill(kBoard, t0, {"甲", "乙", "丙", "丁", "两会"})),
              RecordOutcome::Recorded);
    ASSERT_EQ(store->RecordFill(Fill(kBoard, t0 + 5 * kMinute, {"甲", "乙", "两会", "丁"})),
              RecordOutcome::Recorded);
    ASSERT_EQ(store->RecordFill(Fill(kBoard, t0 + 41 * kMinute, {"甲", "乙", "丙", "两会"})),
              RecordOutcome::Recorded);
    // It leaves the board; its story keeps the last time it was seen.
    ASSERT_EQ(store->RecordFill(Fill(kBoard, t0 + 46 * kMinute, {"甲", "乙", "丙"})),
              RecordOutcome::Recorded);
    // On another board it has a story of its own, with a better place.
    ASSERT_EQ(store->RecordFill(Fill(kOtherBoard, t0 + 50 * kMinute, {"两会"})),
              RecordOutcome::Recorded);

    const auto story = store->Story(kBoard, Local("两会"));
    ASSERT_TRUE(story);
    EXPECT_EQ(story->firstSeen, t0);
    // The fill at t0 + 46 minutes lacks the word, so the last time seen stays at the third fill.
    EXPECT_EQ(story->lastSeen, t0 + 41 * kMinute);
    EXPECT_EQ(story->bestRank, 3);
    EXPECT_FALSE(story->everPinned);
    EXPECT_EQ(story->sightings, 3);
    // t0 reads 10:24 in China time and t0 + 41 minutes reads 11:05. The story is formatted as of
    // two hours after t0.
    EXPECT_EQ(FormatStory(*story, t0 + 2 * kHour),
              Local("首次上榜 12-13 10:24 · 最高第3名 · 共出现3次 · 上次 11:05"));

    const auto elsewhere = store->Story(kOtherBoard, Local("两会"));
    ASSERT_TRUE(elsewhere);
    EXPECT_EQ(elsewhere->bestRank, 1);
    EXPECT_EQ(elsewhere->sightings, 1);

    // A word never recorded on the board, and a board never recorded at all, both give no story.
    EXPECT_FALSE(store->Story(kBoard, Local("从未上榜")));
    EXPECT_FALSE(store->Story(99, Local("两会")));
}

// Stories answers a batch of words for one board, one slot per asked word in the asked order.
// Duplicates are included: slots 0 and 3 ask for the same word.
TEST_F(HistoryStoreTest, AFillsStoriesAreEachWordsStoryInTheFillsOrder) {
    auto store = NewStore();
    const std::vector<Text> asked = {Local("两会"), Local("从未上榜"), Local("甲"), Local("两会")};
    // Asked before any fill, the result is four empty slots, not an empty vector.
    EXPECT_EQ(store->Stories(kBoard, asked), std::vector<std::optional<WordStory>>(4))
        << "no store yet: no stories, one for each word all the same";

    ASSERT_EQ(store->RecordFill(Fill(kBoard, kSaturdayMorning, {"甲", "两会"})),
              RecordOutcome::Recorded);
    ASSERT_EQ(store->RecordFill(Fill(kBoard, kSaturdayMorning + kHour, {"两会", "乙"})),
              RecordOutcome::Recorded);
    // 从未上榜 is recorded on the other board only, to show that Stories keeps to the board it is
    // asked about.
    ASSERT_EQ(store->RecordFill(Fill(kOtherBoard, kSaturdayMorning, {"从未上榜"})),
              RecordOutcome::Recorded);
    const auto stories = store->Stories(kBoard, asked);
    ASSERT_EQ(stories.size(), asked.size());
    // Each slot must equal what Story gives for that word alone.
    for (std::size_t i = 0; i < asked.size(); ++i) {
        EXPECT_EQ(stories[i], store->Story(kBoard, asked[i])) << i;
    }
    ASSERT_TRUE(stories[0]);
    // 两会 was in both kBoard fills, an hour apart, so it has two sightings.
    EXPECT_EQ(stories[0]->sightings, 2);
    EXPECT_FALSE(stories[1]) << "seen on another board only";
    EXPECT_TRUE(store->Stories(kBoard, {}).empty());

    // With recording off, Stories answers as if nothing were stored, though the file holds three
    // fills.
    store->SetRecording(false);
    EXPECT_EQ(store->Stories(kBoard, asked), std::vector<std::optional<WordStory>>(4));
}

TEST_F(HistoryStoreTest, TheWriteGivesBackEachRowsStoryAsTheStoreThenTellsIt) {
    auto store = NewStore();
    // The out vector starts with one stale entry, to show that RecordFill resizes it to the fill's
    // row count and overwrites it.
    std::vector<std::optional<WordStory>> stories = {WordStory{}};
    ASSERT_EQ(store->RecordFill(Fill(kBoard, kSaturdayMorning, {"甲", "两会"}), &stories),
              RecordOutcome::Recorded);
    // One story per row: 甲 at rank 1 and 两会 at rank 2.
    ASSERT_EQ(stories.size(), 2);
    ASSERT_TRUE(stories[1]);
    EXPECT_EQ(stories[1]->sightings, 1);
    EXPECT_EQ(stories[1]->bestRank, 2);

    // 两会 pinned and ranked in one fill: both its rows tell its whole story.
    BoardFill twice = Fill(kBoard, kSaturdayMorning + kHour, {"乙", "两会", "甲"});
    // The rows are now the pinned 两会, then 乙, 两会 and 甲 as Fill ranked them. So one word fills two
    // rows of the same fill.
    twice.rows.insert(twice.rows.begin(), PinnedRow("两会"));
    ASSERT_EQ(store->RecordFill(twice, &stories), RecordOutcome::Recorded);
    ASSERT_EQ(stories.size(), twice.rows.size());
    // Each returned story equals what Story answers after the write. It covers the fill just
    // written, not the state before it.
    for (std::size_t i = 0; i < twice.rows.size(); ++i) {
        EXPECT_EQ(stories[i], store->Story(kBoard, twice.rows[i].word)) << i;
    }
    ASSERT_TRUE(stories[0]);
    // One sighting from the first fill plus one for each of its two rows here gives 3.
    EXPECT_EQ(stories[0]->sightings, 3);
    EXPECT_TRUE(stories[0]->everPinned);
    EXPECT_EQ(stories[0]->lastSeen, kSaturdayMorning + kHour);
    EXPECT_FALSE(stories[1]->everPinned) << "乙 was never pinned";

    // A fill not recorded gives back no stories.
    EXPECT_EQ(store->RecordFill(BoardFill{kBoard, kSaturdayMorning + 2 * kHour, {}}, &stories),
              RecordOutcome::NothingToRecord);
    // An empty fill gives NothingToRecord, and the out vector is cleared rather than left holding
    // the previous stories.
    EXPECT_TRUE(stories.empty());
    // Refilled, so the Off case below shows that the vector is cleared there too.
    stories = {WordStory{}};
    store->SetRecording(false);
    EXPECT_EQ(store->RecordFill(Fill(kBoard, kSaturdayMorning + 3 * kHour, {"甲"}), &stories),
              RecordOutcome::Off);
    EXPECT_TRUE(stories.empty());
}

// The pinned row sets everPinned but gives no rank. The best rank therefore comes from the later
// rank 3 sighting, and each fill counts one sighting.
TEST_F(HistoryStoreTest, AStoryRemembersAWordWasPinned) {
    auto store = NewStore();
    BoardFill pinned = Fill(kBoard, kSaturdayMorning, {"甲"});
    pinned.rows.insert(pinned.rows.begin(), PinnedRow("两会"));
    ASSERT_EQ(store->RecordFill(pinned), RecordOutcome::Recorded);
    ASSERT_EQ(store->RecordFill(Fill(kBoard, kSaturdayMorning + kHour, {"甲", "乙", "两会"})),
              RecordOutcome::Recorded);
    const auto story = store->Story(kBoard, Local("两会"));
    ASSERT_TRUE(story);
    EXPECT_TRUE(story->everPinned);
    EXPECT_EQ(story->bestRank, 3);
    EXPECT_EQ(story->sightings, 2);
}

// A fill's changes are counted against the previous fill of the same board. The first number
// counts words new since then, and the second counts words gone since then.
TEST_F(HistoryStoreTest, CountsTheChangesSinceTheLastFillOfEachBoard) {
    auto store = NewStore();
    store->RecordFill(Fill(kBoard, kSaturdayMorning, {"甲", "乙", "丙"}));
    EXPECT_FALSE(store->ChangesSinceLastFill(kBoard)) << "one fill has nothing to compare with";

    // This kOtherBoard fill, recorded in between, must not become kBoard's previous fill.
    store->RecordFill(Fill(kOtherBoard, kSaturdayMorning + 1, {"子", "丑"}));
    // 丁, 戊 and 己 entered and 乙 left, hence {3, 1}.
    store->RecordFill(Fill(kBoard, kSaturdayMorning + 5 * kMinute, {"丙", "丁", "戊", "己", "甲"}));
    EXPECT_EQ(store->ChangesSinceLastFill(kBoard), (BoardChanges{3, 1}));
    EXPECT_FALSE(store->ChangesSinceLastFill(kOtherBoard));

    // Only 丙 stays. Nothing entered, and 丁, 戊, 己 and 甲 left, hence {0, 4}.
    store->RecordFill(Fill(kBoard, kSaturdayMorning + 10 * kMinute, {"丙"}));
    EXPECT_EQ(store->ChangesSinceLastFill(kBoard), (BoardChanges{0, 4}));
}

// Sightings covers every board and is sorted by fill time, not by the order in which the fills
// were recorded.
TEST_F(HistoryStoreTest, GivesEverySightingOfAWordOnEveryBoardOldestFirst) {
    auto store = NewStore();
    BoardFill first = Fill(kOtherBoard, kSaturdayMorning, {"甲", "两会"});
    // Row 1 (两会, rank 2) gets isNew, a trend and a missing search index, so each field can be seen
    // to round-trip.
    first.rows[1].isNew = true;
    first.rows[1].trend = Local("▼");
    first.rows[1].searchIndex.reset();
    BoardFill pinned = Fill(kBoard, kSaturdayMorning + kMinute, {"乙"});
    // Appended after the ranked rows. Its sighting still reports pinned with no rank.
    pinned.rows.push_back(PinnedRow("两会"));
    store->RecordFill(pinned);
    store->RecordFill(first);  // recorded later, but earlier in time
    store->RecordFill(Fill(kBoard, kSaturdayMorning + 2 * kMinute, {"两会"}));

    const std::vector<Sighting> sightings = store->Sightings(Local("两会"));
    ASSERT_EQ(sightings.size(), 3u);
    EXPECT_EQ(sightings[0].board, kOtherBoard);
    EXPECT_EQ(sightings[0].time, kSaturdayMorning);
    EXPECT_EQ(sightings[0].rank, 2);
    EXPECT_TRUE(sightings[0].isNew);
    EXPECT_EQ(sightings[0].searchIndex, std::nullopt);
    EXPECT_EQ(sightings[0].trend, Local("▼"));
    EXPECT_EQ(sightings[1].board, kBoard);
    EXPECT_TRUE(sightings[1].pinned);
    EXPECT_EQ(sightings[1].rank, std::nullopt);
    EXPECT_EQ(sightings[2].time, kSaturdayMorning + 2 * kMinute);
    EXPECT_EQ(sightings[2].rank, 1);
    // An ordinary row keeps the search index the fixture's Fill gave it.
    EXPECT_EQ(sightings[2].searchIndex, 999999);
    EXPECT_TRUE(store->Sightings(Local("从未上榜")).empty());
}

// LastFill must give the rows back exactly as recorded: the pinned row, isNew, a missing search
// index and an empty trend included.
TEST_F(HistoryStoreTest, GivesBackTheLastFillOfABoardAsItWasRecorded) {
    BoardFill fill = Fill(kBoard, kSaturdayMorning, {"两会", "天气", "AI芯片"});
    fill.rows.push_back(PinnedRow("置顶词"));
    fill.rows[1].isNew = true;
    fill.rows[2].searchIndex.reset();
    fill.rows[2].trend.clear();
    {
        auto store = NewStore();
        store->RecordFill(Fill(kBoard, kSaturdayMorning - 5 * kMinute, {"旧词"}));
        store->RecordFill(fill);
        store->RecordFill(Fill(kOtherBoard, kSaturdayMorning + kMinute, {"别的"}));
    }
    // A new run finds it, as the first fill after a start needs it.
    auto store = NewStore();
    const auto last = store->LastFill(kBoard);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->board, kBoard);
    EXPECT_EQ(last->time, fill.time);
    EXPECT_EQ(last->rows, fill.rows);
    EXPECT_FALSE(store->LastFill(99));
}

// Reads the file through a second connection to check the layout on disk. Text is kept as UTF-8,
// along with the trend Fill gives by default. The checks also cover schema version 2, WAL
// journaling, and auto_vacuum 2, which SQLite uses for incremental vacuum.
TEST_F(HistoryStoreTest, StoresTextAsUtf8InAVersionedWalFile) {
    auto store = NewStore();
    store->RecordFill(Fill(kBoard, kSaturdayMorning, {"两会"}));
    RawStore raw(folder_.Path() / kStoreFileName);
    EXPECT_EQ(raw.Text("SELECT text FROM words"), "两会");
    EXPECT_EQ(raw.Text("SELECT trend FROM sightings"), "▲");
    EXPECT_EQ(raw.Integer("PRAGMA user_version"), 2);
    EXPECT_EQ(raw.Text("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(raw.Integer("PRAGMA auto_vacuum"), 2) << "incremental";
}

TEST_F(HistoryStoreTest, AFillWithoutRowsRecordsNothing) {
    auto store = NewStore();
    // An empty fill is turned away before anything is opened, so not even the file is created.
    EXPECT_EQ(store->RecordFill({kBoard, kSaturdayMorning, {}}), RecordOutcome::NothingToRecord);
    EXPECT_FALSE(StoreFileExists());
}

// SetRecording saves the choice, so a later store starts with it. With recording off, neither
// Start nor RecordFill creates the store file or its WAL file, and no status message is raised.
TEST_F(HistoryStoreTest, RecordingOffCreatesNoFileAndTheSettingLasts) {
    {
        auto store = NewStore();
        ASSERT_TRUE(store->SetRecording(false));
    }
    auto store = NewStore();
    EXPECT_FALSE(store->Settings().record);
    store->Start();
    EXPECT_EQ(store->RecordFill(Fill(kBoard, kSaturdayMorning, {"两会"})), RecordOutcome::Off);
    EXPECT_FALSE(store->Story(kBoard, Local("两会")));
    EXPECT_FALSE(StoreFileExists());
    EXPECT_FALSE(std::filesystem::exists(folder_.Path() / "history.sqlite3-wal"));
    EXPECT_TRUE(store->TakeStatusMessages().empty());
}

// Only the two fills sent while recording was on count. The one sent while it was off is dropped,
// not queued.
TEST_F(HistoryStoreTest, TurningRecordingOffStopsWritesUntilItIsTurnedOnAgain) {
    auto store = NewStore();
    ASSERT_EQ(store->RecordFill(Fill(kBoard, kSaturdayMorning, {"两会"})), RecordOutcome::Recorded);
    store->SetRecording(false);
    EXPECT_EQ(store->RecordFill(Fill(kBoard, kSaturdayMorning + kMinute, {"两会"})),
              RecordOutcome::Off);
    store->SetRecording(true);
    ASSERT_EQ(store->RecordFill(Fill(kBoard, kSaturdayMorning + 2 * kMinute, {"两会"})),
              RecordOutcome::Recorded);
    EXPECT_EQ(store->Story(kBoard, Local("两会"))->sightings, 2);
}

// The fills are 100, 91 and 89 days old, plus one at the current time. Keeping 90 days, Start
// drops the first two fills and the words that only they used.
TEST_F(HistoryStoreTest, StartDeletesWhatIsOlderThanTheRetention) {
    {
        auto store = NewStore();
        store->RecordFill(Fill(kBoard, kSaturdayMorning - 100 * kDay, {"两会", "旧闻"}));
        store->RecordFill(Fill(kBoard, kSaturdayMorning - 89 * kDay, {"甲", "两会"}));
        store->RecordFill(Fill(kOtherBoard, kSaturdayMorning - 91 * kDay, {"两会"}));
        store->RecordFill(Fill(kBoard, kSaturdayMorning, {"甲", "乙", "两会"}));
    }
    auto store = NewStore();
    store->Start();  // the default: 90 days
    const auto story = store->Story(kBoard, Local("两会"));
    ASSERT_TRUE(story);
    EXPECT_EQ(story->firstSeen, kSaturdayMorning - 89 * kDay);
    EXPECT_EQ(story->lastSeen, kSaturdayMorning);
    EXPECT_EQ(story->bestRank, 2) << "its first place went with the old fill";
    EXPECT_EQ(story->sightings, 2);
    // 甲 was in the 89-day fill and the latest fill, and both are kept.
    EXPECT_EQ(store->Story(kBoard, Local("甲"))->sightings, 2) << "a story left whole";
    EXPECT_FALSE(store->Story(kOtherBoard, Local("两会")));
    EXPECT_TRUE(store->Sightings(Local("旧闻")).empty());
    RawStore raw(folder_.Path() / kStoreFileName);
    EXPECT_EQ(raw.Integer("SELECT count(*) FROM words WHERE text = '旧闻'"), 0)
        << "a word no sighting uses any more goes too";
    // Of the four fills, only the 89-day one and the latest remain.
    EXPECT_EQ(raw.Integer("SELECT count(*) FROM fills"), 2);
}

// A retention of 0 keeps a fill 400 days old across a restart. Changing it to 7 takes effect at
// the next Start, which then drops both the 400-day and the 10-day fill.
TEST_F(HistoryStoreTest, TheRetentionIsASettingAndZeroKeepsEverything) {
    {
        auto store = NewStore();
        store->RecordFill(Fill(kBoard, kSaturdayMorning - 400 * kDay, {"两会"}));
        store->RecordFill(Fill(kBoard, kSaturdayMorning - 10 * kDay, {"两会"}));
        ASSERT_TRUE(store->SetRetentionDays(0));
    }
    {
        auto store = NewStore();
        EXPECT_EQ(store->Settings().retentionDays, 0);
        store->Start();
        EXPECT_EQ(store->Story(kBoard, Local("两会"))->sightings, 2);
        store->SetRetentionDays(7);
    }
    auto store = NewStore();
    store->Start();
    EXPECT_FALSE(store->Story(kBoard, Local("两会")));
}

// 200 fills of 50 words that never repeat, all about 200 days old, make a large file. Start's
// retention must delete them and shrink the file itself, not just free pages inside it.
TEST_F(HistoryStoreTest, RetentionGivesBackTheRoomOfWhatItDeleted) {
    {
        auto store = NewStore();
        std::vector<std::string> words;
        for (int i = 0; i < 50; ++i) words.push_back("旧的热词第" + std::to_string(i) + "号");
        for (int fill = 0; fill < 200; ++fill) {
            // Appending x on each fill makes every word new, so word rows pile up as well as
            // sighting rows.
            for (std::string& word : words) word += "x";  // new words every fill
            store->RecordFill(Fill(kBoard, kSaturdayMorning - 200 * kDay + fill * kMinute, words));
        }
        store->RecordFill(Fill(kBoard, kSaturdayMorning, {"两会"}));
    }
    RawStore before(folder_.Path() / kStoreFileName);
    // Checkpoints the WAL into the main file, so page_count measures everything that was written.
    before.Execute("PRAGMA wal_checkpoint(TRUNCATE)");
    const auto pagesBefore = before.Integer("PRAGMA page_count");
    auto store = NewStore();
    store->Start();
    RawStore after(folder_.Path() / kStoreFileName);
    // After Start the file must have fewer than a quarter of its former pages and no free pages.
    // Its size on disk must equal the page count times the page size.
    EXPECT_LT(after.Integer("PRAGMA page_count") * 4, pagesBefore);
    EXPECT_EQ(after.Integer("PRAGMA freelist_count"), 0);
    EXPECT_EQ(std::filesystem::file_size(folder_.Path() / kStoreFileName),
              static_cast<std::uintmax_t>(after.Integer("PRAGMA page_count") *
                                          after.Integer("PRAGMA page_size")));
}

}  // namespace
}  // namespace qelvora::history::testing
