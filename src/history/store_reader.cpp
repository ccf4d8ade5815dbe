/*
 * Answers history questions through a connection that may not write: a word's story on a board,
 * the change between a board's two latest fills, every sighting of a word, and the rows of a
 * board's last fill. Ready prepares each query's statement on first use and keeps it in a member.
 * Each call binds, steps and resets that statement, so the next call reuses it. Close drops the
 * statements before the connection. Open refuses a missing file, or a store whose user_version is
 * not kSchemaVersion.
 */
#include "history/store_reader.h"

#include "history/history_schema.h"

namespace qelvora::history {
namespace {

// StepStory reads only the first row this gives for a word and board.
constexpr std::string_view kStory = R"sql(
SELECT b.first_seen, b.last_seen, b.sightings, b.best_rank, b.ever_pinned
FROM words w
JOIN word_boards b ON b.word_id = w.id
WHERE w.text = ?1 AND b.board = ?2
)sql";

// Newest first, with id breaking a tie in filled_at, so fills[0] is the latest and fills[1] the
// one before.
constexpr std::string_view kLastFills =
    "SELECT id FROM fills WHERE board = ? ORDER BY filled_at DESC, id DESC LIMIT 2";

// Distinct words of fill ?1 that fill ?2 did not show.
constexpr std::string_view kMissingFrom = R"sql(
SELECT count(DISTINCT word_id) FROM sightings
WHERE fill_id = ?1 AND word_id NOT IN (SELECT word_id FROM sightings WHERE fill_id = ?2)
)sql";

constexpr std::string_view kSightings = R"sql(
SELECT f.board, f.filled_at, s.rank, s.pinned, s.is_new, s.search_index, s.trend
FROM words w
JOIN sightings s ON s.word_id = w.id
JOIN fills f ON f.id = s.fill_id
WHERE w.text = ?
ORDER BY f.filled_at, f.id, s.position
)sql";

constexpr std::string_view kFillRows = R"sql(
SELECT f.filled_at, w.text, s.rank, s.pinned, s.is_new, s.search_index, s.trend
FROM fills f
JOIN sightings s ON s.fill_id = f.id
JOIN words w ON w.id = s.word_id
WHERE f.id = ?
ORDER BY s.position
)sql";

// Narrows the stored 64-bit rank to int and keeps NULL as nullopt.
std::optional<int> Rank(const Statement& statement, int column) {
    const auto rank = statement.OptionalInteger(column);
    if (!rank) return std::nullopt;
    return static_cast<int>(*rank);
}

}  // namespace

std::optional<SqliteError> StoreReader::Open(const std::filesystem::path& file,
                                             const std::string& vfs,
                                             std::chrono::milliseconds busyTimeout) {
    Close();
    std::error_code missing;
    // Without SQLITE_OPEN_CREATE below, a missing file would fail to open anyway; this check gives
    // it its own message. An error from exists also counts as missing.
    if (!std::filesystem::exists(file, missing)) {
        return SqliteError{SQLITE_CANTOPEN, "no store yet"};
    }
    if (auto failed = db_.Open(file, SQLITE_OPEN_READWRITE, vfs)) return failed;
    // A query that meets a lock waits up to busyTimeout before failing with SQLITE_BUSY.
    sqlite3_busy_timeout(db_.Handle(), static_cast<int>(busyTimeout.count()));
    SqliteError error;
    // query_only makes any write through this connection fail, though the file is opened
    // read-write.
    if (auto failed = db_.Execute("PRAGMA query_only = ON")) {
        Close();
        return failed;
    }
    const auto version = db_.QueryInteger("PRAGMA user_version", &error);
    // A store of another layout is closed and reported as SQLITE_SCHEMA; a failed read of the
    // version reports that failure instead.
    if (!version || *version != kSchemaVersion) {
        Close();
        if (!version) return error;
        return SqliteError{SQLITE_SCHEMA, "the store is not of the current layout"};
    }
    return std::nullopt;
}

void StoreReader::Close() {
    // Statements are finalised before the connection closes, so none is left open when it does.
    story_ = {};
    lastFills_ = {};
    arrived_ = {};
    sightings_ = {};
    fillRows_ = {};
    db_.Close();
}

std::optional<SqliteError> StoreReader::Ready(Statement& statement, std::string_view sql) {
    if (statement.IsValid()) return std::nullopt;
    SqliteError error;
    statement = db_.Prepare(sql, &error);
    if (!statement.IsValid()) return error;
    return std::nullopt;
}

std::optional<SqliteError> StoreReader::StepStory(int board, std::string_view utf8Word,
                                                  std::optional<WordStory>* story) {
    // Cleared first so that a failed step leaves nullopt.
    story->reset();
    story_.Bind(1, utf8Word).Bind(2, std::int64_t{board});
    const int rc = story_.Step();
    // A row whose sightings count is 0 is treated as no story.
    if (rc == SQLITE_ROW && story_.Integer(2) > 0) {
        *story = WordStory{story_.Integer(0), story_.Integer(1), Rank(story_, 3),
                           story_.Integer(4) != 0, story_.Integer(2)};
    }
    // Reset comes before the error check so the statement is never left mid-run, which would keep
    // its read transaction open.
    story_.Reset();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return db_.LastError();
    return std::nullopt;
}

