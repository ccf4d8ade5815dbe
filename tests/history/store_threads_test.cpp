#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "history/history_store.h"
#include "history_fixture.h"

namespace qelvora::history::testing {
namespace {

// Two workers record fills of two boards into one store while the window thread asks for a
// word's story and a board's changes: every fill lands, and a reader never sees a fill half
// written.
TEST(HistoryStoreThreadsTest, WorkersRecordWhileTheWindowThreadReads) {
    UseChinaTime();
    TemporaryFolder folder;
    FakeClock clock(kSaturdayMorning);
    HistoryStore store(folder.Path(), clock);
    store.Start();
    constexpr int kFills = 60;

    auto worker = [&](int board) {
        for (int i = 0; i < kFills; ++i) {
            std::vector<std::string> words = {"两会"};
            for (int w = 0; w < 49; ++w) {
                words.push_back("词" + std::to_string(board) + "-" + std::to_string(i + w));
            }
            EXPECT_EQ(store.RecordFill(Fill(board, kSaturdayMorning + i * 300, words)),
                      RecordOutcome::Recorded);
        }
    };
    std::atomic<bool> done{false};
    std::int64_t lastCount = 0;
    int reads = 0;
    std::thread reader([&] {
        while (!done) {
            if (const auto story = store.Story(1, Local("两会"))) {
                EXPECT_GE(story->sightings, lastCount);
                lastCount = story->sightings;
            }
            if (const auto changes = store.ChangesSinceLastFill(2)) {
                // Each fill replaces exactly one word of the one before it.
                EXPECT_EQ(*changes, (BoardChanges{1, 1}));
            }
            ++reads;
        }
    });
    std::thread first(worker, 1);
    std::thread second(worker, 2);
    first.join();
    second.join();
    done = true;
    reader.join();

    EXPECT_GT(reads, 0);
    for (int board : {1, 2}) {
        const auto story = store.Story(board, Local("两会"));
        ASSERT_TRUE(story);
        EXPECT_EQ(story->sightings, kFills);
        EXPECT_EQ(store.LastFill(board)->rows.size(), 50u);
    }
    EXPECT_TRUE(store.TakeStatusMessages().empty());
}

}  // namespace
}  // namespace qelvora::history::testing
