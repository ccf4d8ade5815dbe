#pragma once
// Where the history store, its settings and the watch-list live: one folder, so that moving
// or removing it moves or removes all of them.

#include <filesystem>
#include <optional>
#include <string_view>

namespace qelvora::history {

inline constexpr std::string_view kStoreFileName = "history.sqlite3";
inline constexpr std::string_view kSettingsFileName = "settings.conf";
inline constexpr std::string_view kWatchListFileName = "watch-list.txt";

// $QELVORA_DATA_DIR itself when it is set and not empty; else $XDG_DATA_HOME/qelvora when
// that is an absolute path (the XDG rule: a relative one is ignored); else
// $HOME/.local/share/qelvora. nullopt when none of them is there to use.
std::optional<std::filesystem::path> DataDirectory();

}  // namespace qelvora::history
