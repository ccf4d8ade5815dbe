/*
 * Drives HotListWindow through a MemoryToolkit, which keeps control state and a log of calls. The
 * fixture binds the window as handler of the window control and sets the first control state. Each
 * test then raises events with Raise and reads back what the toolkit recorded: timer periods,
 * texts, the clipboard, opened addresses, message boxes and the call log. The window routes each
 * event by its kind and its source control. Double-clicks on the list are further routed by the
 * action combo box index. RefreshPeriod and the two search-address builders are static and are
 * tested directly with parameter tables.
 */
#include "hotlist/hot_list_window.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "controls/hot_list_controls.h"
#include "http/service_addresses.h"
#include "listcolour/cell_colour_registry.h"
#include "platform/codepage.h"
#include "support/memory_toolkit.h"

namespace qelvora {
namespace {

namespace ui = hotlist_ui;
using testing::MemoryToolkit;

// Converts a UTF-8 literal to the local code page, so expected texts compare with the Text the
// window writes.
Text L(const char* utf8) { return codepage::Utf8ToLocal(utf8); }

class HotListWindowTest : public ::testing::Test {
protected:
    HotListWindowTest() {
        // Binding routes the events raised against the window's controls to the window under test.
        toolkit.BindHandler(ui::kWindow, &window);
        // The window's initial contents.
        toolkit.SetChecked(ui::kAutoRefresh, true);
        // With auto-refresh checked and interval "1", creation later starts the timer at 1 × 60000
        // = 60000 ms, as CreationTest expects.
        toolkit.SetText(ui::kInterval, "1");
        // Action index 3 is the speed-read entry, so a list double-click in tests that leave this
        // alone runs the speed-read routine only if one is attached.
        toolkit.SetCurrentIndex(ui::kAction, 3);
        // Drops the setup calls from the log, so Log() checks in tests count only the calls the
        // raised events caused.
        toolkit.ClearLog();
    }

    // Fills the list with the words and selects one row (-1: none).
    void FillList(const std::vector<Text>& words, int current) {
        for (const auto& word : words) {
            int row = toolkit.InsertRow(ui::kList);
            // Column 0 holds the 1-based row number and column 1 the hot word that copy and the
            // searches read from the current row.
            toolkit.SetCellText(ui::kList, row, 0, std::to_string(row + 1));
            toolkit.SetCellText(ui::kList, row, 1, word);
        }
        // Passing -1 leaves the list with no current row, the case in which copy reports that
        // nothing is selected.
        toolkit.SetCurrentIndex(ui::kList, current);
        toolkit.ClearLog();
    }

    // Returns the toolkit's result for the event; for CloseRequest it tells whether closing may go
    // ahead.
    bool Raise(EventKind kind, const ControlRef& source) { return toolkit.Raise(kind, source); }

