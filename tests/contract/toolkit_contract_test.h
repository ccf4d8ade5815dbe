/*
 * States the behaviour every Toolkit must show, as one typed gtest suite that each toolkit's test
 * binary instantiates with its own adapter. The constants name the controls the adapter's contract
 * window must hold, and the contents it must load into them. RecordingHandler collects the events
 * the toolkit raises, and OneCellColours is the colour source that the hook test changes between
 * paints. SetUp loads the window with the recording handler bound. Many tests make a call from the
 * test thread and then again through OnWorker, so calls from other threads must be served in order
 * and must see earlier writes.
 */
#pragma once
// The toolkit contract, stated once and run against every toolkit. Each toolkit's test
// binary instantiates ToolkitContractTest with an adapter of its own:
//
//   struct Adapter {
//       Toolkit& Kit();
//       // Binds handler and loads kContractWindow, kWindowWidth wide, holding the controls
//       // named below; the tree holds kTreeItems in pre-order, the combo box kComboEntries.
//       // Returns once the window is shown and its place settled. Calls from StartThread run
//       // on real threads.
//       void Load(EventHandler* handler);
//       // Lets the window thread work until done() holds; false after 5 s.
//       bool RunUntil(const std::function<bool()>& done);
//       void AnswerNextMessageBox(int answer);
//       std::vector<RecordedMessageBox> MessageBoxes();
//       Text Clipboard();
//       // What the user does by choosing that entry of the shown pop-up menu.
//       void ChooseMenuEntry(const std::string& entry);
//       // The text of the window's sign of work as the user sees it now; empty when none.
//       Text ShownWorkSign();
//       // What kBrowser's page view does once it has shown the address it was last given
//       // (a URL as the view knows it), and when the user chooses a link in the page.
//       void FinishShowing(const std::string& url);
//       void ChooseLink(const std::string& url);
//       // The line kList holds for its empty area.
//       Text ListPlaceholder();
//       // The colours a cell of kList shows now, as the user sees them.
//       CellColours PaintedColours(int row, int column);
//       bool RedrawSuspended(const ControlRef& control);
//       // The control of kContractWindow that has (or gets, once the window is active) the
//       // keyboard; empty when none.
//       std::string FocusedControl();
//       // The http and https addresses handed to the system's handler, in order.
//       std::vector<std::string> OpenedUrls();
//       // The next save question is answered with path without asking anyone.
//       void AnswerNextSaveQuestion(const std::string& path);
//       // From now on the desktop has neither a notification service nor a tray.
//       void WithoutNotificationServiceOrTray();
//   };

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/codepage.h"
#include "platform/toolkit.h"

namespace qelvora::testing::contract {

using codepage::LocalToUtf8;
using codepage::Utf8ToLocal;

inline const std::string kContractWindow = "ContractWindow";
// An empty control name stands for the window itself; the Created, Moved, text and visibility
// checks use it that way.
inline const ControlRef kWindowRef{kContractWindow, ""};
// A list named as the program names its lists, in the local script.
inline const ControlRef kList{kContractWindow, "超级列表框1"};
inline const ControlRef kTree{kContractWindow, "tree"};
inline const ControlRef kEdit{kContractWindow, "edit"};
inline const ControlRef kCheck{kContractWindow, "check"};
inline const ControlRef kStatus{kContractWindow, "status"};
inline const ControlRef kTimer{kContractWindow, "timer"};
inline const ControlRef kBrowser{kContractWindow, "browser"};
inline const ControlRef kCombo{kContractWindow, "combo"};
inline const std::string kMenu = "menu";
inline const std::string kMenuEntry = "entry";
// A checkable entry of kMenu, checked at first.
inline const ControlRef kCheckableEntry{kContractWindow, "checkable entry"};
inline const ControlRef kChart{kContractWindow, "chart"};
// Valid column indices are 0 to 2, so kListColumns itself is the first column out of range, and
// the out-of-range tests use it that way.
inline constexpr int kListColumns = 3;
// The width the adapter must give the window; the move test checks that moving keeps it.
inline constexpr int kWindowWidth = 480;
inline constexpr int kWindowHeight = 360;
// A drop-down list, its last entry empty as the program's action list has one.
inline const std::vector<const char*> kComboEntries = {"复制到剪辑板", "百度搜索", ""};

// One tree item as the adapter must load it. utf8 is its label, converted to the local encoding
// before comparing, and value is what TreeItemValue must return for it.
struct TreeItemSpec {
    const char* utf8;
    int value;
    int depth;  // 0: a group, 1: an item inside the group before it
};
// Listed in pre-order, so an item's index here is its index in the tree: 新闻 is 0, 实时热点 1, 娱乐 3 and
// 电影 4. Both groups have value 0.
inline const std::vector<TreeItemSpec> kTreeItems = {
    {"新闻", 0, 0}, {"实时热点", 1, 1}, {"今日热点", 2, 1}, {"娱乐", 0, 0}, {"电影", 3, 1},
};

// One message box as the adapter recorded it, so a test can check its text, flags, title and owner
// window after the call has returned.
struct RecordedMessageBox {
    Text text;
    int flags;
    Text title;
    std::string owner;
};

// Colours for one cell of kList, which the test may change between paints.
class OneCellColours : public CellColourSource {
public:
    // Answers only for row 0, column 1 of kList; every other cell gets nullopt and keeps the
    // list's own colours. The lock is needed because the toolkit may ask while painting on the
    // window thread as the test thread calls Set.
    std::optional<CellColours> ColoursOf(const ControlRef& list, int row,
                                         int column) const override {
        std::lock_guard lock(mutex_);
        if (list != kList || row != 0 || column != 1) return std::nullopt;
        return colours_;
    }
    void Set(CellColours colours) {
        std::lock_guard lock(mutex_);
        colours_ = colours;
    }

private:
    // Mutable so that the const ColoursOf can still lock it.
    mutable std::mutex mutex_;
    CellColours colours_;
};

// Records every event under a lock, since the toolkit may raise events on its window thread while
// the test thread reads them. It returns true for each event.
class RecordingHandler : public EventHandler {
public:
    bool Handle(const Event& event) override {
        std::lock_guard lock(mutex_);
        events_.push_back(event);
        return true;
    }
    // Returns a copy, so the caller can look it over while more events arrive.
    std::vector<Event> Events() {
        std::lock_guard lock(mutex_);
        return events_;
    }
    // True if any event so far has both this kind and this source; neither order nor count is
    // checked.
    bool Received(EventKind kind, const ControlRef& source) {
        std::lock_guard lock(mutex_);
        return std::any_of(events_.begin(), events_.end(), [&](const Event& event) {
            return event.kind == kind && event.source == source;
        });
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        events_.clear();
    }

private:
    std::mutex mutex_;
    std::vector<Event> events_;
};

// Adapter must provide the members listed at the top of this file. Each test gets a fresh fixture,
// and so a fresh adapter, handler and colour source.
template <typename Adapter>
class ToolkitContractTest : public ::testing::Test {
protected:
    // Binds handler_ and shows the contract window before every test, so each test starts with
    // Created and Moved already recorded.
    void SetUp() override { adapter_.Load(&handler_); }

