#pragma once
// ToolkitWindow: the top-level widget of every window the toolkit loads. It reports moves
// and close requests to the toolkit, which turns them into the window's events. Its size is
// an outer size, the window manager's frame included, as Windows counts a window's size: the
// inside is what the frame leaves, and the window's layout fills it. What screen readers see
// of the program's windows is the windows' own concern (windows/window_accessibility.h).

#include <QElapsedTimer>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <functional>
#include <map>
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
    // Calls lost at every loss of the keyboard focus by control, one of the window's.
    void WatchFocus(QWidget* control, std::function<void()> lost);
    // Fixes the window's outer size; the user cannot resize it. Until the window manager's
    // frame is known (before the window is first shown, or without a window manager) the
    // inside is the whole of it; once the frame is known the inside shrinks to what it leaves.
    void SetOuterSize(const QSize& outer);
    // Invalid unless set.
    QSize OuterSize() const { return outer_; }
    // Places the controls in the inside, now and whenever the inside's size changes.
    void SetInsideLayout(std::function<void(const QSize& inside)> layout);
    // Moves the window's outer frame to topLeft. A window manager that has not framed a shown
    // window yet takes the position for the client area's and frames the window around it:
    // the position is asked for once more when the frame is known.
    void MoveFrameTo(const QPoint& topLeft);

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CheckFrame();
    void FrameKnown();
    void FitInsideFrame();

    std::function<void()> moved_;
    std::function<bool()> closeRequested_;
    std::map<const QObject*, std::function<void()>> focusLost_;
    std::function<void(const QSize&)> insideLayout_;
    QSize outer_;
    // The outer geometry as of the last Moved, whether the frame of the window just shown
    // may still come, and the outer position last asked for meanwhile.
    QRect reportedFrame_;
    bool awaitingFrame_ = false;
    QElapsedTimer shown_;
    std::optional<QPoint> askedWhileUnframed_;
};

}  // namespace qelvora::qt
