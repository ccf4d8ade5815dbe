#pragma once
// ToolkitWindow: the top-level widget of every window the toolkit loads. It reports moves
// and close requests to the toolkit, which turns them into the window's events.

#include <QElapsedTimer>
#include <QRect>
#include <QWidget>
#include <functional>
#include <optional>

namespace qelvora::qt {

class ToolkitWindow : public QWidget {
    Q_OBJECT

public:
    explicit ToolkitWindow(QWidget* parent = nullptr);

    // Raised for moves of the shown window only: the toolkit raises the first Moved itself,
    // before the window is shown. Raised once more when the window manager's frame around a
    // newly shown window becomes known and changes its outer geometry.
    void SetMovedHandler(std::function<void()> handler);
    // false refuses the close.
    void SetCloseHandler(std::function<bool()> handler);
    // Reports every loss of the keyboard focus by a watched control.
    void SetFocusLostHandler(std::function<void(const QObject*)> handler);
    void WatchFocus(QWidget* control);
    // Moves the window's outer frame to topLeft. A window manager that has not framed a shown
    // window yet takes the position for the client area's and frames the window around it:
    // the position is asked for once more when the frame is known.
    void MoveFrameTo(const QPoint& topLeft);

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CheckFrame();
    void FrameKnown();

    std::function<void()> moved_;
    std::function<bool()> closeRequested_;
    std::function<void(const QObject*)> focusLost_;
    // The outer geometry as of the last Moved, whether the frame of the window just shown
    // may still come, and the outer position last asked for meanwhile.
    QRect reportedFrame_;
    bool awaitingFrame_ = false;
    QElapsedTimer shown_;
    std::optional<QPoint> askedWhileUnframed_;
};

}  // namespace qelvora::qt
