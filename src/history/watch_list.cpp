/*
 * Reads and writes the watch list as UTF-8 lines of mode, tab and word, keeps the words in local
 * text in memory, and matches hot words against the entries. Load passes every parsed line through
 * Add, so words from the file are trimmed, stripped of tabs and line breaks and de-duplicated just
 * like words added at run time. Save writes the entries in vector order, which is also the order
 * in which MatchOf tries them.
 */
#include "history/watch_list.h"

#include <algorithm>
#include <fstream>
#include <string>

#include "history/replace_file.h"
#include "platform/codepage.h"

namespace qelvora::history {
namespace {

constexpr std::string_view kWholeWordMode = "whole";
constexpr std::string_view kContainedMode = "contains";

// Any mode other than WholeWord is written as "contains", so Load reads back exactly what Save
// wrote.
std::string_view ModeName(MatchMode mode) {
    return mode == MatchMode::WholeWord ? kWholeWordMode : kContainedMode;
}

}  // namespace

bool Matches(const WatchEntry& entry, std::string_view hotWord) {
    // Add never keeps an empty word, but an entry built elsewhere may have one; such an entry
    // matches nothing.
    if (entry.word.empty()) return false;
    if (entry.mode == MatchMode::WholeWord) return text::EqualIgnoreCase(hotWord, entry.word);
    return text::Find(hotWord, entry.word, 0, true) != text::kNotFound;
}

WatchList WatchList::Load(const std::filesystem::path& file) {
    WatchList list;
    // A file that cannot be opened leaves the stream failed, so the first getline ends the loop
    // and the list comes back empty.
    std::ifstream in(file, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        // Drops the carriage return of a CRLF line, so files with either line ending parse the
        // same.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.front() == '#') continue;
        // Only the first tab splits the line; any later tab stays in the word until Add removes
        // it, so "contains\t天\t气" gives a Contained entry "天气".
        const auto tab = line.find('\t');
        if (tab == std::string::npos) continue;
        const std::string_view mode = std::string_view(line).substr(0, tab);
        WatchEntry entry{codepage::Utf8ToLocal(line.substr(tab + 1)), MatchMode::WholeWord};
        // The mode is compared byte for byte: "Whole" or "contains " is an unknown mode and the
        // line is skipped.
        if (mode == kContainedMode) {
            entry.mode = MatchMode::Contained;
        } else if (mode != kWholeWordMode) {
            continue;
        }
        // A word listed twice keeps the position of its first line but takes the mode of the later
        // one.
        list.Add(std::move(entry));
    }
    return list;
}

bool WatchList::Save(const std::filesystem::path& file) const {
    std::string content;
    for (const WatchEntry& entry : entries_) {
        content +=
            std::string(ModeName(entry.mode)) + "\t" + codepage::LocalToUtf8(entry.word) + "\n";
    }
    return ReplaceFile(file, content);
}

bool WatchList::Add(WatchEntry entry) {
    entry.word = text::Trim(entry.word);
    // A tab or line break would end the entry's line in the file.
    entry.word.erase(std::remove_if(entry.word.begin(), entry.word.end(),
                                    [](char c) { return c == '\t' || c == '\r' || c == '\n'; }),
                     entry.word.end());
    if (entry.word.empty()) return false;
    for (WatchEntry& existing : entries_) {
        // Words are compared as stored bytes, so "Abc" and "abc" become two entries even though
        // both match the same hot words.
        if (existing.word == entry.word) {
            existing.mode = entry.mode;
            return false;
        }
    }
    entries_.push_back(std::move(entry));
    return true;
}

bool WatchList::Remove(std::string_view word) {
    const auto before = entries_.size();
    std::erase_if(entries_, [&](const WatchEntry& entry) { return entry.word == word; });
    return entries_.size() != before;
}

// The first matching entry in list order wins, even when a later entry of another mode also
// matches.
const WatchEntry* WatchList::MatchOf(std::string_view hotWord) const {
    for (const WatchEntry& entry : entries_) {
        if (Matches(entry, hotWord)) return &entry;
    }
    return nullptr;
}

}  // namespace qelvora::history
