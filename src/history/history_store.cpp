#include "history/history_store.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <system_error>
#include <utility>

#include "history/data_directory.h"
#include "history/store_reader.h"
#include "history/store_writer.h"
#include "platform/codepage.h"

namespace qelvora::history {
namespace {

constexpr Seconds kDay = Seconds{24} * 60 * 60;

// What a failed call means for the caller.
enum class Fault {
    Busy,         // another connection holds the lock: skip and say so
    Broken,       // corrupt, not a database, or unreadable: rename aside and start afresh
    WriteFailed,  // full disk, I/O error or a file that can no longer be written: pause
    Other,        // anything else: the store is unavailable for now
};

Fault Classify(const SqliteError& error, bool fileExists) {
    switch (error.code) {
        case SQLITE_IOERR_READ:
        case SQLITE_IOERR_SHORT_READ:
            return Fault::Broken;
        default:
            break;
    }
    switch (error.Primary()) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return Fault::Busy;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return Fault::Broken;
        case SQLITE_CANTOPEN:
            // A file that is there but cannot be opened is unreadable; a missing folder or
            // one we may not write in is not the file's fault.
            return fileExists ? Fault::Broken : Fault::Other;
        case SQLITE_FULL:
        case SQLITE_IOERR:
        case SQLITE_READONLY:
            return Fault::WriteFailed;
        default:
            return Fault::Other;
    }
}

Text Local(std::string_view utf8) { return codepage::Utf8ToLocal(utf8); }

BoardFill InUtf8(const BoardFill& fill) {
    BoardFill utf8 = fill;
    for (FillRow& row : utf8.rows) {
        row.word = codepage::LocalToUtf8(row.word);
        row.trend = codepage::LocalToUtf8(row.trend);
    }
    return utf8;
}

std::string BrokenSuffix(Seconds now) {
    const LocalTime t = ToLocalTime(now);
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, ".broken-%04d%02d%02d-%02d%02d%02d", t.year, t.month,
                  t.day, t.hour, t.minute, t.second);
    return buffer;
}

}  // namespace

struct HistoryStore::State {
    State(std::filesystem::path folder, const Clock& c, StoreOptions o)
        : directory(std::move(folder)),
          clock(c),
          options(std::move(o)),
          settingsFile(SettingsFile::Load(directory / kSettingsFileName)),
          settings(ReadHistorySettings(settingsFile)) {}

    const std::filesystem::path directory;
    const Clock& clock;
    const StoreOptions options;

    mutable std::mutex settingsMutex;
    SettingsFile settingsFile;
    HistorySettings settings;

    // Lock order: writeMutex before readMutex; the queries take readMutex alone.
    std::mutex writeMutex;
    StoreWriter writer;
    bool newer = false;            // a newer program's store: left alone for this run
    bool unavailableSaid = false;  // until the store opens again
    std::atomic<bool> paused{false};
    // A query found the store corrupt; the next write renames it aside.
    std::atomic<bool> brokenSeen{false};

    std::mutex readMutex;
    StoreReader reader;

    std::mutex statusMutex;
    std::vector<Text> status;

    std::filesystem::path StorePath() const { return directory / kStoreFileName; }

    bool Recording() const {
        std::lock_guard lock(settingsMutex);
        return settings.record;
    }

    // change edits the settings under the lock, so that two setters cannot undo each other.
    template <typename Change>
    bool ChangeSettings(Change change) {
        std::lock_guard lock(settingsMutex);
        change(settings);
        WriteHistorySettings(settings, settingsFile);
        return settingsFile.Save(directory / kSettingsFileName);
    }

    void Say(Text message) {
        std::lock_guard lock(statusMutex);
        status.push_back(std::move(message));
    }

    void SayUnavailable() {
        if (unavailableSaid) return;
        unavailableSaid = true;
        Say(Local("无法打开历史记录文件，暂不记录"));
    }

    void CloseBoth() {
        writer.Close();
        std::lock_guard lock(readMutex);
        reader.Close();
    }

    bool FileExists() const {
        std::error_code error;
        return std::filesystem::exists(StorePath(), error);
    }

