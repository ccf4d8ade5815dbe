#pragma once
// The write side of the history store: one connection that creates and migrates the tables,
// records fills and deletes what is older than the retention. Texts arrive in UTF-8.
// Not thread-safe: HistoryStore keeps it behind its write lock.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "history/board_fill.h"
#include "history/history_schema.h"
#include "history/sqlite_connection.h"
#include "history/word_story.h"

namespace qelvora::history {

class StoreWriter {
public:
    struct OpenOutcome {
        SchemaState state = SchemaState::Failed;
        std::optional<SqliteError> error{};
    };

    // Creates the file when it is missing; the store runs in WAL mode, so that readers never
    // wait for a write and a write waits for another program's at most busyTimeout.
    OpenOutcome Open(const std::filesystem::path& file, const std::string& vfs,
                     std::chrono::milliseconds busyTimeout);
    void Close();
    bool IsOpen() const { return db_.IsOpen(); }

    // One transaction for the whole fill; rows' texts in UTF-8. stories, when given,
    // receives each row's story on the board with this fill counted, read in the same
    // transaction; a row whose word shows twice gets the word's whole story.
    std::optional<SqliteError> Record(const BoardFill& utf8Fill,
                                      std::vector<std::optional<WordStory>>* stories = nullptr);

    // Deletes the fills before cutoff with their sightings, and the words no sighting uses
    // any more; gives back the room when a quarter of the file or more is free. deleted
    // receives the number of fills deleted.
    std::optional<SqliteError> DeleteOlderThan(Seconds cutoff, std::int64_t* deleted);

private:
    std::optional<SqliteError> Prepare(Statement& statement, std::string_view sql);
    std::optional<SqliteError> WordId(std::string_view utf8, std::int64_t* id);
    std::optional<SqliteError> InsertRows(const BoardFill& utf8Fill,
                                          std::vector<std::optional<WordStory>>* stories);
    std::optional<SqliteError> DeleteInTransaction(Seconds cutoff, std::int64_t* deleted);
    void GiveBackFreePages();

    // Declared after the connection: statements are finalised before it closes.
    Connection db_;
    Statement addBoard_;
    Statement addFill_;
    Statement findWord_;
    Statement addWord_;
    Statement addSighting_;
    Statement addToWordBoard_;
    Statement storyOfWord_;
};

}  // namespace qelvora::history
