/*
 * Keeps all window and control state in memory, in maps keyed by "window" or "window/control"
 * strings, and appends a text line to a log for each toolkit call. Tests stage content, failures,
 * message-box answers and random values beforehand, then inspect state and the log afterwards. One
 * mutex guards all state. Events go to a window's bound handler outside that lock, because
 * handlers call back into the toolkit. Threads started through StartThread are held as jthreads
 * until JoinThreads, WaitForThreads or the destructor ends them, or they run inline on the caller
 * when asked.
 */
#include "support/memory_toolkit.h"

#include <algorithm>
#include <random>
#include <string_view>
#include <utility>

#include "controls/hot_list_controls.h"
#include "controls/speed_read_controls.h"

namespace qelvora::testing {
namespace {

// Whether an address may go to the system's handler, as a strict URL parser has it: absolute
// (a scheme first), only the characters an address may hold, every percent sign starting an
// escape, and a port that fits in 16 bits.
bool IsAbsoluteUrl(std::string_view url) {
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const auto isHex = [](char c) {
        return std::string_view("0123456789abcdefABCDEF").find(c) != std::string_view::npos;
    };
    const auto isAlpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    const std::size_t colon = url.find(':');
    // The scheme must be non-empty and start with a letter, so "1http:x" and ":x" fail.
    if (colon == std::string_view::npos || colon == 0 || !isAlpha(url[0])) return false;
    for (char c : url.substr(0, colon)) {
        if (!isAlpha(c) && !isDigit(c) && c != '+' && c != '-' && c != '.') return false;
    }
    static constexpr std::string_view kMarks = "-._~:/?#[]@!$&'()*+,;=";
    // The scan covers the scheme too. A percent sign needs two hex digits after it, so "%41"
    // passes and a trailing "%2" fails.
    for (std::size_t i = 0; i < url.size(); ++i) {
        const char c = url[i];
        if (c == '%') {
            if (i + 2 >= url.size() || !isHex(url[i + 1]) || !isHex(url[i + 2])) return false;
            i += 2;
        } else if (!isAlpha(c) && !isDigit(c) && kMarks.find(c) == std::string_view::npos) {
            return false;
        }
    }
    // Without "//" there is no authority, and so no port to check; "mailto:x" passes here.
    if (url.substr(colon + 1, 2) != "//") return true;
    std::string_view authority = url.substr(colon + 3);
    // The authority ends at the first '/', '?' or '#'.
    authority = authority.substr(0, authority.find_first_of("/?#"));
    authority = authority.substr(authority.rfind('@') + 1);  // npos + 1: all of it
    const std::size_t portColon = authority.rfind(':');
    // No colon, or a colon inside a bracketed literal, means no port. "[::1]" returns here, while
    // in "[::1]:8080" the last colon follows the bracket, so "8080" is checked.
    if (portColon == std::string_view::npos || authority.find(']', portColon) != authority.npos) {
        return true;
    }
    const std::string_view port = authority.substr(portColon + 1);
    if (port.size() > 5 || !std::all_of(port.begin(), port.end(), isDigit)) return false;
    return port.empty() || std::stoi(std::string(port)) <= 65535;
}

}  // namespace

// With these counts set, cell writes and reads past a list's columns are dropped, as HasColumn
// rules.
MemoryToolkit::MemoryToolkit() {
    SetColumnCount(hotlist_ui::kList, hotlist_ui::kListColumnCount);
    SetColumnCount(speedread_ui::kArticles, speedread_ui::kArticleColumnCount);
}

// Joins the threads first, so no routine outlives the state it uses.
MemoryToolkit::~MemoryToolkit() { JoinThreads(); }

std::string MemoryToolkit::Key(const ControlRef& ref) {
    // For example, {"main", "list"} gives "main/list", and {"main", ""} gives "main", the key of
    // the window's own state.
    return ref.control.empty() ? ref.window : ref.window + "/" + ref.control;
}

MemoryToolkit::ControlState& MemoryToolkit::StateOf(const ControlRef& ref) {
    // operator[] creates a default entry on first use, so even reading an unknown control adds
    // one; the inspection methods use find to avoid that. The caller must hold mutex_.
    return controls_[Key(ref)];
}

MemoryToolkit::WindowState& MemoryToolkit::WindowOf(const std::string& window) {
    // Like StateOf, this creates a default window on first use and needs mutex_ held.
    return windows_[window];
}

// The caller must hold mutex_.
void MemoryToolkit::Record(std::string entry) { log_.push_back(std::move(entry)); }

void MemoryToolkit::EmptyControlsOf(const std::string& window) {
    // The layout (a list's columns, the tree's items) stays: it comes with every load.
    const std::string prefix = window + "/";
    // Keys are sorted, so every "window/..." key lies in one run from lower_bound. The window's
    // own key, which has no slash, is untouched, and "main2/x" never matches the prefix "main/".
    for (auto it = controls_.lower_bound(prefix);
         it != controls_.end() && it->first.starts_with(prefix); ++it) {
        ControlState emptied;
        emptied.columnCount = it->second.columnCount;
        emptied.treeItems = std::move(it->second.treeItems);
        emptied.comboEntries = std::move(it->second.comboEntries);
        // A kept drop-down shows its first entry again.
        if (!emptied.comboEntries.empty()) emptied.currentIndex = 0;
        it->second = std::move(emptied);
    }
}

// --- Test controls ---

bool MemoryToolkit::Raise(EventKind kind, const ControlRef& source, std::string detail) {
    EventHandler* handler;
    {
        std::lock_guard lock(mutex_);
        // The handler pointer is read under the lock and called outside it.
        handler = WindowOf(source.window).handler;
    }
    // With no handler bound, the event counts as handled.
    return handler == nullptr || handler->Handle(Event{kind, source, std::move(detail)});
}

std::string MemoryToolkit::FinishShowing(const ControlRef& browser) {
    // Reports the browser's current address as the shown page and returns that address.
    std::string address = Address(browser);
    Raise(EventKind::PageShown, browser, address);
    return address;
}

void MemoryToolkit::ChooseLink(const ControlRef& browser, const std::string& link) {
    Raise(EventKind::LinkChosen, browser, link);
}

void MemoryToolkit::AddTreeItem(const ControlRef& tree, const Text& text, int value) {
    std::lock_guard lock(mutex_);
    StateOf(tree).treeItems.push_back({text, value});
}

void MemoryToolkit::AddComboEntry(const ControlRef& combo, const Text& text) {
    std::lock_guard lock(mutex_);
    ControlState& state = StateOf(combo);
    state.comboEntries.push_back(text);
    // The first entry becomes current, so GetText shows it straight away.
    if (state.comboEntries.size() == 1) state.currentIndex = 0;
}

void MemoryToolkit::SetRaiseLoadEvents(bool raise) {
    std::lock_guard lock(mutex_);
    raiseLoadEvents_ = raise;
}

void MemoryToolkit::SetColumnCount(const ControlRef& list, int columns) {
    std::lock_guard lock(mutex_);
    StateOf(list).columnCount = columns;
}

bool MemoryToolkit::HasColumn(const ControlState& list, int column) {
    // A negative column count means no limit. With a count of 3, only columns 0 to 2 exist.
    return column >= 0 && (list.columnCount < 0 || column < list.columnCount);
}

void MemoryToolkit::SetNextMessageBoxAnswer(int answer) {
    std::lock_guard lock(mutex_);
    // Answers are consumed first in, first out, one for each MessageBox call.
    messageBoxAnswers_.push_back(answer);
}

void MemoryToolkit::SetClipboardFails(bool fails) {
    std::lock_guard lock(mutex_);
    clipboardFails_ = fails;
}

void MemoryToolkit::SetOpenUrlFails(bool fails) {
    std::lock_guard lock(mutex_);
    openUrlFails_ = fails;
}

void MemoryToolkit::SetRunThreadsInline(bool inlineThreads) {
    std::lock_guard lock(mutex_);
    runThreadsInline_ = inlineThreads;
}

void MemoryToolkit::JoinThreads() {
    std::vector<std::jthread> threads;
    {
        std::lock_guard lock(mutex_);
        // Swapped out under the lock and joined outside it, so a finishing routine can still call
        // toolkit methods. Destroying each jthread requests a stop before joining.
        threads.swap(threads_);
    }
    threads.clear();  // jthread joins on destruction
}

// Unlike JoinThreads, this requests no stop and keeps going until no thread is left, including any
// started by the threads it joined.
void MemoryToolkit::WaitForThreads() {
    for (;;) {
        std::vector<std::jthread> threads;
        {
            std::lock_guard lock(mutex_);
            threads.swap(threads_);
        }
        if (threads.empty()) return;
        for (std::jthread& thread : threads) thread.join();
    }
}

void MemoryToolkit::SetTempFolder(const std::string& folder) {
    std::lock_guard lock(mutex_);
    tempFolder_ = folder;
}

void MemoryToolkit::SetWindowWidth(const std::string& window, int width) {
    std::lock_guard lock(mutex_);
    WindowOf(window).width = width;
}

void MemoryToolkit::QueueRandom(int value) {
    std::lock_guard lock(mutex_);
    queuedRandom_.push_back(value);
}

// --- Inspection ---

std::vector<std::string> MemoryToolkit::Log() const {
    std::lock_guard lock(mutex_);
    return log_;
}

void MemoryToolkit::ClearLog() {
    std::lock_guard lock(mutex_);
    log_.clear();
}

std::vector<std::vector<Text>> MemoryToolkit::Rows(const ControlRef& list) const {
    std::lock_guard lock(mutex_);
    auto it = controls_.find(Key(list));
    // find rather than StateOf, so inspecting leaves no entry behind.
    return it == controls_.end() ? std::vector<std::vector<Text>>{} : it->second.rows;
}

Text MemoryToolkit::StatusText(const ControlRef& statusBar) const {
    std::lock_guard lock(mutex_);
    auto it = controls_.find(Key(statusBar));
    return it == controls_.end() ? Text{} : it->second.text;
}

Text MemoryToolkit::WorkSign(const std::string& window) const {
    std::lock_guard lock(mutex_);
    auto it = workSigns_.find(window);
    return it == workSigns_.end() ? Text{} : it->second;
}

Text MemoryToolkit::PlaceholderText(const ControlRef& list) const {
    std::lock_guard lock(mutex_);
    auto it = controls_.find(Key(list));
    return it == controls_.end() ? Text{} : it->second.placeholder;
}

std::optional<Text> MemoryToolkit::Clipboard() const {
    std::lock_guard lock(mutex_);
    return clipboard_;
}

std::vector<std::string> MemoryToolkit::OpenedUrls() const {
    std::lock_guard lock(mutex_);
    return openedUrls_;
}

std::vector<MessageBoxCall> MemoryToolkit::MessageBoxes() const {
    std::lock_guard lock(mutex_);
    return messageBoxes_;
}

std::map<std::string, Bytes> MemoryToolkit::WrittenFiles() const {
    std::lock_guard lock(mutex_);
    return files_;
}

bool MemoryToolkit::IsLoaded(const std::string& window) const {
    std::lock_guard lock(mutex_);
    auto it = windows_.find(window);
    return it != windows_.end() && it->second.loaded;
}

std::string MemoryToolkit::SuspendedControl() const {
    std::lock_guard lock(mutex_);
    return suspended_;
}

std::string MemoryToolkit::FocusedControl(const std::string& window) const {
    std::lock_guard lock(mutex_);
    auto it = windows_.find(window);
    // Holds only the control's name within the window, as SetFocus stores it.
    return it == windows_.end() ? std::string() : it->second.focused;
}

int MemoryToolkit::ThreadsStarted() const {
    std::lock_guard lock(mutex_);
    return threadsStarted_;
}

CellColours MemoryToolkit::PaintedColours(const ControlRef& list, int row, int column) const {
    const CellColourSource* source;
    CellColours plain;
    {
        std::lock_guard lock(mutex_);
        auto window = windows_.find(list.window);
        // The colour source is copied under the lock but asked outside it, since its code may call
        // back into the toolkit.
        source = window == windows_.end() ? nullptr : window->second.cellColours;
        auto it = controls_.find(Key(list));
        if (it != controls_.end()) plain = {it->second.textColour, it->second.textBackground};
    }
    if (source != nullptr) {
        if (auto colours = source->ColoursOf(list, row, column)) return *colours;
    }
    // A control that has no entry gives default CellColours.
    return plain;
}

const CellColourSource* MemoryToolkit::HookedSource(const std::string& window) const {
    std::lock_guard lock(mutex_);
    auto it = windows_.find(window);
    return it == windows_.end() ? nullptr : it->second.cellColours;
}

// --- Toolkit: windows ---

void MemoryToolkit::LoadWindow(const std::string& window) {
    bool created = false;
    {
        std::lock_guard lock(mutex_);
        WindowState& state = WindowOf(window);
        // Before the first load a test may stage what the window shows; a window loaded
        // anew after its end starts empty, whatever late writes reached it meanwhile.
        if (state.destroyed) EmptyControlsOf(window);
        // Only a first load, or a load after DestroyWindow, counts as created; loading a loaded
        // window again is logged but raises nothing.
        created = !state.loaded;
        state.loaded = true;
        state.destroyed = false;
        Record("LoadWindow " + window);
        if (!raiseLoadEvents_ || !created) return;
    }
    // Outside the lock, as the handler calls back into the toolkit; a handler that ends
    // the window on Created gets no Moved.
    Raise(EventKind::Created, {window, ""});
    if (IsLoaded(window)) Raise(EventKind::Moved, {window, ""});
    std::lock_guard lock(mutex_);
    WindowState& state = WindowOf(window);
    // The window counts as shown only if it is still loaded after its handlers ran.
    state.shown = state.loaded;
}

void MemoryToolkit::DestroyWindow(const std::string& window) {
    std::lock_guard lock(mutex_);
    WindowState& state = WindowOf(window);
    state.loaded = false;
    // No event is raised. The destroyed flag makes the next LoadWindow empty the controls again,
    // so late writes do not show.
    state.destroyed = true;
    state.shown = false;
    state.focused.clear();
    EmptyControlsOf(window);
    Record("DestroyWindow " + window);
}

void MemoryToolkit::BindHandler(const std::string& window, EventHandler* handler) {
    std::lock_guard lock(mutex_);
    WindowOf(window).handler = handler;
}

int MemoryToolkit::Left(const std::string& window) {
    std::lock_guard lock(mutex_);
    return WindowOf(window).left;
}

// The pointer to member selects left or top, so one routine serves both. The value is stored even
// when no move is reported: for a hidden window the coordinate changes but no Moved event follows.
bool MemoryToolkit::MoveTo(const std::string& window, int WindowState::*coordinate, int value) {
    std::lock_guard lock(mutex_);
    WindowState& state = WindowOf(window);
    // As a window system reports it: a shown window that really moved.
    const bool moved = state.shown && StateOf({window, ""}).visible && state.*coordinate != value;
    state.*coordinate = value;
    return moved;
}

void MemoryToolkit::SetLeft(const std::string& window, int left) {
    {
        std::lock_guard lock(mutex_);
        // Logged under a separate lock, because MoveTo takes the lock itself and Raise must run
        // without it.
        Record("SetLeft " + window + " " + std::to_string(left));
    }
    if (MoveTo(window, &WindowState::left, left)) Raise(EventKind::Moved, {window, ""});
}

int MemoryToolkit::Top(const std::string& window) {
    std::lock_guard lock(mutex_);
    return WindowOf(window).top;
}

void MemoryToolkit::SetTop(const std::string& window, int top) {
    {
        std::lock_guard lock(mutex_);
        Record("SetTop " + window + " " + std::to_string(top));
    }
    if (MoveTo(window, &WindowState::top, top)) Raise(EventKind::Moved, {window, ""});
}

int MemoryToolkit::Width(const std::string& window) {
    std::lock_guard lock(mutex_);
    return WindowOf(window).width;
}

void MemoryToolkit::BringToFront(const std::string& window) {
    std::lock_guard lock(mutex_);
    // Marks the window's own control state visible, which MoveTo requires before it reports a
    // move.
    StateOf({window, ""}).visible = true;
    Record("BringToFront " + window);
}

// --- Toolkit: properties ---

Text MemoryToolkit::GetText(const ControlRef& control) {
    std::lock_guard lock(mutex_);
    const ControlState& state = StateOf(control);
    // A drop-down returns its current entry; an index outside the entries gives empty text.
    if (state.comboEntries.empty()) return state.text;
    const int index = state.currentIndex;
    return index >= 0 && index < static_cast<int>(state.comboEntries.size())
               ? state.comboEntries[index]
               : Text{};
}

void MemoryToolkit::SetText(const ControlRef& control, const Text& text) {
    std::lock_guard lock(mutex_);
    // A drop-down list takes no typing.
    if (StateOf(control).comboEntries.empty()) StateOf(control).text = text;
    // Logged even when a drop-down ignores the text.
    Record("SetText " + Key(control) + " " + text);
}

bool MemoryToolkit::Visible(const ControlRef& control) {
    std::lock_guard lock(mutex_);
    return StateOf(control).visible;
}

void MemoryToolkit::SetVisible(const ControlRef& control, bool visible) {
    std::lock_guard lock(mutex_);
    StateOf(control).visible = visible;
    Record("SetVisible " + Key(control) + (visible ? " 1" : " 0"));
}

bool MemoryToolkit::Checked(const ControlRef& checkBox) {
    std::lock_guard lock(mutex_);
    return StateOf(checkBox).checked;
}

void MemoryToolkit::SetChecked(const ControlRef& checkBox, bool checked) {
    std::lock_guard lock(mutex_);
    StateOf(checkBox).checked = checked;
    Record("SetChecked " + Key(checkBox) + (checked ? " 1" : " 0"));
}

int MemoryToolkit::CurrentIndex(const ControlRef& control) {
    std::lock_guard lock(mutex_);
    return StateOf(control).currentIndex;
}

void MemoryToolkit::SetCurrentIndex(const ControlRef& control, int index) {
    std::lock_guard lock(mutex_);
    ControlState& state = StateOf(control);
    // Selecting a row, item or entry that is not there leaves nothing selected, as in a real
    // list, tree or combo box; a combo box given no entries takes its index as written.
    int count = -1;
    // The checks run in order, so rows override entries and entries override tree items. holdsRows
    // is set by InsertRow and DeleteAllRows, so even an empty list refuses every index. For
    // example, with 3 rows an index of 5 or -2 leaves -1. The log keeps the requested index, not
    // the stored one.
    if (!state.treeItems.empty()) count = static_cast<int>(state.treeItems.size());
    if (!state.comboEntries.empty()) count = static_cast<int>(state.comboEntries.size());
    if (state.holdsRows) count = static_cast<int>(state.rows.size());
    state.currentIndex = count >= 0 && (index < 0 || index >= count) ? -1 : index;
    Record("SetCurrentIndex " + Key(control) + " " + std::to_string(index));
}

int MemoryToolkit::TimerPeriod(const ControlRef& timer) {
    std::lock_guard lock(mutex_);
    return StateOf(timer).timerPeriod;
}

void MemoryToolkit::SetTimerPeriod(const ControlRef& timer, int milliseconds) {
    std::lock_guard lock(mutex_);
    // A period of zero or less is stored as 0; the log keeps the value asked for.
    StateOf(timer).timerPeriod = milliseconds > 0 ? milliseconds : 0;
    Record("SetTimerPeriod " + Key(timer) + " " + std::to_string(milliseconds));
}

Colour MemoryToolkit::TextColour(const ControlRef& list) {
    std::lock_guard lock(mutex_);
    return StateOf(list).textColour;
}

void MemoryToolkit::SetTextColour(const ControlRef& list, Colour colour) {
    std::lock_guard lock(mutex_);
    StateOf(list).textColour = colour;
    Record("SetTextColour " + Key(list) + " " + std::to_string(colour));
}

Colour MemoryToolkit::TextBackgroundColour(const ControlRef& list) {
    std::lock_guard lock(mutex_);
    return StateOf(list).textBackground;
}

void MemoryToolkit::SetTextBackgroundColour(const ControlRef& list, Colour colour) {
    std::lock_guard lock(mutex_);
    StateOf(list).textBackground = colour;
    Record("SetTextBackgroundColour " + Key(list) + " " + std::to_string(colour));
}

std::string MemoryToolkit::Address(const ControlRef& browser) {
    std::lock_guard lock(mutex_);
    return StateOf(browser).address;
}

void MemoryToolkit::SetAddress(const ControlRef& browser, const std::string& address) {
    std::lock_guard lock(mutex_);
    StateOf(browser).address = address;
    Record("SetAddress " + Key(browser) + " " + address);
}

// --- Toolkit: list, tree, status bar ---

int MemoryToolkit::InsertRow(const ControlRef& list) {
    std::lock_guard lock(mutex_);
    ControlState& state = StateOf(list);
    state.holdsRows = true;
    auto& rows = state.rows;
    rows.emplace_back();
    Record("InsertRow " + Key(list) + " " + std::to_string(rows.size() - 1));
    // Rows are only appended, so the new row's index is the old count.
    return static_cast<int>(rows.size()) - 1;
}

int MemoryToolkit::RowCount(const ControlRef& list) {
    std::lock_guard lock(mutex_);
    return static_cast<int>(StateOf(list).rows.size());
}

void MemoryToolkit::SetCellText(const ControlRef& list, int row, int column, const Text& text) {
    std::lock_guard lock(mutex_);
    // Logged before the checks, so dropped writes still appear in the log.
    Record("SetCellText " + Key(list) + " " + std::to_string(row) + " " + std::to_string(column) +
           " " + text);
    ControlState& state = StateOf(list);
    auto& rows = state.rows;
    if (row < 0 || row >= static_cast<int>(rows.size()) || !HasColumn(state, column)) return;
    auto& cells = rows[row];
    // Cells grow on demand: writing column 2 of a row with no cells makes three cells, the first
    // two empty.
    if (column >= static_cast<int>(cells.size())) cells.resize(column + 1);
    cells[column] = text;
}

Text MemoryToolkit::CellText(const ControlRef& list, int row, int column) {
    std::lock_guard lock(mutex_);
    const ControlState& state = StateOf(list);
    const auto& rows = state.rows;
    if (row < 0 || row >= static_cast<int>(rows.size()) || !HasColumn(state, column)) return {};
    const auto& cells = rows[row];
    // A row shorter than the column gives empty text.
    return column < static_cast<int>(cells.size()) ? cells[column] : Text{};
}

void MemoryToolkit::DeleteAllRows(const ControlRef& list) {
    std::lock_guard lock(mutex_);
    auto& state = StateOf(list);
    state.rows.clear();
    state.toolTips.clear();
    // Marks the list as holding rows, so a later SetCurrentIndex on the empty list stores -1.
    state.holdsRows = true;
    state.currentIndex = -1;
    Record("DeleteAllRows " + Key(list));
}

void MemoryToolkit::SetPlaceholderText(const ControlRef& list, const Text& text) {
    std::lock_guard lock(mutex_);
    StateOf(list).placeholder = text;
    Record("SetPlaceholderText " + Key(list) + " " + text);
}

Text MemoryToolkit::TreeItemText(const ControlRef& tree, int index) {
    std::lock_guard lock(mutex_);
    const auto& items = StateOf(tree).treeItems;
    // An index outside the items gives empty text here and 0 from TreeItemValue.
    return index >= 0 && index < static_cast<int>(items.size()) ? items[index].text : Text{};
}

int MemoryToolkit::TreeItemValue(const ControlRef& tree, int index) {
    std::lock_guard lock(mutex_);
    const auto& items = StateOf(tree).treeItems;
    return index >= 0 && index < static_cast<int>(items.size()) ? items[index].value : 0;
}

void MemoryToolkit::SetStatusText(const ControlRef& statusBar, const Text& text) {
    std::lock_guard lock(mutex_);
    StateOf(statusBar).text = text;
    Record("SetStatusText " + Key(statusBar) + " " + text);
}

// --- Toolkit: painting, menus, focus ---

void MemoryToolkit::Repaint(const ControlRef& control) {
    std::lock_guard lock(mutex_);
    Record("Repaint " + Key(control));
}

void MemoryToolkit::SuspendRedraw(const ControlRef& control) {
    std::lock_guard lock(mutex_);
    // Only one suspended control is tracked; a second suspend replaces the first.
    suspended_ = Key(control);
    Record("SuspendRedraw " + Key(control));
}

void MemoryToolkit::ResumeRedraw(const ControlRef& control) {
    std::lock_guard lock(mutex_);
    // Resuming a different control leaves the recorded one in place.
    if (suspended_ == Key(control)) suspended_.clear();
    Record("ResumeRedraw " + Key(control));
}

void MemoryToolkit::HookCellColours(const std::string& window, const CellColourSource& source) {
    std::lock_guard lock(mutex_);
    // Only the pointer is kept, so the source must outlive every PaintedColours call for this
    // window.
    WindowOf(window).cellColours = &source;
    Record("HookCellColours " + window);
}

void MemoryToolkit::ShowPopupMenu(const std::string& window, const std::string& menu) {
    std::lock_guard lock(mutex_);
    Record("ShowPopupMenu " + window + " " + menu);
}

void MemoryToolkit::SetFocus(const ControlRef& control) {
    std::lock_guard lock(mutex_);
    WindowOf(control.window).focused = control.control;
    Record("SetFocus " + Key(control));
}

void MemoryToolkit::SetWorkSign(const std::string& window, const Text& text) {
    std::lock_guard lock(mutex_);
    // Work signs live in their own map, keyed by window, apart from any control state.
    workSigns_[window] = text;
    Record("SetWorkSign " + window + " " + text);
}

// Events reach handlers as soon as Raise runs, so nothing is ever queued here.
void MemoryToolkit::ProcessPendingEvents() {}

int MemoryToolkit::MessageBox(const Text& text, int flags, const Text& title,
                              const std::string& owner) {
    std::lock_guard lock(mutex_);
    messageBoxes_.push_back({text, flags, title, owner});
    Record("MessageBox " + text);
    // With no staged answer, every box returns OK.
    if (messageBoxAnswers_.empty()) return msgbox::kResultOk;
    int answer = messageBoxAnswers_.front();
    messageBoxAnswers_.pop_front();
    return answer;
}

void MemoryToolkit::RunOnWindowThread(const std::function<void()>& work) {
    // Holding the toolkit's lock stands in for the window thread: no other caller's
    // operation can interleave with the work.
    std::lock_guard lock(mutex_);
    // The work must not call toolkit methods that lock mutex_, since a std::mutex cannot be locked
    // twice by one thread.
    work();
}

// --- Toolkit: system services ---

bool MemoryToolkit::SetClipboardText(const Text& text) {
    std::lock_guard lock(mutex_);
    // A failing clipboard neither changes its contents nor logs the call.
    if (clipboardFails_) return false;
    clipboard_ = text;
    Record("SetClipboardText " + text);
    return true;
}

bool MemoryToolkit::OpenUrl(const std::string& url) {
    std::lock_guard lock(mutex_);
    openedUrls_.push_back(url);
    Record("OpenUrl " + url);
    // The URL is recorded and logged even when the call reports failure.
    return !openUrlFails_ && IsAbsoluteUrl(url);
}

bool MemoryToolkit::StartThread(std::function<void(std::stop_token)> routine) {
    bool runInline;
    {
        std::lock_guard lock(mutex_);
        // Counted and logged in either mode.
        ++threadsStarted_;
        Record("StartThread");
        runInline = runThreadsInline_;
        if (!runInline) {
            // A jthread hands the routine its own stop token, which JoinThreads or the destructor
            // triggers.
            threads_.emplace_back(std::move(routine));
            return true;
        }
    }
    // Runs after the lock is released. A default stop_token can never be stopped.
    routine(std::stop_token{});
    return true;
}

std::string MemoryToolkit::TempFolder() {
    std::lock_guard lock(mutex_);
    return tempFolder_;
}

bool MemoryToolkit::WriteFile(const std::string& path, const Bytes& bytes) {
    std::lock_guard lock(mutex_);
    Record("WriteFile " + path);
    // Files are created exclusively: a path that exists is never followed or overwritten.
    if (path.empty() || writesFail_ || files_.contains(path) || plantedFiles_.contains(path)) {
        return false;
    }
    // Planted files block a write but never appear in WrittenFiles.
    files_[path] = bytes;
    return true;
}

bool MemoryToolkit::RemoveFile(const std::string& path) {
    std::lock_guard lock(mutex_);
    Record("RemoveFile " + path);
    // Only written files can be removed; a planted file stays, and the result tells whether the
    // path was among the written ones.
    return files_.erase(path) > 0;
}

void MemoryToolkit::PlantFile(const std::string& path, const Bytes& bytes) {
    std::lock_guard lock(mutex_);
    plantedFiles_[path] = bytes;
}

void MemoryToolkit::SetWritesFail(bool fail) {
    std::lock_guard lock(mutex_);
    writesFail_ = fail;
}

void MemoryToolkit::SeedRandom() {
    std::lock_guard lock(mutex_);
    // Only logged; random_ is not reseeded, so the sequence carries on.
    Record("SeedRandom");
}

int MemoryToolkit::Random(int low, int high) {
    std::lock_guard lock(mutex_);
    if (!queuedRandom_.empty()) {
        // Queued values come back as given, whatever the range asked for.
        int value = queuedRandom_.front();
        queuedRandom_.pop_front();
        return value;
    }
    // The bounds are inclusive and are swapped when reversed, so Random(6, 1) draws from 1 to 6.
    if (low > high) std::swap(low, high);
    // The same sequence in every run, so that a test's outcome never depends on the draw.
    return std::uniform_int_distribution<int>(low, high)(random_);
}

}  // namespace qelvora::testing
