// The toolkit contract run against the in-memory toolkit every core test relies on.
#include <algorithm>
#include <chrono>
#include <thread>

#include "contract/toolkit_contract_test.h"
#include "support/memory_toolkit.h"

namespace qelvora::testing::contract {
namespace {

// Adapter that the typed toolkit contract suite drives: each method turns one contract step or
// query into a call on, or a read from, the in-memory toolkit it owns.
class MemoryAdapter {
public:
    Toolkit& Kit() { return toolkit_; }

    void Load(EventHandler* handler) {
        // Threads run off the caller's thread here, so steps that wait on worker results must go
        // through RunUntil.
        toolkit_.SetRunThreadsInline(false);
        toolkit_.SetColumnCount(kList, kListColumns);
        toolkit_.SetRaiseLoadEvents(true);
        toolkit_.SetWindowWidth(kContractWindow, kWindowWidth);
        for (const TreeItemSpec& item : kTreeItems) {
            toolkit_.AddTreeItem(kTree, Utf8ToLocal(item.utf8), item.value);
        }
        for (const char* entry : kComboEntries) toolkit_.AddComboEntry(kCombo, Utf8ToLocal(entry));
        // What the contract window's layout gives its checkable menu entry.
        toolkit_.SetChecked(kCheckableEntry, true);
        // The handler is bound before LoadWindow, so the load events enabled above reach it and
        // already see the columns, tree items, combo entries and checked entry set up earlier.
        toolkit_.BindHandler(kContractWindow, handler);
        toolkit_.LoadWindow(kContractWindow);
    }

    bool RunUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Polls every millisecond for up to 5 s and gives false on timeout; a condition already
        // true returns true without sleeping.
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    void AnswerNextMessageBox(int answer) { toolkit_.SetNextMessageBoxAnswer(answer); }

    std::vector<RecordedMessageBox> MessageBoxes() {
        std::vector<RecordedMessageBox> boxes;
        // Keeps the toolkit's recorded order, so the contract can compare boxes by position.
        for (const MessageBoxCall& call : toolkit_.MessageBoxes()) {
            boxes.push_back({call.text, call.flags, call.title, call.owner});
        }
        return boxes;
    }

    // With nothing on the clipboard the contract sees an empty text.
    Text Clipboard() { return toolkit_.Clipboard().value_or(Text{}); }

    // An entry can be chosen only from a menu the toolkit was asked to show.
    void ChooseMenuEntry(const std::string& entry) {
        const std::vector<std::string> log = toolkit_.Log();
        // Only the exact log entry for this window and menu counts; without it the choice is
        // silently dropped and no event is raised.
        if (std::find(log.begin(), log.end(), "ShowPopupMenu " + kContractWindow + " " + kMenu) ==
            log.end()) {
            return;
        }
        toolkit_.Raise(EventKind::MenuChosen, {kContractWindow, entry});
    }

    Text ShownWorkSign() { return toolkit_.WorkSign(kContractWindow); }
    // The argument is ignored; the browser control is always the one finished.
    void FinishShowing(const std::string&) { toolkit_.FinishShowing(kBrowser); }
    void ChooseLink(const std::string& url) { toolkit_.ChooseLink(kBrowser, url); }
    Text ListPlaceholder() { return toolkit_.PlaceholderText(kList); }
    CellColours PaintedColours(int row, int column) {
        return toolkit_.PaintedColours(kList, row, column);
    }
    bool RedrawSuspended(const ControlRef& control) {
        // The toolkit reports the suspended control as "window/control", so the reference is
        // joined the same way.
        return toolkit_.SuspendedControl() == control.window + "/" + control.control;
    }
    std::string FocusedControl() { return toolkit_.FocusedControl(kContractWindow); }
    std::vector<std::string> OpenedUrls() { return toolkit_.OpenedUrls(); }
    void AnswerNextSaveQuestion(const std::string& path) { toolkit_.SetNextSaveFileName(path); }
    void WithoutNotificationServiceOrTray() {
        toolkit_.SetNotificationServiceAvailable(false);
        toolkit_.SetTrayAvailable(false);
    }

private:
    MemoryToolkit toolkit_;
};

INSTANTIATE_TYPED_TEST_SUITE_P(Memory, ToolkitContractTest, MemoryAdapter);

}  // namespace
}  // namespace qelvora::testing::contract
