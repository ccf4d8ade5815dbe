#pragma once
// The toolkit contract, stated once and run against every toolkit. Each toolkit's test
// binary instantiates ToolkitContractTest with an adapter of its own:
//
//   struct Adapter {
//       Toolkit& Kit();
//       // Binds handler and loads kContractWindow, holding the controls named below; the
//       // tree holds kTreeItems in pre-order. Calls from StartThread run on real threads.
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
//   };

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/toolkit.h"

namespace qelvora::testing::contract {

using codepage::LocalToUtf8;
using codepage::Utf8ToLocal;

inline const std::string kContractWindow = "ContractWindow";
inline const ControlRef kWindowRef{kContractWindow, ""};
// A list named as the program names its lists, in the local script.
inline const ControlRef kList{kContractWindow, "超级列表框1"};
inline const ControlRef kTree{kContractWindow, "tree"};
inline const ControlRef kEdit{kContractWindow, "edit"};
inline const ControlRef kCheck{kContractWindow, "check"};
inline const ControlRef kStatus{kContractWindow, "status"};
inline const ControlRef kTimer{kContractWindow, "timer"};
inline const ControlRef kBrowser{kContractWindow, "browser"};
inline const std::string kMenu = "menu";
inline const std::string kMenuEntry = "entry";
inline constexpr int kListColumns = 3;

struct TreeItemSpec {
    const char* utf8;
    int value;
    int depth;  // 0: a group, 1: an item inside the group before it
};
inline const std::vector<TreeItemSpec> kTreeItems = {
    {"新闻", 0, 0}, {"实时热点", 1, 1}, {"今日热点", 2, 1}, {"娱乐", 0, 0}, {"电影", 3, 1},
};

struct RecordedMessageBox {
    Text text;
    int flags;
    Text title;
    std::string owner;
};

class RecordingHandler : public EventHandler {
public:
    bool Handle(const Event& event) override {
        std::lock_guard lock(mutex_);
        events_.push_back(event);
        return true;
    }
    std::vector<Event> Events() {
        std::lock_guard lock(mutex_);
        return events_;
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        events_.clear();
    }

private:
    std::mutex mutex_;
    std::vector<Event> events_;
};

template <typename Adapter>
class ToolkitContractTest : public ::testing::Test {
protected:
    void SetUp() override { adapter_.Load(&handler_); }

    Toolkit& Kit() { return adapter_.Kit(); }

    // Runs routine on a thread the toolkit starts and waits for it, the window thread
    // working meanwhile.
    void OnWorker(std::function<void()> routine) {
        auto done = std::make_shared<std::atomic<bool>>(false);
        ASSERT_TRUE(Kit().StartThread([routine, done](std::stop_token) {
            routine();
            *done = true;
        }));
        ASSERT_TRUE(adapter_.RunUntil([done] { return done->load(); }));
    }

    Adapter adapter_;
    RecordingHandler handler_;
};

TYPED_TEST_SUITE_P(ToolkitContractTest);

TYPED_TEST_P(ToolkitContractTest, LoadingRaisesCreatedThenMovedOnce) {
    const std::vector<Event> events = this->handler_.Events();
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[0].kind, EventKind::Created);
    EXPECT_EQ(events[0].source, kWindowRef);
    EXPECT_EQ(events[1].kind, EventKind::Moved);
    EXPECT_EQ(events[1].source, kWindowRef);

    // Loading a window that is there shows it again; it is not created anew.
    this->handler_.Clear();
    this->Kit().LoadWindow(kContractWindow);
    this->Kit().ProcessPendingEvents();
    for (const Event& event : this->handler_.Events()) EXPECT_NE(event.kind, EventKind::Created);
}

TYPED_TEST_P(ToolkitContractTest, ListRowsCountSelectAndClear) {
    Toolkit& kit = this->Kit();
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
    const Step steps[] = {{250, 250}, {0, 0}, {400, 400}, {400, 400}, {-1, 0}, {60000, 60000}};
    for (const Step& step : steps) {
        kit.SetTimerPeriod(kTimer, step.written);
        EXPECT_EQ(kit.TimerPeriod(kTimer), step.read) << "after writing " << step.written;
    }
    kit.SetTimerPeriod(kTimer, 0);
}

