/*
 * Keeps a settings file as its raw lines, so comments and unknown lines survive a rewrite. Load
 * reads every line, and Get and Set find lines by the trimmed text before '=', skipping blank and
 * '#' lines. Save joins the lines with newlines and hands them to ReplaceFile. ReadHistorySettings
 * and WriteHistorySettings map the two history keys onto the struct, keeping the default whenever
 * a value does not parse.
 */
#include "history/settings_file.h"

#include <charconv>
#include <fstream>
#include <system_error>

#include "history/replace_file.h"

namespace qelvora::history {
namespace {

std::string_view Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    // For "  a = b " the first non-blank is at 2 and the last at 6, so the substring of length 5
    // is "a = b".
    return text.substr(first, last - first + 1);
}

// The key of a "key=value" line; nullopt for comments, blank lines and lines without '='.
std::optional<std::string_view> KeyOf(std::string_view line) {
    const std::string_view trimmed = Trimmed(line);
    if (trimmed.empty() || trimmed.front() == '#') return std::nullopt;
    const auto equals = trimmed.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    return Trimmed(trimmed.substr(0, equals));
}

std::optional<bool> Boolean(std::string_view value) {
    for (std::string_view yes : {"true", "1", "yes", "on"}) {
        if (value == yes) return true;
    }
    for (std::string_view no : {"false", "0", "no", "off"}) {
        if (value == no) return false;
    }
    return std::nullopt;
}

std::optional<int> NonNegative(std::string_view value) {
    int number = 0;
    // from_chars takes no leading '+' or blanks, and the end check rejects trailing text. So "12d"
    // and "+5" give nullopt, an out-of-range number fails through error, and "0" is kept.
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (error != std::errc() || end != value.data() + value.size() || number < 0) {
        return std::nullopt;
    }
    return number;
}

}  // namespace

SettingsFile SettingsFile::Load(const std::filesystem::path& file) {
    SettingsFile settings;
    std::ifstream in(file, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) settings.lines_.push_back(line);
    return settings;
}

std::optional<std::string> SettingsFile::Get(std::string_view key) const {
    std::optional<std::string> value;
    for (const std::string& line : lines_) {
        // Keeps overwriting, so the last matching line wins. find('=') always succeeds here
        // because KeyOf matches only lines containing one.
        if (KeyOf(line) == key) value = std::string(Trimmed(line.substr(line.find('=') + 1)));
    }
    return value;
}

void SettingsFile::Set(std::string_view key, std::string_view value) {
    const std::string line = std::string(key) + "=" + std::string(value);
    bool written = false;
    std::vector<std::string> kept;
    for (std::string& existing : lines_) {
        // Lines of other keys move over unchanged. The first line of this key is replaced in place
        // and later ones are dropped, so the key keeps its position in the file.
        if (KeyOf(existing) != key) {
            kept.push_back(std::move(existing));
        } else if (!written) {
            kept.push_back(line);
            written = true;
        }
    }
    if (!written) kept.push_back(line);
    lines_ = std::move(kept);
}

bool SettingsFile::Save(const std::filesystem::path& file) const {
    std::string content;
    for (const std::string& line : lines_) content += line + "\n";
    return ReplaceFile(file, content);
}

HistorySettings ReadHistorySettings(const SettingsFile& file) {
    HistorySettings settings;
    if (auto value = file.Get(kRecordHistoryKey)) {
        // A value that Boolean does not know, such as "maybe", leaves the default true.
        settings.record = Boolean(*value).value_or(settings.record);
    }
    if (auto value = file.Get(kRetentionDaysKey)) {
        settings.retentionDays = NonNegative(*value).value_or(settings.retentionDays);
    }
    return settings;
}

void WriteHistorySettings(const HistorySettings& settings, SettingsFile& file) {
    file.Set(kRecordHistoryKey, settings.record ? "true" : "false");
    file.Set(kRetentionDaysKey, std::to_string(settings.retentionDays));
}

}  // namespace qelvora::history
