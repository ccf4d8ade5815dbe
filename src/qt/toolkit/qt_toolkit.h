#pragma once
// QtToolkit: the window-toolkit contract implemented with Qt widgets, and the system
// services beside it.
//
// Threads. The toolkit is created on the window (GUI) thread. Every operation may be called
// from any thread: there it acts directly; elsewhere it is handed to the window thread as a
// posted task. Writes are posted and return at once; reads, InsertRow, RunOnWindowThread and
// message boxes wait for their answer. The window thread never waits for a worker: once
// Shutdown() has begun, a worker waiting for an answer is released with a default value, and
// later calls from workers return defaults at once (writes are dropped).
//
// Windows are built by layouts registered by name; controls are found by object name.

#include <QObject>
#include <QPointer>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/toolkit.h"

class QMessageBox;
class QSystemTrayIcon;
class QWidget;

namespace qelvora::qt {

class DesktopNotifications;
class ToolkitWindow;

struct ShownMessageBox {
    Text text;
    int flags;
    Text title;
    std::string owner;
};

class QtToolkit : public Toolkit {
public:
    // Builds a window's widgets: a ToolkitWindow whose controls carry their names as object
    // names. Not shown yet.
    using WindowLayout = std::function<ToolkitWindow*()>;

    QtToolkit();
    // Runs Shutdown() if it has not run.
    ~QtToolkit() override;

    QtToolkit(const QtToolkit&) = delete;
    QtToolkit& operator=(const QtToolkit&) = delete;

    void RegisterLayout(const std::string& window, WindowLayout layout);
    // When this window closes (the close accepted), the application's event loop ends.
    void SetMainWindow(const std::string& window);
    // The loaded window of that name; nullptr when none. Window thread only.
    QWidget* Window(const std::string& window) const;

    // Program end, on the window thread: refuses further work from workers, releases every
    // worker waiting for an answer, closes the message boxes workers asked for, asks every
    // thread to stop and joins them for at most timeout. True when every thread ended;
    // threads still running then are detached.
    bool Shutdown(std::chrono::milliseconds timeout = std::chrono::seconds(5));
    bool ShuttingDown() const;
    int RunningThreads() const;

    // Test seam: the next message boxes are answered with these results, in order, without
    // being shown. Every message box asked for is recorded.
    void SetNextMessageBoxAnswer(int answer);
    std::vector<ShownMessageBox> MessageBoxes() const;
    // Test seam: the next save questions are answered with these paths, in order, without a
    // dialog.
    void SetNextSaveFileName(const std::string& path);
    // Test seam: choosing the tray's message, as a click on it does.
    void ChooseTrayMessage();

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
    struct PendingCall;
    struct WorkerThread;

    bool OnWindowThread() const;
    // Runs task on the window thread and waits for it (directly when already there). False
    // when the task did not run because the toolkit is shutting down.
    bool Call(std::function<void()> task);
    // Runs read on the window thread and returns its answer, or fallback during shutdown.
    template <typename Result, typename Read>
    Result Ask(Read read, Result fallback);
    // Runs write on the window thread without waiting for it.
    void Post(std::function<void()> write);

    // Window thread only.
    ToolkitWindow* Loaded(const std::string& window) const;
    QObject* Find(const ControlRef& control) const;
    template <typename Widget>
    Widget* FindAs(const ControlRef& control) const;
    void WireEvents(const std::string& name, ToolkitWindow* window);
    bool Raise(EventKind kind, const ControlRef& source, std::string detail = {});
    // The window's close button: false refuses the close.
    bool CloseRequested(const std::string& window);
    void ApplyCellColourHook(const std::string& window);
    int ShowModalMessageBox(const Text& text, int flags, const Text& title,
                            const std::string& owner);
    QMessageBox* CreateMessageBox(const Text& text, int flags, const Text& title,
                                  const std::string& owner);
    int MessageBoxFromWorker(const Text& text, int flags, const Text& title,
                             const std::string& owner);
    void ReapFinishedThreads();  // caller holds mutex_
    // Window thread: the notification service's client, made when first needed.
    DesktopNotifications& Notifications();
    // Window thread: shows the message with the tray icon; false without a tray.
    bool ShowTrayMessageHere(const DesktopNotification& notification);

    std::thread::id windowThread_;
    // The context of every posted task: deleted with the toolkit, so a task still queued
    // then never runs.
    std::unique_ptr<QObject> dispatcher_;

    // Window thread only.
    std::map<std::string, WindowLayout> layouts_;
    std::map<std::string, QPointer<ToolkitWindow>> windows_;
    // Destroyed windows waiting for their deferred delete: their events call into the
    // toolkit, so those still waiting when the toolkit goes are deleted with it.
    std::vector<QPointer<ToolkitWindow>> leaving_;
    std::map<std::string, EventHandler*> handlers_;
    std::map<std::string, const CellColourSource*> cellColourHooks_;
    // The control last found under each (window, control) name: the lookup runs for every
    // cell of every paint of a coloured list, and a search of the window's children each
    // time is most of its cost. An entry counts only while its control lives and its window
    // is the one of that name now loaded; names are given once, when a layout builds its
    // window.
    struct FoundControl {
        QPointer<ToolkitWindow> window;
        QPointer<QObject> control;
    };
    struct ControlRefOrder {
        using is_transparent = void;
        bool operator()(const ControlRef& a, const ControlRef& b) const {
            return std::tie(a.window, a.control) < std::tie(b.window, b.control);
        }
    };
    mutable std::map<ControlRef, FoundControl, ControlRefOrder> found_;
    std::vector<QPointer<QMessageBox>> workerBoxes_;
    std::string mainWindow_;
    std::unique_ptr<DesktopNotifications> notifications_;
    std::unique_ptr<QSystemTrayIcon> tray_;
    // The tray message shown last: what a click on it chooses.
    DesktopNotification trayMessage_;

    // Shared between threads, guarded by mutex_.
    mutable std::mutex mutex_;
    std::condition_variable answered_;
    bool shuttingDown_ = false;
    std::vector<std::unique_ptr<WorkerThread>> threads_;
    std::deque<int> nextAnswers_;
    std::vector<ShownMessageBox> messageBoxes_;
    std::deque<std::string> nextSaveFileNames_;
    std::mt19937 random_;
};

// The member templates every part of the toolkit uses.

template <typename Result, typename Read>
Result QtToolkit::Ask(Read read, Result fallback) {
    if (OnWindowThread()) return read();
    auto answer = std::make_shared<Result>(fallback);
    if (!Call([answer, read = std::move(read)] { *answer = read(); })) return fallback;
    return *answer;
}

template <typename Widget>
Widget* QtToolkit::FindAs(const ControlRef& control) const {
    return qobject_cast<Widget*>(Find(control));
}

}  // namespace qelvora::qt
