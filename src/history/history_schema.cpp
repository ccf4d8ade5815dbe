/*
 * Decides from a store's user_version and tables whether it may be touched, then either creates
 * the current layout in an empty file or migrates version 1 into it. Inspect serves both
 * ReasonToLeaveAlone, which only reads, and Prepare, which PrepareSchema runs inside one write
 * transaction so that the check and the change see the same file. A migration renames the old
 * table aside, creates the new tables, copies the rows over and sums up word_boards before it
 * stamps the version. A step that fails leaves the whole transaction to be rolled back.
 */
#include "history/history_schema.h"

#include <cstdint>
#include <string>

namespace qelvora::history {
namespace {

// No statement has IF NOT EXISTS, so running this over tables already there fails; only an empty
// file or one whose old table was just renamed reaches it.
constexpr std::string_view kCurrentLayout = R"sql(
CREATE TABLE boards(
    number INTEGER PRIMARY KEY
);
CREATE TABLE words(
    id INTEGER PRIMARY KEY,
    text TEXT NOT NULL UNIQUE
);
CREATE TABLE fills(
    id INTEGER PRIMARY KEY,
    board INTEGER NOT NULL REFERENCES boards(number),
    filled_at INTEGER NOT NULL
);
CREATE INDEX fills_by_board ON fills(board, filled_at);
CREATE INDEX fills_by_time ON fills(filled_at);
CREATE TABLE sightings(
    fill_id INTEGER NOT NULL REFERENCES fills(id),
    position INTEGER NOT NULL,
    word_id INTEGER NOT NULL REFERENCES words(id),
    rank INTEGER,
    pinned INTEGER NOT NULL DEFAULT 0,
    is_new INTEGER NOT NULL DEFAULT 0,
    search_index INTEGER,
    trend TEXT NOT NULL DEFAULT '',
    PRIMARY KEY(fill_id, position)
) WITHOUT ROWID;
CREATE INDEX sightings_by_word ON sightings(word_id, fill_id);
-- A word's story on a board, summed up from its sightings in the same transaction that adds
-- them (and worked out again for what the retention deletes): the tooltip reads one row
-- instead of joining every sighting of a word that may have thousands.
CREATE TABLE word_boards(
    word_id INTEGER NOT NULL REFERENCES words(id),
    board INTEGER NOT NULL REFERENCES boards(number),
    first_seen INTEGER NOT NULL,
    last_seen INTEGER NOT NULL,
    best_rank INTEGER,
    ever_pinned INTEGER NOT NULL,
    sightings INTEGER NOT NULL,
    PRIMARY KEY(word_id, board)
) WITHOUT ROWID;
)sql";

// Version 1's one table becomes words, boards, fills and sightings. Rows of one fill were
// the rows of one board with the same seen_at, in the order they were written.
constexpr std::string_view kFromVersion1 = R"sql(
ALTER TABLE sightings RENAME TO sightings_v1;
DROP INDEX IF EXISTS sightings_by_word;
)sql";

// Fills are numbered by seen_at, then board, so fill ids rise with time. Position counts from 0 by
// rowid within each board and seen_at. A rank becomes a number only when it is all digits, at most
// 9 characters and above 0: "12" gives 12, "0" gives NULL, and "置顶" gives NULL with pinned 1. The
// explicit <> '' check is needed because '' also passes NOT GLOB. An index is kept when it has at
// most 18 digits, so it fits in 64 bits.
constexpr std::string_view kFillFromVersion1 = R"sql(
INSERT INTO boards(number) SELECT DISTINCT board FROM sightings_v1;
INSERT INTO words(text) SELECT DISTINCT word FROM sightings_v1;
INSERT INTO fills(board, filled_at)
    SELECT board, seen_at FROM sightings_v1 GROUP BY board, seen_at ORDER BY seen_at, board;
INSERT INTO sightings(fill_id, position, word_id, rank, pinned, is_new, search_index, trend)
    SELECT f.id,
           ROW_NUMBER() OVER (PARTITION BY v.board, v.seen_at ORDER BY v.rowid) - 1,
           w.id,
           CASE WHEN v.rank <> '' AND v.rank NOT GLOB '*[^0-9]*' AND length(v.rank) <= 9
                     AND CAST(v.rank AS INTEGER) > 0
                THEN CAST(v.rank AS INTEGER) END,
           v.rank = '置顶',
           v.is_new <> 0,
           CASE WHEN v.search_index <> '' AND v.search_index NOT GLOB '*[^0-9]*'
                     AND length(v.search_index) <= 18
                THEN CAST(v.search_index AS INTEGER) END,
           v.trend
    FROM sightings_v1 v
    JOIN fills f ON f.board = v.board AND f.filled_at = v.seen_at
    JOIN words w ON w.text = v.word;