std::optional<SqliteError> StoreReader::Story(int board, std::string_view utf8Word,
                                              std::optional<WordStory>* story) {
    story->reset();
    if (auto failed = Ready(story_, kStory)) return failed;
    return StepStory(board, utf8Word, story);
}

std::optional<SqliteError> StoreReader::Stories(int board,
                                                const std::vector<std::string>& utf8Words,
                                                std::vector<std::optional<WordStory>>* stories) {
    // Pre-filled with nullopt so that a word without a story reads as none; on failure, every word
    // does.
    stories->assign(utf8Words.size(), std::nullopt);
    if (utf8Words.empty()) return std::nullopt;
    if (auto failed = Ready(story_, kStory)) return failed;
    // One read transaction for all: each statement on its own would take and let go of the
    // log's read lock, which costs about as much as the query itself.
    if (auto failed = db_.Execute("BEGIN")) return failed;
    std::optional<SqliteError> failed;
    for (std::size_t i = 0; i < utf8Words.size() && !failed; ++i) {
        failed = StepStory(board, utf8Words[i], &(*stories)[i]);
    }
    if (!failed) failed = db_.Execute("COMMIT");
    // After a successful COMMIT nothing is open, so this does nothing; after a failure it ends the
    // read transaction.
    db_.RollBack();
    // All or nothing: a failure halfway discards the stories already read.
    if (failed) stories->assign(utf8Words.size(), std::nullopt);
    return failed;
}

std::optional<SqliteError> StoreReader::LastTwoFills(int board, std::vector<std::int64_t>* fills) {
    fills->clear();
    if (auto failed = Ready(lastFills_, kLastFills)) return failed;
    lastFills_.Bind(1, std::int64_t{board});
    // The loop stops at the first code that is not a row; any code other than SQLITE_DONE is then
    // an error.
    int rc = SQLITE_OK;
    while ((rc = lastFills_.Step()) == SQLITE_ROW) fills->push_back(lastFills_.Integer(0));
    lastFills_.Reset();
    if (rc != SQLITE_DONE) return db_.LastError();
    return std::nullopt;
}

std::optional<SqliteError> StoreReader::ChangesSinceLastFill(int board,
                                                             std::optional<BoardChanges>* changes) {
    changes->reset();
    std::vector<std::int64_t> fills;
    if (auto failed = LastTwoFills(board, &fills)) return failed;
    // With fewer than two fills there is nothing to compare, so changes stay nullopt.
    if (fills.size() < 2) return std::nullopt;
    if (auto failed = Ready(arrived_, kMissingFrom)) return failed;
    // If the last fill shows A, B and C and the one before shows A, B and D, counts become {1, 1}:
    // C is missing from the earlier fill and D from the later.
    int counts[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        // First the words of the last fill missing from the one before, then the reverse.
        arrived_.Bind(1, fills[i]).Bind(2, fills[1 - i]);
        const int rc = arrived_.Step();
        // count() with no GROUP BY always returns one row, so SQLITE_DONE here is an error too.
        if (rc == SQLITE_ROW) counts[i] = static_cast<int>(arrived_.Integer(0));
        arrived_.Reset();
        if (rc != SQLITE_ROW) return db_.LastError();
    }
    *changes = BoardChanges{counts[0], counts[1]};
    return std::nullopt;
}

std::optional<SqliteError> StoreReader::Sightings(std::string_view utf8Word,
                                                  std::vector<Sighting>* sightings) {
    sightings->clear();
    if (auto failed = Ready(sightings_, kSightings)) return failed;
    sightings_.Bind(1, utf8Word);
    int rc = SQLITE_OK;
    while ((rc = sightings_.Step()) == SQLITE_ROW) {
        // Columns are read in kSightings' order, which is the field order of Sighting.
        sightings->push_back({static_cast<int>(sightings_.Integer(0)), sightings_.Integer(1),
                              Rank(sightings_, 2), sightings_.Integer(3) != 0,
                              sightings_.Integer(4) != 0, sightings_.OptionalInteger(5),
                              sightings_.Utf8(6)});
    }
    sightings_.Reset();
    if (rc != SQLITE_DONE) {
        // Partial results are dropped on error, so the caller never sees half a history.
        sightings->clear();
        return db_.LastError();
    }
    return std::nullopt;
}

std::optional<SqliteError> StoreReader::LastFill(int board, std::optional<BoardFill>* fill) {
    fill->reset();
    std::vector<std::int64_t> fills;
    if (auto failed = LastTwoFills(board, &fills)) return failed;
    // A board with no fills leaves fill nullopt.
    if (fills.empty()) return std::nullopt;
    if (auto failed = Ready(fillRows_, kFillRows)) return failed;
    fillRows_.Bind(1, fills.front());
    BoardFill last{board, 0, {}};
    int rc = SQLITE_OK;
    while ((rc = fillRows_.Step()) == SQLITE_ROW) {
        // Every row of one fill has the same filled_at, so overwriting the time on each row is
        // harmless. A fill without sightings is still returned, with time 0 and no rows.
        last.time = fillRows_.Integer(0);
        last.rows.push_back({fillRows_.Utf8(1), Rank(fillRows_, 2), fillRows_.Integer(3) != 0,
                             fillRows_.Integer(4) != 0, fillRows_.OptionalInteger(5),
                             fillRows_.Utf8(6)});
    }
    fillRows_.Reset();
    if (rc != SQLITE_DONE) return db_.LastError();
    *fill = std::move(last);
    return std::nullopt;
}

}  // namespace qelvora::history
