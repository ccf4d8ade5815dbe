#include "history/store_writer.h"

#include <string>

namespace qelvora::history {
namespace {

// SQLite's min() of a NULL is NULL: a rank missing on either side leaves the other.
constexpr const char* kAddToWordBoard = R"sql(
INSERT INTO word_boards(word_id, board, first_seen, last_seen, best_rank, ever_pinned, sightings)
VALUES(?1, ?2, ?3, ?3, ?4, ?5, 1)
ON CONFLICT(word_id, board) DO UPDATE SET
    first_seen = min(first_seen, excluded.first_seen),
    last_seen = max(last_seen, excluded.last_seen),
    best_rank = min(coalesce(best_rank, excluded.best_rank),
                    coalesce(excluded.best_rank, best_rank)),
    ever_pinned = max(ever_pinned, excluded.ever_pinned),
    sightings = sightings + 1
)sql";

// A word's story on a board by the word's id, read inside the fill's own transaction: the
// connection that has just written the rows has their pages at hand. (A RETURNING clause on
// the upsert above gives the same rows but makes each write more than twice as slow.)
constexpr const char* kStoryOfWord = R"sql(
SELECT first_seen, last_seen, best_rank, ever_pinned, sightings
FROM word_boards WHERE word_id = ?1 AND board = ?2
)sql";

std::optional<SqliteError> StepToEnd(Connection& db, Statement& statement) {
    const int rc = statement.Step();
    statement.Reset();
    if (rc == SQLITE_DONE || rc == SQLITE_ROW) return std::nullopt;
    return db.LastError();
}

// The story a row of word_boards tells, from its columns in kStoryOfWord's order.
WordStory StoryOf(const Statement& row) {
    const auto best = row.OptionalInteger(2);
    return WordStory{row.Integer(0), row.Integer(1),
                     best ? std::optional<int>(static_cast<int>(*best)) : std::nullopt,
                     row.Integer(3) != 0, row.Integer(4)};
}

}  // namespace

StoreWriter::OpenOutcome StoreWriter::Open(const std::filesystem::path& file,
                                           const std::string& vfs,
                                           std::chrono::milliseconds busyTimeout) {
    Close();
    if (auto failed = db_.Open(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, vfs)) {
        return {SchemaState::Failed, failed};
    }
    sqlite3_busy_timeout(db_.Handle(), static_cast<int>(busyTimeout.count()));
    // A file we will not use keeps every byte, its journal mode included.
    if (auto refused = ReasonToLeaveAlone(db_)) {
        Close();
        return {refused->state, refused->error};
    }
    // auto_vacuum takes effect only in a file without tables yet: a new store.
    // synchronous NORMAL in WAL mode syncs at checkpoints only: a crash may lose the last
    // fills, never the file, and a fill costs no sync of its own.
    for (std::string_view pragma : {"PRAGMA auto_vacuum = INCREMENTAL", "PRAGMA journal_mode = WAL",
                                    "PRAGMA synchronous = NORMAL", "PRAGMA foreign_keys = ON"}) {
        if (auto failed = db_.Execute(pragma)) {
            Close();
            return {SchemaState::Failed, failed};
        }
    }
    const SchemaOutcome schema = PrepareSchema(db_);
    if (schema.state == SchemaState::Migrated) CompactAfterMigration(db_);
    if (schema.state != SchemaState::Ready && schema.state != SchemaState::Migrated) {
        Close();
    }
    return {schema.state, schema.error};
}

void StoreWriter::Close() {
    addBoard_ = {};
    addFill_ = {};
    findWord_ = {};
    addWord_ = {};
    addSighting_ = {};
    addToWordBoard_ = {};
    storyOfWord_ = {};
    db_.Close();
}

std::optional<SqliteError> StoreWriter::Prepare(Statement& statement, std::string_view sql) {
    if (statement.IsValid()) return std::nullopt;
    SqliteError error;
    statement = db_.Prepare(sql, &error);
    if (!statement.IsValid()) return error;
    return std::nullopt;
}