    // Moves a corrupt or unreadable store out of the way, with its log, keeping it for
    // whoever wants to look into it. Runs under writeMutex.
    bool RenameAside() {
        CloseBoth();
        brokenSeen = false;
        const std::filesystem::path store = StorePath();
        std::filesystem::path aside = store;
        aside += BrokenSuffix(clock.Now());
        std::error_code error;
        for (int n = 2; std::filesystem::exists(aside, error); ++n) {
            aside = store;
            aside += BrokenSuffix(clock.Now()) + "-" + std::to_string(n);
        }
        std::filesystem::rename(store, aside, error);
        if (error) {
            SayUnavailable();
            return false;
        }
        for (const char* companion : {"-wal", "-journal"}) {
            std::filesystem::path from = store;
            from += companion;
            std::filesystem::path to = aside;
            to += companion;
            if (std::filesystem::exists(from, error)) std::filesystem::rename(from, to, error);
        }
        std::filesystem::path shm = store;
        shm += "-shm";
        std::filesystem::remove(shm, error);
        Say(Local("历史记录文件已损坏，已改名为 " + aside.filename().string() + "，重新开始记录"));
        return true;
    }

    void Pause() {
        // Reopened for the next try: after an I/O error the connection's state is unsure.
        writer.Close();
        if (!paused.exchange(true)) Say(Local("磁盘已满或无法写入，历史记录已暂停"));
    }

    RecordOutcome Succeeded() {
        unavailableSaid = false;
        if (paused.exchange(false)) Say(Local("历史记录已恢复"));
        return RecordOutcome::Recorded;
    }

    // What a failure means for the caller once its cause is dealt with; Broken is dealt
    // with by the caller, which may try again on a fresh store.
    RecordOutcome AfterFault(Fault fault) {
        switch (fault) {
            case Fault::Busy:
                Say(Local("历史记录正被另一个程序使用，本次刷新未记录"));
                return RecordOutcome::Skipped;
            case Fault::WriteFailed:
                Pause();
                return RecordOutcome::Paused;
            case Fault::Broken:
            case Fault::Other:
                break;
        }
        writer.Close();
        SayUnavailable();
        return RecordOutcome::Unavailable;
    }

    // Opens the write side when it is not open; nullopt when it is ready. Runs under
    // writeMutex.
    std::optional<RecordOutcome> EnsureWriter() {
        if (brokenSeen && FileExists()) RenameAside();
        if (writer.IsOpen()) return std::nullopt;
        if (newer) return RecordOutcome::Unavailable;
        std::error_code error;
        std::filesystem::create_directories(directory, error);
        for (bool renamed = false;; renamed = true) {
            const auto outcome = writer.Open(StorePath(), options.vfs, options.busyTimeout);
            switch (outcome.state) {
                case SchemaState::Ready:
                case SchemaState::Migrated:
                    return std::nullopt;
                case SchemaState::Newer:
                    newer = true;
                    Say(Local("历史记录文件来自较新的版本，本次运行不记录"));
                    return RecordOutcome::Unavailable;
                case SchemaState::Foreign:
                case SchemaState::Failed:
                    break;
            }
            Fault fault = Fault::Broken;  // a database that is not the history's
            if (outcome.state == SchemaState::Failed) {
                fault = outcome.error ? Classify(*outcome.error, FileExists()) : Fault::Other;
            }
            if (fault != Fault::Broken) return AfterFault(fault);
            if (renamed || !RenameAside()) return AfterFault(Fault::Other);
        }
    }

    // Runs body on the write side, renaming a store found broken aside and running body
    // once more on the fresh one.
    template <typename Body>
    RecordOutcome Write(Body body) {
        for (bool renamed = false;; renamed = true) {
            if (auto failure = EnsureWriter()) return *failure;
            const std::optional<SqliteError> failed = body();
            if (!failed) return Succeeded();
            const Fault fault = Classify(*failed, true);
            if (fault != Fault::Broken) return AfterFault(fault);
            if (renamed || !RenameAside()) return AfterFault(Fault::Other);
        }
    }

    template <typename Result, typename Query>
    Result Read(Query query) {
        if (!Recording()) return {};
        std::lock_guard lock(readMutex);
        if (!reader.IsOpen()) {
            if (auto failed = reader.Open(StorePath(), options.vfs, options.busyTimeout)) {
                if (Classify(*failed, false) == Fault::Broken) brokenSeen = true;
                return {};
            }
        }
        Result result{};
        if (auto failed = query(reader, &result)) {
            if (Classify(*failed, true) == Fault::Broken) brokenSeen = true;
            reader.Close();
            return {};
        }
        return result;
    }
};

HistoryStore::HistoryStore(std::filesystem::path directory, const Clock& clock,
                           StoreOptions options)
    : state_(std::make_unique<State>(std::move(directory), clock, std::move(options))) {}

HistoryStore::~HistoryStore() {
    std::lock_guard lock(state_->writeMutex);
    state_->CloseBoth();
}

