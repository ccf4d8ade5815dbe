/*
 * Keeps each control's state in maps keyed by window and control name, so workers written for the
 * window can run and their results be read back. Reads of an unknown control return defaults
 * without creating an entry, while writes create one. Threads and message boxes complete at once
 * on the caller's thread.
 */
#include "cli/headless_toolkit.h"

#include <utility>

namespace qelvora::cli {

// The separator keeps window "ab" with control "c" apart from window "a" with control "bc".
std::string HeadlessToolkit::KeyOf(const ControlRef& control) {
    // Window and control names never hold a NUL.
    return control.window + '\0' + control.control;
}

const HeadlessToolkit::List& HeadlessToolkit::ListOf(const ControlRef& list) const {
    // Returned for a list never written, without adding it to lists_.
    static const List kEmpty;
    const auto found = lists_.find(KeyOf(list));
    return found == lists_.end() ? kEmpty : found->second;
}

Text HeadlessToolkit::GetText(const ControlRef& control) {
    const auto found = texts_.find(KeyOf(control));
    return found == texts_.end() ? Text{} : found->second;
}

void HeadlessToolkit::SetText(const ControlRef& control, const Text& text) {
    texts_[KeyOf(control)] = text;
}

int HeadlessToolkit::CurrentIndex(const ControlRef& control) {
    const auto found = currentIndexes_.find(KeyOf(control));
    return found == currentIndexes_.end() ? -1 : found->second;
}

void HeadlessToolkit::SetCurrentIndex(const ControlRef& control, int index) {
    currentIndexes_[KeyOf(control)] = index;
}

int HeadlessToolkit::InsertRow(const ControlRef& list) {
    auto& rows = lists_[KeyOf(list)].rows;
    rows.emplace_back();
    return static_cast<int>(rows.size()) - 1;
}

int HeadlessToolkit::RowCount(const ControlRef& list) {
    return static_cast<int>(ListOf(list).rows.size());
}

void HeadlessToolkit::SetCellText(const ControlRef& list, int row, int column, const Text& text) {
    auto& rows = lists_[KeyOf(list)].rows;
    // A write to a row not yet inserted is ignored. A column past the row's end grows the row, so
    // column 3 on a new row leaves cells 0 to 2 empty.
    if (row < 0 || row >= static_cast<int>(rows.size()) || column < 0) return;
    auto& cells = rows[row];
    if (column >= static_cast<int>(cells.size())) cells.resize(column + 1);
    cells[column] = text;
}

Text HeadlessToolkit::CellText(const ControlRef& list, int row, int column) {
    const auto& rows = ListOf(list).rows;
    if (row < 0 || row >= static_cast<int>(rows.size()) || column < 0) return {};
    const auto& cells = rows[row];
    return column < static_cast<int>(cells.size()) ? cells[column] : Text{};
}

void HeadlessToolkit::DeleteAllRows(const ControlRef& list) { lists_[KeyOf(list)].rows.clear(); }

void HeadlessToolkit::SetPlaceholderText(const ControlRef& list, const Text& text) {
    lists_[KeyOf(list)].placeholder = text;
}

int HeadlessToolkit::MessageBox(const Text& text, int, const Text&, const std::string&) {
    messages_.push_back(text);
    return msgbox::kResultOk;
}

// The routine has returned by the time this call does, with a token that is never stopped.
bool HeadlessToolkit::StartThread(std::function<void(std::stop_token)> routine) {
    std::stop_source never;
    routine(never.get_token());
    return true;
}

}  // namespace qelvora::cli
