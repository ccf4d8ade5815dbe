#pragma once
// The words a person watches for. Kept in a text file of its own beside the store, not in
// it: watching works with recording off (when there is no store at all), a store renamed
// aside as broken does not take the list with it, and a person can read, edit or copy it.
//
// The file is UTF-8, one entry a line: its match mode, a tab, the word ("whole\t两会",
// "contains\t天气"). Lines starting with '#', blank lines and lines of an unknown mode are
// passed over.

#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/text.h"

namespace qelvora::history {

enum class MatchMode {
    WholeWord,  // the hot word is the entry, ASCII letters folded
    Contained,  // the entry occurs within the hot word, ASCII letters folded
};

struct WatchEntry {
    Text word{};  // local text
    MatchMode mode = MatchMode::WholeWord;

    bool operator==(const WatchEntry&) const = default;
};

// Characters are compared whole: a match never starts on the second byte of a character.
bool Matches(const WatchEntry& entry, std::string_view hotWord);

class WatchList {
public:
    // A missing or unreadable file gives an empty list.
    static WatchList Load(const std::filesystem::path& file);
    bool Save(const std::filesystem::path& file) const;

    const std::vector<WatchEntry>& Entries() const { return entries_; }
    // Blanks around the word are dropped. False when nothing is left of it, or an entry of
    // the same word is there already (its mode is then changed to the new one).
    bool Add(WatchEntry entry);
    // False when no entry has that word.
    bool Remove(std::string_view word);

    // The first entry the hot word matches; nullptr when none does.
    const WatchEntry* MatchOf(std::string_view hotWord) const;

private:
    std::vector<WatchEntry> entries_;
};

}  // namespace qelvora::history
