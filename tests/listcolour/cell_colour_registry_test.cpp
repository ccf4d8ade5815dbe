#include "listcolour/cell_colour_registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "support/memory_toolkit.h"

namespace qelvora {
namespace {

using testing::MemoryToolkit;

constexpr Colour kBlue = 0xFF0000;
constexpr Colour kYellow = 0x00FFFF;
constexpr Colour kGrey = 0xEEEEEE;

const std::string kParent = "HotListWindow";
const ControlRef kList{kParent, "超级列表框1"};
const ControlRef kOtherList{kParent, "另一列表"};

class CellColourRegistryTest : public ::testing::Test {
protected:
    int CountInLog(const std::string& entry) const {
        auto log = ui.Log();
        return static_cast<int>(std::count(log.begin(), log.end(), entry));
    }

    MemoryToolkit ui;
    CellColourRegistry registry{ui};
};

TEST_F(CellColourRegistryTest, FirstRegistrationHooksItsWindowOnceForTheWholeRun) {
    EXPECT_EQ(ui.HookedSource(kParent), nullptr);

    registry.SetCellColour(kParent, kList, 0, 2, kRed, 0, false);
    EXPECT_EQ(ui.HookedSource(kParent), &registry);

    registry.SetCellColour(kParent, kList, 1, 2, kRed, 0, false);
    registry.SetCellColour("SpeedReadWindow", ControlRef{"SpeedReadWindow", "超级列表框1"}, 0, 0,
                           kRed, 0, false);
    EXPECT_EQ(CountInLog("HookCellColours " + kParent), 1);
    EXPECT_EQ(ui.HookedSource("SpeedReadWindow"), nullptr);
    EXPECT_EQ(CountInLog("HookCellColours SpeedReadWindow"), 0);
}

TEST_F(CellColourRegistryTest, EveryRegistrationRepaintsTheWholeList) {
    registry.SetCellColour(kParent, kList, 0, 2, kRed, 0, false);
    registry.SetCellColour(kParent, kList, 0, 2, kBlack, 0, false);  // removal
    registry.SetCellColour(kParent, kList, 5, 4, kBlack, 0, false);  // nothing to remove
    EXPECT_EQ(CountInLog("Repaint " + kParent + "/超级列表框1"), 3);
}

TEST_F(CellColourRegistryTest, UnregisteredListHasNoColoursOfItsOwn) {
    EXPECT_EQ(registry.ColoursOf(kList, 0, 0), std::nullopt);

    registry.SetCellColour(kParent, kList, 0, 2, kRed, 0, false);
    ui.SetTextColour(kOtherList, kBlue);
    EXPECT_EQ(registry.ColoursOf(kOtherList, 0, 2), std::nullopt);
    // Painted in the other list's plain colours, although the window is hooked.
    EXPECT_EQ(ui.PaintedColours(kOtherList, 0, 2), (CellColours{kBlue, kWhite}));
}

TEST_F(CellColourRegistryTest, CellWithoutEntryIsBlackOnTheListsCurrentBackground) {
    ui.SetTextColour(kList, kBlue);
    registry.SetCellColour(kParent, kList, 0, 2, kRed, 0, false);

    // Black, not the list's blue text colour; the row's coloured cell does not spread.
    EXPECT_EQ(ui.PaintedColours(kList, 0, 3), (CellColours{kBlack, kWhite}));
    ui.SetTextBackgroundColour(kList, kGrey);
    EXPECT_EQ(ui.PaintedColours(kList, 0, 3), (CellColours{kBlack, kGrey}));
}

TEST_F(CellColourRegistryTest, BackgroundIsTheListsAtTheMomentOfRegistrationUnlessGiven) {
    ui.SetTextBackgroundColour(kList, kGrey);
    registry.SetCellColour(kParent, kList, 0, 2, kRed, kBlue, false);  // kBlue ignored
    registry.SetCellColour(kParent, kList, 0, 4, kGreen, kYellow, true);
    ui.SetTextBackgroundColour(kList, kWhite);

    EXPECT_EQ(ui.PaintedColours(kList, 0, 2), (CellColours{kRed, kGrey}));
    EXPECT_EQ(ui.PaintedColours(kList, 0, 4), (CellColours{kGreen, kYellow}));
}

TEST_F(CellColourRegistryTest, SameCellTwiceLeavesOneEntryWithTheLaterColours) {
    registry.SetCellColour(kParent, kList, 3, 4, kRed, 0, false);
    registry.SetCellColour(kParent, kList, 3, 2, kRed, 0, false);
    registry.SetCellColour(kParent, kList, 3, 4, kGreen, 0, false);
    EXPECT_EQ(ui.PaintedColours(kList, 3, 4), (CellColours{kGreen, kWhite}));

    // Had the second registration added a second entry, removing one would uncover the other.
    registry.SetCellColour(kParent, kList, 3, 4, kBlack, 0, false);
    EXPECT_EQ(ui.PaintedColours(kList, 3, 4), (CellColours{kBlack, kWhite}));
    EXPECT_EQ(ui.PaintedColours(kList, 3, 2), (CellColours{kRed, kWhite}));
}

TEST_F(CellColourRegistryTest, TheListsOwnColoursRemoveTheEntryOrAddNothing) {
    ui.SetTextColour(kList, kBlue);
    registry.SetCellColour(kParent, kList, 0, 2, kRed, 0, false);
    registry.SetCellColour(kParent, kList, 1, 2, kRed, 0, false);

    // The list's own text colour on its own background: removed, drawn black afterwards.
    registry.SetCellColour(kParent, kList, 0, 2, kBlue, 0, false);
    EXPECT_EQ(ui.PaintedColours(kList, 0, 2), (CellColours{kBlack, kWhite}));
    // Own text colour on a given background that is the list's own counts too.
    registry.SetCellColour(kParent, kList, 1, 2, kBlue, kWhite, true);
    EXPECT_EQ(ui.PaintedColours(kList, 1, 2), (CellColours{kBlack, kWhite}));
    // Own text colour on another background is a colour of the cell's own.
    registry.SetCellColour(kParent, kList, 2, 2, kBlue, kYellow, true);
    EXPECT_EQ(ui.PaintedColours(kList, 2, 2), (CellColours{kBlue, kYellow}));
    // Black is a colour of the cell's own while the list's text colour is blue.
    registry.SetCellColour(kParent, kList, 3, 2, kBlack, 0, false);
    ui.SetTextBackgroundColour(kList, kGrey);
    EXPECT_EQ(ui.PaintedColours(kList, 3, 2), (CellColours{kBlack, kWhite}));
}

TEST_F(CellColourRegistryTest, FirstRegistrationInTheListsOwnColoursStillCreatesTheRecord) {
    registry.SetCellColour(kParent, kList, 0, 2, kBlack, 0, false);

    ASSERT_NE(registry.ColoursOf(kList, 0, 2), std::nullopt);
    EXPECT_EQ(*registry.ColoursOf(kList, 0, 2), (CellColours{kBlack, kWhite}));
    EXPECT_EQ(ui.HookedSource(kParent), &registry);
}

TEST_F(CellColourRegistryTest, EntriesOutliveTheRowsAndApplyAgainWhenTheRowsReturn) {
    for (int row = 0; row < 3; ++row) {
        ui.InsertRow(kList);
        registry.SetCellColour(kParent, kList, row, 4, row == 2 ? kGreen : kRed, 0, false);
    }
    ui.DeleteAllRows(kList);
    ui.InsertRow(kList);
    EXPECT_EQ(ui.PaintedColours(kList, 2, 4), (CellColours{kGreen, kWhite}));

    ui.InsertRow(kList);
    ui.InsertRow(kList);
    EXPECT_EQ(ui.PaintedColours(kList, 2, 4), (CellColours{kGreen, kWhite}));
    EXPECT_EQ(ui.PaintedColours(kList, 1, 4), (CellColours{kRed, kWhite}));
}

TEST_F(CellColourRegistryTest, ListsKeepTheirOwnEntries) {
    registry.SetCellColour(kParent, kList, 0, 2, kRed, 0, false);
    registry.SetCellColour(kParent, kOtherList, 0, 2, kGreen, 0, false);
    EXPECT_EQ(ui.PaintedColours(kList, 0, 2), (CellColours{kRed, kWhite}));
    EXPECT_EQ(ui.PaintedColours(kOtherList, 0, 2), (CellColours{kGreen, kWhite}));
}

TEST_F(CellColourRegistryTest, ReleaseDropsTheRecordsButKeepsTheHookAnswering) {
    registry.SetCellColour(kParent, kList, 0, 2, kRed, 0, false);
    registry.Release();
    EXPECT_EQ(registry.ColoursOf(kList, 0, 2), std::nullopt);
    EXPECT_EQ(ui.HookedSource(kParent), &registry);
}

// A trend pass over a 16 MB page of trend marks registers some 500,000 cells, one per row, on
// the window thread: each registration and each lookup must find its cell without going
// through the others.
TEST_F(CellColourRegistryTest, HalfAMillionRowsRegisterAndLookUpWithinSeconds) {
    constexpr int kRows = 500'000;
    ui.SetTextColour(kList, kBlue);
    const auto started = std::chrono::steady_clock::now();
    for (int row = 0; row < kRows; ++row) {
        registry.SetCellColour(kParent, kList, row, 4, row % 2 == 0 ? kRed : kGreen, 0, false);
    }
    // A second page over the first: every third cell recoloured, every fifth back to the
    // list's own colours, which removes its entry: drawn black, not in the list's blue.
    for (int row = 0; row < kRows; row += 3) {
        registry.SetCellColour(kParent, kList, row, 4, kYellow, 0, false);
    }
    for (int row = 0; row < kRows; row += 5) {
        registry.SetCellColour(kParent, kList, row, 4, kBlue, 0, false);
    }
    int wrong = 0;
    for (int row = 0; row < kRows; ++row) {
        const Colour expected = row % 5 == 0   ? kBlack
                                : row % 3 == 0 ? kYellow
                                : row % 2 == 0 ? kRed
                                               : kGreen;
        wrong += registry.ColoursOf(kList, row, 4) != CellColours{expected, kWhite};
        wrong += registry.ColoursOf(kList, row, 2) != CellColours{kBlack, kWhite};
    }
    const auto took = std::chrono::steady_clock::now() - started;

    EXPECT_EQ(wrong, 0);
    // Cells of other rows and columns, and a negative row, share no entry with these.
    EXPECT_EQ(registry.ColoursOf(kList, kRows, 4), (CellColours{kBlack, kWhite}));
    EXPECT_EQ(registry.ColoursOf(kList, -1, 4), (CellColours{kBlack, kWhite}));
    // A scan of the entries per registration would take minutes here.
    EXPECT_LT(took, std::chrono::seconds(60));
}

// A toolkit whose every answer to the registry first checks that a paint could run at that
// moment: the window thread, which serves a worker's toolkit calls, may be inside ColoursOf.
// A toolkit call made while the registry holds its lock would leave the paint waiting for
// the lock and the worker waiting for the window thread.
class PaintDuringEveryCallToolkit : public MemoryToolkit {
public:
    void Probe(const CellColourRegistry* registry) { registry_ = registry; }
    int probes = 0;
    int blockedPaints = 0;

