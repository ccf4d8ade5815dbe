// The history store's two costs the program feels: recording a 50-row fill, which a worker
// does after every refresh (the aim: 1 ms or less), and a word's story on a board, which the
// list's tooltip asks for on the window thread (the aim: 2 ms or less for a word seen 10,000
// times). Baselines: the same 50 rows inserted into one flat table of texts, the least an
// SQLite store can do per fill; and counting the word's sightings from its index alone, the
// least the story must read. And what a fill costs the worker in all, its rows' stories
// read for their tooltips, against recording it alone.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "history/history_fixture.h"
#include "history/history_store.h"
#include "history/word_story.h"
#include "simulated_board.h"

namespace qelvora {
namespace {

using history::testing::FakeClock;
using history::testing::TemporaryFolder;

constexpr history::Seconds kStart = history::testing::kSaturdayMorning;
constexpr history::Seconds kRefresh = 5 * 60;

void BM_RecordFifty(benchmark::State& state) {
    TemporaryFolder folder;
    FakeClock clock(kStart);
    history::HistoryStore store(folder.Path(), clock);
    store.Start();
    bench::SimulatedBoard board(1);
    // A store with a day of this board behind it, as after a day of refreshes.
    history::Seconds time = kStart;
    for (int i = 0; i < 288; ++i, time += kRefresh) store.RecordFill(board.Next(time));
    for (auto _ : state) {
        state.PauseTiming();
        const history::BoardFill fill = board.Next(time += kRefresh);
        state.ResumeTiming();
        if (store.RecordFill(fill) != history::RecordOutcome::Recorded) {
            state.SkipWithError("a fill was not recorded");
        }
    }
    state.SetItemsProcessed(state.iterations() * 50);
}
BENCHMARK(BM_RecordFifty)->Unit(benchmark::kMicrosecond);

void BM_RecordFifty_FlatTable(benchmark::State& state) {
    TemporaryFolder folder;
    sqlite3* db = nullptr;
    sqlite3_open((folder.Path() / "flat.sqlite3").c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;"
                 "CREATE TABLE rows(board, at, rank, word, is_new, search_index, trend)",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO rows VALUES(?, ?, ?, ?, ?, ?, ?)", -1, &insert, nullptr);
    bench::SimulatedBoard board(1);
    history::Seconds time = kStart;
    for (auto _ : state) {
        state.PauseTiming();
        history::BoardFill fill = board.Next(time += kRefresh);
        for (auto& row : fill.rows) row.word = codepage::LocalToUtf8(row.word);
        state.ResumeTiming();
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (const auto& row : fill.rows) {
            sqlite3_bind_int(insert, 1, fill.board);
            sqlite3_bind_int64(insert, 2, fill.time);
            sqlite3_bind_int(insert, 3, *row.rank);
            sqlite3_bind_text(insert, 4, row.word.data(), static_cast<int>(row.word.size()),
                              SQLITE_STATIC);
            sqlite3_bind_int(insert, 5, row.isNew);
            sqlite3_bind_int64(insert, 6, *row.searchIndex);
            sqlite3_bind_text(insert, 7, row.trend.data(), static_cast<int>(row.trend.size()),
                              SQLITE_STATIC);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
            state.SkipWithError("the commit failed");
        }
    }
    sqlite3_finalize(insert);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * 50);
}
BENCHMARK(BM_RecordFifty_FlatTable)->Unit(benchmark::kMicrosecond);

// What a fill costs the worker in all, on a store with two weeks of this board behind it (a
// refresh every 5 minutes): the fill recorded and its 50 rows' stories made into their
// tooltips. The worker reads the stories inside the write's transaction; the baselines:
// recording alone, and reading the stories after the write, together or a row at a time.
constexpr int kTwoWeeksOfFills = 14 * 288;

struct StoreWithHistory {
    StoreWithHistory() : clock(kStart), store(folder.Path(), clock), board(1), time(kStart) {
        store.Start();
        for (int i = 0; i < kTwoWeeksOfFills; ++i, time += kRefresh) {
            store.RecordFill(board.Next(time));
        }
    }

