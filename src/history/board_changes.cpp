/*
 * Counts how a board's set of words differs between two fills, and formats those counts as local
 * text for the status bar.
 */
#include "history/board_changes.h"

#include <set>
#include <string>

#include "platform/codepage.h"

namespace qelvora::history {
namespace {

std::set<Text> WordsOf(const BoardFill& fill) {
    std::set<Text> words;
    for (const FillRow& row : fill.rows) words.insert(row.word);
    return words;
}

int CountMissing(const std::set<Text>& from, const std::set<Text>& in) {
    int missing = 0;
    for (const Text& word : from) missing += in.count(word) == 0 ? 1 : 0;
    return missing;
}

}  // namespace

BoardChanges CompareFills(const BoardFill& previous, const BoardFill& current) {
    const std::set<Text> before = WordsOf(previous);
    const std::set<Text> now = WordsOf(current);
    // For example, previous a, b, c and current b, c, d, e give arrived 2 (d and e) and left 1
    // (a).
    return {CountMissing(now, before), CountMissing(before, now)};
}

Text FormatChanges(const BoardChanges& changes) {
    return codepage::Utf8ToLocal("新上榜 " + std::to_string(changes.arrived) + " · 下榜 " +
                                 std::to_string(changes.left));
}

}  // namespace qelvora::history
