#pragma once
// The read side of the history store: one connection that only reads (query_only), so that
// the window thread's questions never wait for a fill being written. Texts come back in
// UTF-8. Not thread-safe: HistoryStore keeps it behind its read lock.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "history/board_changes.h"
#include "history/board_fill.h"
#include "history/sighting.h"
#include "history/sqlite_connection.h"
#include "history/word_story.h"

namespace qelvora::history {

class StoreReader {
public:
    // Opens an existing store of the current layout; never creates the file.
    std::optional<SqliteError> Open(const std::filesystem::path& file, const std::string& vfs,
                                    std::chrono::milliseconds busyTimeout);
    void Close();
    bool IsOpen() const { return db_.IsOpen(); }

    // Each sets its result (nullopt or empty when there is nothing to tell) and gives back
    // the error of a query that failed.
    std::optional<SqliteError> Story(int board, std::string_view utf8Word,
                                     std::optional<WordStory>* story);
    // The stories of several words on one board, in their order, read in one transaction:
    // the rows of a fill ask for theirs together.
    std::optional<SqliteError> Stories(int board, const std::vector<std::string>& utf8Words,
                                       std::vector<std::optional<WordStory>>* stories);
    std::optional<SqliteError> ChangesSinceLastFill(int board,
                                                    std::optional<BoardChanges>* changes);
    std::optional<SqliteError> Sightings(std::string_view utf8Word,
                                         std::vector<Sighting>* sightings);
    std::optional<SqliteError> LastFill(int board, std::optional<BoardFill>* fill);

private:
    std::optional<SqliteError> Ready(Statement& statement, std::string_view sql);
    // One word's story with the prepared story statement.
    std::optional<SqliteError> StepStory(int board, std::string_view utf8Word,
                                         std::optional<WordStory>* story);
    std::optional<SqliteError> LastTwoFills(int board, std::vector<std::int64_t>* fills);

    Connection db_;
    Statement story_;
    Statement lastFills_;
    Statement arrived_;
    Statement sightings_;
    Statement fillRows_;
};

}  // namespace qelvora::history
