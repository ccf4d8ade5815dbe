// MemoryToolkit: what the hot words' history shows through the toolkit: cell tooltips,
// charts, the save question and notifications.
#include <utility>

#include "support/memory_toolkit.h"

namespace qelvora::testing {

void MemoryToolkit::SetNextSaveFileName(const std::string& path) {
    std::lock_guard lock(mutex_);
    saveFileNames_.push_back(path);
}

void MemoryToolkit::SetNotificationServiceAvailable(bool available) {
    std::lock_guard lock(mutex_);
    notificationService_ = available;
}

void MemoryToolkit::SetTrayAvailable(bool available) {
    std::lock_guard lock(mutex_);
    tray_ = available;
}

void MemoryToolkit::ChooseNotification(const DesktopNotification& notification) {
    Raise(EventKind::NotificationChosen, notification.source, notification.detail);
}

std::vector<DesktopNotification> MemoryToolkit::Notifications() const {
    std::lock_guard lock(mutex_);
    return notifications_;
}

std::vector<DesktopNotification> MemoryToolkit::TrayMessages() const {
    std::lock_guard lock(mutex_);
    return trayMessages_;
}

std::vector<std::string> MemoryToolkit::SaveQuestions() const {
    std::lock_guard lock(mutex_);
    return saveQuestions_;
}

void MemoryToolkit::SetCellToolTip(const ControlRef& list, int row, int column, const Text& text) {
    std::lock_guard lock(mutex_);
    ControlState& state = StateOf(list);
    // The call is logged before the range check, so a tooltip refused for a missing row or an
    // unset column still shows in the log.
    Record("SetCellToolTip " + Key(list) + " " + std::to_string(row) + " " +
           std::to_string(column) + " " + text);
    // Like a cell's text, a tooltip needs its row and column.
    if (row < 0 || row >= static_cast<int>(state.rows.size()) || !HasColumn(state, column)) return;
    // Empty text erases the entry rather than storing it, so CellToolTip then answers empty, the
    // same as for a cell never given a tooltip.
    if (text.empty()) {
        state.toolTips.erase({row, column});
    } else {
        state.toolTips[{row, column}] = text;
    }
}

Text MemoryToolkit::CellToolTip(const ControlRef& list, int row, int column) {
    std::lock_guard lock(mutex_);
    const ControlState& state = StateOf(list);
    // No range check here: any cell without a stored tooltip, even one outside the list, answers
    // an empty Text.
    const auto it = state.toolTips.find({row, column});
    return it != state.toolTips.end() ? it->second : Text{};
}

void MemoryToolkit::SetChartSeries(const ControlRef& chart,
                                   const std::vector<ChartSeries>& series) {
    std::lock_guard lock(mutex_);
    StateOf(chart).chart = series;
    // Only the number of series is logged, as in "SetChartSeries window/chart 2"; the series
    // themselves are read back through ChartSeriesOf.
    Record("SetChartSeries " + Key(chart) + " " + std::to_string(series.size()));
}

std::vector<ChartSeries> MemoryToolkit::ChartSeriesOf(const ControlRef& chart) {
    std::lock_guard lock(mutex_);
    return StateOf(chart).chart;
}

std::string MemoryToolkit::AskSaveFileName(const Text& title, const std::string& suggestedName,
                                           const Text&, const std::string& owner) {
    std::lock_guard lock(mutex_);
    // The filter parameter is unnamed and ignored, so only title, offered name and owner are kept,
    // joined by single spaces.
    saveQuestions_.push_back(title + " " + suggestedName + " " + owner);
    Record("AskSaveFileName " + owner + " " + suggestedName);
    if (saveFileNames_.empty()) return {};
    // Paths answer in the order they were queued: two SetNextSaveFileName calls answer the first
    // two questions, and a third question gets the empty answer.
    std::string path = std::move(saveFileNames_.front());
    saveFileNames_.pop_front();
    return path;
}

bool MemoryToolkit::ShowNotification(const DesktopNotification& notification) {
    std::lock_guard lock(mutex_);
    // The attempt is logged before the availability check, so the log shows it even when false is
    // returned, while Notifications() holds only the ones taken.
    Record("ShowNotification " + notification.title + " " + notification.body);
    if (!notificationService_) return false;
    notifications_.push_back(notification);
    return true;
}

bool MemoryToolkit::ShowTrayMessage(const DesktopNotification& notification) {
    std::lock_guard lock(mutex_);
    // As with notifications, the log keeps refused tray messages too, and only shown ones reach
    // TrayMessages().
    Record("ShowTrayMessage " + notification.title + " " + notification.body);
    if (!tray_) return false;
    trayMessages_.push_back(notification);
    return true;
}

}  // namespace qelvora::testing
