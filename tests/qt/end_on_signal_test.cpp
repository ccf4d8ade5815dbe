// Ending endingSignals reach the program's end through the event loop, not inside the handler.
#include "qt/end_on_signal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <vector>

#include "widget_test_support.h"

namespace qelvora::testing {
namespace {

using HandlerFunction = void (*)(int);

// A null new action makes sigaction only report the current handler, leaving it unchanged.
HandlerFunction HandlerOf(int signal) {
    struct sigaction now {};
    ::sigaction(signal, nullptr, &now);
    return now.sa_handler;
}

TEST(EndOnSignalTest, EachEndingSignalRunsTheEndFromTheEventLoopAndTheOldHandlersComeBack) {
    const std::vector<int> endingSignals = {SIGTERM, SIGINT, SIGHUP};
    std::vector<HandlerFunction> before;
    for (int signal : endingSignals) before.push_back(HandlerOf(signal));

    std::vector<int> ended;
    {
        // The handlers are scoped to this block, and the old ones must be back once endOnSignal is
        // destroyed.
        const qt::EndOnSignal endOnSignal([&ended](int signal) { ended.push_back(signal); });
        ASSERT_TRUE(endOnSignal.Installed());
        for (std::size_t i = 0; i < endingSignals.size(); ++i) {
            // raise runs the handler synchronously. The callback must not have run yet; it runs
            // only once the event loop turns.
            ASSERT_EQ(std::raise(endingSignals[i]), 0);  // the process lives on
            EXPECT_EQ(ended.size(), i) << "the end ran inside the signal handler";
            ASSERT_TRUE(
                ProcessEventsUntil([&] { return ended.size() == i + 1; }, std::chrono::seconds(5)))
                << "signal " << endingSignals[i];
        }
    }
    // The callbacks arrive once each, in the order the signals were raised.
    EXPECT_EQ(ended, endingSignals);
    for (std::size_t i = 0; i < endingSignals.size(); ++i) {
        EXPECT_EQ(HandlerOf(endingSignals[i]), before[i]) << "signal " << endingSignals[i];
    }
}

}  // namespace
}  // namespace qelvora::testing