std::filesystem::path HistoryStore::StorePath() const { return state_->StorePath(); }

std::filesystem::path HistoryStore::SettingsPath() const {
    return state_->directory / kSettingsFileName;
}

HistorySettings HistoryStore::Settings() const {
    std::lock_guard lock(state_->settingsMutex);
    return state_->settings;
}

bool HistoryStore::SetRecording(bool on) {
    // Under the write lock: a fill being written finishes first, and none starts after.
    std::lock_guard lock(state_->writeMutex);
    if (!on) state_->CloseBoth();
    return state_->ChangeSettings([on](HistorySettings& settings) { settings.record = on; });
}

bool HistoryStore::SetRetentionDays(int days) {
    return state_->ChangeSettings(
        [days](HistorySettings& settings) { settings.retentionDays = days < 0 ? 0 : days; });
}

void HistoryStore::Start() {
    std::lock_guard lock(state_->writeMutex);
    if (!state_->Recording()) return;
    const int days = Settings().retentionDays;
    if (days <= 0) {
        state_->EnsureWriter();
        return;
    }
    const Seconds cutoff = state_->clock.Now() - days * kDay;
    state_->Write([&]() -> std::optional<SqliteError> {
        std::int64_t deleted = 0;
        return state_->writer.DeleteOlderThan(cutoff, &deleted);
    });
}

RecordOutcome HistoryStore::RecordFill(const BoardFill& fill,
                                       std::vector<std::optional<WordStory>>* stories) {
    if (stories != nullptr) stories->clear();
    if (fill.rows.empty()) return RecordOutcome::NothingToRecord;
    const BoardFill utf8 = InUtf8(fill);
    std::lock_guard lock(state_->writeMutex);
    if (!state_->Recording()) return RecordOutcome::Off;
    const RecordOutcome outcome =
        state_->Write([&] { return state_->writer.Record(utf8, stories); });
    if (outcome != RecordOutcome::Recorded && stories != nullptr) stories->clear();
    return outcome;
}

std::optional<WordStory> HistoryStore::Story(int board, const Text& word) {
    const std::string utf8 = codepage::LocalToUtf8(word);
    return state_->Read<std::optional<WordStory>>(
        [&](StoreReader& reader, std::optional<WordStory>* story) {
            return reader.Story(board, utf8, story);
        });
}

std::vector<std::optional<WordStory>> HistoryStore::Stories(int board,
                                                            const std::vector<Text>& words) {
    std::vector<std::string> utf8;
    utf8.reserve(words.size());
    for (const Text& word : words) utf8.push_back(codepage::LocalToUtf8(word));
    std::vector<std::optional<WordStory>> stories =
        state_->Read<std::vector<std::optional<WordStory>>>(
            [&](StoreReader& reader, std::vector<std::optional<WordStory>>* found) {
                return reader.Stories(board, utf8, found);
            });
    // A store that cannot be read tells no story of any word.
    stories.resize(words.size());
    return stories;
}

std::optional<BoardChanges> HistoryStore::ChangesSinceLastFill(int board) {
    return state_->Read<std::optional<BoardChanges>>(
        [&](StoreReader& reader, std::optional<BoardChanges>* changes) {
            return reader.ChangesSinceLastFill(board, changes);
        });
}

std::vector<Sighting> HistoryStore::Sightings(const Text& word) {
    const std::string utf8 = codepage::LocalToUtf8(word);
    std::vector<Sighting> sightings =
        state_->Read<std::vector<Sighting>>([&](StoreReader& reader, std::vector<Sighting>* found) {
            return reader.Sightings(utf8, found);
        });
    for (Sighting& sighting : sightings) sighting.trend = codepage::Utf8ToLocal(sighting.trend);
    return sightings;
}

std::optional<BoardFill> HistoryStore::LastFill(int board) {
    std::optional<BoardFill> fill = state_->Read<std::optional<BoardFill>>(
        [&](StoreReader& reader, std::optional<BoardFill>* last) {
            return reader.LastFill(board, last);
        });
    if (fill) {
        for (FillRow& row : fill->rows) {
            row.word = codepage::Utf8ToLocal(row.word);
            row.trend = codepage::Utf8ToLocal(row.trend);
        }
    }
    return fill;
}

std::vector<Text> HistoryStore::TakeStatusMessages() {
    std::lock_guard lock(state_->statusMutex);
    return std::exchange(state_->status, {});
}

bool HistoryStore::Paused() const { return state_->paused; }

}  // namespace qelvora::history
