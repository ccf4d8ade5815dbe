// What the hot words' history adds to HotListWindow, driven as the program drives it: a board
// fetched from a loopback service, the fill recorded by the fetch's worker into a store in a
// temporary folder, at the times of a clock the test sets.
#include "hotlist/hot_list_history.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "board_server_fixture.h"
#include "controls/history_controls.h"
#include "history/history_fixture.h"
#include "history/raw_store.h"

namespace qelvora::testing {
namespace {

using history::testing::FakeClock;
using history::testing::kHour;
using history::testing::kMinute;
using history::testing::kSaturdayMorning;
using history::testing::TemporaryFolder;

namespace ui = hotlist_ui;

// Reads in binary so the bytes are compared as written, with the CSV's \r\n line ends and UTF-8
// words unchanged.
std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

class HotListHistoryTest : public BoardSelectionTest {
protected:
    // The base SetUp builds the four-board tree and selects board 1's item before Start, so the
    // history begins over a ready window.
    void SetUp() override {
        BoardSelectionTest::SetUp();
        history::testing::UseChinaTime();
        Start();
    }

    // A history as the program makes one at its start, over the test's folder.
    void Start() {
        // emplace destroys any earlier HotListHistory first, so calling Start again stands for the
        // program's next run over the same folder and the same clock.
        history_.emplace(ui_, folder_.Path(), &clock_);
        // Every fill of the selection is handed to the history with its board number and its
        // guard, which is how recording and comparisons see each fill.
        selection_.SetAfterFill(
            [this](int board, FetchGuard& list) { history_->History().AfterFill(board, list); });
        history_->Start();
    }

    // The board of the tree's item shows these words, ranked 1, 2, ...; fetched at once.
    void ShowBoard(int item, const std::vector<std::string>& words) {
        // The board is the tree item's value: kBoard1Item gives 1 and the target /buzz?b=1,
        // kBoard341Item gives /buzz?b=341.
        const int board = ui_.TreeItemValue(ui::kTree, item);
        std::vector<std::string> local;
        // The words go to the local code page before Page builds the body, as the service's pages
        // would carry them.
        for (const std::string& word : words) local.push_back(Local(word));
        Serve("/buzz?b=" + std::to_string(board), {.body = Page(local)});
        ui_.SetCurrentIndex(ui::kTree, item);
        selection_.SelectBoard();
    }

    // Returns -1 for a word the list does not show; Select then clears the list's selection.
    int RowOf(const std::string& utf8Word) const {
        const auto words = Words();
        for (std::size_t row = 0; row < words.size(); ++row) {
            if (words[row] == Local(utf8Word)) return static_cast<int>(row);
        }
        return -1;
    }
    Text ToolTipOf(const std::string& utf8Word) {
        return ui_.CellToolTip(ui::kList, RowOf(utf8Word), ui::kWordColumn);
    }
    void Select(const std::string& utf8Word) { ui_.SetCurrentIndex(ui::kList, RowOf(utf8Word)); }
    std::vector<Text> NotificationTitles() const {
        std::vector<Text> titles;
        for (const DesktopNotification& shown : ui_.Notifications()) titles.push_back(shown.title);
        return titles;
    }
    Text Changes() { return ui_.GetText(ui::kHistoryStatus); }
    // The store's own file; tests that replace it also remove its -wal and -shm companions.
    std::filesystem::path Store() const { return folder_.Path() / "history.sqlite3"; }

