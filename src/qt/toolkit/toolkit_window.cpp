#include "qt/toolkit/toolkit_window.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QShowEvent>
#include <utility>

namespace qelvora::qt {
namespace {

// How long after showing a window its frame is still looked for. A window manager frames a
// window before it maps it, so the frame is there by the first paints; without one there is
// never a frame.
constexpr qint64 kFrameWaitMs = 2000;

}  // namespace

ToolkitWindow::ToolkitWindow(QWidget* parent) : QWidget(parent, Qt::Window) {}

void ToolkitWindow::SetOuterSize(const QSize& outer) {
    outer_ = outer;
    FitInsideFrame();
}

void ToolkitWindow::SetInsideLayout(std::function<void(const QSize& inside)> layout) {
    insideLayout_ = std::move(layout);
    if (insideLayout_) insideLayout_(size());
}

void ToolkitWindow::FitInsideFrame() {
    if (!outer_.isValid()) return;
    // Without a frame (not framed yet, or no window manager) the frame's size is the
    // window's own.
    const QSize frame = frameGeometry().size() - geometry().size();
    const QSize inside = outer_ - frame;
    if (inside != size() || minimumSize() != maximumSize()) setFixedSize(inside);
}

void ToolkitWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (insideLayout_) insideLayout_(size());
}

void ToolkitWindow::SetMovedHandler(std::function<void()> handler) { moved_ = std::move(handler); }

void ToolkitWindow::SetCloseHandler(std::function<bool()> handler) {
    closeRequested_ = std::move(handler);
}

void ToolkitWindow::WatchFocus(QWidget* control, std::function<void()> lost) {
    // An entry may outlive its control: only watched controls' events reach the filter, and
    // watching a control anew replaces its entry.
    focusLost_[control] = std::move(lost);
    control->installEventFilter(this);
}

void ToolkitWindow::MoveFrameTo(const QPoint& topLeft) {
    // Asked again when the frame is known, unless a later move, made with the frame known,
    // comes first.
    if (awaitingFrame_ && isVisible()) {
        askedWhileUnframed_ = topLeft;
    } else {
        askedWhileUnframed_.reset();
    }
    move(topLeft);
}

bool ToolkitWindow::eventFilter(QObject* watched, QEvent* event) {
    // A pop-up (a menu, a combo box's list) borrows the focus only for a moment: a Win32
    // control keeps it meanwhile.
    if (event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
        auto lost = focusLost_.find(watched);
        // A copy: what it raises may watch another control.
        if (lost != focusLost_.end()) std::function<void()>(lost->second)();
    }
    return QWidget::eventFilter(watched, event);
}

bool ToolkitWindow::event(QEvent* event) {
    // A shown window's native window is made anew when a part that draws with OpenGL joins
    // it (the page view, at the first article). Window managers stack a new window that does
    // not take the focus below the focused one, so the window would drop behind the window
    // the user last clicked, just as the page it was brought to the front for arrives: it
    // keeps its place in front instead.
    if (event->type() == QEvent::WinIdChange && isVisible()) {
        QMetaObject::invokeMethod(this, &QWidget::raise, Qt::QueuedConnection);
    }
    // The frame is known once the window manager has framed and mapped the window, which no
    // move of the window need announce: the window's first paints and its activation follow.
    if (awaitingFrame_ &&
        (event->type() == QEvent::Paint || event->type() == QEvent::WindowActivate)) {
        CheckFrame();
    }
    return QWidget::event(event);
}

void ToolkitWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous()) return;
    // What the placement so far was computed from: the outer geometry without a frame when
    // shown for the first time, with it when shown again.
    reportedFrame_ = frameGeometry();
    awaitingFrame_ = true;
    askedWhileUnframed_.reset();
    shown_.start();
}

void ToolkitWindow::CheckFrame() {
    if (shown_.elapsed() > kFrameWaitMs) {
        awaitingFrame_ = false;
        askedWhileUnframed_.reset();
        return;
    }
    if (frameGeometry() == geometry()) return;  // no frame yet
    awaitingFrame_ = false;
    // Not from inside a paint: this may move the window, and the handler may move others.
    QMetaObject::invokeMethod(this, &ToolkitWindow::FrameKnown, Qt::QueuedConnection);
}

void ToolkitWindow::FrameKnown() {
    FitInsideFrame();
    const std::optional<QPoint> asked = std::exchange(askedWhileUnframed_, std::nullopt);
    if (asked && frameGeometry().topLeft() != *asked) {
        move(*asked);  // reported by moveEvent
        return;
    }
    if (frameGeometry() != reportedFrame_ && moved_) {
        reportedFrame_ = frameGeometry();
        moved_();
    }
}

void ToolkitWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    // A move made while hidden is delivered just before the window shows; the toolkit has
    // already raised Moved for it.
    if (!isVisible()) return;
    if (awaitingFrame_) CheckFrame();
    if (!moved_) return;
    reportedFrame_ = frameGeometry();
    moved_();
}

void ToolkitWindow::closeEvent(QCloseEvent* event) {
    if (closeRequested_ && !closeRequested_()) {
        event->ignore();
        return;
    }
    event->accept();
}

}  // namespace qelvora::qt
