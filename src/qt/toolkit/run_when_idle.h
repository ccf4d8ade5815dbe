#pragma once
// Work the user did not ask for and need not wait for (the web engine's warm-up) runs when the
// window thread has nothing else to do, so that it never delays a paint or an answer to input.

#include <functional>

class QObject;

namespace qelvora::qt {

// Runs work on the window thread, on the turn after its event loop next finds nothing to do
// and is about to wait. Not at all when context is deleted first. An event loop that never
// waits (events processed by hand, in a loop that never blocks) never runs it.
void RunWhenIdle(QObject* context, std::function<void()> work);

}  // namespace qelvora::qt