    Toolkit& Kit() { return adapter_.Kit(); }

    // Runs routine on a thread the toolkit starts and waits for it, the window thread
    // working meanwhile.
    void OnWorker(std::function<void()> routine) {
        // The flag is shared with the thread's routine so it stays alive even if RunUntil gives up
        // while the routine still runs. The stop token is ignored: the routine always runs to its
        // end.
        auto done = std::make_shared<std::atomic<bool>>(false);
        ASSERT_TRUE(Kit().StartThread([routine, done](std::stop_token) {
            routine();
            *done = true;
        }));
        // RunUntil keeps the window thread working so the worker's toolkit calls can be served.
        // ASSERT fails the test if the routine has not finished within the adapter's 5 s.
        ASSERT_TRUE(adapter_.RunUntil([done] { return done->load(); }));
    }

    // Outlives the adapter, whose toolkit may ask it while it goes.
    OneCellColours cellColours_;
    Adapter adapter_;
    RecordingHandler handler_;
};

TYPED_TEST_SUITE_P(ToolkitContractTest);

// Only the first two events are fixed, Created and then Moved for the window; what follows them is
// not checked here.
TYPED_TEST_P(ToolkitContractTest, LoadingRaisesCreatedThenMovedOnce) {
    const std::vector<Event> events = this->handler_.Events();
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[0].kind, EventKind::Created);
    EXPECT_EQ(events[0].source, kWindowRef);
    EXPECT_EQ(events[1].kind, EventKind::Moved);
    EXPECT_EQ(events[1].source, kWindowRef);

    // Loading a window that is there shows it again; it is not created anew.
    this->handler_.Clear();
    // Loading again must only show the window. ProcessPendingEvents lets any queued event reach
    // the handler before the check.
    this->Kit().LoadWindow(kContractWindow);
    this->Kit().ProcessPendingEvents();
    for (const Event& event : this->handler_.Events()) EXPECT_NE(event.kind, EventKind::Created);
}

TYPED_TEST_P(ToolkitContractTest, ListRowsCountSelectAndClear) {
    Toolkit& kit = this->Kit();
    // Each InsertRow returns the index of the row it added, counting from 0 in an empty list.
    for (int expected = 0; expected < 3; ++expected) EXPECT_EQ(kit.InsertRow(kList), expected);
    EXPECT_EQ(kit.RowCount(kList), 3);
    kit.SetCellText(kList, 1, 2, "b2");
    EXPECT_EQ(kit.CellText(kList, 1, 2), "b2");
    EXPECT_EQ(kit.CellText(kList, 2, 0), "") << "a new row is empty";

    kit.SetCurrentIndex(kList, 2);
    EXPECT_EQ(kit.CurrentIndex(kList), 2);
    kit.SetCurrentIndex(kList, -1);
    EXPECT_EQ(kit.CurrentIndex(kList), -1);

    kit.SetCurrentIndex(kList, 1);
    // Clearing drops the rows, the selection and the cells' text together.
    kit.DeleteAllRows(kList);
    EXPECT_EQ(kit.RowCount(kList), 0);
    EXPECT_EQ(kit.CurrentIndex(kList), -1);
    EXPECT_EQ(kit.CellText(kList, 1, 2), "");
    EXPECT_EQ(kit.InsertRow(kList), 0) << "rows count from 0 again once cleared";
}

TYPED_TEST_P(ToolkitContractTest, OutOfRangeReadsAreEmptyAndWritesChangeNothing) {
    Toolkit& kit = this->Kit();
    kit.InsertRow(kList);
    kit.InsertRow(kList);
    kit.SetCellText(kList, 0, 0, "kept");

    struct Cell {
        int row;
        int column;
    };
    // Only rows 0 and 1 exist, so rows -1, 2 and 99, and columns below 0 or from kListColumns up,
    // all fall outside. Each stray write must leave no trace that a read can see.
    const Cell outside[] = {{-1, 0}, {2, 0},   {99, 1},           {0, -1},
                            {1, -5}, {-1, -1}, {0, kListColumns}, {1, kListColumns + 4}};
    for (const Cell& cell : outside) {
        SCOPED_TRACE(::testing::Message() << "row " << cell.row << " column " << cell.column);
        kit.SetCellText(kList, cell.row, cell.column, "stray");
        EXPECT_EQ(kit.CellText(kList, cell.row, cell.column), "");
    }
    EXPECT_EQ(kit.RowCount(kList), 2);
    EXPECT_EQ(kit.CellText(kList, 0, 0), "kept");
    for (int column = 1; column < kListColumns; ++column) {
        EXPECT_EQ(kit.CellText(kList, 0, column), "");
        EXPECT_EQ(kit.CellText(kList, 1, column), "");
    }

    const int items = static_cast<int>(kTreeItems.size());
    // Tree indices run from 0 to items minus 1, so -1, items and anything beyond read as empty
    // text and value 0.
    for (int index : {-1, items, items + 10}) {
        SCOPED_TRACE(::testing::Message() << "tree item " << index);
        EXPECT_EQ(kit.TreeItemText(kTree, index), "");
        EXPECT_EQ(kit.TreeItemValue(kTree, index), 0);
    }

    // Selecting what is not there leaves nothing selected.
    kit.SetCurrentIndex(kList, 1);
    kit.SetCurrentIndex(kList, 5);
    EXPECT_EQ(kit.CurrentIndex(kList), -1);
    kit.SetCurrentIndex(kTree, 1);
    kit.SetCurrentIndex(kTree, items);
    EXPECT_EQ(kit.CurrentIndex(kTree), -1);
}

