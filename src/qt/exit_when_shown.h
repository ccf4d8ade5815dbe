#pragma once
// A start-up measuring aid shared by the program and the bare baseline program of the
// benchmark: with QELVORA_EXIT_WHEN_SHOWN=1 in the environment, the first time the window
// has been exposed and painted, the realtime clock is written to standard error as
// "shown-at-ns <nanoseconds since the epoch>" and the event loop ends.

class QWidget;

namespace qelvora::qt {

void ExitWhenShownIfAsked(QWidget* window);

}  // namespace qelvora::qt