    TemporaryFolder folder_;
    FakeClock clock_{kSaturdayMorning};
    std::optional<HotListHistory> history_;
};

// First fill at the clock's start, 10:24: 天气 is second, seen once, so its best rank is 2 and its
// last sighting is 10:24.
TEST_F(HotListHistoryTest, EachRowTellsItsStoryAndTheStatusBarCountsTheChanges) {
    ShowBoard(kBoard1Item, {"两会", "天气", "春节"});
    EXPECT_EQ(ToolTipOf("天气"),
              Local("首次上榜 12-13 10:24 · 最高第2名 · 共出现1次 · 上次 10:24"));
    // The board's first fill has nothing to compare with.
    EXPECT_EQ(Changes(), Text{});

    clock_.Advance(5 * kMinute);
    ShowBoard(kBoard1Item, {"天气", "新词", "两会"});
    EXPECT_EQ(ToolTipOf("天气"),
              Local("首次上榜 12-13 10:24 · 最高第1名 · 共出现2次 · 上次 10:29"));
    EXPECT_EQ(ToolTipOf("两会"),
              Local("首次上榜 12-13 10:24 · 最高第1名 · 共出现2次 · 上次 10:29"));
    EXPECT_EQ(ToolTipOf("新词"),
              Local("首次上榜 12-13 10:29 · 最高第2名 · 共出现1次 · 上次 10:29"));
    // Every cell of the row tells the same story, the rank's too.
    EXPECT_EQ(ui_.CellToolTip(ui::kList, RowOf("新词"), ui::kRankColumn), ToolTipOf("新词"));
    // Against the first fill, 新词 arrived and 春节 left: one new, one gone.
    EXPECT_EQ(Changes(), Local("新上榜 1 · 下榜 1"));
    // The status bar's own text is left to the window's actions.
    EXPECT_EQ(ui_.StatusText(ui::kStatusBar), Text{});

    // Another board is compared with its own last fill, which it has none of yet.
    ShowBoard(kBoard341Item, {"两会"});
    // Board 341's story of 两会 starts at 10:29 with one sighting, so sightings and comparisons are
    // kept per board.
    EXPECT_EQ(Changes(), Text{});
    EXPECT_EQ(ToolTipOf("两会"),
              Local("首次上榜 12-13 10:29 · 最高第1名 · 共出现1次 · 上次 10:29"));
}

// The restarted history has no fill of its own yet, so {两会, 春节, 元宵} is compared with the stored
// {两会, 天气}: 春节 and 元宵 are new, 天气 is gone.
TEST_F(HotListHistoryTest, AFirstFillAfterAStartComparesWithTheStoresLastFill) {
    ShowBoard(kBoard1Item, {"两会", "天气"});
    clock_.Advance(kHour);
    Start();  // the next run of the program
    ShowBoard(kBoard1Item, {"两会", "春节", "元宵"});
    EXPECT_EQ(Changes(), Local("新上榜 2 · 下榜 1"));
}

TEST_F(HotListHistoryTest, AFailedFetchRecordsNothingAndKeepsTheLastComparison) {
    ShowBoard(kBoard1Item, {"两会"});
    // Both the old page and the counterpart tab fail, so the selection ends with no rows at all.
    Serve("/buzz?b=1", {.status = 500, .reason = "Oops", .body = ""});
    Serve("/board?tab=realtime", {.status = 500, .reason = "Oops", .body = ""});
    selection_.SelectBoard();
    ASSERT_TRUE(Words().empty());
    ShowBoard(kBoard1Item, {"两会", "天气"});
    // Compared with the fill that showed rows, not with the failure.
    EXPECT_EQ(Changes(), Local("新上榜 1 · 下榜 0"));
    // Two sightings because the failed fetch added none; the clock never moved, so the last is
    // still 10:24.
    EXPECT_EQ(ToolTipOf("两会"),
              Local("首次上榜 12-13 10:24 · 最高第1名 · 共出现2次 · 上次 10:24"));
}

// Recording starts checked; choosing the entry switches it off, and the tooltip stays empty
// because neither fill is written.
TEST_F(HotListHistoryTest, RecordingOffWritesNothingAndTheChoiceLastsIntoTheNextRun) {
    history_->BeforeMenu();
    EXPECT_TRUE(ui_.Checked(ui::kMenuRecordHistory));

    EXPECT_TRUE(history_->EntryChosen(ui::kMenuRecordHistory.control));
    EXPECT_FALSE(ui_.Checked(ui::kMenuRecordHistory));
    ShowBoard(kBoard1Item, {"两会", "天气"});
    ShowBoard(kBoard1Item, {"两会", "春节"});
    EXPECT_EQ(ToolTipOf("两会"), Text{});
    // The changes come from the fills this run saw, store or no store.
    EXPECT_EQ(Changes(), Local("新上榜 1 · 下榜 1"));

    // The next run, without the store this one had opened at its start: none is created.
    history_.reset();
    // Removes the store with its WAL companions so the next run could only get a store by creating
    // one.
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(Store() += suffix);
    Start();
    history_->BeforeMenu();
    // The off choice outlasts the store's removal and the restart.
    EXPECT_FALSE(ui_.Checked(ui::kMenuRecordHistory));
    ShowBoard(kBoard1Item, {"两会"});
    EXPECT_FALSE(std::filesystem::exists(Store()));

    // And on again: recorded from the next fill on.
    EXPECT_TRUE(history_->EntryChosen(ui::kMenuRecordHistory.control));
    EXPECT_TRUE(ui_.Checked(ui::kMenuRecordHistory));
    ShowBoard(kBoard1Item, {"两会"});
    // Switching on again creates the store at the next fill, and the word's story starts over with
    // one sighting.
    EXPECT_TRUE(std::filesystem::exists(Store()));
    EXPECT_EQ(ToolTipOf("两会"),
              Local("首次上榜 12-13 10:24 · 最高第1名 · 共出现1次 · 上次 10:24"));
}

TEST_F(HotListHistoryTest, TheMenuOffersToWatchOrToStopWatchingTheSelectedWord) {
    ShowBoard(kBoard1Item, {"两会", "天气"});
    Select("天气");
    history_->BeforeMenu();
    EXPECT_TRUE(ui_.Visible(ui::kMenuWatch));
    EXPECT_FALSE(ui_.Visible(ui::kMenuUnwatch));

    EXPECT_TRUE(history_->EntryChosen(ui::kMenuWatch.control));
    // The watch list file holds one line per word: the mode, a tab, the word.
    EXPECT_EQ(ReadFile(folder_.Path() / "watch-list.txt"), "whole\t天气\n");
    history_->BeforeMenu();
    EXPECT_FALSE(ui_.Visible(ui::kMenuWatch));
    EXPECT_TRUE(ui_.Visible(ui::kMenuUnwatch));

    EXPECT_TRUE(history_->EntryChosen(ui::kMenuUnwatch.control));
    EXPECT_EQ(ReadFile(folder_.Path() / "watch-list.txt"), "");
    history_->BeforeMenu();
    EXPECT_TRUE(ui_.Visible(ui::kMenuWatch));
    // Entries of the window's own are not the history's.
    EXPECT_FALSE(history_->EntryChosen(ui::kMenuCopy.control));
}

// 新词 must match whole; 雪 matches any word containing it, so 暴雪 counts. In the first fill 暴雪 stands
// eleventh, outside the top ten.
TEST_F(HotListHistoryTest, AWatchedWordNotifiesWhenItArrivesOrRisesIntoTheTopTenOnceAnHour) {
    history_->History().Watch({.word = Local("新词"), .mode = history::MatchMode::WholeWord});
    history_->History().Watch({.word = Local("雪"), .mode = history::MatchMode::Contained});
    std::vector<std::string> eleven = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "暴雪"};