TYPED_TEST_P(ToolkitContractTest, TreeItemsCountInPreOrderAndSelect) {
    Toolkit& kit = this->Kit();
    for (int index = 0; index < static_cast<int>(kTreeItems.size()); ++index) {
        SCOPED_TRACE(::testing::Message() << "tree item " << index);
        EXPECT_EQ(kit.TreeItemText(kTree, index), Utf8ToLocal(kTreeItems[index].utf8));
        EXPECT_EQ(kit.TreeItemValue(kTree, index), kTreeItems[index].value);
    }
    // An item inside a group, then a group, then none.
    for (int index : {4, 3, 1, -1}) {
        kit.SetCurrentIndex(kTree, index);
        EXPECT_EQ(kit.CurrentIndex(kTree), index);
    }
}

TYPED_TEST_P(ToolkitContractTest, LocalTextRoundTripsThroughEveryTextProperty) {
    Toolkit& kit = this->Kit();
    // Two-byte characters, a four-byte one (U+20000) and one outside GBK (U+20AC in GB18030
    // is two bytes, U+1F600 four).
    const std::vector<Text> texts = {Utf8ToLocal("热点词·百度"), Utf8ToLocal("\xF0\xA0\x80\x80"),
                                     Utf8ToLocal("€ 与 \xF0\x9F\x98\x80"), "ascii 123", ""};
    kit.InsertRow(kList);
    // Each text must come back byte for byte in the local encoding through the edit, the window
    // title, a list cell, the status bar and, when not empty, the clipboard.
    for (const Text& text : texts) {
        SCOPED_TRACE(LocalToUtf8(text));
        kit.SetText(kEdit, text);
        EXPECT_EQ(kit.GetText(kEdit), text);
        kit.SetText(kWindowRef, text);
        EXPECT_EQ(kit.GetText(kWindowRef), text);
        kit.SetCellText(kList, 0, 1, text);
        EXPECT_EQ(kit.CellText(kList, 0, 1), text);
        kit.SetStatusText(kStatus, text);
        EXPECT_EQ(kit.GetText(kStatus), text);
        if (!text.empty()) {
            // ASSERT, because the clipboard check below means nothing once setting it has failed.
            ASSERT_TRUE(kit.SetClipboardText(text));
            EXPECT_EQ(this->adapter_.Clipboard(), text);
        }
    }
}

TYPED_TEST_P(ToolkitContractTest, PropertiesKeepWhatIsWritten) {
    Toolkit& kit = this->Kit();
    kit.SetChecked(kCheck, true);
    EXPECT_TRUE(kit.Checked(kCheck));
    kit.SetChecked(kCheck, false);
    EXPECT_FALSE(kit.Checked(kCheck));

    // The adapter loads the edit visible, so this first check is of its starting state.
    EXPECT_TRUE(kit.Visible(kEdit));
    kit.SetVisible(kEdit, false);
    EXPECT_FALSE(kit.Visible(kEdit));
    kit.SetVisible(kEdit, true);
    EXPECT_TRUE(kit.Visible(kEdit));

    kit.SetTextColour(kList, kRed);
    kit.SetTextBackgroundColour(kList, kGreen);
    EXPECT_EQ(kit.TextColour(kList), kRed);
    EXPECT_EQ(kit.TextBackgroundColour(kList), kGreen);
}

TYPED_TEST_P(ToolkitContractTest, TimerPeriodZeroOrLessStops) {
    Toolkit& kit = this->Kit();
    struct Step {
        int written;
        int read;
    };
    // Zero or a negative period stops the timer and reads back as 0, and any later positive write
    // starts it again. Writing the same period twice keeps that period.
    const Step steps[] = {{250, 250}, {0, 0}, {400, 400}, {400, 400}, {-1, 0}, {60000, 60000}};
    for (const Step& step : steps) {
        kit.SetTimerPeriod(kTimer, step.written);
        EXPECT_EQ(kit.TimerPeriod(kTimer), step.read) << "after writing " << step.written;
    }
    // Leaves the timer stopped once the test is done.
    kit.SetTimerPeriod(kTimer, 0);
}

