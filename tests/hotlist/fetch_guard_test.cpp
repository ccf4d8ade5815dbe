/*
 * Tests FetchGuard, which lets a fetch's worker write into the toolkit and the colour registry
 * only while that fetch is the newest of its FetchSequence and its stop token has not fired, and
 * tests FetchSequence itself. The parameterised cases check each refusal on its own: a newer
 * Begin, or a stop on the thread's token. HoldWrites queues writes until Flush, which runs all of
 * them or none. A toolkit that starts a newer fetch inside RunOnWindowThread shows that the guard
 * checks again on the window thread, not only before handing the write over.
 */
#include "hotlist/fetch_guard.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stop_token>
#include <vector>

#include "listcolour/cell_colour_registry.h"
#include "platform/fetch_sequence.h"
#include "support/memory_toolkit.h"

namespace qelvora::testing {
namespace {

// One way a fetch can stand when its write arrives; runs is what Run, the write itself and the
// negation of Cancelled are all expected to show.
struct GuardCase {
    const char* name;
    bool supersede;   // another fetch begins after this one
    bool stopThread;  // the program ends (the thread's own stop token)
    bool runs;
};

// Lets gtest print a case by its name in failure messages instead of dumping the struct's bytes.
void PrintTo(const GuardCase& c, std::ostream* out) { *out << c.name; }

class FetchGuardCases : public ::testing::TestWithParam<GuardCase> {};

TEST_P(FetchGuardCases, WritesOnlyForTheNewestRunningFetch) {
    const GuardCase& c = GetParam();
    MemoryToolkit ui;
    CellColourRegistry colours(ui);
    auto fetches = std::make_shared<FetchSequence>();
    // The guard watches a stop token of its own, so the generation alone has to refuse a
    // superseded fetch.
    std::stop_source threadStop;
    // The ticket from Begin is discarded after its generation is read, so the guard's token is
    // threadStop's and only a newer generation or request_stop can refuse it.
    FetchGuard guard(ui, colours, fetches, fetches->Begin().generation, threadStop.get_token());
    if (c.supersede) fetches->Begin();
    if (c.stopThread) threadStop.request_stop();

    bool ran = false;
    // Run returns whether the write was carried out, so the result and the ran flag must agree.
    EXPECT_EQ(guard.Run([&](Toolkit&, CellColourRegistry&) { ran = true; }), c.runs);
    EXPECT_EQ(ran, c.runs);
    EXPECT_EQ(guard.Cancelled(), !c.runs);
}

// The name lambda gives each instance a readable suffix such as
// Fetches/FetchGuardCases.WritesOnlyForTheNewestRunningFetch/Superseded.
INSTANTIATE_TEST_SUITE_P(Fetches, FetchGuardCases,
                         ::testing::Values(GuardCase{"Newest", false, false, true},
                                           GuardCase{"Superseded", true, false, false},
                                           GuardCase{"ProgramEnding", false, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FetchGuard, HeldWritesRunTogetherAtFlushOrNotAtAll) {
    for (bool supersede : {false, true}) {
        SCOPED_TRACE(supersede ? "superseded before the flush" : "newest at the flush");
        MemoryToolkit ui;
        CellColourRegistry colours(ui);
        auto fetches = std::make_shared<FetchSequence>();
        FetchSequence::Ticket ticket = fetches->Begin();
        FetchGuard guard(ui, colours, fetches, ticket.generation, ticket.stop.get_token());
        std::vector<int> ran;

        guard.HoldWrites();
        guard.Run([&](Toolkit&, CellColourRegistry&) { ran.push_back(1); });
        guard.Run([&](Toolkit&, CellColourRegistry&) { ran.push_back(2); });
        EXPECT_TRUE(ran.empty());
        // The newer fetch begins after both writes are queued, so Flush must check again rather
        // than rely on the state at HoldWrites.
        if (supersede) fetches->Begin();

        EXPECT_EQ(guard.Flush(), !supersede);
        EXPECT_EQ(ran, supersede ? std::vector<int>{} : (std::vector<int>{1, 2}));
        // After the flush, writes run at once again.
        guard.Run([&](Toolkit&, CellColourRegistry&) { ran.push_back(3); });
        // A superseded guard stays refused after its flush, so the third write is dropped too and
        // the count stays 0.
        EXPECT_EQ(ran.size(), supersede ? 0u : 3u);
    }
}

// A window thread on which the user picks another board after the worker's own check but
// before its write gets its turn there.
class SupersedingToolkit : public MemoryToolkit {
public:
    std::function<void()> beforeWork;

    // Runs beforeWork before the base class does the work, placing a newer Begin between the
    // worker's check and the write on the window thread.
    void RunOnWindowThread(const std::function<void()>& work) override {
        if (beforeWork) beforeWork();
        MemoryToolkit::RunOnWindowThread(work);
    }
};

TEST(FetchGuard, FetchSupersededWhileItsWriteWaitsForTheWindowThreadDoesNotWrite) {
    for (bool held : {false, true}) {
        SCOPED_TRACE(held ? "held writes at the flush" : "a single write");
        SupersedingToolkit ui;
        CellColourRegistry colours(ui);
        auto fetches = std::make_shared<FetchSequence>();
        // As above, only the generation can refuse the superseded fetch.
        std::stop_source threadStop;
        FetchGuard guard(ui, colours, fetches, fetches->Begin().generation, threadStop.get_token());
        int newerFetches = 0;
        ui.beforeWork = [&] {
            fetches->Begin();
            ++newerFetches;
        };

        bool ran = false;
        const FetchGuard::Write write = [&](Toolkit&, CellColourRegistry&) { ran = true; };
        bool reported = true;
        if (held) {
            guard.HoldWrites();
            guard.Run(write);
            reported = guard.Flush();
        } else {
            reported = guard.Run(write);
        }
        // Exactly one newer fetch proves the write was handed to the window thread, so the refusal
        // comes from the check made there.
        EXPECT_EQ(newerFetches, 1);  // the guard did ask the window thread
        EXPECT_FALSE(ran);
        EXPECT_FALSE(reported);
    }
}

// Begin requests stop on the previous ticket and makes only the newest generation current;
// CancelAll does the same to the last one, leaving no generation current.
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
