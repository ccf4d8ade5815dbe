/*
 * Checks how a watch entry matches a hot word, and how WatchList adds, removes, looks up, saves
 * and loads entries. Text is held in the local code page. The saved file is UTF-8, with one line
 * per entry: a mode, a tab, then the word.
 */
#include "history/watch_list.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "history_fixture.h"

namespace qelvora::history::testing {
namespace {

TEST(WatchEntryTest, MatchesTheWholeWordOrAPartOfItByCharacters) {
    // "中文" is D6 D0 CE C4 in GB18030; D0 CE, the second byte of one character and the
    // first of the next, is a character of its own.
    const Text straddling = "\xD0\xCE";
    struct Case {
        Text entry;
        MatchMode mode;
        Text hotWord;
        bool expected;
    };
    const std::vector<Case> cases = {
        {Local("两会"), MatchMode::WholeWord, Local("两会"), true},
        {Local("两会"), MatchMode::WholeWord, Local("两会召开"), false},
        {Local("两会"), MatchMode::Contained, Local("全国两会召开"), true},
        {Local("两会"), MatchMode::Contained, Local("全国人大"), false},
        {"iphone", MatchMode::WholeWord, "iPhone", true},
        {"iphone", MatchMode::Contained, Local("IPHONE 17发布"), true},
        {straddling, MatchMode::Contained, Local("中文"), false},
        {"", MatchMode::Contained, Local("中文"), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Matches({c.entry, c.mode}, c.hotWord), c.expected)
            << codepage::LocalToUtf8(c.entry) << " in " << codepage::LocalToUtf8(c.hotWord);
    }
}

TEST(WatchListTest, AddTrimsTheWordAndKeepsOneEntryPerWord) {
    WatchList list;
    EXPECT_TRUE(list.Add({Local("  两会 "), MatchMode::WholeWord}));
    // A word that is already listed is not added again, but its mode takes the new value: entry 0
    // ends up Contained. A word that is only ASCII or full-width spaces is refused.
    EXPECT_FALSE(list.Add({Local("两会"), MatchMode::Contained}));
    EXPECT_FALSE(list.Add({Local("　 "), MatchMode::Contained}));  // full-width space
    EXPECT_TRUE(list.Add({"a\tb", MatchMode::Contained}));
    ASSERT_EQ(list.Entries().size(), 2u);
    EXPECT_EQ(list.Entries()[0], (WatchEntry{Local("两会"), MatchMode::Contained}));
    // The tab is dropped from inside the word, giving "ab".
    EXPECT_EQ(list.Entries()[1], (WatchEntry{"ab", MatchMode::Contained}));

    EXPECT_TRUE(list.Remove(Local("两会")));
    EXPECT_FALSE(list.Remove(Local("两会")));
    EXPECT_EQ(list.Entries().size(), 1u);
}

TEST(WatchListTest, MatchOfGivesTheFirstEntryThatMatches) {
    WatchList list;
    list.Add({Local("天气"), MatchMode::Contained});
    list.Add({Local("北京天气"), MatchMode::WholeWord});
    ASSERT_NE(list.MatchOf(Local("北京天气")), nullptr);
    // Entries are tried in the order they were added. The Contained entry 天气 is reached before the
    // WholeWord entry 北京天气.
    EXPECT_EQ(list.MatchOf(Local("北京天气"))->word, Local("天气"));
    EXPECT_EQ(list.MatchOf(Local("股市")), nullptr);
}

TEST(WatchListTest, SavesUtf8LinesAndLoadsThemBackPassingOverWhatItCannotRead) {
    TemporaryFolder folder;
    const auto file = folder.Path() / "watch-list.txt";
    WatchList list;
    list.Add({Local("两会"), MatchMode::WholeWord});
    list.Add({Local("天气"), MatchMode::Contained});
    ASSERT_TRUE(list.Save(file));
    {
        std::ifstream in(file, std::ios::binary);
        const std::string content{std::istreambuf_iterator<char>(in), {}};
        EXPECT_EQ(content, "whole\t两会\ncontains\t天气\n");
    }
    // These lines test what Load passes over: a comment, a blank line, an unknown mode, and a line
    // without a tab. The CR of a CRLF line is stripped, so 台风 still loads.
    std::ofstream(file, std::ios::app) << "# a comment\n\nsometimes\t股市\nno tab here\r\n"
                                          "contains\t台风\r\n";
    const WatchList loaded = WatchList::Load(file);
    EXPECT_EQ(loaded.Entries(), (std::vector<WatchEntry>{{Local("两会"), MatchMode::WholeWord},
                                                         {Local("天气"), MatchMode::Contained},
                                                         {Local("台风"), MatchMode::Contained}}));
    // A missing file gives an empty list, not a failure.
    EXPECT_TRUE(WatchList::Load(folder.Path() / "missing.txt").Entries().empty());
}

}  // namespace
}  // namespace qelvora::history::testing
