#pragma once
// The tables of the history store and the way from each older layout to the current one.
// The layout's version is the file's PRAGMA user_version.
//
//   boards(number)                    a board the history has seen
//   words(id, text)                   each hot word once, UTF-8
//   fills(id, board, filled_at)       one fill of a board's list that showed rows
//   sightings(fill_id, position,      one row of a fill: the word, its rank (NULL when
//             word_id, rank, pinned,  pinned or no number), new mark, search index (NULL
//             is_new, search_index,   when no number) and trend mark
//             trend)
//   word_boards(word_id, board,       a word's story on a board, summed up from its
//               first_seen, ...)      sightings as they are added
//
// Version 1 kept one flat table, sightings(board, seen_at, rank, word, is_new,
// search_index, trend), every text as shown; it repeated each word in every row.

#include <optional>

#include "history/sqlite_connection.h"

namespace qelvora::history {

inline constexpr int kSchemaVersion = 2;

enum class SchemaState {
    Ready,     // the current layout, as found or just created
    Migrated,  // brought up from an older layout
    Newer,     // written by a newer program: left alone
    Foreign,   // tables that are not the history's, or a layout it cannot read
    Failed,    // a statement failed: see the error
};

struct SchemaOutcome {
    SchemaState state = SchemaState::Failed;
    std::optional<SqliteError> error{};
};

// Read without changing the file: the outcome when the store must be left as it is (a
// newer program's, not the history's, or unreadable); nullopt when PrepareSchema may go on.
// Run before anything that writes, such as switching the file to WAL mode.
std::optional<SchemaOutcome> ReasonToLeaveAlone(Connection& db);

// Creates or migrates the tables in one write transaction, so that two programs starting
// at once cannot both do it. The connection is open and outside any transaction.
SchemaOutcome PrepareSchema(Connection& db);

// After a migration: rewrites the file with the current page settings (incremental
// auto-vacuum), which an older layout may lack. A failure only leaves the file as it was.
void CompactAfterMigration(Connection& db);

}  // namespace qelvora::history
