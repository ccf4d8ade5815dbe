#include "qt/toolkit_window.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QMoveEvent>

namespace qelvora::qt {

ToolkitWindow::ToolkitWindow(QWidget* parent) : QWidget(parent, Qt::Window) {}

void ToolkitWindow::SetMovedHandler(std::function<void()> handler) { moved_ = std::move(handler); }

void ToolkitWindow::SetCloseHandler(std::function<bool()> handler) {
    closeRequested_ = std::move(handler);
}

void ToolkitWindow::SetFocusLostHandler(std::function<void(const QObject*)> handler) {
    focusLost_ = std::move(handler);
}

void ToolkitWindow::WatchFocus(QWidget* control) { control->installEventFilter(this); }

bool ToolkitWindow::eventFilter(QObject* watched, QEvent* event) {
    // A pop-up (a menu, a combo box's list) borrows the focus only for a moment: a Win32
    // control keeps it meanwhile.
    if (event->type() == QEvent::FocusOut && focusLost_ &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
        focusLost_(watched);
    }
    return QWidget::eventFilter(watched, event);
}

void ToolkitWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    // A move made while hidden is delivered just before the window shows; the toolkit has
    // already raised Moved for it.
    if (isVisible() && moved_) moved_();
}

void ToolkitWindow::closeEvent(QCloseEvent* event) {
    if (closeRequested_ && !closeRequested_()) {
        event->ignore();
        return;
    }
    event->accept();
}

}  // namespace qelvora::qt