std::optional<SqliteError> StoreWriter::WordId(std::string_view utf8, std::int64_t* id) {
    findWord_.Bind(1, utf8);
    const int rc = findWord_.Step();
    if (rc == SQLITE_ROW) {
        *id = findWord_.Integer(0);
        findWord_.Reset();
        return std::nullopt;
    }
    findWord_.Reset();
    if (rc != SQLITE_DONE) return db_.LastError();
    addWord_.Bind(1, utf8);
    if (auto failed = StepToEnd(db_, addWord_)) return failed;
    *id = sqlite3_last_insert_rowid(db_.Handle());
    return std::nullopt;
}

std::optional<SqliteError> StoreWriter::InsertRows(const BoardFill& fill,
                                                   std::vector<std::optional<WordStory>>* stories) {
    addBoard_.Bind(1, std::int64_t{fill.board});
    if (auto failed = StepToEnd(db_, addBoard_)) return failed;
    addFill_.Bind(1, std::int64_t{fill.board}).Bind(2, fill.time);
    if (auto failed = StepToEnd(db_, addFill_)) return failed;
    const std::int64_t fillId = sqlite3_last_insert_rowid(db_.Handle());

    std::vector<std::int64_t> wordIds;
    wordIds.reserve(fill.rows.size());
    std::int64_t position = 0;
    for (const FillRow& row : fill.rows) {
        std::int64_t wordId = 0;
        if (auto failed = WordId(row.word, &wordId)) return failed;
        wordIds.push_back(wordId);
        std::optional<std::int64_t> rank;
        if (row.rank) rank = *row.rank;
        addSighting_.Bind(1, fillId)
            .Bind(2, position++)
            .Bind(3, wordId)
            .Bind(4, rank)
            .Bind(5, std::int64_t{row.pinned})
            .Bind(6, std::int64_t{row.isNew})
            .Bind(7, row.searchIndex)
            .Bind(8, row.trend);
        if (auto failed = StepToEnd(db_, addSighting_)) return failed;
        addToWordBoard_.Bind(1, wordId)
            .Bind(2, std::int64_t{fill.board})
            .Bind(3, fill.time)
            .Bind(4, rank)
            .Bind(5, std::int64_t{row.pinned});
        if (auto failed = StepToEnd(db_, addToWordBoard_)) return failed;
    }
    if (stories == nullptr) return std::nullopt;
    // After all rows: a word shown twice in the fill tells its whole story on both.
    stories->clear();
    stories->reserve(wordIds.size());
    for (const std::int64_t wordId : wordIds) {
        storyOfWord_.Bind(1, wordId).Bind(2, std::int64_t{fill.board});
        const int rc = storyOfWord_.Step();
        stories->push_back(rc == SQLITE_ROW ? std::optional(StoryOf(storyOfWord_)) : std::nullopt);
        storyOfWord_.Reset();
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) return db_.LastError();
    }
    return std::nullopt;
}

std::optional<SqliteError> StoreWriter::Record(const BoardFill& fill,
                                               std::vector<std::optional<WordStory>>* stories) {
    for (auto [statement, sql] : {
             std::pair{&addBoard_, "INSERT OR IGNORE INTO boards(number) VALUES(?)"},
             std::pair{&addFill_, "INSERT INTO fills(board, filled_at) VALUES(?, ?)"},
             std::pair{&findWord_, "SELECT id FROM words WHERE text = ?"},
             std::pair{&addWord_, "INSERT INTO words(text) VALUES(?)"},
             std::pair{&addSighting_,
                       "INSERT INTO sightings(fill_id, position, word_id, rank, pinned, is_new, "
                       "search_index, trend) VALUES(?, ?, ?, ?, ?, ?, ?, ?)"},
             std::pair{&addToWordBoard_, kAddToWordBoard},
             std::pair{&storyOfWord_, kStoryOfWord},
         }) {
        if (auto failed = Prepare(*statement, sql)) return failed;
    }
    if (auto failed = db_.Execute("BEGIN IMMEDIATE")) return failed;
    std::optional<SqliteError> failed = InsertRows(fill, stories);
    if (!failed) failed = db_.Execute("COMMIT");
    db_.RollBack();
    if (failed && stories != nullptr) stories->clear();
    return failed;
}