    TemporaryFolder folder;
    FakeClock clock;
    history::HistoryStore store;
    bench::SimulatedBoard board;
    history::Seconds time;
};

using Stories = std::vector<std::optional<history::WordStory>>;

// Times fills of the store; storiesOf(store, fill, recorded stories) gives each row's story,
// or nothing to time the record alone.
template <typename StoriesOf>
void TimeFills(benchmark::State& state, bool keepStories, StoriesOf storiesOf) {
    StoreWithHistory history;
    Stories recorded;
    for (auto _ : state) {
        state.PauseTiming();
        const history::BoardFill fill = history.board.Next(history.time += kRefresh);
        state.ResumeTiming();
        if (history.store.RecordFill(fill, keepStories ? &recorded : nullptr) !=
            history::RecordOutcome::Recorded) {
            state.SkipWithError("a fill was not recorded");
            break;
        }
        const Stories stories = storiesOf(history.store, fill, recorded);
        if (stories.empty()) continue;  // the record alone
        if (stories.size() != fill.rows.size()) {
            state.SkipWithError("a story is missing");
            break;
        }
        for (const auto& story : stories) {
            if (!story) {
                state.SkipWithError("a row that was just recorded has no story");
                break;
            }
            benchmark::DoNotOptimize(history::FormatStory(*story, fill.time));
        }
    }
    state.SetItemsProcessed(state.iterations() * 50);
}

std::vector<Text> WordsOf(const history::BoardFill& fill) {
    std::vector<Text> words;
    words.reserve(fill.rows.size());
    for (const history::FillRow& row : fill.rows) words.push_back(row.word);
    return words;
}

// As the worker does it: the write reads the rows' stories before it commits.
void BM_FillOnTheWorker_RecordAndStories(benchmark::State& state) {
    TimeFills(state, true,
              [](history::HistoryStore&, const history::BoardFill&, const Stories& recorded) {
                  return recorded;
              });
}
BENCHMARK(BM_FillOnTheWorker_RecordAndStories)->Unit(benchmark::kMicrosecond);

void BM_FillOnTheWorker_RecordAlone(benchmark::State& state) {
    TimeFills(state, false, [](history::HistoryStore&, const history::BoardFill&, const Stories&) {
        return Stories{};
    });
}
BENCHMARK(BM_FillOnTheWorker_RecordAlone)->Unit(benchmark::kMicrosecond);

// The stories read after the write, all in one read (what the worker does when the write
// was skipped).
void BM_FillOnTheWorker_RecordThenReadStories(benchmark::State& state) {
    TimeFills(state, false,
              [](history::HistoryStore& store, const history::BoardFill& fill, const Stories&) {
                  return store.Stories(fill.board, WordsOf(fill));
              });
}
BENCHMARK(BM_FillOnTheWorker_RecordThenReadStories)->Unit(benchmark::kMicrosecond);

// The stories read after the write, one query per row, as a tooltip asks on its own.
void BM_FillOnTheWorker_RecordThenStoryPerRow(benchmark::State& state) {
    TimeFills(state, false,
              [](history::HistoryStore& store, const history::BoardFill& fill, const Stories&) {
                  Stories stories;
                  for (const history::FillRow& row : fill.rows) {
                      stories.push_back(store.Story(fill.board, row.word));
                  }
                  return stories;
              });
}
BENCHMARK(BM_FillOnTheWorker_RecordThenStoryPerRow)->Unit(benchmark::kMicrosecond);

// 10,000 refreshes of board 1 with the watched word on it each time, at changing ranks, and
// the other 49 rows churning: a store of half a million sightings, built once.
struct WordSeenTenThousandTimes {
    static constexpr int kSightings = 10'000;

    WordSeenTenThousandTimes() : clock(kStart), store(folder.Path(), clock) {
        bench::SimulatedBoard board(1);
        history::Seconds time = kStart;
        for (int i = 0; i < kSightings; ++i, time += kRefresh) {
            if (i % 40 == 0) board.Place(word, 1 + i / 40 % 50);
            history::BoardFill fill = board.Next(time, 2);
            bool shown = false;
            for (const auto& row : fill.rows) shown = shown || row.word == word;
            if (!shown) fill.rows.back().word = word;
            store.RecordFill(fill);
        }
    }

    const Text word = codepage::Utf8ToLocal("两会召开");
    TemporaryFolder folder;
    FakeClock clock;
    history::HistoryStore store;
};

WordSeenTenThousandTimes& Seen() {
    static WordSeenTenThousandTimes seen;
    return seen;
}

void BM_StoryOfAWordSeenTenThousandTimes(benchmark::State& state) {
    WordSeenTenThousandTimes& seen = Seen();
    for (auto _ : state) {
        const auto story = seen.store.Story(1, seen.word);
        if (!story || story->sightings != WordSeenTenThousandTimes::kSightings) {
            state.SkipWithError("the story does not count every sighting");
        }
        benchmark::DoNotOptimize(story);
    }
}
BENCHMARK(BM_StoryOfAWordSeenTenThousandTimes)->Unit(benchmark::kMicrosecond);

void BM_StoryOfAWordSeenTenThousandTimes_IndexCount(benchmark::State& state) {
    WordSeenTenThousandTimes& seen = Seen();
    sqlite3* db = nullptr;
    sqlite3_open_v2(seen.store.StorePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* count = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT count(*) FROM sightings WHERE word_id = "
                       "(SELECT id FROM words WHERE text = ?)",
                       -1, &count, nullptr);
    const std::string utf8 = codepage::LocalToUtf8(seen.word);
    for (auto _ : state) {
        sqlite3_bind_text(count, 1, utf8.data(), static_cast<int>(utf8.size()), SQLITE_STATIC);
        if (sqlite3_step(count) != SQLITE_ROW ||
            sqlite3_column_int(count, 0) != WordSeenTenThousandTimes::kSightings) {
            state.SkipWithError("the count is wrong");
        }
        sqlite3_reset(count);
    }
    sqlite3_finalize(count);
    sqlite3_close(db);
}
BENCHMARK(BM_StoryOfAWordSeenTenThousandTimes_IndexCount)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qelvora
