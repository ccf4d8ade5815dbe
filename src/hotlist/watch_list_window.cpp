/*
 * Keeps the watch-list window in step with BoardHistory. Each user action reads the controls,
 * changes the history through Watch or Unwatch, and reports a failed save in a message box. It
 * then rebuilds the table from a fresh copy of the list. The table is never edited row by row, so
 * it shows what the history holds after the change.
 */
#include "hotlist/watch_list_window.h"

#include "controls/history_controls.h"
#include "platform/codepage.h"

namespace qelvora {
namespace {

namespace ui = watchlist_ui;

}  // namespace

const Text& WatchListSavingFailed() {
    static const Text kFailed = codepage::Utf8ToLocal("关注列表无法保存");
    return kFailed;
}

WatchListWindow::WatchListWindow(Toolkit& ui, BoardHistory& history) : ui_(ui), history_(history) {}

bool WatchListWindow::Handle(const Event& event) {
    const std::string& control = event.source.control;
    if (event.kind == EventKind::Click && control == ui::kAdd.control) AddTypedWord();
    if (event.kind == EventKind::Click && control == ui::kRemove.control) RemoveSelected();
    if (event.kind == EventKind::DoubleClick && control == ui::kEntries.control) {
        SwitchModeOfSelected();
    }
    // Every event counts as handled, whichever control sent it.
    return true;
}

// The two texts are converted from UTF-8 once, on first use, and copied out on each call.
Text WatchListWindow::ModeText(history::MatchMode mode) {
    static const Text kWhole = codepage::Utf8ToLocal("整词");
    static const Text kContained = codepage::Utf8ToLocal("包含");
    return mode == history::MatchMode::WholeWord ? kWhole : kContained;
}

void WatchListWindow::Show() {
    ui_.BindHandler(ui::kWindow, this);
    ui_.LoadWindow(ui::kWindow);
    ui_.BringToFront(ui::kWindow);
    ShowEntries();
}

void WatchListWindow::ShowEntries() {
    // The rows are filled from one copy taken before every row is deleted. Each entry becomes its
    // word in column 0 and its mode text in column 1.
    const history::WatchList list = history_.WatchListCopy();
    ui_.DeleteAllRows(ui::kEntries);
    for (const history::WatchEntry& entry : list.Entries()) {
        const int row = ui_.InsertRow(ui::kEntries);
        ui_.SetCellText(ui::kEntries, row, 0, entry.word);
        ui_.SetCellText(ui::kEntries, row, 1, ModeText(entry.mode));
    }
}

void WatchListWindow::AddTypedWord() {
    const Text word = ui_.GetText(ui::kWord);
    // Any index other than kModeContained, including no selection, means whole word.
    const history::MatchMode mode = ui_.CurrentIndex(ui::kMode) == ui::kModeContained
                                        ? history::MatchMode::Contained
                                        : history::MatchMode::WholeWord;
    // A blank or all-space word changes nothing and leaves the field as typed. Any other word is
    // stored untrimmed, and even after a failed save the field is cleared and the table reloaded.
    if (text::Trim(word).empty()) return;
    if (!history_.Watch({.word = word, .mode = mode})) {
        ui_.MessageBox(WatchListSavingFailed(), msgbox::kIconError | msgbox::kOk, {}, ui::kWindow);
    }
    ui_.SetText(ui::kWord, {});
    ShowEntries();
}

void WatchListWindow::RemoveSelected() {
    const int row = ui_.CurrentIndex(ui::kEntries);
    // -1 when no entry is selected. The entry is then named by its word in column 0, not by its
    // row.
    if (row < 0) return;
    const Text word = ui_.CellText(ui::kEntries, row, 0);
    if (!history_.Unwatch(word)) {
        ui_.MessageBox(WatchListSavingFailed(), msgbox::kIconError | msgbox::kOk, {}, ui::kWindow);
    }
    ShowEntries();
}

void WatchListWindow::SwitchModeOfSelected() {
    const int row = ui_.CurrentIndex(ui::kEntries);
    if (row < 0) return;
    const Text word = ui_.CellText(ui::kEntries, row, 0);
    const history::WatchList list = history_.WatchListCopy();
    for (const history::WatchEntry& entry : list.Entries()) {
        if (entry.word != word) continue;
        const history::MatchMode other = entry.mode == history::MatchMode::WholeWord
                                             ? history::MatchMode::Contained
                                             : history::MatchMode::WholeWord;
        // Watch on a word already in the list replaces its mode; only the first entry with that
        // word is switched.
        if (!history_.Watch({.word = word, .mode = other})) {
            ui_.MessageBox(WatchListSavingFailed(), msgbox::kIconError | msgbox::kOk, {},
                           ui::kWindow);
        }
        break;
    }
    ShowEntries();
    // Rebuilding deletes every row, so the selection is put back at the same index.
    ui_.SetCurrentIndex(ui::kEntries, row);
}

}  // namespace qelvora
