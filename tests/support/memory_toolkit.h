#pragma once
// An in-memory toolkit for tests: it keeps the state of every control it is asked about,
// records each operation in a log, answers reads from that state, and lets a test raise
// events and choose the answers of message boxes. Safe to call from several threads.

#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/toolkit.h"

namespace qelvora::testing {

struct MessageBoxCall {
    Text text;
    int flags;
    Text title;
    std::string owner;
};

class MemoryToolkit : public Toolkit {
public:
    MemoryToolkit();
    ~MemoryToolkit() override;

    // --- Test controls ---
    // Raises an event at the handler bound to the source's window; returns its answer
    // (true when no handler is bound).
    bool Raise(EventKind kind, const ControlRef& source, std::string detail = {});
    // What a browser does when it has shown the address last written to it: raises PageShown
    // with that address. Returns the address.
    std::string FinishShowing(const ControlRef& browser);
    // What a browser does when the user chooses a link in its page: raises LinkChosen.
    void ChooseLink(const ControlRef& browser, const std::string& link);
    void AddTreeItem(const ControlRef& tree, const Text& text, int value);
    // An entry of a drop-down list, as a combo box that takes no typing. A combo box with
    // entries selects only them, starts at its first and shows the selected one as its text;
    // one without takes whatever index it is given.
    void AddComboEntry(const ControlRef& combo, const Text& text);
    // A list's columns: cells beyond them are neither kept nor read, as in a real list. The
    // program's two lists have their windows' columns from the start; any other list takes
    // whatever column it is given until it is told its count.
    void SetColumnCount(const ControlRef& list, int columns);
    // With true, LoadWindow raises Created (for a window not yet there) and Moved, as the
    // windows do, and the window is shown after them: from then on a move by SetLeft or
    // SetTop raises Moved while it is visible. Off by default: most tests stage a window's
    // contents between its load and its Created event, and raise the events themselves.
    void SetRaiseLoadEvents(bool raise);
    void SetNextMessageBoxAnswer(int answer);  // queued; kResultOk when the queue is empty
    void SetClipboardFails(bool fails);
    // Every OpenUrl fails, as with no handler for the address; the address is still recorded.
    void SetOpenUrlFails(bool fails);
    // By default started threads run at once on the calling thread, so tests stay
    // deterministic; with false they run on real threads, joined by JoinThreads().
    void SetRunThreadsInline(bool inlineThreads);
    // Requests every thread to stop and joins it, as the program end does.
    void JoinThreads();
    // Waits until every thread has ended on its own, threads they started included.
    void WaitForThreads();
    void SetTempFolder(const std::string& folder);
    // A window's outer width, which the toolkit knows once the window is laid out.
    void SetWindowWidth(const std::string& window, int width);
    // A file that is there before the program writes: WriteFile refuses its path, as it
    // refuses any path that exists, and RemoveFile leaves it alone.
    void PlantFile(const std::string& path, const Bytes& bytes);
    // Every WriteFile fails, as in a folder the user may not write to.
    void SetWritesFail(bool fail);
    void QueueRandom(int value);  // answered before the generator's own numbers
    // The path the next save question answers with, queued; empty (cancelled) when the
    // queue is empty.
    void SetNextSaveFileName(const std::string& path);
    // Whether the desktop has a notification service and a tray; both by default.
    void SetNotificationServiceAvailable(bool available);
    void SetTrayAvailable(bool available);
    // What the user does by choosing a notification shown: raises NotificationChosen.
    void ChooseNotification(const DesktopNotification& notification);

    // --- Inspection ---
    std::vector<std::string> Log() const;  // "Operation window/control args..."
    void ClearLog();
    std::vector<std::vector<Text>> Rows(const ControlRef& list) const;
    Text StatusText(const ControlRef& statusBar) const;
    Text PlaceholderText(const ControlRef& list) const;
    // The sign of work the window was last told to show; empty when none.
    Text WorkSign(const std::string& window) const;
    std::optional<Text> Clipboard() const;
    // Every address OpenUrl was asked to open, those it refused too.
    std::vector<std::string> OpenedUrls() const;
    std::vector<MessageBoxCall> MessageBoxes() const;
    std::map<std::string, Bytes> WrittenFiles() const;
    bool IsLoaded(const std::string& window) const;
    std::string SuspendedControl() const;  // "window/control", empty when none
    // The control of the window that SetFocus last gave the keyboard; empty when none.
    std::string FocusedControl(const std::string& window) const;
    int ThreadsStarted() const;
    // The notifications the service took, and the tray messages shown, in order.
    std::vector<DesktopNotification> Notifications() const;
    std::vector<DesktopNotification> TrayMessages() const;
    // Every save question asked: its title, offered name and owner.
    std::vector<std::string> SaveQuestions() const;
    // The colours a cell is painted with: the hooked source's answer for the list's window,
    // or the list's plain colours when no hook answers.
    CellColours PaintedColours(const ControlRef& list, int row, int column) const;
    const CellColourSource* HookedSource(const std::string& window) const;

