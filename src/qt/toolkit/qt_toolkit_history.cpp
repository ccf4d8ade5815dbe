// QtToolkit: what the hot words' history shows: the tooltips of a list's cells, the charts,
// the save question, and notifications through the desktop's service or the tray.

#include <QApplication>
#include <QFileDialog>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTableWidget>
#include <chrono>
#include <memory>

#include "qt/toolkit/desktop_notifications.h"
#include "qt/toolkit/history_chart.h"
#include "qt/toolkit/qt_text.h"
#include "qt/toolkit/qt_toolkit.h"

namespace qelvora::qt {
namespace {

// How long a worker waits for the notification service's answer (the service is asked
// with a shorter time-out of its own, so this is only a bound).
constexpr auto kNotificationWait = std::chrono::seconds(5);

}  // namespace

// --- Tooltips ---

void QtToolkit::SetCellToolTip(const ControlRef& list, int row, int column, const Text& text) {
    // The whole job is handed to Post. A row or column outside the table, a missing list, or a
    // cell with no item yet leaves everything unchanged.
    Post([this, list, row, column, text] {
        auto* table = FindAs<QTableWidget>(list);
        if (table == nullptr || row < 0 || row >= table->rowCount() || column < 0 ||
            column >= table->columnCount()) {
            return;
        }
        // Unlike SetCellText, this creates no item, so a tooltip for a cell that was never filled
        // is dropped.
        QTableWidgetItem* cell = table->item(row, column);
        if (cell == nullptr) return;
        const QString value = ToQString(text);
        cell->setToolTip(value);
        // A screen reader hears the same story as the cell's description.
        cell->setData(Qt::AccessibleDescriptionRole, value);
    });
}

// This reads back what SetCellToolTip stored. QTableWidget::item gives null for a row or column
// outside the table, so no bounds check is needed: the answer is then empty text, the same as for
// a missing list or an empty cell.
Text QtToolkit::CellToolTip(const ControlRef& list, int row, int column) {
    return Ask(
        [this, list, row, column] {
            auto* table = FindAs<QTableWidget>(list);
            if (table == nullptr) return Text{};
            QTableWidgetItem* cell = table->item(row, column);
            return cell != nullptr ? ToText(cell->toolTip()) : Text{};
        },
        Text{});
}

// --- Charts ---

void QtToolkit::SetChartSeries(const ControlRef& chart, const std::vector<ChartSeries>& series) {
    // The series vector is captured by copy, so the caller may change or drop its own vector as
    // soon as this returns.
    Post([this, chart, series] {
        if (auto* view = FindAs<HistoryChart>(chart)) view->SetSeries(series);
    });
}

std::vector<ChartSeries> QtToolkit::ChartSeriesOf(const ControlRef& chart) {
    return Ask(
        [this, chart] {
            auto* view = FindAs<HistoryChart>(chart);
            return view != nullptr ? view->Series() : std::vector<ChartSeries>{};
        },
        std::vector<ChartSeries>{});
}

// --- The save question ---

void QtToolkit::SetNextSaveFileName(const std::string& path) {
    // File names queue up in order, and each later AskSaveFileName takes the oldest one instead of
    // showing a dialog. Example: after SetNextSaveFileName("a") and then ("b"), the next two
    // questions answer "a" and "b", and the third shows the dialog.
    std::lock_guard lock(mutex_);
    nextSaveFileNames_.push_back(path);
}

std::string QtToolkit::AskSaveFileName(const Text& title, const std::string& suggestedName,
                                       const Text& filter, const std::string& owner) {
    {
        // The lock is scoped so that mutex_ is released before the dialog. Holding it while the
        // modal dialog is open would hold up SetNextSaveFileName and Random until the dialog
        // closes.
        std::lock_guard lock(mutex_);
        if (!nextSaveFileNames_.empty()) {
            std::string path = nextSaveFileNames_.front();
            nextSaveFileNames_.pop_front();
            return path;
        }
    }
    return Ask(
        [this, title, suggestedName, filter, owner] {
            // Cancelling the dialog gives an empty QString, so the caller gets an empty path.
            const QString chosen = QFileDialog::getSaveFileName(
                Window(owner), ToQString(title), QString::fromStdString(suggestedName),
                ToQString(filter));
            return chosen.toStdString();
        },
        std::string());
}

// --- Notifications ---

DesktopNotifications& QtToolkit::Notifications() {
    // The service object is created on first use and then kept for later calls.
    if (!notifications_) notifications_ = std::make_unique<DesktopNotifications>();
    return *notifications_;
}

// The result tells whether the desktop service took the notification, so false leaves the tray as
// the caller's fallback. On the window thread the service is only checked and sent to, without
// waiting. Any other thread posts the send and waits for the service's answer.
bool QtToolkit::ShowNotification(const DesktopNotification& notification) {
    auto chosen = [this, notification] {
        Raise(EventKind::NotificationChosen, notification.source, notification.detail);
    };
    if (OnWindowThread()) {
        // The window thread asks only the bus, which answers at once; a service that then
        // refuses the notification leaves it to the tray.
        if (!Notifications().ServiceRegistered()) return false;
        Notifications().Send(
            ToQString(notification.title), ToQString(notification.body),
            [this, notification](bool shown) {
                // A refusal that arrives after this function has already returned true is shown in
                // the tray here instead.
                if (!shown) ShowTrayMessageHere(notification);
            },
            chosen);
        return true;
    }

    // The answer is shared between the waiting thread and the posted callback. make_shared keeps
    // it alive if the wait times out and the callback runs afterwards.
    struct Answer {
        bool done = false;
        bool shown = false;
    };
    auto answer = std::make_shared<Answer>();
    Post([this, notification, answer, chosen] {
        Notifications().Send(
            ToQString(notification.title), ToQString(notification.body),
            [this, answer](bool shown) {
                {
                    // done and shown are written under mutex_, the same lock the waiter's
                    // predicate reads them under, so the wake-up can't be missed.
                    std::lock_guard lock(mutex_);
                    answer->done = true;
                    answer->shown = shown;
                }
                answered_.notify_all();
            },
            chosen);
    });
    std::unique_lock lock(mutex_);
    // The wait ends on the answer, on shutdown, or after kNotificationWait. A timeout or a
    // shutdown gives false, the same as a refusal.
    answered_.wait_for(lock, kNotificationWait, [&] { return answer->done || shuttingDown_; });
    return answer->done && answer->shown;
}

bool QtToolkit::ShowTrayMessage(const DesktopNotification& notification) {
    // The work runs through Ask. ShowNotification's refusal callback calls ShowTrayMessageHere
    // directly instead.
    return Ask([this, notification] { return ShowTrayMessageHere(notification); }, false);
}

bool QtToolkit::ShowTrayMessageHere(const DesktopNotification& notification) {
    // With no tray, or a tray that can't show messages, this returns false and creates no icon.
    if (!QSystemTrayIcon::isSystemTrayAvailable() || !QSystemTrayIcon::supportsMessages()) {
        return false;
    }
    if (!tray_) {
        // The icon is made once and reused. The application's window icon is preferred, and the
        // style's information icon is used when there is none.
        QIcon icon = QApplication::windowIcon();
        if (icon.isNull())
            icon = QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation);
        tray_ = std::make_unique<QSystemTrayIcon>(icon);
        QObject::connect(tray_.get(), &QSystemTrayIcon::messageClicked, dispatcher_.get(),
                         [this] { ChooseTrayMessage(); });
        tray_->show();
    }
    // Only the last message shown is kept, and a click raises NotificationChosen with its source
    // and detail.
    trayMessage_ = notification;
    tray_->showMessage(ToQString(notification.title), ToQString(notification.body),
                       QSystemTrayIcon::Information);
    return true;
}

void QtToolkit::ChooseTrayMessage() {
    // The event carries whatever trayMessage_ holds when the balloon is clicked.
    Raise(EventKind::NotificationChosen, trayMessage_.source, trayMessage_.detail);
}

}  // namespace qelvora::qt
