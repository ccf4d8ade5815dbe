/*
 * Checks reading and writing the history settings through SettingsFile, a file of key=value lines.
 * ReadHistorySettings turns a loaded file into a HistorySettings, falling back to the defaults for
 * absent or unreadable values. WriteHistorySettings puts a HistorySettings back into the file, and
 * Save writes it. Each test works in its own temporary folder.
 */
#include "history/settings_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "history_fixture.h"

namespace qelvora::history::testing {
namespace {

void WriteText(const std::filesystem::path& file, std::string_view content) {
    // Binary mode, so the CR LF in test content reaches the file unchanged.
    std::ofstream(file, std::ios::binary) << content;
}

std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // Reads the whole file byte for byte, to compare it with what Save wrote.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The defaults are recording on and 90 days kept.
TEST(SettingsFileTest, AMissingFileGivesTheDefaults) {
    TemporaryFolder folder;
    const HistorySettings settings =
        ReadHistorySettings(SettingsFile::Load(folder.Path() / "settings.conf"));
    EXPECT_TRUE(settings.record);
    EXPECT_EQ(settings.retentionDays, 90);
}

TEST(SettingsFileTest, ReadsValuesAndFallsBackToTheDefaultForOnesItCannotRead) {
    struct Case {
        const char* content;
        bool record;
        int retentionDays;
    };
    // Keys and values are trimmed of spaces and CR. off and 0 read as false, and 0 days is
    // accepted. A negative, suffixed or unknown value falls back to the default. A commented line
    // and a key without = are ignored, and when a key repeats, the last line wins.
    const std::vector<Case> cases = {
        {"record_history=false\nhistory_retention_days=30\n", false, 30},
        {"  record_history = off \r\n history_retention_days = 0\r\n", false, 0},
        {"record_history=0\n", false, 90},
        {"record_history=maybe\nhistory_retention_days=-3\n", true, 90},
        {"history_retention_days=12days\n", true, 90},
        {"# record_history=false\nrecord_history\n", true, 90},
        {"record_history=false\nrecord_history=yes\n", true, 90},  // the last line counts
    };
    TemporaryFolder folder;
    const auto file = folder.Path() / "settings.conf";
    for (const Case& c : cases) {
        WriteText(file, c.content);
        const HistorySettings settings = ReadHistorySettings(SettingsFile::Load(file));
        EXPECT_EQ(settings.record, c.record) << c.content;
        EXPECT_EQ(settings.retentionDays, c.retentionDays) << c.content;
    }
}

TEST(SettingsFileTest, WritingKeepsTheLinesOfOthersAndReplacesItsOwn) {
    TemporaryFolder folder;
    const auto file = folder.Path() / "settings.conf";
    // Other keys and the comment stay in place. The two record_history lines become one line with
    // the new value, and history_retention_days, absent before, is appended.
    WriteText(file, "# by hand\ntheme=dark\nrecord_history=true\nrecord_history=true\n");
    SettingsFile settings = SettingsFile::Load(file);
    WriteHistorySettings({false, 7}, settings);
    ASSERT_TRUE(settings.Save(file));
    EXPECT_EQ(ReadText(file),
              "# by hand\ntheme=dark\nrecord_history=false\nhistory_retention_days=7\n");
}

// Save makes the missing folders. Afterward the folder holds only the settings file, so any
// temporary file used while saving is gone.
TEST(SettingsFileTest, SavingCreatesTheFolderAndLeavesNoTemporaryFileBehind) {
    TemporaryFolder folder;
    const auto file = folder.Path() / "new" / "deeper" / "settings.conf";
    SettingsFile settings;
    settings.Set("record_history", "false");
    ASSERT_TRUE(settings.Save(file));
    EXPECT_FALSE(ReadHistorySettings(SettingsFile::Load(file)).record);
    int entries = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator(file.parent_path())) {
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

// The parent path is a regular file, so no folder can be made there and Save returns false.
TEST(SettingsFileTest, SavingWhereNoFolderCanBeMadeFails) {
    TemporaryFolder folder;
    WriteText(folder.Path() / "a-file", "");
    SettingsFile settings;
    settings.Set("record_history", "false");
    EXPECT_FALSE(settings.Save(folder.Path() / "a-file" / "settings.conf"));
}

}  // namespace
}  // namespace qelvora::history::testing