    Colour TextColour(const ControlRef& list) override {
        PaintFromAnotherThread(list);
        return MemoryToolkit::TextColour(list);
    }
    Colour TextBackgroundColour(const ControlRef& list) override {
        PaintFromAnotherThread(list);
        return MemoryToolkit::TextBackgroundColour(list);
    }
    void Repaint(const ControlRef& control) override {
        PaintFromAnotherThread(control);
        MemoryToolkit::Repaint(control);
    }
    void HookCellColours(const std::string& window, const CellColourSource& source) override {
        PaintFromAnotherThread(kList);
        MemoryToolkit::HookCellColours(window, source);
    }

    // Waits for the paints still blocked (a faulty registry releases its lock eventually).
    void JoinPaints() { paints_.clear(); }

private:
    void PaintFromAnotherThread(const ControlRef& list) {
        if (registry_ == nullptr || painting) return;
        ++probes;
        auto painted = std::make_shared<std::promise<void>>();
        auto future = painted->get_future();
        paints_.emplace_back([this, list, painted] {
            painting = true;
            registry_->ColoursOf(list, 0, 2);
            painted->set_value();
        });
        if (future.wait_for(std::chrono::seconds(2)) != std::future_status::ready) {
            ++blockedPaints;
        }
    }

    static thread_local bool painting;
    const CellColourRegistry* registry_ = nullptr;
    std::vector<std::jthread> paints_;
};

thread_local bool PaintDuringEveryCallToolkit::painting = false;

TEST(CellColourRegistryLocking, NoToolkitCallIsMadeWhileTheRecordsAreLocked) {
    PaintDuringEveryCallToolkit ui;
    CellColourRegistry registry{ui};
    ui.Probe(&registry);

    registry.SetCellColour(kParent, kList, 0, 2, kRed, 0, false);
    registry.SetCellColour(kParent, kList, 0, 2, kBlack, 0, false);
    registry.ColoursOf(kList, 0, 2);
    ui.JoinPaints();

    EXPECT_GE(ui.probes, 7);
    EXPECT_EQ(ui.blockedPaints, 0);
}

TEST(CellColourRegistryThreads, ConcurrentRegistrationsWhilePaintingLoseNothing) {
    MemoryToolkit ui;
    CellColourRegistry registry{ui};
    constexpr int kWorkers = 4;
    constexpr int kRowsPerWorker = 150;

    std::atomic<bool> done{false};
    std::atomic<long> paintedCells{0};
    // The painter sweeps while the workers register, and once more after they finish, so it
    // has painted registered cells however the threads were scheduled.
    std::thread painter([&] {
        for (bool last = false; !last;) {
            last = done.load();
            for (int row = 0; row < kWorkers * kRowsPerWorker; row += 7) {
                auto colours = registry.ColoursOf(kList, row, 4);
                if (colours) ++paintedCells;
            }
        }
    });

    // Each worker colours its own rows, on two lists at once, overwriting and removing as the
    // hot-list workers do when a refresh recolours a list.
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w) {
        workers.emplace_back([&, w] {
            for (int i = 0; i < kRowsPerWorker; ++i) {
                const int row = w * kRowsPerWorker + i;
                registry.SetCellColour(kParent, kList, row, 2, kGreen, 0, false);
                registry.SetCellColour(kParent, kList, row, 4, kGreen, 0, false);
                registry.SetCellColour(kParent, kList, row, 2, kRed, 0, false);
                if (row % 3 == 0) registry.SetCellColour(kParent, kList, row, 4, kBlack, 0, false);
                registry.SetCellColour(kParent, kOtherList, row, 0, kRed, 0, false);
            }
        });
    }
    for (auto& worker : workers) worker.join();
    done = true;
    painter.join();

    EXPECT_EQ(ui.HookedSource(kParent), &registry);
    int hooks = 0;
    for (const auto& entry : ui.Log()) hooks += entry.rfind("HookCellColours", 0) == 0;
    EXPECT_EQ(hooks, 1);
    for (int row = 0; row < kWorkers * kRowsPerWorker; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(registry.ColoursOf(kList, row, 2), (CellColours{kRed, kWhite}));
        EXPECT_EQ(registry.ColoursOf(kList, row, 4),
                  (CellColours{row % 3 == 0 ? kBlack : kGreen, kWhite}));
        EXPECT_EQ(registry.ColoursOf(kOtherList, row, 0), (CellColours{kRed, kWhite}));
    }
    EXPECT_GT(paintedCells.load(), 0);
}

}  // namespace
}  // namespace qelvora