    ShowBoard(kBoard1Item, eleven);  // the baseline: nothing is new yet
    EXPECT_TRUE(ui_.Notifications().empty());

    clock_.Advance(5 * kMinute);
    std::vector<std::string> second = {"新词", "a", "b", "c", "d", "e", "f", "g", "h", "i", "暴雪"};
    ShowBoard(kBoard1Item, second);
    // 新词 arrives at rank 1 and raises one notification; 暴雪 is still eleventh and raises none.
    ASSERT_EQ(NotificationTitles(), std::vector<Text>{Local("关注的热词上榜：新词")});
    const DesktopNotification first = ui_.Notifications().front();
    EXPECT_EQ(first.body, Local("实时热点 · 新上榜 · 第1名"));
    EXPECT_EQ(first.source, ui::kWindowRef);

    clock_.Advance(5 * kMinute);  // 暴雪 rises from 11th into the top 10
    ShowBoard(kBoard1Item, {"暴雪", "a"});
    ASSERT_EQ(ui_.Notifications().size(), 2U);
    EXPECT_EQ(ui_.Notifications().back().body, Local("实时热点 · 升入前十 · 第1名"));

    clock_.Advance(5 * kMinute);  // 新词 leaves and comes back within the hour: quiet
    // 新词 left at the previous fill and returns ten minutes after its notification, inside the
    // hour, so nothing more is shown.
    ShowBoard(kBoard1Item, {"新词", "暴雪"});
    EXPECT_EQ(ui_.Notifications().size(), 2U);