TYPED_TEST_P(ToolkitContractTest, WriteFileCreatesOnlyNewFiles) {
    Toolkit& kit = this->Kit();
    std::string folder = (std::filesystem::temp_directory_path() / "contract-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place, which is why folder is a mutable string
    // passed through data().
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    const std::string path = folder + "/page.htm";
    const Bytes page = Utf8ToLocal("<p>热点</p>");

    EXPECT_TRUE(kit.WriteFile(path, page));
    // WriteFile only creates: an existing path gives false and keeps its content, and an empty
    // path also gives false.
    EXPECT_FALSE(kit.WriteFile(path, "other")) << "a file that is there is never overwritten";
    EXPECT_FALSE(kit.WriteFile("", page));
    EXPECT_TRUE(kit.RemoveFile(path));
    EXPECT_FALSE(kit.RemoveFile(path)) << "already gone";
    EXPECT_TRUE(kit.WriteFile(path, page)) << "the path is free again";
    EXPECT_TRUE(kit.RemoveFile(path));
    std::filesystem::remove_all(folder);

    // TempFolder must end with a slash, so a file name can be appended to it directly.
    const std::string temp = kit.TempFolder();
    ASSERT_FALSE(temp.empty());
    EXPECT_EQ(temp.back(), '/');
}

TYPED_TEST_P(ToolkitContractTest, WorkerCallsAreServedInOrder) {
    Toolkit& kit = this->Kit();
    constexpr int kRows = 20;
    std::vector<int> indices;
    int countSeen = -1;
    Text lastSeen;
    // The worker inserts 20 rows. Because its calls are served in order, each InsertRow sees every
    // earlier row and returns 0, then 1, and so on up to 19.
    this->OnWorker([&] {
        for (int i = 0; i < kRows; ++i) {
            const int row = kit.InsertRow(kList);
            indices.push_back(row);
            kit.SetCellText(kList, row, 0, std::to_string(i));
        }
        kit.SetCurrentIndex(kList, kRows - 1);
        // Reads come after the writes before them.
        countSeen = kit.RowCount(kList);
        lastSeen = kit.CellText(kList, kRows - 1, 0);
    });
    // The locals were written by the worker; OnWorker has waited for its done flag, so reading
    // them here comes after those writes.
    EXPECT_EQ(countSeen, kRows);
    EXPECT_EQ(lastSeen, std::to_string(kRows - 1));
    ASSERT_EQ(static_cast<int>(indices.size()), kRows);
    for (int i = 0; i < kRows; ++i) {
        EXPECT_EQ(indices[i], i);
        EXPECT_EQ(kit.CellText(kList, i, 0), std::to_string(i));
    }
    EXPECT_EQ(kit.CurrentIndex(kList), kRows - 1);

    // RunOnWindowThread from a worker: the work is done when the call returns.
    bool ran = false;
    // RunOnWindowThread blocks the worker until the lambda has run on the window thread, so ran is
    // already true when OnWorker returns.
    this->OnWorker([&] { kit.RunOnWindowThread([&] { ran = true; }); });
    EXPECT_TRUE(ran);
}

TYPED_TEST_P(ToolkitContractTest, WorkerCallsAfterTheWindowIsGoneAreHarmless) {
    Toolkit& kit = this->Kit();
    // ProcessPendingEvents lets the destruction take effect before the worker starts.
    kit.DestroyWindow(kContractWindow);
    kit.ProcessPendingEvents();
    // Every call names a control of a window that is gone. Each must return without hanging, and
    // row is whatever InsertRow gives in that state.
    this->OnWorker([&] {
        const int row = kit.InsertRow(kList);
        kit.SetCellText(kList, row, 0, "late");
        kit.SetText(kEdit, "late");
        kit.SetStatusText(kStatus, "late");
        kit.SetCurrentIndex(kTree, 2);
        kit.SuspendRedraw(kList);
        kit.ResumeRedraw(kList);
        (void)kit.CellText(kList, row, 0);
    });
    // The toolkit goes on serving a window loaded anew.
    kit.LoadWindow(kContractWindow);
    kit.ProcessPendingEvents();
    kit.SetText(kEdit, "again");
    EXPECT_EQ(kit.GetText(kEdit), "again");
}

TYPED_TEST_P(ToolkitContractTest, AWindowLoadedAnewStartsEmpty) {
    Toolkit& kit = this->Kit();
    kit.SetText(kEdit, "before");
    kit.SetCellText(kList, kit.InsertRow(kList), 0, "before");
    kit.SetPlaceholderText(kList, "before");
    kit.SetCurrentIndex(kCombo, 1);
    // Everything written before the window was destroyed, and the write made while it was gone,
    // must be lost once it is loaded again.
    kit.DestroyWindow(kContractWindow);
    kit.ProcessPendingEvents();
    kit.SetText(kEdit, "while gone");
    kit.LoadWindow(kContractWindow);
    kit.ProcessPendingEvents();

    EXPECT_EQ(kit.GetText(kEdit), "");
    EXPECT_EQ(kit.RowCount(kList), 0);
    EXPECT_EQ(this->adapter_.ListPlaceholder(), "");
    // Its layout comes back with it.
    EXPECT_EQ(LocalToUtf8(kit.TreeItemText(kTree, 0)), kTreeItems[0].utf8);
    // The combo is back at its first entry, although entry 1 was selected before.
    EXPECT_EQ(kit.CurrentIndex(kCombo), 0);
    EXPECT_EQ(LocalToUtf8(kit.GetText(kCombo)), kComboEntries[0]);
    const int row = kit.InsertRow(kList);
    // The new window again has kListColumns columns, so a write beyond them is ignored.
    kit.SetCellText(kList, row, kListColumns, "stray");
    EXPECT_EQ(kit.CellText(kList, row, kListColumns), "");
}

TYPED_TEST_P(ToolkitContractTest, MessageBoxesTakeTheTestsAnswersInOrder) {
    Toolkit& kit = this->Kit();
    // Answers are queued before any box shows and are used one per box: Yes for the box from the
    // window thread, then No for the worker's box.
    this->adapter_.AnswerNextMessageBox(msgbox::kResultYes);
    this->adapter_.AnswerNextMessageBox(msgbox::kResultNo);
    const Text question = Utf8ToLocal("确定吗？");
    EXPECT_EQ(kit.MessageBox(question, msgbox::kYesNo | msgbox::kIconQuestion, "", kContractWindow),
              msgbox::kResultYes);

    int fromWorker = -1;
    this->OnWorker([&] {
        fromWorker = kit.MessageBox("worker", msgbox::kIconError, "title", kContractWindow);
    });
    EXPECT_EQ(fromWorker, msgbox::kResultNo);

    const std::vector<RecordedMessageBox> boxes = this->adapter_.MessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, question);
    EXPECT_EQ(boxes[0].flags, msgbox::kYesNo | msgbox::kIconQuestion);
    // An empty title is recorded as given, not replaced.
    EXPECT_EQ(boxes[0].title, "");
    EXPECT_EQ(boxes[0].owner, kContractWindow);
    EXPECT_EQ(boxes[1].text, "worker");
    EXPECT_EQ(boxes[1].title, "title");
}

TYPED_TEST_P(ToolkitContractTest, ChoosingAPopupMenuEntryRaisesItsEvent) {
    this->Kit().ShowPopupMenu(kContractWindow, kMenu);
    // ProcessPendingEvents lets the menu appear before the handler is cleared, so the only event
    // left is the choice, whose source names the entry within the window.
    this->Kit().ProcessPendingEvents();
    this->handler_.Clear();
    this->adapter_.ChooseMenuEntry(kMenuEntry);
    const std::vector<Event> events = this->handler_.Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, EventKind::MenuChosen);
    EXPECT_EQ(events[0].source, (ControlRef{kContractWindow, kMenuEntry}));
}

