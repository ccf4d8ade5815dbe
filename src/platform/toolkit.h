#pragma once
// What the program's logic needs of the window toolkit and of a few system services.
// Handlers and workers reach the windows only through this contract, so each of them runs
// against the Qt toolkit in the program and against an in-memory toolkit in the tests.
//
// Every operation may be called from any thread: an implementation serves calls made off
// the window thread on the window thread (a read waits for its answer).

#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "platform/text.h"

namespace qelvora {

// A Win32-style COLORREF, 0x00BBGGRR.
using Colour = std::int32_t;
inline constexpr Colour kBlack = 0;
inline constexpr Colour kRed = 255;
inline constexpr Colour kGreen = 32768;
inline constexpr Colour kWhite = 0xFFFFFF;

// A control named by its window and its own name; an empty control names the window itself.
// Names are the object names the windows give their widgets (UTF-8).
struct ControlRef {
    std::string window;
    std::string control;

    bool operator==(const ControlRef&) const = default;
};

enum class EventKind {
    Created,       // the window-created routine, run once before the window is shown
    Moved,         // the window was moved (also raised once right after Created)
    CloseRequest,  // the handler may refuse it
    TimerTick,
    Click,
    DoubleClick,
    RightClick,  // a mouse press with the right button
    MenuChosen,  // control: the menu entry's name
    FocusLost,
    PageShown,   // an embedded browser has shown the address it was given (detail)
    LinkChosen,  // the user chose a link (detail) in an embedded browser, which stayed put
    // The user chose a notification (its default action, or the tray's message): the source
    // and detail the notification was given.
    NotificationChosen,
};

struct Event {
    EventKind kind;
    ControlRef source;
    // PageShown: the address as SetAddress gave it; LinkChosen: the link's absolute URL,
    // percent-encoded; NotificationChosen: the notification's detail. Empty for every other
    // kind.
    std::string detail = {};
};

class EventHandler {
public:
    virtual ~EventHandler() = default;
    // Runs on the window thread and returns at once. For CloseRequest, false refuses the
    // close; the result of every other event is ignored.
    virtual bool Handle(const Event& event) = 0;
};

// Message-box flags and results, as Win32 numbers them.
namespace msgbox {
inline constexpr int kOk = 0;
inline constexpr int kYesNo = 4;
inline constexpr int kIconError = 16;
inline constexpr int kIconQuestion = 32;
inline constexpr int kIconWarning = 48;
inline constexpr int kIconInformation = 64;

inline constexpr int kResultOk = 0;
inline constexpr int kResultCancel = 1;
inline constexpr int kResultAbort = 2;
inline constexpr int kResultRetry = 3;
inline constexpr int kResultIgnore = 4;
inline constexpr int kResultYes = 5;
inline constexpr int kResultNo = 6;
}  // namespace msgbox

struct CellColours {
    Colour text = kBlack;
    Colour background = kWhite;

    bool operator==(const CellColours&) const = default;
};

// The per-cell colour lookup the toolkit consults whenever it paints a list cell.
class CellColourSource {
public:
    virtual ~CellColourSource() = default;
    // nullopt: the list has no colours of its own and is painted in its plain colours.
    virtual std::optional<CellColours> ColoursOf(const ControlRef& list, int row,
                                                 int column) const = 0;
};

// How long work runs before its sign appears (Toolkit::SetWorkSign).
inline constexpr int kWorkSignDelayMs = 300;

// One point of a chart's line: a moment (seconds since 1970, UTC) and its value.
struct ChartPoint {
    std::int64_t time = 0;
    double value = 0;

    bool operator==(const ChartPoint&) const = default;
};

// One line of a chart, named in its legend.
struct ChartSeries {
    Text name{};
    std::vector<ChartPoint> points{};  // oldest first

    bool operator==(const ChartSeries&) const = default;
};

// A message for the desktop's notification service or the tray. Choosing it raises
// NotificationChosen at source with detail.
struct DesktopNotification {
    Text title{};
    Text body{};
    ControlRef source{};
    std::string detail{};

