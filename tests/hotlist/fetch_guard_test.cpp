#include "hotlist/fetch_guard.h"

#include <gtest/gtest.h>

#include <memory>

#include "hotlist/fetch_sequence.h"
#include "listcolour/cell_colour_registry.h"
#include "support/memory_toolkit.h"

namespace qelvora::testing {
namespace {

struct GuardCase {
    const char* name;
    bool supersede;   // another fetch begins after this one
    bool stopThread;  // the program ends (the thread's own stop token)
    bool runs;
};

class FetchGuardCases : public ::testing::TestWithParam<GuardCase> {};

TEST_P(FetchGuardCases, WritesOnlyForTheNewestRunningFetch) {
    const GuardCase& c = GetParam();
    MemoryToolkit ui;
    CellColourRegistry colours(ui);
    auto fetches = std::make_shared<FetchSequence>();
    // The guard watches a stop token of its own, so the generation alone has to refuse a
    // superseded fetch.
    std::stop_source threadStop;
    FetchGuard guard(ui, colours, fetches, fetches->Begin().generation, threadStop.get_token());
    if (c.supersede) fetches->Begin();
    if (c.stopThread) threadStop.request_stop();

    bool ran = false;
    EXPECT_EQ(guard.Run([&](Toolkit&, CellColourRegistry&) { ran = true; }), c.runs);
    EXPECT_EQ(ran, c.runs);
    EXPECT_EQ(guard.Cancelled(), !c.runs);
}

INSTANTIATE_TEST_SUITE_P(Fetches, FetchGuardCases,
                         ::testing::Values(GuardCase{"Newest", false, false, true},
                                           GuardCase{"Superseded", true, false, false},
                                           GuardCase{"ProgramEnding", false, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FetchSequence, BeginningAFetchCancelsTheOneBefore) {
    FetchSequence fetches;
    FetchSequence::Ticket first = fetches.Begin();
    EXPECT_FALSE(first.stop.stop_requested());
    FetchSequence::Ticket second = fetches.Begin();
    EXPECT_TRUE(first.stop.stop_requested());
    EXPECT_FALSE(second.stop.stop_requested());
    EXPECT_FALSE(fetches.IsCurrent(first.generation));
    EXPECT_TRUE(fetches.IsCurrent(second.generation));

    fetches.CancelAll();
    EXPECT_TRUE(second.stop.stop_requested());
    EXPECT_FALSE(fetches.IsCurrent(second.generation));
}

}  // namespace
}  // namespace qelvora::testing