TYPED_TEST_P(ToolkitContractTest, BringingToFrontShowsAHiddenWindow) {
    Toolkit& kit = this->Kit();
    kit.SetVisible(kWindowRef, false);
    kit.ProcessPendingEvents();
    EXPECT_FALSE(kit.Visible(kWindowRef));
    // BringToFront from a worker must make the window visible again. The test waits because that
    // may land after OnWorker returns.
    this->OnWorker([&] { kit.BringToFront(kContractWindow); });
    EXPECT_TRUE(this->adapter_.RunUntil([&] { return kit.Visible(kWindowRef); }));
    // Harmless for a window that is not there.
    kit.BringToFront("NoSuchWindow");
    kit.ProcessPendingEvents();
}

TYPED_TEST_P(ToolkitContractTest, TheSignOfWorkShowsItsLatestTextUntilEnded) {
    Toolkit& kit = this->Kit();
    const Text searching = Utf8ToLocal("正在搜索…");
    const Text reading = Utf8ToLocal("正在读取…");
    // ShownWorkSign reads what the user sees, so every change is awaited with RunUntil; an empty
    // text ends the sign.
    EXPECT_EQ(this->adapter_.ShownWorkSign(), "");
    this->OnWorker([&] { kit.SetWorkSign(kContractWindow, searching); });
    EXPECT_TRUE(
        this->adapter_.RunUntil([&] { return this->adapter_.ShownWorkSign() == searching; }));
    kit.SetWorkSign(kContractWindow, reading);
    EXPECT_TRUE(this->adapter_.RunUntil([&] { return this->adapter_.ShownWorkSign() == reading; }));
    this->OnWorker([&] { kit.SetWorkSign(kContractWindow, ""); });
    EXPECT_TRUE(this->adapter_.RunUntil([&] { return this->adapter_.ShownWorkSign().empty(); }));
    // A sign for a window that does not exist must be ignored.
    kit.SetWorkSign("NoSuchWindow", searching);
    kit.ProcessPendingEvents();
}

TYPED_TEST_P(ToolkitContractTest, BrowserRaisesPageShownWithTheAddressAndLinkChosenWithTheLink) {
    // Shown by the address given, as given: the core finds its page file by it.
    const std::string page = "/tmp/contract_1_2_3.html";
    this->Kit().SetAddress(kBrowser, page);
    this->Kit().ProcessPendingEvents();
    ASSERT_EQ(this->Kit().Address(kBrowser), page);
    this->handler_.Clear();
    this->adapter_.FinishShowing("file://" + page);
    // The chosen link arrives with its percent escapes, query and fragment intact.
    this->adapter_.ChooseLink("https://example.com/a%20b?c=1#d");
    const std::vector<Event> events = this->handler_.Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, EventKind::PageShown);
    EXPECT_EQ(events[0].source, kBrowser);
    EXPECT_EQ(events[0].detail, page);
    EXPECT_EQ(events[1].kind, EventKind::LinkChosen);
    EXPECT_EQ(events[1].source, kBrowser);
    EXPECT_EQ(events[1].detail, "https://example.com/a%20b?c=1#d");

    // A URL replaces the page, written from a worker and read back there in order.
    const std::string url = "http://127.0.0.1:9/article?id=1";
    std::string readOnWorker;
    // Address, read right after SetAddress on the same worker, must already return the new value.
    this->OnWorker([&] {
        this->Kit().SetAddress(kBrowser, url);
        readOnWorker = this->Kit().Address(kBrowser);
    });
    EXPECT_EQ(readOnWorker, url);
    EXPECT_EQ(this->Kit().Address(kBrowser), url);
    this->handler_.Clear();
    // For an http URL, the address the view reports and the event's detail are the same text.
    this->adapter_.FinishShowing(url);
    ASSERT_EQ(this->handler_.Events().size(), 1u);
    EXPECT_EQ(this->handler_.Events()[0].kind, EventKind::PageShown);
    EXPECT_EQ(this->handler_.Events()[0].detail, url);
}

TYPED_TEST_P(ToolkitContractTest, AShownWindowMovesWhereItIsToldAndKeepsItsWidth) {
    Toolkit& kit = this->Kit();
    EXPECT_EQ(kit.Width(kContractWindow), kWindowWidth);
    // Waits until both coordinates match, since the window system may place the window only after
    // the calls return.
    const auto placedAt = [&](int left, int top) {
        return this->adapter_.RunUntil(
            [&] { return kit.Left(kContractWindow) == left && kit.Top(kContractWindow) == top; });
    };
    this->handler_.Clear();
    kit.SetLeft(kContractWindow, 40);
    kit.SetTop(kContractWindow, 30);
    EXPECT_TRUE(placedAt(40, 30));
    // The window system moves a shown window and says so, as the user's moves do.
    EXPECT_TRUE(this->adapter_.RunUntil(
        [&] { return this->handler_.Received(EventKind::Moved, kWindowRef); }));
    EXPECT_EQ(kit.Width(kContractWindow), kWindowWidth) << "a move keeps the size";

    // Top before left this time, the opposite order from above; both must still take effect.
    this->OnWorker([&] {
        kit.SetTop(kContractWindow, 50);
        kit.SetLeft(kContractWindow, 70);
    });
    EXPECT_TRUE(placedAt(70, 50));

    // A window that is not there has no place.
    EXPECT_EQ(kit.Left("NoSuchWindow"), 0);
    EXPECT_EQ(kit.Top("NoSuchWindow"), 0);
    EXPECT_EQ(kit.Width("NoSuchWindow"), 0);
}

TYPED_TEST_P(ToolkitContractTest, AComboBoxSelectsOnlyItsEntries) {
    Toolkit& kit = this->Kit();
    // Three entries with the last one empty, so indices 0 to 2 are valid, and index 2 selects an
    // empty text.
    const int entries = static_cast<int>(kComboEntries.size());
    EXPECT_EQ(kit.CurrentIndex(kCombo), 0) << "a drop-down list starts at its first entry";
    for (int index : {1, entries - 1, 0}) {
        kit.SetCurrentIndex(kCombo, index);
        EXPECT_EQ(kit.CurrentIndex(kCombo), index);
        EXPECT_EQ(LocalToUtf8(kit.GetText(kCombo)), kComboEntries[index]);
    }
    // Before each out-of-range index, entry 1 is selected, so the check shows that 3, -1 and 99
    // clear the selection and its text instead of leaving the last entry.
    for (int index : {entries, -1, 99}) {
        SCOPED_TRACE(::testing::Message() << "entry " << index);
        kit.SetCurrentIndex(kCombo, 1);
        kit.SetCurrentIndex(kCombo, index);
        EXPECT_EQ(kit.CurrentIndex(kCombo), -1);
        EXPECT_EQ(kit.GetText(kCombo), "");
    }
    // A drop-down list takes no typing: writing its text changes nothing.
    kit.SetCurrentIndex(kCombo, 1);
    kit.SetText(kCombo, "typed");
    EXPECT_EQ(kit.CurrentIndex(kCombo), 1);
    EXPECT_EQ(LocalToUtf8(kit.GetText(kCombo)), kComboEntries[1]);
}