    bool operator==(const DesktopNotification&) const = default;
};

class Toolkit {
public:
    virtual ~Toolkit() = default;

    // --- Windows ---
    virtual void LoadWindow(const std::string& window) = 0;  // not modal
    virtual void DestroyWindow(const std::string& window) = 0;
    virtual void BindHandler(const std::string& window, EventHandler* handler) = 0;
    virtual int Left(const std::string& window) = 0;
    virtual void SetLeft(const std::string& window, int left) = 0;
    virtual int Top(const std::string& window) = 0;
    virtual void SetTop(const std::string& window, int top) = 0;
    virtual int Width(const std::string& window) = 0;
    // Puts the window where the user sees it: shown, restored if minimised, and raised above
    // the other windows.
    virtual void BringToFront(const std::string& window) = 0;

    // --- Control properties ---
    // A window's caption, an edit box's or a label's text.
    virtual Text GetText(const ControlRef& control) = 0;
    virtual void SetText(const ControlRef& control, const Text& text) = 0;
    // Hiding a window keeps it alive.
    virtual bool Visible(const ControlRef& control) = 0;
    virtual void SetVisible(const ControlRef& control, bool visible) = 0;
    virtual bool Checked(const ControlRef& checkBox) = 0;
    virtual void SetChecked(const ControlRef& checkBox, bool checked) = 0;
    // Combo box: current entry; tree: current item (pre-order index); list: current row.
    // -1 for none. Writing selects.
    virtual int CurrentIndex(const ControlRef& control) = 0;
    virtual void SetCurrentIndex(const ControlRef& control, int index) = 0;
    // Milliseconds; 0 or less stops the timer; a new period restarts the countdown and the
    // period the timer already has changes nothing.
    virtual int TimerPeriod(const ControlRef& timer) = 0;
    virtual void SetTimerPeriod(const ControlRef& timer, int milliseconds) = 0;
    virtual Colour TextColour(const ControlRef& list) = 0;
    virtual void SetTextColour(const ControlRef& list, Colour colour) = 0;
    virtual Colour TextBackgroundColour(const ControlRef& list) = 0;
    virtual void SetTextBackgroundColour(const ControlRef& list, Colour colour) = 0;
    // Embedded browser: writing shows that file (an absolute path) or URL (UTF-8). Once the
    // page is shown the browser raises PageShown with the address; a page that is superseded
    // before it is shown may never raise it. The browser follows no link itself: a link the
    // user chooses raises LinkChosen.
    virtual std::string Address(const ControlRef& browser) = 0;
    virtual void SetAddress(const ControlRef& browser, const std::string& address) = 0;

    // --- List, tree, status bar ---
    // Appends an empty row after the last one and returns its 0-based index.
    virtual int InsertRow(const ControlRef& list) = 0;
    virtual int RowCount(const ControlRef& list) = 0;
    // Writing a cell of a row that does not exist changes nothing.
    virtual void SetCellText(const ControlRef& list, int row, int column, const Text& text) = 0;
    // Empty for a row or column that does not exist (row -1 included).
    virtual Text CellText(const ControlRef& list, int row, int column) = 0;
    virtual void DeleteAllRows(const ControlRef& list) = 0;
    // A line shown in the list's empty area while it has no rows; empty: none.
    virtual void SetPlaceholderText(const ControlRef& list, const Text& text) = 0;
    virtual Text TreeItemText(const ControlRef& tree, int index) = 0;
    // The integer kept with the item; 0 when none.
    virtual int TreeItemValue(const ControlRef& tree, int index) = 0;
    virtual void SetStatusText(const ControlRef& statusBar, const Text& text) = 0;
    // What hovering a cell of a list shows, and what a screen reader hears as the cell's
    // description. Empty: nothing. A cell of a row that does not exist keeps none.
    virtual void SetCellToolTip(const ControlRef& list, int row, int column, const Text& text) = 0;
    virtual Text CellToolTip(const ControlRef& list, int row, int column) = 0;