DROP TABLE sightings_v1;
)sql";

// Each word's story on each board, from all its sightings.
constexpr std::string_view kSumUpWordBoards = R"sql(
INSERT INTO word_boards
    SELECT s.word_id, f.board, min(f.filled_at), max(f.filled_at), min(s.rank), max(s.pinned),
           count(*)
    FROM sightings s JOIN fills f ON f.id = s.fill_id
    GROUP BY s.word_id, f.board;
)sql";

// False both when the table is absent and when the statement could not be prepared.
bool HasTable(Connection& db, std::string_view table) {
    Statement statement =
        db.Prepare("SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ?");
    return statement.IsValid() && statement.Bind(1, table).Step() == SQLITE_ROW;
}

// Runs last in the same transaction, so a rolled-back run keeps the old version.
std::optional<SqliteError> SetVersion(Connection& db) {
    return db.Execute("PRAGMA user_version = " + std::to_string(kSchemaVersion));
}

// nullopt means Prepare may go on: version 2 as found, version 1 that still has its sightings
// table, or version 0 with nothing at all in sqlite_schema. Any table or index in a version 0 file
// makes it Foreign.
std::optional<SchemaOutcome> Inspect(Connection& db, std::int64_t* version) {
    SqliteError error;
    const auto found = db.QueryInteger("PRAGMA user_version", &error);
    if (!found) return SchemaOutcome{SchemaState::Failed, error};
    *version = *found;
    if (*version > kSchemaVersion) return SchemaOutcome{SchemaState::Newer};
    if (*version == kSchemaVersion) return std::nullopt;
    if (*version == 1) {
        if (HasTable(db, "sightings")) return std::nullopt;
        return SchemaOutcome{SchemaState::Foreign};
    }
    if (*version != 0) return SchemaOutcome{SchemaState::Foreign};
    const auto tables = db.QueryInteger("SELECT count(*) FROM sqlite_schema", &error);
    if (!tables) return SchemaOutcome{SchemaState::Failed, error};
    if (*tables != 0) return SchemaOutcome{SchemaState::Foreign};
    return std::nullopt;
}

// Runs inside the caller's transaction.
SchemaOutcome Prepare(Connection& db) {
    std::int64_t version = 0;
    // Past this line the version is 0, 1 or kSchemaVersion.
    if (auto refused = Inspect(db, &version)) return *refused;
    if (version == kSchemaVersion) return {SchemaState::Ready};
    if (version == 0) {
        if (auto failed = db.Execute(kCurrentLayout)) return {SchemaState::Failed, failed};
        if (auto failed = SetVersion(db)) return {SchemaState::Failed, failed};
        return {SchemaState::Ready};
    }
    // The order matters: the first step frees the names sightings and sightings_by_word for the
    // new layout, the copy needs both the old and the new tables, and word_boards can be summed
    // only once the sightings are in.
    for (std::string_view step :
         {kFromVersion1, kCurrentLayout, kFillFromVersion1, kSumUpWordBoards}) {
        if (auto failed = db.Execute(step)) return {SchemaState::Failed, failed};
    }
    if (auto failed = SetVersion(db)) return {SchemaState::Failed, failed};
    return {SchemaState::Migrated};
}

}  // namespace

std::optional<SchemaOutcome> ReasonToLeaveAlone(Connection& db) {
    std::int64_t version = 0;
    return Inspect(db, &version);
}

SchemaOutcome PrepareSchema(Connection& db) {
    // IMMEDIATE takes the write lock before the version is read, so a second program starting at
    // once cannot migrate the same file too.
    if (auto failed = db.Execute("BEGIN IMMEDIATE")) return {SchemaState::Failed, failed};
    SchemaOutcome outcome = Prepare(db);
    const bool keep = outcome.state == SchemaState::Ready || outcome.state == SchemaState::Migrated;
    if (keep) {
        if (auto failed = db.Execute("COMMIT")) outcome = {SchemaState::Failed, failed};
    }
    // For Newer, Foreign or Failed outcomes, or a failed COMMIT, this discards what Prepare wrote.
    db.RollBack();
    return outcome;
}

void CompactAfterMigration(Connection& db) {
    if (!db.Execute("PRAGMA auto_vacuum = INCREMENTAL")) db.Execute("VACUUM");
}

}  // namespace qelvora::history