TYPED_TEST_P(ToolkitContractTest, AListKeepsItsPlaceholderUntilGivenAnother) {
    Toolkit& kit = this->Kit();
    const Text none = Utf8ToLocal("没有找到热点词");
    kit.SetPlaceholderText(kList, none);
    // ListPlaceholder is read through the adapter, as the user would see the line.
    EXPECT_EQ(this->adapter_.ListPlaceholder(), none);
    // Rows come and go; the line stays for whenever the list is empty.
    kit.SetCellText(kList, kit.InsertRow(kList), 0, "row");
    kit.DeleteAllRows(kList);
    EXPECT_EQ(this->adapter_.ListPlaceholder(), none);

    const Text stopped = Utf8ToLocal("此榜单已停止更新");
    // A worker's write reaches the list later, so it is awaited.
    this->OnWorker([&] { kit.SetPlaceholderText(kList, stopped); });
    EXPECT_TRUE(
        this->adapter_.RunUntil([&] { return this->adapter_.ListPlaceholder() == stopped; }));
    // An empty text removes the line.
    kit.SetPlaceholderText(kList, "");
    EXPECT_EQ(this->adapter_.ListPlaceholder(), "");
}

TYPED_TEST_P(ToolkitContractTest, HookedListsArePaintedInTheirSourcesColours) {
    Toolkit& kit = this->Kit();
    constexpr Colour kYellow = 0x00FFFF;
    constexpr Colour kBlue = 0xFF0000;
    const CellColours plain{kBlack, kYellow};
    kit.SetTextColour(kList, plain.text);
    kit.SetTextBackgroundColour(kList, plain.background);
    for (int row = 0; row < 2; ++row) {
        kit.SetCellText(kList, kit.InsertRow(kList), 1, Utf8ToLocal("热点词"));
    }
    // Polls until the painted colours of column 1 in that row match. Painting happens on the
    // window thread, so a change is not seen at once.
    const auto paintedIn = [&](int row, CellColours colours) {
        return this->adapter_.RunUntil(
            [&] { return this->adapter_.PaintedColours(row, 1) == colours; });
    };
    EXPECT_TRUE(paintedIn(0, plain)) << "nothing hooked yet";

    // Set before hooking, so the first paint with the hook in place already shows white on red.
    this->cellColours_.Set({kWhite, kRed});
    kit.HookCellColours(kContractWindow, this->cellColours_);
    EXPECT_TRUE(paintedIn(0, {kWhite, kRed}));
    // The source answers only for row 0, column 1, so row 1 keeps the list's own colours.
    EXPECT_TRUE(paintedIn(1, plain)) << "a cell the source has no colours for";

    // The source is asked at every paint: a repaint shows what it answers now.
    this->cellColours_.Set({kWhite, kBlue});
    // Repaint forces a new paint, and with it a new question to the source.
    kit.Repaint(kList);
    EXPECT_TRUE(paintedIn(0, {kWhite, kBlue}));

    // The hook stays with the window, loaded anew.
    kit.DestroyWindow(kContractWindow);
    kit.LoadWindow(kContractWindow);
    kit.ProcessPendingEvents();
    kit.SetCellText(kList, kit.InsertRow(kList), 1, Utf8ToLocal("热点词"));
    EXPECT_TRUE(paintedIn(0, {kWhite, kBlue}));
}

TYPED_TEST_P(ToolkitContractTest, RedrawStaysSuspendedUntilResumed) {
    Toolkit& kit = this->Kit();
    kit.SuspendRedraw(kList);
    EXPECT_TRUE(this->adapter_.RedrawSuspended(kList));
    // The list takes its rows meanwhile, and shows them once resumed.
    kit.SetCellText(kList, kit.InsertRow(kList), 0, "row");
    EXPECT_EQ(kit.CellText(kList, 0, 0), "row");
    // Resuming the tree must leave the list's suspension alone.
    kit.ResumeRedraw(kTree);
    EXPECT_TRUE(this->adapter_.RedrawSuspended(kList)) << "resuming another control";
    kit.ResumeRedraw(kList);
    EXPECT_FALSE(this->adapter_.RedrawSuspended(kList));

    // Suspending and resuming from a worker land on the window thread later, so each state is
    // awaited.
    this->OnWorker([&] { kit.SuspendRedraw(kList); });
    EXPECT_TRUE(this->adapter_.RunUntil([&] { return this->adapter_.RedrawSuspended(kList); }));
    this->OnWorker([&] { kit.ResumeRedraw(kList); });
    EXPECT_TRUE(this->adapter_.RunUntil([&] { return !this->adapter_.RedrawSuspended(kList); }));
}

TYPED_TEST_P(ToolkitContractTest, SetFocusGivesAControlTheKeyboard) {
    Toolkit& kit = this->Kit();
    kit.SetFocus(kEdit);
    // FocusedControl names a control of the contract window, which is why only the control part of
    // kEdit is compared.
    EXPECT_EQ(this->adapter_.FocusedControl(), kEdit.control);
    this->OnWorker([&] { kit.SetFocus(kList); });
    EXPECT_TRUE(
        this->adapter_.RunUntil([&] { return this->adapter_.FocusedControl() == kList.control; }));
    // A window that is not there leaves the keyboard with the list.
    kit.SetFocus({"NoSuchWindow", kEdit.control});
    kit.ProcessPendingEvents();
    EXPECT_EQ(this->adapter_.FocusedControl(), kList.control);
}