    // --- Charts ---
    // Replaces every line of the chart; its axes fit what the lines hold.
    virtual void SetChartSeries(const ControlRef& chart,
                                const std::vector<ChartSeries>& series) = 0;
    virtual std::vector<ChartSeries> ChartSeriesOf(const ControlRef& chart) = 0;

    // --- Painting, menus, focus ---
    // Repaints the whole control (unless its redraw is suspended).
    virtual void Repaint(const ControlRef& control) = 0;
    // One suspended control at a time; resuming repaints.
    virtual void SuspendRedraw(const ControlRef& control) = 0;
    virtual void ResumeRedraw(const ControlRef& control) = 0;
    // From now on the window's lists ask source for each painted cell.
    virtual void HookCellColours(const std::string& window, const CellColourSource& source) = 0;
    // At the mouse position moved 3 pixels right and down; choosing an entry raises
    // MenuChosen with the entry's name.
    virtual void ShowPopupMenu(const std::string& window, const std::string& menu) = 0;
    virtual void SetFocus(const ControlRef& control) = 0;
    // Tells that work the user waits for is under way in the window: a busy cursor over its
    // lists and its browser, and text in a corner of the browser's area that covers nothing
    // shown there. The sign appears only once it has stood for kWorkSignDelayMs, so quick
    // work shows none; a new text replaces the one shown at once. Empty text ends the sign.
    virtual void SetWorkSign(const std::string& window, const Text& text) = 0;
    virtual void ProcessPendingEvents() = 0;

    // Text, flags as msgbox::, title (empty: "信息："), owner window. Returns a msgbox result.
    // Called off the window thread it blocks only the caller, never the windows.
    virtual int MessageBox(const Text& text, int flags, const Text& title,
                           const std::string& owner) = 0;

    // Asks where to save a file: title (local text), the name offered (UTF-8), the file
    // kinds offered ("CSV 文件 (*.csv)", local text) and the owner window. The chosen path
    // (UTF-8), empty when the user cancelled. Called off the window thread it blocks only
    // the caller.
    virtual std::string AskSaveFileName(const Text& title, const std::string& suggestedName,
                                        const Text& filter, const std::string& owner) = 0;
    // Hands the notification to the desktop's notification service. False when there is no
    // service to take it; called off the window thread it waits for the service's answer
    // (a bounded time), never the windows.
    virtual bool ShowNotification(const DesktopNotification& notification) = 0;
    // Shows the notification as a message of the program's tray icon. False when the
    // desktop has no tray.
    virtual bool ShowTrayMessage(const DesktopNotification& notification) = 0;

    // Runs work on the window thread and returns when it is done (at once when called there).
    // Nothing else happens on the window thread meanwhile, so a check and the writes that
    // depend on it are atomic with respect to the event handlers.
    virtual void RunOnWindowThread(const std::function<void()>& work) = 0;

    // --- System services ---
    virtual bool SetClipboardText(const Text& text) = 0;
    // Opens an address with the system's default handler; never through a shell. False when
    // the address is no valid URL or no handler took it.
    virtual bool OpenUrl(const std::string& url) = 0;
    // Runs routine on a new thread. The thread is registered so that the program end can
    // request a stop (routine's stop token) and join it. False when it could not start.
    virtual bool StartThread(std::function<void(std::stop_token)> routine) = 0;
    // The user's temporary folder, ending in '/'.
    virtual std::string TempFolder() = 0;
    // Creates the file exclusively (mode 0600, no link followed) and writes the bytes.
    // False on failure or for an empty path.
    virtual bool WriteFile(const std::string& path, const Bytes& bytes) = 0;
    // Removes a file the program wrote; false when it could not.
    virtual bool RemoveFile(const std::string& path) = 0;
    virtual void SeedRandom() = 0;
    // A number in [low, high], both included.
    virtual int Random(int low, int high) = 0;
};

}  // namespace qelvora
