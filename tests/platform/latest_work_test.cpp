#include "platform/latest_work.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "platform/fetch_sequence.h"
#include "support/memory_toolkit.h"

namespace qelvora::testing {
namespace {

using namespace std::chrono_literals;

const ControlRef kShown{"Window", "编辑框1"};

// Workers on real threads of the in-memory toolkit, each begun as the newest of one sequence
// on the window thread, as the handlers begin them.
class LatestWorkTest : public ::testing::Test {
protected:
    LatestWorkTest() { ui_.SetRunThreadsInline(false); }

    FetchSequence::Ticket BeginOnWindowThread() {
        FetchSequence::Ticket ticket;
        ui_.RunOnWindowThread([&] { ticket = sequence_->Begin(); });
        return ticket;
    }

    // Starts a worker that waits until its work is stopped, then tries to write its name.
    // The outcome of that write lands in *wrote.
    void StartWaitingWorker(FetchSequence::Ticket ticket, std::string name,
                            std::shared_ptr<std::atomic<int>> wrote) {
        const std::uint64_t generation = ticket.generation;
        ASSERT_TRUE(StartLatestWork(ui_, std::move(ticket), [=, this](std::stop_token stop) {
            {
                std::unique_lock lock(waitMutex_);
                std::condition_variable_any().wait(lock, stop, [] { return false; });
            }
            LatestWork work(ui_, sequence_, generation, stop);
            *wrote = work.Run([&] { ui_.SetText(kShown, name); }) ? 1 : 0;
        }));
    }

    std::shared_ptr<FetchSequence> sequence_ = std::make_shared<FetchSequence>();
    std::mutex waitMutex_;
    // Last, so that its threads are joined before what they use goes.
    MemoryToolkit ui_;
};

TEST_F(LatestWorkTest, SupersedingStopsTheOlderWorkAndOnlyTheNewerOneWrites) {
    auto olderWrote = std::make_shared<std::atomic<int>>(-1);
    StartWaitingWorker(BeginOnWindowThread(), "older", olderWrote);

    FetchSequence::Ticket newer = BeginOnWindowThread();
    ui_.WaitForThreads();
    EXPECT_EQ(*olderWrote, 0);
    EXPECT_EQ(ui_.GetText(kShown), "");

    LatestWork newerWork(ui_, sequence_, newer.generation, newer.stop.get_token());
    EXPECT_FALSE(newerWork.Cancelled());
    EXPECT_TRUE(newerWork.Run([this] { ui_.SetText(kShown, "newer"); }));
    EXPECT_EQ(ui_.GetText(kShown), "newer");
}

TEST_F(LatestWorkTest, ProgramEndStopsTheNewestWorkTooAndItWritesNothing) {
    auto wrote = std::make_shared<std::atomic<int>>(-1);
    StartWaitingWorker(BeginOnWindowThread(), "newest", wrote);

    // The work is still the newest: only the thread's stop can end its wait.
    ui_.JoinThreads();
    EXPECT_EQ(*wrote, 0);
    EXPECT_EQ(ui_.GetText(kShown), "");
}

// Many workers write while newer ones keep beginning. A write and the beginning of a newer
// work share the window thread's slot, so no write of a superseded work ever lands after
// the newer one began, however the threads interleave.
TEST_F(LatestWorkTest, NoWriteOfASupersededWorkLandsAfterTheNewerOneBegan) {
    constexpr int kWorks = 40;
    std::uint64_t newestOnWindowThread = 0;  // read and written in the window thread's slot
    int lateWrites = 0;
    int writes = 0;
    std::atomic<bool> lastHasWritten{false};

    for (int w = 0; w < kWorks; ++w) {
        FetchSequence::Ticket ticket;
        ui_.RunOnWindowThread([&] {
            ticket = sequence_->Begin();
            newestOnWindowThread = ticket.generation;
        });
        const std::uint64_t generation = ticket.generation;
        const bool last = w == kWorks - 1;
        EXPECT_TRUE(
            StartLatestWork(ui_, std::move(ticket), [&, generation, last](std::stop_token stop) {
                LatestWork work(ui_, sequence_, generation, stop);
                while (work.Run([&] {
                    if (generation != newestOnWindowThread) ++lateWrites;
                    ++writes;
                })) {
                    if (last) lastHasWritten = true;
                }
            }));
        std::this_thread::sleep_for(1ms);
    }

    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!lastHasWritten && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(1ms);
    }
    ui_.RunOnWindowThread([&] { sequence_->CancelAll(); });
    ui_.WaitForThreads();

    EXPECT_TRUE(lastHasWritten) << "the newest work wrote nothing within 5 s";

    EXPECT_EQ(lateWrites, 0);
    EXPECT_GT(writes, 0);
    EXPECT_EQ(ui_.ThreadsStarted(), kWorks);
}

}  // namespace
}  // namespace qelvora::testing