std::optional<SqliteError> StoreWriter::DeleteOlderThan(Seconds cutoff, std::int64_t* deleted) {
    *deleted = 0;
    if (auto failed = db_.Execute("BEGIN IMMEDIATE")) return failed;
    std::optional<SqliteError> failed = DeleteInTransaction(cutoff, deleted);
    if (!failed) failed = db_.Execute("COMMIT");
    db_.RollBack();
    if (failed) {
        *deleted = 0;
        return failed;
    }
    if (*deleted > 0) GiveBackFreePages();
    return std::nullopt;
}

std::optional<SqliteError> StoreWriter::DeleteInTransaction(Seconds cutoff, std::int64_t* deleted) {
    const std::string before = std::to_string(cutoff);
    SqliteError error;
    const auto due =
        db_.QueryInteger("SELECT count(*) FROM fills WHERE filled_at < " + before, &error);
    if (!due) return error;
    *deleted = *due;
    if (*due == 0) return std::nullopt;
    // The stories that began before the cutoff lose sightings: they are summed up again
    // from what is left, and dropped when nothing is. Every step starts from the few rows
    // concerned (CROSS JOIN keeps SQLite to that order), never from all the sightings.
    // One statement of the list is written over several lines.
    // NOLINTBEGIN(bugprone-suspicious-missing-comma)
    const std::string old = "SELECT id FROM fills WHERE filled_at < " + before;
    const std::string steps[] = {
        "CREATE TEMP TABLE shortened AS SELECT word_id, board FROM word_boards "
        "WHERE first_seen < " +
            before,
        "CREATE TEMP TABLE gone AS SELECT DISTINCT word_id FROM sightings WHERE fill_id IN (" +
            old + ")",
        "DELETE FROM sightings WHERE fill_id IN (" + old + ")",
        "DELETE FROM fills WHERE filled_at < " + before,
        "DELETE FROM word_boards WHERE (word_id, board) IN (SELECT word_id, board FROM shortened)",
        "INSERT INTO word_boards "
        "SELECT t.word_id, t.board, min(f.filled_at), max(f.filled_at), min(s.rank), "
        "max(s.pinned), count(*) "
        "FROM shortened t CROSS JOIN sightings s CROSS JOIN fills f "
        "WHERE s.word_id = t.word_id AND f.id = s.fill_id AND f.board = t.board "
        "GROUP BY t.word_id, t.board",
        "DELETE FROM words WHERE id IN (SELECT word_id FROM gone) AND NOT EXISTS "
        "(SELECT 1 FROM sightings WHERE sightings.word_id = words.id)",
        "DROP TABLE temp.shortened",
        "DROP TABLE temp.gone",
    };
    // NOLINTEND(bugprone-suspicious-missing-comma)
    for (const std::string& step : steps) {
        if (auto failed = db_.Execute(step)) return failed;
    }
    return std::nullopt;
}

void StoreWriter::GiveBackFreePages() {
    // A full VACUUM would rewrite the whole file and need as much room again; the
    // incremental one only moves pages into the free space at the end and cuts it off.
    const auto free = db_.QueryInteger("PRAGMA freelist_count");
    const auto pages = db_.QueryInteger("PRAGMA page_count");
    if (!free || !pages || *free * 4 < *pages) return;
    db_.Execute("PRAGMA incremental_vacuum");
    // The moved pages went through the log; without this it would stay as large as they.
    db_.Execute("PRAGMA wal_checkpoint(TRUNCATE)");
}

}  // namespace qelvora::history