    MemoryToolkit toolkit;
    // Declared after toolkit, so members are built in that order and the toolkit already exists
    // when the window is constructed from it.
    HotListWindow window{toolkit};
};

// --- Creation ---

struct LeftCase {
    // Left edge the window has before creation, set with SetLeft.
    int centred;
    // Expected left after creation: the first value halved and truncated toward zero, e.g. 737
    // gives 368 and -5 gives -2.
    int halved;
};

// Names each case by its starting left in the test output.
void PrintTo(const LeftCase& c, std::ostream* out) { *out << "left " << c.centred; }

class CreationTest : public HotListWindowTest, public ::testing::WithParamInterface<LeftCase> {};

TEST_P(CreationTest, HalvesTheLeftSelectsTheGroupAndStartsTheTimerWithoutFetching) {
    toolkit.SetLeft(ui::kWindow, GetParam().centred);
    int leftWhenAttachedRuns = 0;
    int treeItemWhenAttachedRuns = 0;
    // The routine records the left and the tree selection at the moment it runs. This fixes the
    // order of the creation steps: the left is already halved but the tree has no selection yet.
    window.AttachCreated([&] {
        leftWhenAttachedRuns = toolkit.Left(ui::kWindow);
        treeItemWhenAttachedRuns = toolkit.CurrentIndex(ui::kTree);
    });

    Raise(EventKind::Created, ui::kWindowRef);

    EXPECT_EQ(toolkit.Left(ui::kWindow), GetParam().halved);
    EXPECT_EQ(leftWhenAttachedRuns, GetParam().halved);
    EXPECT_EQ(treeItemWhenAttachedRuns, -1);  // it runs before the tree selection
    // Creation selects tree item 1 and starts the timer from the checked box and interval "1". It
    // fetches nothing: no thread, no opened address, no status text and no rows.
    EXPECT_EQ(toolkit.CurrentIndex(ui::kTree), 1);
    EXPECT_EQ(toolkit.TimerPeriod(ui::kTimer), 60000);
    EXPECT_EQ(toolkit.ThreadsStarted(), 0);
    EXPECT_TRUE(toolkit.OpenedUrls().empty());
    EXPECT_EQ(toolkit.StatusText(ui::kStatusBar), "");
    EXPECT_EQ(toolkit.RowCount(ui::kList), 0);
}

// Odd and negative lefts show that halving truncates toward zero: -5 gives -2, and both 1 and -1
// give 0.
INSTANTIATE_TEST_SUITE_P(Lefts, CreationTest,
                         ::testing::Values(LeftCase{737, 368}, LeftCase{-5, -2}, LeftCase{1, 0},
                                           LeftCase{0, 0}, LeftCase{-1, 0}));

TEST_F(HotListWindowTest, OtherFeaturesRoutinesRunOnTheirEventsOnly) {
    std::vector<std::string> ran;
    window.AttachMoved([&] { ran.push_back("moved"); });
    window.AttachBoardDoubleClick([&] { ran.push_back("board"); });
    window.AttachTimerTick([&] { ran.push_back("tick"); });

    Raise(EventKind::Moved, ui::kWindowRef);
    Raise(EventKind::DoubleClick, ui::kTree);
    Raise(EventKind::TimerTick, ui::kTimer);
    Raise(EventKind::Click, ui::kTree);         // a click only selects
    Raise(EventKind::DoubleClick, ui::kFrame);  // not the tree
    // Only the three matching event and source pairs ran, each once, in the order they were
    // raised.
    EXPECT_EQ(ran, (std::vector<std::string>{"moved", "board", "tick"}));
}

TEST_F(HotListWindowTest, EventsWithoutAttachedRoutinesDoNothing) {
    Raise(EventKind::Moved, ui::kWindowRef);
    Raise(EventKind::DoubleClick, ui::kTree);
    Raise(EventKind::TimerTick, ui::kTimer);
    Raise(EventKind::DoubleClick, ui::kList);  // entry 3, speed-read not attached
    // An empty log shows that, with no routines attached, none of these events touched any
    // control.
    EXPECT_TRUE(toolkit.Log().empty());
}

// --- Auto-refresh ---

struct PeriodCase {
    // State of the auto-refresh box passed to RefreshPeriod; with it unchecked the table expects 0
    // even for interval "3".
    bool checked;
    const char* interval;
    // Expected timer period in milliseconds.
    int period;
};

// Shows the check state and the quoted interval text in the test output.
void PrintTo(const PeriodCase& c, std::ostream* out) {
    *out << (c.checked ? "checked " : "unchecked ") << '"' << c.interval << '"';
}

class RefreshPeriodTest : public ::testing::TestWithParam<PeriodCase> {};

// RefreshPeriod takes the leading integer of the interval as minutes, multiplies it by 60000 and
// clamps the result to the int range.
TEST_P(RefreshPeriodTest, MinutesBecomeMillisecondsWithinThe32BitRange) {
    EXPECT_EQ(HotListWindow::RefreshPeriod(GetParam().checked, L(GetParam().interval)),
              GetParam().period);
}

// 35791 × 60000 = 2147460000 still fits, while 35792 × 60000 = 2147520000 passes INT_MAX
// (2147483647) and clamps. -40000 × 60000 = -2400000000 clamps to INT_MIN, and in-range negatives
// pass through, so -2 gives -120000. "12abc" and the full-width "１２" both read as 12, giving
// 720000. "abc", "" and "0" give 0.
INSTANTIATE_TEST_SUITE_P(
    Intervals, RefreshPeriodTest,
    ::testing::Values(PeriodCase{true, "1", 60000}, PeriodCase{true, "3", 180000},
                      PeriodCase{false, "3", 0}, PeriodCase{true, "abc", 0},
                      PeriodCase{true, "", 0}, PeriodCase{true, "0", 0},
                      PeriodCase{true, "12abc", 720000}, PeriodCase{true, "１２", 720000},
                      PeriodCase{true, "35791", 2147460000}, PeriodCase{true, "35792", INT_MAX},
                      PeriodCase{true, "40000", INT_MAX},
                      PeriodCase{true, "99999999999999", INT_MAX}, PeriodCase{true, "-2", -120000},
                      PeriodCase{true, "-40000", INT_MIN}));

// The interval is read only when the check box is clicked, so each click programs the period from
// the interval text at that moment.
TEST_F(HotListWindowTest, CheckBoxReadsTheIntervalAnewOnEveryClick) {
    toolkit.SetText(ui::kInterval, "3");
    Raise(EventKind::Click, ui::kAutoRefresh);
    EXPECT_EQ(toolkit.TimerPeriod(ui::kTimer), 180000);

    toolkit.SetChecked(ui::kAutoRefresh, false);
    Raise(EventKind::Click, ui::kAutoRefresh);
    EXPECT_EQ(toolkit.TimerPeriod(ui::kTimer), 0);

    // Editing the interval alone changes nothing until the box is clicked again.
    toolkit.SetText(ui::kInterval, "5");
    // Losing focus on the interval box does not reprogram the timer; only the next click on the
    // check box does.
    Raise(EventKind::FocusLost, ui::kInterval);
    EXPECT_EQ(toolkit.TimerPeriod(ui::kTimer), 0);
    toolkit.SetChecked(ui::kAutoRefresh, true);
    Raise(EventKind::Click, ui::kAutoRefresh);
    EXPECT_EQ(toolkit.TimerPeriod(ui::kTimer), 300000);

    // 40000 minutes overflows, so the single logged call sets the clamped INT_MAX period on the
    // timer control.
    toolkit.SetText(ui::kInterval, "40000");
    toolkit.ClearLog();
    Raise(EventKind::Click, ui::kAutoRefresh);
    EXPECT_EQ(toolkit.Log(),
              std::vector<std::string>{"SetTimerPeriod HotListWindow/时钟1 2147483647"});
}

// --- The interval box's rewrite when it loses the focus ---

struct RewriteCase {
    // Text in the interval box before it loses focus.
    const char* typed;
    // Text expected afterwards; when it equals typed, no write may be logged.
    const char* shown;
};

void PrintTo(const RewriteCase& c, std::ostream* out) { *out << '"' << c.typed << '"'; }

class IntervalRewriteTest : public HotListWindowTest,
                            public ::testing::WithParamInterface<RewriteCase> {};

TEST_P(IntervalRewriteTest, WritesTheCanonicalFormOnlyWhenItDiffers) {
    toolkit.SetText(ui::kInterval, GetParam().typed);
    toolkit.ClearLog();
    Raise(EventKind::FocusLost, ui::kInterval);

    EXPECT_EQ(toolkit.GetText(ui::kInterval), GetParam().shown);
    // Exactly one logged write is expected when the text changes and none when it already has its
    // canonical form.
    const bool rewritten = std::string(GetParam().typed) != GetParam().shown;
    EXPECT_EQ(toolkit.Log().size(), rewritten ? 1u : 0u);
}

// The canonical form is the clamped leading integer. Leading zeros and '+' go, and zero ("0",
// "-0", "-") shows as empty. Text after the number, as in "-12x" or "5-3", is dropped. Values past
// the 32-bit range clamp to 2147483647 or -2147483648.
INSTANTIATE_TEST_SUITE_P(Texts, IntervalRewriteTest,
                         ::testing::Values(RewriteCase{"007", "7"}, RewriteCase{"0", ""},
                                           RewriteCase{"abc", ""}, RewriteCase{"-12x", "-12"},
                                           RewriteCase{"99999999999", "2147483647"},
                                           RewriteCase{"-99999999999", "-2147483648"},
                                           RewriteCase{"99999999999999999999999", "2147483647"},
                                           RewriteCase{"-99999999999999999999999", "-2147483648"},
                                           RewriteCase{"2147483647", "2147483647"},
                                           RewriteCase{"-2147483648", "-2147483648"},
                                           RewriteCase{"+5", "5"}, RewriteCase{"-0", ""},
                                           RewriteCase{"-", ""}, RewriteCase{"5-3", "5"},
                                           RewriteCase{"12", "12"}, RewriteCase{"", ""}));

// Only the interval box is rewritten; the article-count box keeps "007".
TEST_F(HotListWindowTest, OtherEditBoxIsNotRewritten) {
    toolkit.SetText(ui::kArticleCount, "007");
    Raise(EventKind::FocusLost, ui::kArticleCount);
    EXPECT_EQ(toolkit.GetText(ui::kArticleCount), "007");
}

// --- Hot-word actions ---

const Text& CopyPrefix() {
    // Built once on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const Text text = L("复制热点词[");
    return text;
}

TEST_F(HotListWindowTest, CopyPutsTheCurrentWordOnTheClipboardAndReportsIt) {
    // Row 1 is current, so the second word, with its inner space, is the one copied.
    FillList({L("春节"), L("烟花 秀")}, 1);
    // Action 0 is the copy entry.
    toolkit.SetCurrentIndex(ui::kAction, 0);
    Raise(EventKind::DoubleClick, ui::kList);

    EXPECT_EQ(toolkit.Clipboard(), L("烟花 秀"));
    EXPECT_EQ(toolkit.StatusText(ui::kStatusBar), L("复制热点词[烟花 秀]成功。"));
    EXPECT_TRUE(toolkit.OpenedUrls().empty());
}

TEST_F(HotListWindowTest, WithoutCurrentRowTheClipboardIsLeftAloneAndTheStatusBarSaysSo) {
    FillList({L("春节")}, -1);
    toolkit.SetCurrentIndex(ui::kAction, 0);
    // Both routes to copy, the list double-click with action 0 and the copy menu entry, must
    // report that no word is selected. The status is reset before each pass so that each pass
    // proves its own write.
    for (const auto& [kind, source] : {std::pair{EventKind::DoubleClick, ui::kList},
                                       std::pair{EventKind::MenuChosen, ui::kMenuCopy}}) {
        toolkit.SetStatusText(ui::kStatusBar, L("复制热点词[旧]成功。"));
        Raise(kind, source);
        EXPECT_EQ(toolkit.StatusText(ui::kStatusBar), L("没有选中热点词。")) << source.control;
    }
    // With no current row, nothing was ever put on the clipboard.
    EXPECT_EQ(toolkit.Clipboard(), std::nullopt);

    // An empty list has no current row either.
    toolkit.DeleteAllRows(ui::kList);
    // Clearing the status first means the message checked below can only come from this
    // double-click.
    toolkit.SetStatusText(ui::kStatusBar, {});
    Raise(EventKind::DoubleClick, ui::kList);
    EXPECT_EQ(toolkit.StatusText(ui::kStatusBar), L("没有选中热点词。"));
    EXPECT_EQ(toolkit.Clipboard(), std::nullopt);
}

// When the clipboard fails, copy writes no status at all. The earlier text stays, and the log
// shows no call.
TEST_F(HotListWindowTest, FailedCopyLeavesTheStatusText) {
    FillList({L("春节")}, 0);
    toolkit.SetStatusText(ui::kStatusBar, L("已打开百度搜索[旧]，请在浏览器查看。"));
    toolkit.SetClipboardFails(true);
    toolkit.SetCurrentIndex(ui::kAction, 0);
    toolkit.ClearLog();
    Raise(EventKind::DoubleClick, ui::kList);
    Raise(EventKind::MenuChosen, ui::kMenuCopy);

    EXPECT_EQ(toolkit.StatusText(ui::kStatusBar), L("已打开百度搜索[旧]，请在浏览器查看。"));
    EXPECT_EQ(toolkit.Clipboard(), std::nullopt);
    EXPECT_TRUE(toolkit.Log().empty());
}

TEST_F(HotListWindowTest, SearchesOpenTheEncodedAddressAndReportTheWordAsItStands) {
    // The word holds a space and '&'. Both must be escaped in the address, but the status shows
    // the word unchanged.
    const Text word = L("热点 A&B");
    // Expected encoded form of the word: the space becomes %20 and '&' becomes %26.
    const std::string encoded = "%E7%83%AD%E7%82%B9%20A%26B";
    FillList({L("其他"), word}, 1);

    // Action 1 opens the SearchBase address and action 2 the WeiboBase address.
    toolkit.SetCurrentIndex(ui::kAction, 1);
    Raise(EventKind::DoubleClick, ui::kList);
    EXPECT_EQ(toolkit.StatusText(ui::kStatusBar), L("已打开百度搜索[热点 A&B]，请在浏览器查看。"));

    toolkit.SetCurrentIndex(ui::kAction, 2);
    Raise(EventKind::DoubleClick, ui::kList);
    EXPECT_EQ(toolkit.StatusText(ui::kStatusBar), L("已打开微博搜索[热点 A&B]，请在浏览器查看。"));

    // Each search opened exactly one address, in order, and neither touched the clipboard.
    EXPECT_EQ(toolkit.OpenedUrls(),
              (std::vector<std::string>{addresses::SearchBase() + "/s?wd=" + encoded,
                                        addresses::WeiboBase() + "/weibo/" + encoded}));
    EXPECT_EQ(toolkit.Clipboard(), std::nullopt);
}

// A failed open reports a failure that names the word. Raising the same event again after the
// failure is cleared opens the address and reports success, so nothing is kept from the failure.
TEST_F(HotListWindowTest, SearchThatCannotBeOpenedSaysSoAndIsTriedAgainNextTime) {
    FillList({L("春节 A&B")}, 0);
    struct Case {
        EventKind kind;
        ControlRef source;
        int action;
        const char* failed;
        const char* opened;
    };
    // Actions 1 and 2 reach the searches by double-click. The menu cases set action 4, so the menu
    // entries are shown not to depend on the combo box.
    const Case cases[] = {
        {EventKind::DoubleClick, ui::kList, 1, "未能打开百度搜索[春节 A&B]，请检查默认浏览器。",
         "已打开百度搜索[春节 A&B]，请在浏览器查看。"},
        {EventKind::DoubleClick, ui::kList, 2, "未能打开微博搜索[春节 A&B]，请检查默认浏览器。",
         "已打开微博搜索[春节 A&B]，请在浏览器查看。"},
        {EventKind::MenuChosen, ui::kMenuBaidu, 4, "未能打开百度搜索[春节 A&B]，请检查默认浏览器。",
         "已打开百度搜索[春节 A&B]，请在浏览器查看。"},
        {EventKind::MenuChosen, ui::kMenuWeibo, 4, "未能打开微博搜索[春节 A&B]，请检查默认浏览器。",
         "已打开微博搜索[春节 A&B]，请在浏览器查看。"},
    };
    for (const Case& c : cases) {
        toolkit.SetCurrentIndex(ui::kAction, c.action);
        toolkit.SetOpenUrlFails(true);
        Raise(c.kind, c.source);
        EXPECT_EQ(toolkit.StatusText(ui::kStatusBar), L(c.failed)) << c.source.control;
        toolkit.SetOpenUrlFails(false);
        Raise(c.kind, c.source);
        EXPECT_EQ(toolkit.StatusText(ui::kStatusBar), L(c.opened)) << c.source.control;
    }
    // Each attempt asked for its address, the failed ones too.
    const std::string baidu = addresses::SearchBase() + "/s?wd=%E6%98%A5%E8%8A%82%20A%26B";
    const std::string weibo = addresses::WeiboBase() + "/weibo/%E6%98%A5%E8%8A%82%20A%26B";
    // Each case asked twice, failing and then succeeding, so every address appears as a pair.
    EXPECT_EQ(toolkit.OpenedUrls(),
              (std::vector<std::string>{baidu, baidu, weibo, weibo, baidu, baidu, weibo, weibo}));
    EXPECT_EQ(toolkit.Clipboard(), std::nullopt);
}

// With no rows at all the search still runs on an empty word, giving a bare "/s?wd=" address and
// "[]" in the status.
TEST_F(HotListWindowTest, SearchWithoutCurrentRowStillOpensAndReports) {
    toolkit.SetCurrentIndex(ui::kAction, 1);
    Raise(EventKind::DoubleClick, ui::kList);
    EXPECT_EQ(toolkit.OpenedUrls(), std::vector<std::string>{addresses::SearchBase() + "/s?wd="});
    EXPECT_EQ(toolkit.StatusText(ui::kStatusBar), L("已打开百度搜索[]，请在浏览器查看。"));
}

struct EncodingCase {
    // Word as UTF-8; it is converted to the local code page before it is encoded.
    const char* word;
    // Expected encoded form, the same for both search addresses.
    const char* encoded;
};

void PrintTo(const EncodingCase& c, std::ostream* out) { *out << '"' << c.word << '"'; }

class SearchAddressTest : public ::testing::TestWithParam<EncodingCase> {};

// Reserved characters in the word are escaped, so a word cannot add parameters, fragments or path
// segments to either address.
TEST_P(SearchAddressTest, NoCharacterOfTheWordCanChangeTheAddress) {
    const Text word = L(GetParam().word);
    EXPECT_EQ(HotListWindow::BaiduSearchAddress(word),
              addresses::SearchBase() + "/s?wd=" + GetParam().encoded);
    EXPECT_EQ(HotListWindow::WeiboSearchAddress(word),
              addresses::WeiboBase() + "/weibo/" + GetParam().encoded);
}

// Letters, digits, '-', '.', '_' and '~' stay as they are; everything else, '%' and '+' included,
// becomes %XX. So "a&wd=b" cannot add a second wd parameter, and "../admin" keeps its slash
// escaped.
INSTANTIATE_TEST_SUITE_P(
    Words, SearchAddressTest,
    ::testing::Values(EncodingCase{"", ""}, EncodingCase{"Az09-._~", "Az09-._~"},
                      EncodingCase{"a b", "a%20b"}, EncodingCase{"a&wd=b", "a%26wd%3Db"},
                      EncodingCase{"#1?x/y", "%231%3Fx%2Fy"}, EncodingCase{"100%+", "100%25%2B"},
                      EncodingCase{"../admin", "..%2Fadmin"},
                      EncodingCase{"热点", "%E7%83%AD%E7%82%B9"},
                      EncodingCase{"《流浪地球》",
                                   "%E3%80%8A%E6%B5%81%E6%B5%AA%E5%9C%B0%E7%90%83%E3%80%8B"}));

// Action 3 runs the attached speed-read routine once and makes no toolkit call.
TEST_F(HotListWindowTest, SpeedReadEntryRunsItsRoutineAndWritesNoStatus) {
    FillList({L("春节")}, 0);
    int speedReads = 0;
    window.AttachSpeedReadAction([&] { ++speedReads; });
    toolkit.SetCurrentIndex(ui::kAction, 3);
    toolkit.ClearLog();
    Raise(EventKind::DoubleClick, ui::kList);

    EXPECT_EQ(speedReads, 1);
    EXPECT_TRUE(toolkit.Log().empty());
}

class IdleActionTest : public HotListWindowTest, public ::testing::WithParamInterface<int> {};

TEST_P(IdleActionTest, DoubleClickDoesNothing) {
    FillList({L("春节")}, 0);
    int speedReads = 0;
    window.AttachSpeedReadAction([&] { ++speedReads; });
    toolkit.SetCurrentIndex(ui::kAction, GetParam());
    toolkit.ClearLog();
    Raise(EventKind::DoubleClick, ui::kList);

    EXPECT_EQ(speedReads, 0);
    EXPECT_TRUE(toolkit.Log().empty());
    EXPECT_EQ(toolkit.Clipboard(), std::nullopt);
}

// Index 4 is an entry with no action, -1 means no entry is chosen and 5 lies past the entries; in
// each case a double-click does nothing.
INSTANTIATE_TEST_SUITE_P(EmptyEntryOrNone, IdleActionTest, ::testing::Values(4, -1, 5));

// --- Pop-up menu ---

TEST_F(HotListWindowTest, RightClickOnTheListShowsTheMenu) {
    Raise(EventKind::RightClick, ui::kList);
    Raise(EventKind::RightClick, ui::kTree);
    // Only the list's right-click shows the pop-up menu; the right-click on the tree logs nothing.
    EXPECT_EQ(toolkit.Log(), std::vector<std::string>{"ShowPopupMenu HotListWindow 菜单"});
}

TEST_F(HotListWindowTest, MenuEntriesRunTheirActionsWhateverTheComboBoxSays) {
    FillList({L("春节")}, 0);
    // Menu entries pick their own action, so they still copy and search while the combo box sits
    // on the idle entry 4.
    toolkit.SetCurrentIndex(ui::kAction, 4);

    Raise(EventKind::MenuChosen, ui::kMenuCopy);
    EXPECT_EQ(toolkit.Clipboard(), L("春节"));
    EXPECT_EQ(toolkit.StatusText(ui::kStatusBar), CopyPrefix() + L("春节]成功。"));

    Raise(EventKind::MenuChosen, ui::kMenuBaidu);
    EXPECT_EQ(toolkit.StatusText(ui::kStatusBar), L("已打开百度搜索[春节]，请在浏览器查看。"));

    Raise(EventKind::MenuChosen, ui::kMenuWeibo);
    EXPECT_EQ(toolkit.StatusText(ui::kStatusBar), L("已打开微博搜索[春节]，请在浏览器查看。"));

    EXPECT_EQ(toolkit.OpenedUrls(),
              (std::vector<std::string>{addresses::SearchBase() + "/s?wd=%E6%98%A5%E8%8A%82",
                                        addresses::WeiboBase() + "/weibo/%E6%98%A5%E8%8A%82"}));
}

// --- Close confirmation ---

TEST_F(HotListWindowTest, CloseAsksTheQuestionAndOnlyYesLetsItGoAhead) {
    std::vector<std::string> ran;
    window.AttachCloseConfirmed([&] { ran.push_back("destroy SpeedReadWindow"); });

    // No and Cancel both refuse the close: Raise returns false and the attached routine does not
    // run.
    toolkit.SetNextMessageBoxAnswer(msgbox::kResultNo);
    EXPECT_FALSE(Raise(EventKind::CloseRequest, ui::kWindowRef));
    EXPECT_TRUE(ran.empty());
    ASSERT_EQ(toolkit.MessageBoxes().size(), 1u);
    const auto box = toolkit.MessageBoxes()[0];
    EXPECT_EQ(box.text, L("是否关闭此程序？"));
    EXPECT_EQ(box.flags, 36);
    EXPECT_EQ(box.title, L("温馨提示"));
    // The question box is owned by the window itself.
    EXPECT_EQ(box.owner, "HotListWindow");

    toolkit.SetNextMessageBoxAnswer(msgbox::kResultCancel);
    EXPECT_FALSE(Raise(EventKind::CloseRequest, ui::kWindowRef));
    EXPECT_TRUE(ran.empty());

    // Only Yes lets the close go ahead: Raise returns true and the confirmed routine runs once.
    toolkit.SetNextMessageBoxAnswer(msgbox::kResultYes);
    EXPECT_TRUE(Raise(EventKind::CloseRequest, ui::kWindowRef));
    EXPECT_EQ(ran, std::vector<std::string>{"destroy SpeedReadWindow"});
}

// A refused close tears nothing down: the timer keeps its period, the list keeps its row and the
// colour registry stays hooked to the window.
TEST_F(HotListWindowTest, RefusedCloseKeepsTimerListAndCellColours) {
    CellColourRegistry colours{toolkit};
    Raise(EventKind::Created, ui::kWindowRef);
    FillList({L("春节")}, 0);
    // Registers kRed for row 0, column 2; the painted colours then read back as the pair {kRed,
    // kWhite}.
    colours.SetCellColour(ui::kWindow, ui::kList, 0, 2, kRed, 0, false);

    toolkit.SetNextMessageBoxAnswer(msgbox::kResultNo);
    EXPECT_FALSE(Raise(EventKind::CloseRequest, ui::kWindowRef));

    EXPECT_EQ(toolkit.TimerPeriod(ui::kTimer), 60000);
    EXPECT_EQ(toolkit.RowCount(ui::kList), 1);
    EXPECT_EQ(toolkit.HookedSource(ui::kWindow), &colours);
    EXPECT_EQ(toolkit.PaintedColours(ui::kList, 0, 2), (CellColours{kRed, kWhite}));
    // Rows filled after the refusal are coloured too.
    int row = toolkit.InsertRow(ui::kList);
    colours.SetCellColour(ui::kWindow, ui::kList, row, 4, kGreen, 0, false);
    EXPECT_EQ(toolkit.PaintedColours(ui::kList, row, 4), (CellColours{kGreen, kWhite}));
}

}  // namespace
}  // namespace qelvora
