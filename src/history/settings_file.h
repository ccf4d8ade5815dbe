#pragma once
// The settings file beside the history store: plain "key=value" lines in UTF-8, which a
// person may edit. Lines it does not understand (comments, keys of other features) are kept
// as they are when it is written again.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qelvora::history {

class SettingsFile {
public:
    // A missing or unreadable file gives no settings: every reader falls back to its default.
    static SettingsFile Load(const std::filesystem::path& file);

    // The value of the last line with that key, blanks around key and value removed.
    std::optional<std::string> Get(std::string_view key) const;
    // Replaces the value of the key's lines (all but the first are dropped) or adds a line.
    void Set(std::string_view key, std::string_view value);

    // Creates the folder when needed and replaces the file at once (a temporary file
    // renamed over it), so that a crash leaves the old file or the new one. False on failure.
    bool Save(const std::filesystem::path& file) const;

private:
    std::vector<std::string> lines_;
};

struct HistorySettings {
    // "record_history": true, false (also 1/0, yes/no, on/off).
    bool record = true;
    // "history_retention_days": sightings older than this many days are deleted at start;
    // 0 keeps them all.
    int retentionDays = 90;
};

inline constexpr std::string_view kRecordHistoryKey = "record_history";
inline constexpr std::string_view kRetentionDaysKey = "history_retention_days";

// A value that cannot be read gives the default.
HistorySettings ReadHistorySettings(const SettingsFile& file);
void WriteHistorySettings(const HistorySettings& settings, SettingsFile& file);

}  // namespace qelvora::history