TYPED_TEST_P(ToolkitContractTest, OnlyAbsoluteValidAddressesAreOpened) {
    Toolkit& kit = this->Kit();
    const std::string search = "https://127.0.0.1:9/s?wd=%E7%83%AD%20a%26b";
    const std::string weibo = "http://127.0.0.1:9/weibo/x";
    EXPECT_TRUE(kit.OpenUrl(search));
    bool openedOnWorker = false;
    this->OnWorker([&] { openedOnWorker = kit.OpenUrl(weibo); });
    EXPECT_TRUE(openedOnWorker);
    // Refused: spaces, a bad host, a port above 65535, a bad percent escape, relative forms and
    // the empty string.
    for (const char* rejected :
         {"http://127.0.0.1:9/a b", "http://bad host/s?wd=x", "https://127.0.0.1:99999/",
          "http://127.0.0.1:9/%zz", "/s?wd=x", "s?wd=x", ""}) {
        EXPECT_FALSE(kit.OpenUrl(rejected)) << rejected;
    }
    std::vector<std::string> opened = this->adapter_.OpenedUrls();
    // Drops any other address the system received. The two accepted ones must then appear once
    // each, in the order they were opened.
    std::erase_if(opened, [&](const std::string& url) { return url != search && url != weibo; });
    EXPECT_EQ(opened, (std::vector<std::string>{search, weibo}));
}

TYPED_TEST_P(ToolkitContractTest, RandomNumbersReachBothBoundsSeededOrNot) {
    Toolkit& kit = this->Kit();
    for (bool seeded : {false, true}) {
        SCOPED_TRACE(seeded ? "seeded" : "unseeded");
        if (seeded) kit.SeedRandom();
        std::set<int> seen;
        // 500 draws over five values must reach every one, both before and after SeedRandom, so
        // both bounds are included.
        for (int i = 0; i < 500; ++i) {
            const int n = kit.Random(-2, 2);
            ASSERT_TRUE(n >= -2 && n <= 2) << n;
            seen.insert(n);
        }
        EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));
    }
    EXPECT_EQ(kit.Random(7, 7), 7);
    std::set<int> swapped;
    this->OnWorker([&] {
        // Bounds given high first must still give every value from 8 to 10.
        for (int i = 0; i < 200; ++i) swapped.insert(kit.Random(10, 8));
    });
    EXPECT_EQ(swapped, (std::set<int>{8, 9, 10})) << "the bounds in either order";
}

