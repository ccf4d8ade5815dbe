#pragma once
// HistoryStore: the hot words' history, an SQLite file in the data folder (DataDirectory),
// with the settings that govern it in the settings file beside it.
//
// Threads: RecordFill and Start write and run on workers; the queries only read, may run on
// any thread (the window thread among them) and never wait for a write in progress. Every
// call is safe to make from several threads at once.
//
// Faults never cost the caller its fill or its window: a store that is corrupt or cannot be
// read is renamed aside (history.sqlite3.broken-<local time>) and a fresh one started; a store
// another program holds longer than the busy time-out makes the fill be skipped; a full disk
// or a failed write pauses recording until a write succeeds again. Each is said once, in a
// status message for the status bar (TakeStatusMessages).

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "history/board_changes.h"
#include "history/board_fill.h"
#include "history/history_clock.h"
#include "history/settings_file.h"
#include "history/sighting.h"
#include "history/word_story.h"
#include "platform/text.h"

namespace qelvora::history {

struct StoreOptions {
    // The SQLite VFS the files are opened through; empty for the system's. Tests name one
    // that fails writes on demand.
    std::string vfs{};
    // How long a write waits for another program's write lock before its fill is skipped.
    std::chrono::milliseconds busyTimeout{200};
};

enum class RecordOutcome {
    Recorded,
    Off,              // recording is off: no file was opened, created or written
    NothingToRecord,  // the fill showed no rows
    Skipped,          // another program held the store past the busy time-out
    Paused,           // the disk is full or the write failed; the next fill tries again
    Unavailable,      // the store cannot be opened (or is a newer program's)
};

class HistoryStore {
public:
    // Reads the settings file in directory; creates and opens nothing yet.
    HistoryStore(std::filesystem::path directory, const Clock& clock, StoreOptions options = {});
    ~HistoryStore();
    HistoryStore(const HistoryStore&) = delete;
    HistoryStore& operator=(const HistoryStore&) = delete;

    std::filesystem::path StorePath() const;
    std::filesystem::path SettingsPath() const;

    HistorySettings Settings() const;
    // Both write the settings file (false when that failed; the setting holds for this run
    // all the same). Turning recording off closes the store at once; the retention counts
    // from the next Start.
    bool SetRecording(bool on);
    bool SetRetentionDays(int days);

    // At program start, on a worker: opens the store (creating or migrating it), then
    // deletes the sightings older than the retention. Does nothing when recording is off.
    void Start();

    // One sighting per row of a fill that showed rows, in one transaction. Texts are local.
    // stories, when given, receives each row's story on the board with this fill counted
    // when the fill is Recorded (what Stories would tell, for nothing more than the write);
    // it is left empty otherwise.
    RecordOutcome RecordFill(const BoardFill& fill,
                             std::vector<std::optional<WordStory>>* stories = nullptr);

    // nullopt when the word was never seen on that board (or the store cannot be read).
    std::optional<WordStory> Story(int board, const Text& word);
    // The stories of a fill's words on its board, one for each word in its order: what
    // Story tells of each, for less than asking for each in turn.
    std::vector<std::optional<WordStory>> Stories(int board, const std::vector<Text>& words);
    // The board's last fill against the one before it; nullopt with fewer than two fills.
    std::optional<BoardChanges> ChangesSinceLastFill(int board);
    // Every sighting of the word on every board, oldest first.
    std::vector<Sighting> Sightings(const Text& word);
    // The board's last recorded fill: the previous fill for the first fill after a start.
    std::optional<BoardFill> LastFill(int board);

    // The status messages not yet taken, in local text, oldest first.
    std::vector<Text> TakeStatusMessages();
    bool Paused() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace qelvora::history
