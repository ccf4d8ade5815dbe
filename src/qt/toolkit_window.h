#pragma once
// ToolkitWindow: the top-level widget of every window the toolkit loads. It reports moves
// and close requests to the toolkit, which turns them into the window's events.

#include <QWidget>
#include <functional>

namespace qelvora::qt {

class ToolkitWindow : public QWidget {
    Q_OBJECT

public:
    explicit ToolkitWindow(QWidget* parent = nullptr);

    // Raised for moves of the shown window only: the toolkit raises the first Moved itself,
    // before the window is shown.
    void SetMovedHandler(std::function<void()> handler);
    // false refuses the close.
    void SetCloseHandler(std::function<bool()> handler);
    // Reports every loss of the keyboard focus by a watched control.
    void SetFocusLostHandler(std::function<void(const QObject*)> handler);
    void WatchFocus(QWidget* control);

protected:
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> moved_;
    std::function<bool()> closeRequested_;
    std::function<void(const QObject*)> focusLost_;
};

}  // namespace qelvora::qt