TYPED_TEST_P(ToolkitContractTest, ProcessingPendingEventsLandsAWorkersWrites) {
    Toolkit& kit = this->Kit();
    std::atomic<bool> written{false};
    ASSERT_TRUE(kit.StartThread([&](std::stop_token) {
        kit.SetText(kEdit, "from worker");
        written = true;
    }));
    // Waiting without serving the window thread: the write may still be on its way.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // A plain wait, with nothing serving the window thread, so the worker's write may still be
    // queued when written turns true.
    while (!written && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(written);
    // ProcessPendingEvents must deliver the queued write before GetText reads.
    kit.ProcessPendingEvents();
    EXPECT_EQ(kit.GetText(kEdit), "from worker");
}

TYPED_TEST_P(ToolkitContractTest, EventsGoToTheHandlerBoundLast) {
    Toolkit& kit = this->Kit();
    RecordingHandler other;
    // BindHandler replaces the fixture's handler for this window, so only other may see the
    // choice.
    kit.BindHandler(kContractWindow, &other);
    kit.ShowPopupMenu(kContractWindow, kMenu);
    kit.ProcessPendingEvents();
    this->handler_.Clear();
    this->adapter_.ChooseMenuEntry(kMenuEntry);
    EXPECT_TRUE(this->handler_.Events().empty());
    EXPECT_TRUE(other.Received(EventKind::MenuChosen, {kContractWindow, kMenuEntry}));

    // With no handler bound the events go nowhere.
    kit.BindHandler(kContractWindow, nullptr);
    other.Clear();
    kit.ShowPopupMenu(kContractWindow, kMenu);
    kit.ProcessPendingEvents();
    this->adapter_.ChooseMenuEntry(kMenuEntry);
    EXPECT_TRUE(other.Events().empty());
    EXPECT_TRUE(this->handler_.Events().empty());
}

TYPED_TEST_P(ToolkitContractTest, CellToolTipsStayWithTheirCellsUntilTheRowsGo) {
    Toolkit& kit = this->Kit();
    kit.InsertRow(kList);
    kit.InsertRow(kList);
    const Text story = Utf8ToLocal("首次上榜 12-13 10:24 · 最高第3名 · 共出现15次 · 上次 11:05");
    // A tooltip belongs to one cell, so its neighbours in the same row and column read empty.
    kit.SetCellToolTip(kList, 0, 1, story);
    EXPECT_EQ(kit.CellToolTip(kList, 0, 1), story);
    EXPECT_EQ(kit.CellToolTip(kList, 0, 0), Text{}) << "a tooltip is one cell's";
    EXPECT_EQ(kit.CellToolTip(kList, 1, 1), Text{});

    // From a worker, in order with its other calls; beyond the rows or columns, nothing.
    Text seen;
    this->OnWorker([&] {
        // Writes beyond the rows or columns are dropped, and the read on the worker sees the write
        // made just before it.
        kit.SetCellToolTip(kList, 1, 2, "worker");
        kit.SetCellToolTip(kList, 5, 1, "nowhere");
        kit.SetCellToolTip(kList, 1, kListColumns, "nowhere");
        seen = kit.CellToolTip(kList, 1, 2);
    });
    EXPECT_EQ(seen, "worker");
    EXPECT_EQ(kit.CellToolTip(kList, 5, 1), Text{});
    EXPECT_EQ(kit.CellToolTip(kList, -1, 1), Text{});

    // An empty text removes the tooltip.
    kit.SetCellToolTip(kList, 0, 1, {});
    EXPECT_EQ(kit.CellToolTip(kList, 0, 1), Text{}) << "an empty text takes it away";
    // DeleteAllRows takes every tooltip with the rows, so new rows at the same indices have none.
    kit.DeleteAllRows(kList);
    kit.InsertRow(kList);
    kit.InsertRow(kList);
    EXPECT_EQ(kit.CellToolTip(kList, 1, 2), Text{}) << "new rows come without tooltips";
}

TYPED_TEST_P(ToolkitContractTest, AChartKeepsTheLinesItWasGivenLast) {
    Toolkit& kit = this->Kit();
    EXPECT_TRUE(kit.ChartSeriesOf(kChart).empty());
    const std::vector<ChartSeries> lines = {
        {Utf8ToLocal("实时热点"), {{1765592640, 3}, {1765592940, 1}}},
        {Utf8ToLocal("今日热点"), {{1765593240, 12}}},
        {"empty", {}},
    };
    // SetChartSeries replaces every line, including a series with no points, and ChartSeriesOf
    // returns them exactly as given.
    kit.SetChartSeries(kChart, lines);
    EXPECT_EQ(kit.ChartSeriesOf(kChart), lines);

    std::vector<ChartSeries> seen;
    this->OnWorker([&] {
        kit.SetChartSeries(kChart, {lines[1]});
        seen = kit.ChartSeriesOf(kChart);
    });
    EXPECT_EQ(seen, std::vector<ChartSeries>{lines[1]});
    // An empty vector clears the chart.
    kit.SetChartSeries(kChart, {});
    EXPECT_TRUE(kit.ChartSeriesOf(kChart).empty());
}

TYPED_TEST_P(ToolkitContractTest, TheSaveQuestionGivesThePathChosenOrNothing) {
    Toolkit& kit = this->Kit();
    const Text title = Utf8ToLocal("导出 CSV");
    const Text filter = Utf8ToLocal("CSV 文件 (*.csv)");
    this->adapter_.AnswerNextSaveQuestion("/tmp/两会.csv");
    EXPECT_EQ(kit.AskSaveFileName(title, "两会.csv", filter, kContractWindow), "/tmp/两会.csv");

    // Starts as unset, so the empty result is seen to come from the call itself.
    std::string fromWorker = "unset";
    this->adapter_.AnswerNextSaveQuestion("");  // the user cancelled
    this->OnWorker(
        [&] { fromWorker = kit.AskSaveFileName(title, "x.csv", filter, kContractWindow); });
    EXPECT_EQ(fromWorker, "");
}

TYPED_TEST_P(ToolkitContractTest, WithoutAServiceOrATrayNotificationsAreRefusedAtOnce) {
    Toolkit& kit = this->Kit();
    this->adapter_.WithoutNotificationServiceOrTray();
    const DesktopNotification note{.title = Utf8ToLocal("关注的热词上榜：两会"),
                                   .body = Utf8ToLocal("实时热点 · 新上榜 · 第3名"),
                                   .source = kWindowRef,
                                   .detail = "1\ntwo"};
    // Both calls must return false from the window thread and from a worker.
    EXPECT_FALSE(kit.ShowNotification(note));
    EXPECT_FALSE(kit.ShowTrayMessage(note));
    bool shown = true;
    bool inTray = true;
    const auto started = std::chrono::steady_clock::now();
    this->OnWorker([&] {
        shown = kit.ShowNotification(note);
        inTray = kit.ShowTrayMessage(note);
    });
    EXPECT_FALSE(shown);
    EXPECT_FALSE(inTray);
    // Refusing must not wait, so the worker's two calls finish well within 4 s, and no
    // NotificationChosen event may follow.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(4));
    EXPECT_FALSE(this->handler_.Received(EventKind::NotificationChosen, kWindowRef));
}

TYPED_TEST_P(ToolkitContractTest, AMenuEntryKeepsItsCheckAndItsVisibility) {
    Toolkit& kit = this->Kit();
    // The adapter loads the entry checked. It is addressed like a control of the window, so
    // Checked and Visible apply to it.
    EXPECT_TRUE(kit.Checked(kCheckableEntry));
    kit.SetChecked(kCheckableEntry, false);
    EXPECT_FALSE(kit.Checked(kCheckableEntry));
    // The program's own write of the check is no choice of the user's.
    EXPECT_FALSE(this->handler_.Received(EventKind::MenuChosen, kCheckableEntry));

    EXPECT_TRUE(kit.Visible(kCheckableEntry));
    kit.SetVisible(kCheckableEntry, false);
    EXPECT_FALSE(kit.Visible(kCheckableEntry));
    kit.SetVisible(kCheckableEntry, true);
    EXPECT_TRUE(kit.Visible(kCheckableEntry));
}

// Every TYPED_TEST_P above must be listed here, or gtest reports an error when it registers the
// suite. Each toolkit's binary then instantiates the suite with its own adapter.
REGISTER_TYPED_TEST_SUITE_P(
    ToolkitContractTest, LoadingRaisesCreatedThenMovedOnce, ListRowsCountSelectAndClear,
    OutOfRangeReadsAreEmptyAndWritesChangeNothing, TreeItemsCountInPreOrderAndSelect,
    LocalTextRoundTripsThroughEveryTextProperty, PropertiesKeepWhatIsWritten,
    TimerPeriodZeroOrLessStops, WriteFileCreatesOnlyNewFiles, WorkerCallsAreServedInOrder,
    WorkerCallsAfterTheWindowIsGoneAreHarmless, AWindowLoadedAnewStartsEmpty,
    MessageBoxesTakeTheTestsAnswersInOrder, ChoosingAPopupMenuEntryRaisesItsEvent,
    BringingToFrontShowsAHiddenWindow, TheSignOfWorkShowsItsLatestTextUntilEnded,
    BrowserRaisesPageShownWithTheAddressAndLinkChosenWithTheLink,
    AShownWindowMovesWhereItIsToldAndKeepsItsWidth, AComboBoxSelectsOnlyItsEntries,
    AListKeepsItsPlaceholderUntilGivenAnother, HookedListsArePaintedInTheirSourcesColours,
    RedrawStaysSuspendedUntilResumed, SetFocusGivesAControlTheKeyboard,
    OnlyAbsoluteValidAddressesAreOpened, RandomNumbersReachBothBoundsSeededOrNot,
    ProcessingPendingEventsLandsAWorkersWrites, EventsGoToTheHandlerBoundLast,
    CellToolTipsStayWithTheirCellsUntilTheRowsGo, AChartKeepsTheLinesItWasGivenLast,
    TheSaveQuestionGivesThePathChosenOrNothing, WithoutAServiceOrATrayNotificationsAreRefusedAtOnce,
    AMenuEntryKeepsItsCheckAndItsVisibility);

}  // namespace qelvora::testing::contract
