/*
 * Runs ParseCommandLine and WantsCommandLine on word lists as a shell would pass them, each with a
 * program name put in front so the first word is never read as an option. One table holds accepted
 * command lines together with the command, target, format and count each must give. Another table
 * holds refused lines, and each of these must give no options and a one-line error. The last test
 * checks which argument lists turn the program away from its windows.
 */
#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qelvora::cli {
namespace {

// Builds an argv whose pointers point into the strings of words itself, so words must outlive the
// call. Taking words by value leaves the caller's vector untouched and lets data() give writable
// char pointers.
Parsed Parse(std::vector<std::string> words) {
    words.insert(words.begin(), "qelvora");
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    return ParseCommandLine(static_cast<int>(argv.size()), argv.data());
}

// One accepted command line and what it must parse to. An empty target or format marks a command
// that takes none, as the --boards, -h and --version rows show. Every row without --count expects
// 50.
struct Good {
    std::vector<std::string> words;
    Command command;
    std::string target;
    std::string format;
    int count;
};

TEST(CommandLineTest, ReadsGnuLongOptions) {
    const std::vector<Good> cases{
        {{"--boards"}, Command::Boards, "", "", 50},
        {{"--board", "实时热点"}, Command::Board, "实时热点", "tsv", 50},
        {{"--board=电影/全部", "--format=rss"}, Command::Board, "电影/全部", "rss", 50},
        {{"--format", "json", "--board", "1"}, Command::Board, "1", "json", 50},
        {{"--sea", "词", "--form", "csv"}, Command::Search, "词", "csv", 50},  // abbreviated
        {{"--search", "词", "--count", "7"}, Command::Search, "词", "tsv", 7},
        {{"--read", "http://h/link?n=1"}, Command::Read, "http://h/link?n=1", "text", 50},
        {{"--read", "词", "--format", "html", "--count=3"}, Command::Read, "词", "html", 3},
        {{"-h"}, Command::Help, "", "", 50},
        {{"--version"}, Command::Version, "", "", 50},
    };
    for (const Good& good : cases) {
        const Parsed parsed = Parse(good.words);
        // ASSERT leaves the whole test at the first refused line, because the checks below
        // dereference options; the parser's error is printed to tell why.
        ASSERT_TRUE(parsed.options) << good.words.front() << ": " << parsed.error;
        EXPECT_EQ(parsed.options->command, good.command) << good.words.front();
        EXPECT_EQ(parsed.options->target, good.target);
        EXPECT_EQ(parsed.options->format, good.format);
        EXPECT_EQ(parsed.options->count, good.count);
    }
}

TEST(CommandLineTest, RefusesWhatItCannotRunWithOneLine) {
    const std::vector<std::vector<std::string>> cases{
        {},
        {"--board"},
        {"--board", ""},
        {"--bo", "1"},  // --boards or --board
        {"--boards=1"},
        {"--board", "1", "--read", "x"},
        {"--board", "1", "--format", "text"},
        {"--search", "x", "--format", "rss"},
        {"--search", "x", "--count", "-1"},
        {"--search", "x", "--count", "5x"},
        {"--board", "1", "--count", "5"},
        {"--version", "--format", "tsv"},
        {"--board", "1", "extra"},
        {"-x"},
    };
    for (const auto& words : cases) {
        const Parsed parsed = Parse(words);
        // Every refusal must explain itself: no options, a non-empty error, and no newline
        // anywhere in that error.
        EXPECT_FALSE(parsed.options) << (words.empty() ? "(none)" : words.front());
        EXPECT_FALSE(parsed.error.empty());
        EXPECT_EQ(parsed.error.find('\n'), std::string::npos) << parsed.error;
    }
}

TEST(CommandLineTest, OnlyLongOptionsTakeTheWindowsAway) {
    const auto wants = [](std::vector<std::string> words) {
        words.insert(words.begin(), "qelvora");
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        return WantsCommandLine(static_cast<int>(argv.size()), argv.data());
    };
    // No arguments, and the -platform pair, keep the windows. Any double-dash word, even an
    // unknown one, turns to the command line, and so does -V.
    EXPECT_FALSE(wants({}));
    EXPECT_FALSE(wants({"-platform", "offscreen"}));
    EXPECT_TRUE(wants({"--boards"}));
    EXPECT_TRUE(wants({"--nonsense"}));
    EXPECT_TRUE(wants({"-V"}));
}

}  // namespace
}  // namespace qelvora::cli