    clock_.Advance(kHour);  // gone, and back an hour after its notification
    ShowBoard(kBoard1Item, {"暴雪"});
    clock_.Advance(5 * kMinute);
    // This return comes eighty minutes after the first 新词 notification, so it notifies again, at
    // rank 2.
    ShowBoard(kBoard1Item, {"暴雪", "新词"});
    ASSERT_EQ(ui_.Notifications().size(), 3U);
    EXPECT_EQ(ui_.Notifications().back().title, Local("关注的热词上榜：新词"));
    EXPECT_EQ(ui_.Notifications().back().body, Local("实时热点 · 新上榜 · 第2名"));
}

TEST_F(HotListHistoryTest, WithoutANotificationServiceTheTrayThenTheStatusBarTells) {
    history_->History().Watch({.word = Local("新词"), .mode = history::MatchMode::WholeWord});
    // This fill is the baseline, so the next fill's 新词 is an arrival.
    ShowBoard(kBoard1Item, {"a"});

    ui_.SetNotificationServiceAvailable(false);
    ShowBoard(kBoard1Item, {"a", "新词"});
    ASSERT_EQ(ui_.TrayMessages().size(), 1U);
    EXPECT_EQ(ui_.TrayMessages().front().title, Local("关注的热词上榜：新词"));

    ui_.SetTrayAvailable(false);
    ShowBoard(kBoard1Item, {"a"});
    // {a} drops 新词 so its return is an arrival, and two hours pass the hour of quiet so a
    // notification is due again.
    clock_.Advance(2 * kHour);
    ShowBoard(kBoard1Item, {"a", "新词"});
    EXPECT_EQ(ui_.TrayMessages().size(), 1U);
    // With neither notifications nor the tray, the status bar shows title and body joined by ": ".
    EXPECT_EQ(ui_.StatusText(ui::kStatusBar),
              Local("关注的热词上榜：新词: 实时热点 · 新上榜 · 第2名"));
}

TEST_F(HotListHistoryTest, ChoosingANotificationBringsTheWindowForwardWithTheWordSelected) {
    history_->History().Watch({.word = Local("新词"), .mode = history::MatchMode::WholeWord});
    ShowBoard(kBoard1Item, {"a"});
    ShowBoard(kBoard1Item, {"a", "b", "新词"});
    ASSERT_EQ(ui_.Notifications().size(), 1U);
    // Clearing the selection and the log first makes the row and the single BringToFront the
    // effect of choosing the notification.
    ui_.SetCurrentIndex(ui::kList, -1);
    ui_.ClearLog();

    // What the program's composition does with the event.
    history_->NotificationChosen(ui_.Notifications().front().detail);
    // Row 2 holds 新词 in {a, b, 新词}.
    EXPECT_EQ(ui_.CurrentIndex(ui::kList), 2);
    EXPECT_EQ(LogCount("BringToFront " + ui::kWindow), 1);

    // Once the list shows another board, the window comes forward and selects nothing.
    ShowBoard(kBoard341Item, {"新词"});
    ui_.SetCurrentIndex(ui::kList, -1);
    history_->NotificationChosen(ui_.Notifications().front().detail);
    EXPECT_EQ(ui_.CurrentIndex(ui::kList), -1);
    // A detail that is not the program's selects nothing either.
    history_->NotificationChosen("x\n新词");
    EXPECT_EQ(ui_.CurrentIndex(ui::kList), -1);
}

TEST_F(HotListHistoryTest, ACorruptStoreIsSaidOnceAndRecordingGoesOn) {
    history_.reset();  // the run that left the store behind has ended
    // The history was destroyed first, so its WAL companions can go before the store is
    // overwritten with 8192 bytes of 'x'.
    for (const char* suffix : {"-wal", "-shm"}) std::filesystem::remove(Store() += suffix);
    {
        std::ofstream garbage(Store(), std::ios::binary);
        garbage << std::string(8192, 'x');
    }
    Start();
    ShowBoard(kBoard1Item, {"两会"});
    const Text said = ui_.StatusText(ui::kStatusBar);
    // On failure the stream prints the status text in UTF-8 so the message is readable.
    EXPECT_NE(said.find(Local("历史记录文件已损坏")), Text::npos) << codepage::LocalToUtf8(said);
    ui_.ClearLog();
    ShowBoard(kBoard1Item, {"两会"});
    // The corruption message is shown at the first fill only.
    EXPECT_EQ(LogCount("SetStatusText"), 0);
    // Two sightings, both at 10:24, show that each fill was recorded despite the corrupt file.
    EXPECT_EQ(ToolTipOf("两会"),
              Local("首次上榜 12-13 10:24 · 最高第1名 · 共出现2次 · 上次 10:24"));
}

TEST_F(HotListHistoryTest, AFillAnotherProgramKeepsFromTheStoreStillShowsTheStoriesSoFar) {
    ShowBoard(kBoard1Item, {"两会", "天气"});
    // Another copy of the program is writing: this fill is not recorded.
    history::testing::RawStore other(Store());
    // BEGIN IMMEDIATE takes the store's write lock, so the program cannot record while this
    // transaction stays open.
    ASSERT_EQ(other.Execute("BEGIN IMMEDIATE"), SQLITE_OK) << other.LastError();
    clock_.Advance(5 * kMinute);
    ShowBoard(kBoard1Item, {"天气", "两会", "新词"});
    // The stories come from what the store already holds: 两会's single sighting at 10:24.
    EXPECT_EQ(ToolTipOf("两会"),
              Local("首次上榜 12-13 10:24 · 最高第1名 · 共出现1次 · 上次 10:24"));
    EXPECT_EQ(ToolTipOf("新词"), Text{}) << "a word the store never saw has no story";
    EXPECT_EQ(ui_.StatusText(ui::kStatusBar), Local("历史记录正被另一个程序使用，本次刷新未记录"));
    // Rolling back releases the write lock before the fixture and the folder go away.
    ASSERT_EQ(other.Execute("ROLLBACK"), SQLITE_OK);
}

TEST_F(HotListHistoryTest, TheHistoryWindowChartsTheWordPerBoardAndListsItNewestFirst) {
    ShowBoard(kBoard1Item, {"两会", "天气"});
    clock_.Advance(5 * kMinute);
    ShowBoard(kBoard1Item, {"天气", "两会"});
    clock_.Advance(5 * kMinute);
    ShowBoard(kBoard341Item, {"春节", "元宵", "两会"});
    Select("两会");

    // Opening the history window needs a selected word; Select("两会") above provides it.
    EXPECT_TRUE(history_->EntryChosen(ui::kMenuShowHistory.control));
    EXPECT_TRUE(ui_.IsLoaded(history_ui::kWindow));
    EXPECT_EQ(ui_.GetText(history_ui::kWordLabel), Local("两会"));

    const std::vector<ChartSeries> ranks = ui_.ChartSeriesOf(history_ui::kRankChart);
    ASSERT_EQ(ranks.size(), 2U);
    EXPECT_EQ(ranks[0].name, Local("实时热点"));
    // One series per board: board 1 saw 两会 at rank 1 then 2, board 341 at rank 3 ten minutes after
    // the start.
    EXPECT_EQ(ranks[0].points, (std::vector<ChartPoint>{{kSaturdayMorning, 1},
                                                        {kSaturdayMorning + 5 * kMinute, 2}}));
    EXPECT_EQ(ranks[1].name, Local("今日热点"));
    EXPECT_EQ(ranks[1].points, (std::vector<ChartPoint>{{kSaturdayMorning + 10 * kMinute, 3}}));
    const std::vector<ChartSeries> index = ui_.ChartSeriesOf(history_ui::kIndexChart);
    ASSERT_EQ(index.size(), 2U);
    // Page gives the word at rank r a search index of 100 * r, so the second sighting, at rank 2,
    // reads 200.
    EXPECT_EQ(index[0].points[1].value, 200);

    const auto rows = ui_.Rows(history_ui::kSightings);
    ASSERT_EQ(rows.size(), 3U);
    // Sightings are listed newest first: board 341's fill ten minutes after the start, with rank
    // 3.
    EXPECT_EQ(rows[0][0], "2025-12-13 10:34");
    EXPECT_EQ(rows[0][1], Local("今日热点"));
    EXPECT_EQ(rows[0][2], "3");
    EXPECT_EQ(rows[2][0], "2025-12-13 10:24");
    EXPECT_EQ(ui_.StatusText(history_ui::kStatusBar), Local("共出现3次"));
}

TEST_F(HotListHistoryTest, ExportWritesTheWordsSightingsWhereTheUserChose) {
    ShowBoard(kBoard1Item, {"两会"});
    clock_.Advance(5 * kMinute);
    ShowBoard(kBoard1Item, {"天气", "两会"});
    Select("两会");
    history_->EntryChosen(ui::kMenuShowHistory.control);

    // Cancelled: nothing written.
    ui_.Raise(EventKind::Click, history_ui::kExport);
    // No file name is set for the dialog, so it is cancelled; the question still offers the word
    // followed by .csv.
    ASSERT_EQ(ui_.SaveQuestions().size(), 1U);
    EXPECT_NE(ui_.SaveQuestions().front().find("两会.csv"), std::string::npos);

    const std::filesystem::path file = folder_.Path() / "两会.csv";
    ui_.SetNextSaveFileName(file.string());
    ui_.Raise(EventKind::Click, history_ui::kExport);
    // Each fill gives one row: times with +08:00, board, rank, word, 0 for not new, index 100 *
    // rank, and ▲ from Page's rise trend.
    EXPECT_EQ(ReadFile(file),
              "time,board,rank,word,new,index,trend\r\n"
              "2025-12-13T10:24:00+08:00,1,1,两会,0,100,▲\r\n"
              "2025-12-13T10:29:00+08:00,1,2,两会,0,200,▲\r\n");
    EXPECT_EQ(ui_.StatusText(history_ui::kStatusBar), Local("已导出到 " + file.string()));

    // A path that cannot be written says so.
    const std::filesystem::path blocked = folder_.Path() / "file" / "under-a-file.csv";
    // A regular file named file stands where the export's folder would be, so the path below it
    // cannot be written.
    std::ofstream(folder_.Path() / "file") << "x";
    ui_.SetNextSaveFileName(blocked.string());
    ui_.Raise(EventKind::Click, history_ui::kExport);
    EXPECT_EQ(ui_.StatusText(history_ui::kStatusBar),
              Local("导出失败：无法写入 " + blocked.string()));
}

TEST_F(HotListHistoryTest, TheWatchListWindowAddsRemovesAndSwitchesModes) {
    namespace watch = watchlist_ui;
    EXPECT_TRUE(history_->EntryChosen(ui::kMenuWatchList.control));
    EXPECT_TRUE(ui_.IsLoaded(watch::kWindow));
    EXPECT_TRUE(ui_.Rows(watch::kEntries).empty());

    // The word's spaces are trimmed before it is listed and saved, as the expected rows show.
    ui_.SetText(watch::kWord, Local(" 天气 "));
    ui_.SetCurrentIndex(watch::kMode, watch::kModeContained);
    ui_.Raise(EventKind::Click, watch::kAdd);
    ui_.SetText(watch::kWord, Local("两会"));
    ui_.SetCurrentIndex(watch::kMode, watch::kModeWhole);
    ui_.Raise(EventKind::Click, watch::kAdd);
    EXPECT_EQ(ui_.Rows(watch::kEntries),
              (std::vector<std::vector<Text>>{{Local("天气"), Local("包含")},
                                              {Local("两会"), Local("整词")}}));
    EXPECT_EQ(ui_.GetText(watch::kWord), Text{});
    EXPECT_EQ(ReadFile(folder_.Path() / "watch-list.txt"), "contains\t天气\nwhole\t两会\n");

    ui_.SetCurrentIndex(watch::kEntries, 1);
    ui_.Raise(EventKind::DoubleClick, watch::kEntries);
    // Double-clicking the selected entry switches 两会 from whole-word to contained matching.
    EXPECT_EQ(ui_.Rows(watch::kEntries)[1][1], Local("包含"));

    ui_.SetCurrentIndex(watch::kEntries, 0);
    ui_.Raise(EventKind::Click, watch::kRemove);
    // Removing entry 0 leaves 两会 alone, now saved with the contains mode.
    EXPECT_EQ(ReadFile(folder_.Path() / "watch-list.txt"), "contains\t两会\n");

    // A blank word adds nothing; removing with nothing selected removes nothing.
    ui_.SetText(watch::kWord, "  ");
    ui_.Raise(EventKind::Click, watch::kAdd);
    ui_.SetCurrentIndex(watch::kEntries, -1);
    ui_.Raise(EventKind::Click, watch::kRemove);
    EXPECT_EQ(ui_.Rows(watch::kEntries).size(), 1U);
}

}  // namespace
}  // namespace qelvora::testing