    // --- Toolkit ---
    void LoadWindow(const std::string& window) override;
    void DestroyWindow(const std::string& window) override;
    void BindHandler(const std::string& window, EventHandler* handler) override;
    int Left(const std::string& window) override;
    void SetLeft(const std::string& window, int left) override;
    int Top(const std::string& window) override;
    void SetTop(const std::string& window, int top) override;
    int Width(const std::string& window) override;
    void BringToFront(const std::string& window) override;
    Text GetText(const ControlRef& control) override;
    void SetText(const ControlRef& control, const Text& text) override;
    bool Visible(const ControlRef& control) override;
    void SetVisible(const ControlRef& control, bool visible) override;
    bool Checked(const ControlRef& checkBox) override;
    void SetChecked(const ControlRef& checkBox, bool checked) override;
    int CurrentIndex(const ControlRef& control) override;
    void SetCurrentIndex(const ControlRef& control, int index) override;
    int TimerPeriod(const ControlRef& timer) override;
    void SetTimerPeriod(const ControlRef& timer, int milliseconds) override;
    Colour TextColour(const ControlRef& list) override;
    void SetTextColour(const ControlRef& list, Colour colour) override;
    Colour TextBackgroundColour(const ControlRef& list) override;
    void SetTextBackgroundColour(const ControlRef& list, Colour colour) override;
    std::string Address(const ControlRef& browser) override;
    void SetAddress(const ControlRef& browser, const std::string& address) override;
    int InsertRow(const ControlRef& list) override;
    int RowCount(const ControlRef& list) override;
    void SetCellText(const ControlRef& list, int row, int column, const Text& text) override;
    Text CellText(const ControlRef& list, int row, int column) override;
    void DeleteAllRows(const ControlRef& list) override;
    void SetPlaceholderText(const ControlRef& list, const Text& text) override;
    Text TreeItemText(const ControlRef& tree, int index) override;
    int TreeItemValue(const ControlRef& tree, int index) override;
    void SetStatusText(const ControlRef& statusBar, const Text& text) override;
    void SetCellToolTip(const ControlRef& list, int row, int column, const Text& text) override;
    Text CellToolTip(const ControlRef& list, int row, int column) override;
    void SetChartSeries(const ControlRef& chart, const std::vector<ChartSeries>& series) override;
    std::vector<ChartSeries> ChartSeriesOf(const ControlRef& chart) override;
    void Repaint(const ControlRef& control) override;
    void SuspendRedraw(const ControlRef& control) override;
    void ResumeRedraw(const ControlRef& control) override;
    void HookCellColours(const std::string& window, const CellColourSource& source) override;
    void ShowPopupMenu(const std::string& window, const std::string& menu) override;
    void SetFocus(const ControlRef& control) override;
    void SetWorkSign(const std::string& window, const Text& text) override;
    void ProcessPendingEvents() override;
    int MessageBox(const Text& text, int flags, const Text& title,
                   const std::string& owner) override;
    std::string AskSaveFileName(const Text& title, const std::string& suggestedName,
                                const Text& filter, const std::string& owner) override;
    bool ShowNotification(const DesktopNotification& notification) override;
    bool ShowTrayMessage(const DesktopNotification& notification) override;
    void RunOnWindowThread(const std::function<void()>& work) override;
    bool SetClipboardText(const Text& text) override;
    bool OpenUrl(const std::string& url) override;
    bool StartThread(std::function<void(std::stop_token)> routine) override;
    std::string TempFolder() override;
    bool WriteFile(const std::string& path, const Bytes& bytes) override;
    bool RemoveFile(const std::string& path) override;
    void SeedRandom() override;
    int Random(int low, int high) override;

private:
    struct TreeItem {
        Text text;
        int value;
    };
    struct ControlState {
        Text text;
        bool visible = true;
        bool checked = false;
        int currentIndex = -1;
        int timerPeriod = 0;
        Colour textColour = kBlack;
        Colour textBackground = kWhite;
        std::string address;
        Text placeholder;
        std::vector<std::vector<Text>> rows;
        std::map<std::pair<int, int>, Text> toolTips;  // by row and column
        std::vector<ChartSeries> chart;
        bool holdsRows = false;  // a list: rows were inserted or deleted
        int columnCount = -1;    // -1: not told
        std::vector<TreeItem> treeItems;
        std::vector<Text> comboEntries;
    };
    struct WindowState {
        bool loaded = false;
        bool destroyed = false;  // since its last load
        int left = 0;
        int top = 0;
        int width = 0;
        bool shown = false;  // its load events raised (SetRaiseLoadEvents)
        std::string focused;
        EventHandler* handler = nullptr;
        const CellColourSource* cellColours = nullptr;
    };

    static std::string Key(const ControlRef& ref);
    static bool HasColumn(const ControlState& list, int column);
    ControlState& StateOf(const ControlRef& ref);  // caller holds mutex_
    WindowState& WindowOf(const std::string& window);
    // Moves the window to the new place; true when that raises Moved.
    bool MoveTo(const std::string& window, int WindowState::*coordinate, int value);
    void Record(std::string entry);
    void EmptyControlsOf(const std::string& window);  // caller holds mutex_

    mutable std::recursive_mutex mutex_;
    std::map<std::string, ControlState> controls_;
    std::map<std::string, WindowState> windows_;
    std::vector<std::string> log_;
    std::deque<int> messageBoxAnswers_;
    std::vector<MessageBoxCall> messageBoxes_;
    std::optional<Text> clipboard_;
    bool clipboardFails_ = false;
    std::vector<std::string> openedUrls_;
    bool openUrlFails_ = false;
    bool runThreadsInline_ = true;
    bool raiseLoadEvents_ = false;
    std::vector<std::jthread> threads_;
    int threadsStarted_ = 0;
    std::string tempFolder_ = "/tmp/";
    std::map<std::string, Bytes> files_;
    std::map<std::string, Bytes> plantedFiles_;
    bool writesFail_ = false;
    std::deque<int> queuedRandom_;
    std::minstd_rand random_;
    std::string suspended_;
    std::map<std::string, Text> workSigns_;
    std::deque<std::string> saveFileNames_;
    std::vector<std::string> saveQuestions_;
    bool notificationService_ = true;
    bool tray_ = true;
    std::vector<DesktopNotification> notifications_;
    std::vector<DesktopNotification> trayMessages_;
};

}  // namespace qelvora::testing