TYPED_TEST_P(ToolkitContractTest, WriteFileCreatesOnlyNewFiles) {
    Toolkit& kit = this->Kit();
    std::string folder = (std::filesystem::temp_directory_path() / "contract-XXXXXX").string();
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    const std::string path = folder + "/page.htm";
    const Bytes page = Utf8ToLocal("<p>热点</p>");

    EXPECT_TRUE(kit.WriteFile(path, page));
    EXPECT_FALSE(kit.WriteFile(path, "other")) << "a file that is there is never overwritten";
    EXPECT_FALSE(kit.WriteFile("", page));
    EXPECT_TRUE(kit.RemoveFile(path));
    EXPECT_FALSE(kit.RemoveFile(path)) << "already gone";
    EXPECT_TRUE(kit.WriteFile(path, page)) << "the path is free again";
    EXPECT_TRUE(kit.RemoveFile(path));
    std::filesystem::remove_all(folder);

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
    this->OnWorker([&] { kit.RunOnWindowThread([&] { ran = true; }); });
    EXPECT_TRUE(ran);
}

TYPED_TEST_P(ToolkitContractTest, WorkerCallsAfterTheWindowIsGoneAreHarmless) {
    Toolkit& kit = this->Kit();
    kit.DestroyWindow(kContractWindow);
    kit.ProcessPendingEvents();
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
    kit.DestroyWindow(kContractWindow);
    kit.ProcessPendingEvents();
    kit.SetText(kEdit, "while gone");
    kit.LoadWindow(kContractWindow);
    kit.ProcessPendingEvents();

    EXPECT_EQ(kit.GetText(kEdit), "");
    EXPECT_EQ(kit.RowCount(kList), 0);
    // Its layout comes back with it.
    EXPECT_EQ(LocalToUtf8(kit.TreeItemText(kTree, 0)), kTreeItems[0].utf8);
    const int row = kit.InsertRow(kList);
    kit.SetCellText(kList, row, kListColumns, "stray");
    EXPECT_EQ(kit.CellText(kList, row, kListColumns), "");
}

TYPED_TEST_P(ToolkitContractTest, MessageBoxesTakeTheTestsAnswersInOrder) {
    Toolkit& kit = this->Kit();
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
    EXPECT_EQ(boxes[0].title, "");
    EXPECT_EQ(boxes[0].owner, kContractWindow);
    EXPECT_EQ(boxes[1].text, "worker");
    EXPECT_EQ(boxes[1].title, "title");
}

TYPED_TEST_P(ToolkitContractTest, ChoosingAPopupMenuEntryRaisesItsEvent) {
    this->Kit().ShowPopupMenu(kContractWindow, kMenu);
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
    EXPECT_EQ(this->adapter_.ShownWorkSign(), "");
    this->OnWorker([&] { kit.SetWorkSign(kContractWindow, searching); });
    EXPECT_TRUE(
        this->adapter_.RunUntil([&] { return this->adapter_.ShownWorkSign() == searching; }));
    kit.SetWorkSign(kContractWindow, reading);
    EXPECT_TRUE(this->adapter_.RunUntil([&] { return this->adapter_.ShownWorkSign() == reading; }));
    this->OnWorker([&] { kit.SetWorkSign(kContractWindow, ""); });
    EXPECT_TRUE(this->adapter_.RunUntil([&] { return this->adapter_.ShownWorkSign().empty(); }));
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
    this->adapter_.ChooseLink("https://example.com/a%20b?c=1#d");
    const std::vector<Event> events = this->handler_.Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, EventKind::PageShown);
    EXPECT_EQ(events[0].source, kBrowser);
    EXPECT_EQ(events[0].detail, page);
    EXPECT_EQ(events[1].kind, EventKind::LinkChosen);
    EXPECT_EQ(events[1].source, kBrowser);
    EXPECT_EQ(events[1].detail, "https://example.com/a%20b?c=1#d");
}

REGISTER_TYPED_TEST_SUITE_P(
    ToolkitContractTest, LoadingRaisesCreatedThenMovedOnce, ListRowsCountSelectAndClear,
    OutOfRangeReadsAreEmptyAndWritesChangeNothing, TreeItemsCountInPreOrderAndSelect,
    LocalTextRoundTripsThroughEveryTextProperty, PropertiesKeepWhatIsWritten,
    TimerPeriodZeroOrLessStops, WriteFileCreatesOnlyNewFiles, WorkerCallsAreServedInOrder,
    WorkerCallsAfterTheWindowIsGoneAreHarmless, AWindowLoadedAnewStartsEmpty,
    MessageBoxesTakeTheTestsAnswersInOrder, ChoosingAPopupMenuEntryRaisesItsEvent,
    BringingToFrontShowsAHiddenWindow, TheSignOfWorkShowsItsLatestTextUntilEnded,
    BrowserRaisesPageShownWithTheAddressAndLinkChosenWithTheLink);

}  // namespace qelvora::testing::contract
