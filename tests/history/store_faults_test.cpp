/*
 * Drives HistoryStore through faults on disk: files that are not a usable store, a write lock held
 * by another connection, writes that fail through a test VFS, and a folder that cannot be made.
 * Each case checks the RecordOutcome, the status messages TakeStatusMessages hands out, and what
 * the store still answers afterwards. A fault is reported once, and a second TakeStatusMessages
 * comes back empty. The fake clock is fixed, so the name given to a file set aside is known in
 * advance.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>

#include "failing_vfs.h"
#include "history/data_directory.h"
#include "history/history_store.h"
#include "history_fixture.h"
#include "raw_store.h"

namespace qelvora::history::testing {
namespace {

using namespace std::chrono_literals;

std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::filesystem::path& file, const std::string& bytes,
                std::ios::openmode mode = std::ios::trunc) {
    // mode is added to binary; it defaults to trunc, which replaces the file.
    std::ofstream(file, std::ios::binary | mode) << bytes;
}

class StoreFaultsTest : public ::testing::Test {
protected:
    void SetUp() override { UseChinaTime(); }
    // Resets the failing-write code after every test, including one that fails partway through.
    void TearDown() override { FailWritesWith(SQLITE_OK); }

    std::filesystem::path StoreFile() const { return folder_.Path() / kStoreFileName; }

    // A store with one fill of board 1, closed again.
    void PlantStoreWithOneFill() {
        HistoryStore store(folder_.Path(), clock_);
        ASSERT_EQ(store.RecordFill(Fill(1, kSaturdayMorning - kDay, {"旧词"})),
                  RecordOutcome::Recorded);
    }

    TemporaryFolder folder_;
    FakeClock clock_{kSaturdayMorning};
};

TEST_F(StoreFaultsTest, ABrokenStoreIsRenamedAsideAndAFreshOneStartedSayingSoOnce) {
    struct Case {
        const char* what;
        std::function<void()> plant;
    };
    // Three kinds of broken file: bytes that are no SQLite file at all, a real store with bytes
    // 100 to 999 overwritten just past SQLite's 100-byte file header, and a valid SQLite file
    // holding only an unrelated table.
    const std::vector<Case> cases = {
        {"not a database", [&] { WriteBytes(StoreFile(), std::string(3000, 'x')); }},
        {"a corrupt table of tables",
         [&] {
             PlantStoreWithOneFill();
             std::fstream file(StoreFile(), std::ios::binary | std::ios::in | std::ios::out);
             file.seekp(100);
             file << std::string(900, '\x55');
         }},
        {"a database that is not ours",
         [&] {
             RawStore other(StoreFile());
             other.Execute("CREATE TABLE notes(text)");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The folder is emptied for each case, so the set-aside name is the same every time.
        std::filesystem::remove_all(folder_.Path());
        std::filesystem::create_directories(folder_.Path());
        c.plant();
        // Kept to show that the file is renamed aside byte for byte, not repaired or rewritten.
        const std::string planted = ReadBytes(StoreFile());

        HistoryStore store(folder_.Path(), clock_);
        store.Start();
        // The set-aside name adds the clock's local date and time to the store file name.
        const auto aside = folder_.Path() / "history.sqlite3.broken-20251213-102400";
        const std::string kept = ReadBytes(aside);
        EXPECT_TRUE(kept == planted)
            << "kept as it was: " << kept.size() << " bytes of " << planted.size();
        EXPECT_EQ(store.TakeStatusMessages(),
                  std::vector<Text>{Local("历史记录文件已损坏，已改名为 "
                                          "history.sqlite3.broken-20251213-102400，重新开始记录")});

        // The fresh store works at once, holds nothing from the broken one, and does not repeat
        // the notice.
        EXPECT_EQ(store.RecordFill(Fill(1, kSaturdayMorning, {"两会"})), RecordOutcome::Recorded);
        EXPECT_EQ(store.Story(1, Local("两会"))->sightings, 1);
        EXPECT_FALSE(store.Story(1, Local("旧词")));
        EXPECT_TRUE(store.TakeStatusMessages().empty());
    }
}

// Both runs happen at the same clock time. So the second set-aside name gets -2 appended, rather
// than replacing the first.
TEST_F(StoreFaultsTest, ASecondBrokenStoreInTheSameSecondGetsANameOfItsOwn) {
    for (int run = 0; run < 2; ++run) {
        WriteBytes(StoreFile(), "garbage " + std::to_string(run) + std::string(2000, '#'));
        HistoryStore store(folder_.Path(), clock_);
        store.Start();
    }
    EXPECT_EQ(ReadBytes(folder_.Path() / "history.sqlite3.broken-20251213-102400").substr(0, 9),
              "garbage 0");
    EXPECT_EQ(ReadBytes(folder_.Path() / "history.sqlite3.broken-20251213-102400-2").substr(0, 9),
              "garbage 1");
}

// A read against a corrupt file just answers nothing and leaves the file in place. The next
// RecordFill finds the damage, sets the file aside, reports once and records into a fresh file.
TEST_F(StoreFaultsTest, CorruptionAQueryFindsIsDealtWithByTheNextWriteNotByTheReader) {
    PlantStoreWithOneFill();
    {
        std::fstream file(StoreFile(), std::ios::binary | std::ios::in | std::ios::out);
        file.seekp(100);
        file << std::string(900, '\x55');
    }
    HistoryStore store(folder_.Path(), clock_);
    EXPECT_FALSE(store.Story(1, Local("旧词")));
    EXPECT_TRUE(std::filesystem::exists(StoreFile()));
    EXPECT_FALSE(
        std::filesystem::exists(folder_.Path() / "history.sqlite3.broken-20251213-102400"));

    EXPECT_EQ(store.RecordFill(Fill(1, kSaturdayMorning, {"两会"})), RecordOutcome::Recorded);
    EXPECT_TRUE(std::filesystem::exists(folder_.Path() / "history.sqlite3.broken-20251213-102400"));
    EXPECT_EQ(store.TakeStatusMessages().size(), 1u);
    EXPECT_EQ(store.Story(1, Local("两会"))->sightings, 1);
}

TEST_F(StoreFaultsTest, AStoreLockedByAnotherProgramSkipsTheFillAndStillAnswers) {
    // No VFS name and a 50 ms wait for the lock, so a blocked write gives up quickly.
    const StoreOptions shortWait{"", 50ms};
    HistoryStore store(folder_.Path(), clock_, shortWait);
    ASSERT_EQ(store.RecordFill(Fill(1, kSaturdayMorning, {"两会"})), RecordOutcome::Recorded);

    RawStore other(StoreFile());
    // BEGIN IMMEDIATE takes the write lock and holds it, with an uncommitted insert, until COMMIT.
    ASSERT_EQ(other.Execute("BEGIN IMMEDIATE"), SQLITE_OK) << other.LastError();
    ASSERT_EQ(other.Execute("INSERT INTO boards(number) VALUES(77)"), SQLITE_OK);

    // The write waits its 50 ms, then gives up with Skipped and a notice rather than pausing.
    EXPECT_EQ(store.RecordFill(Fill(1, kSaturdayMorning + 60, {"两会"})), RecordOutcome::Skipped);
    EXPECT_EQ(store.TakeStatusMessages(),
              std::vector<Text>{Local("历史记录正被另一个程序使用，本次刷新未记录")});
    // Readers do not wait for a writer in WAL mode.
    ASSERT_TRUE(store.Story(1, Local("两会")));
    // Still one sighting: the skipped fill is lost, and the other connection's insert is not yet
    // committed.
    EXPECT_EQ(store.Story(1, Local("两会"))->sightings, 1);

    // A second copy of the program starting now cannot even prepare the tables.
    HistoryStore second(folder_.Path(), clock_, shortWait);
    EXPECT_EQ(second.RecordFill(Fill(1, kSaturdayMorning + 90, {"两会"})), RecordOutcome::Skipped);

    ASSERT_EQ(other.Execute("COMMIT"), SQLITE_OK);
    // Once the lock is released, both stores write. The first fill and the +120 and +180 fills
    // give 3 sightings; the +60 and +90 fills are lost.
    EXPECT_EQ(store.RecordFill(Fill(1, kSaturdayMorning + 120, {"两会"})), RecordOutcome::Recorded);
    EXPECT_EQ(second.RecordFill(Fill(1, kSaturdayMorning + 180, {"两会"})),
              RecordOutcome::Recorded);
    EXPECT_EQ(store.Story(1, Local("两会"))->sightings, 3);
    EXPECT_TRUE(store.TakeStatusMessages().empty());
}

TEST_F(StoreFaultsTest, AFullDiskOrAFailedWritePausesRecordingUntilAWriteSucceeds) {
    // Registers the VFS that fails writes on demand. The store picks it up by name through
    // StoreOptions.
    RegisterFailingVfs();
    for (int code : {SQLITE_FULL, SQLITE_IOERR_WRITE}) {
        SCOPED_TRACE(code);
        std::filesystem::remove_all(folder_.Path());
        // Each code starts from a removed folder, which the store makes again.
        HistoryStore store(folder_.Path(), clock_, StoreOptions{kFailingVfsName, 200ms});
        ASSERT_EQ(store.RecordFill(Fill(1, kSaturdayMorning, {"两会"})), RecordOutcome::Recorded);

        FailWritesWith(code);
        // A failed write pauses recording and the fill is lost. The notice comes once, even when
        // later fills meet the same pause.
        EXPECT_EQ(store.RecordFill(Fill(1, kSaturdayMorning + 60, {"两会"})),
                  RecordOutcome::Paused);
        EXPECT_TRUE(store.Paused());
        EXPECT_EQ(store.TakeStatusMessages(),
                  std::vector<Text>{Local("磁盘已满或无法写入，历史记录已暂停")});
        EXPECT_EQ(store.RecordFill(Fill(1, kSaturdayMorning + 120, {"两会"})),
                  RecordOutcome::Paused);
        EXPECT_TRUE(store.TakeStatusMessages().empty()) << "said once";

        FailWritesWith(SQLITE_OK);
        // The first write that succeeds ends the pause and raises a resumed notice. The story
        // counts only the first and last fills.
        EXPECT_EQ(store.RecordFill(Fill(1, kSaturdayMorning + 180, {"两会"})),
                  RecordOutcome::Recorded);
        EXPECT_FALSE(store.Paused());
        EXPECT_EQ(store.TakeStatusMessages(), std::vector<Text>{Local("历史记录已恢复")});
        const auto story = store.Story(1, Local("两会"));
        ASSERT_TRUE(story);
        EXPECT_EQ(story->sightings, 2);
        EXPECT_EQ(story->lastSeen, kSaturdayMorning + 180);
        EXPECT_EQ(store.LastFill(1)->time, kSaturdayMorning + 180);
    }
}

TEST_F(StoreFaultsTest, AFolderThatCannotBeMadeLeavesTheStoreUnavailableSaidOnce) {
    // A regular file stands where the store's parent folder would go, so the folder cannot be
    // created. Every RecordFill gives Unavailable, and the notice comes once.
    WriteBytes(folder_.Path() / "a-file", "");
    HistoryStore store(folder_.Path() / "a-file" / "qelvora", clock_);
    EXPECT_EQ(store.RecordFill(Fill(1, kSaturdayMorning, {"两会"})), RecordOutcome::Unavailable);
    EXPECT_EQ(store.RecordFill(Fill(1, kSaturdayMorning + 60, {"两会"})),
              RecordOutcome::Unavailable);
    EXPECT_EQ(store.TakeStatusMessages(),
              std::vector<Text>{Local("无法打开历史记录文件，暂不记录")});
}

}  // namespace
}  // namespace qelvora::history::testing
