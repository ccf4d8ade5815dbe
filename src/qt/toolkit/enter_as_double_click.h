#pragma once
// The board tree and the lists take Enter (Return or the keypad's Enter) as a double-click,
// so that the keyboard can do what the mouse does.

#include <QKeyEvent>
#include <functional>

namespace qelvora::qt {

// Calls doubleClicked for an Enter key press and accepts the event; false for any other key
// or with no handler, leaving the event to the widget.
inline bool EnterActsAsDoubleClick(QKeyEvent* event, const std::function<void()>& doubleClicked) {
    if ((event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) || !doubleClicked) {
        return false;
    }
    event->accept();
    doubleClicked();
    return true;
}

}  // namespace qelvora::qt
