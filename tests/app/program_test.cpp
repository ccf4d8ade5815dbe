/*
 * Tests Program's start and end through in-memory toolkits. LoadingToolkit records the order of
 * handler binding and window loading, and raises Created then Moved inside LoadWindow.
 * NoThreadsToolkit also records each thread asked for, without running it. The tests check that
 * SpeedReadWindow loads during HotListWindow's creation, follows its moves and goes with its
 * confirmed close. They also check that a speed-read starts one thread and shows the window, that
 * page files can be removed on their own, and that end routines run once, latest first, from End
 * or from destruction.
 */
#include "app/program.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/hot_list_controls.h"
#include "controls/speed_read_controls.h"
#include "support/memory_toolkit.h"

namespace qelvora {
namespace {

namespace ui = hotlist_ui;

// Loads windows the way the program's toolkit does: the window exists, its window-created
// routine runs, its moved event fires once, then it is shown.
class LoadingToolkit : public testing::MemoryToolkit {
public:
    // Each step in call order. A nested load's entries land inside the outer load's, before its
    // "Created handled".
    std::vector<std::string> order;
    // The toolkit's log as it stood when LoadWindow was last called, checked empty to show nothing
    // happened before the load.
    std::vector<std::string> logBeforeLoad;

    void BindHandler(const std::string& window, EventHandler* handler) override {
        order.push_back("BindHandler " + window);
        MemoryToolkit::BindHandler(window, handler);
    }

    void LoadWindow(const std::string& window) override {
        order.push_back("LoadWindow " + window);
        logBeforeLoad = Log();
        MemoryToolkit::LoadWindow(window);
        // The layout's initial contents and the centred position.
        SetLeft(window, 737);
        // SetLeft puts HotListWindow at 737, which Program's handling then halves.
        SetChecked(ui::kAutoRefresh, true);
        SetText(ui::kInterval, "1");
        SetCurrentIndex(ui::kAction, 3);
        // Created is raised before Moved, and each "handled" entry is pushed only after its
        // handler returns.
        Raise(EventKind::Created, ControlRef{window, ""});
        order.push_back("Created handled");
        Raise(EventKind::Moved, ControlRef{window, ""});
        order.push_back("Moved handled");
    }
};

TEST(ProgramTest, StartBindsTheHandlerThenLoadsTheWindow) {
    LoadingToolkit toolkit;
    Program program{toolkit};
    std::vector<std::string> ran;
    // Routines attached here record that Created and Moved reached them, in that order; with them
    // attached, SpeedReadWindow is not loaded.
    program.Window().AttachCreated([&] { ran.push_back("load SpeedReadWindow"); });
    program.Window().AttachMoved([&] { ran.push_back("moved"); });

    program.Start();

    EXPECT_EQ(toolkit.order,
              (std::vector<std::string>{"BindHandler HotListWindow", "LoadWindow HotListWindow",
                                        "Created handled", "Moved handled"}));
    EXPECT_TRUE(toolkit.logBeforeLoad.empty());
    EXPECT_EQ(ran, (std::vector<std::string>{"load SpeedReadWindow", "moved"}));
}

TEST(ProgramTest, StateAfterStart) {
    LoadingToolkit toolkit;
    Program program{toolkit};
    program.Start();

    EXPECT_TRUE(toolkit.IsLoaded(ui::kWindow));
    // 737 set at load, halved by integer division: 368.
    EXPECT_EQ(toolkit.Left(ui::kWindow), 368);
    EXPECT_EQ(toolkit.CurrentIndex(ui::kTree), 1);
    EXPECT_EQ(toolkit.TimerPeriod(ui::kTimer), 60000);
    // Starting the program fetches nothing: no thread is started until the user asks.
    EXPECT_EQ(toolkit.ThreadsStarted(), 0);
    EXPECT_EQ(toolkit.RowCount(ui::kList), 0);
    EXPECT_EQ(toolkit.StatusText(ui::kStatusBar), "");
    // The registry exists from the start but hooks nothing until the first registration.
    EXPECT_EQ(program.Colours().ColoursOf(ui::kList, 0, 2), std::nullopt);
    EXPECT_EQ(toolkit.HookedSource(ui::kWindow), nullptr);
}

// Records the threads asked for without running them: nothing here may reach a service.
class NoThreadsToolkit : public LoadingToolkit {
public:
    // Reports success so callers go on as if the thread ran; the body is dropped, so no worker
    // ever reaches a service.
    bool StartThread(std::function<void(std::stop_token)>) override {
        order.push_back("StartThread");
        return true;
    }
};

TEST(ProgramTest, SpeedReadWindowComesWithHotListWindowFollowsItAndGoesWithIt) {
    NoThreadsToolkit toolkit;
    // With a width of 446, SpeedReadWindow's left is expected at 368 + 446 + 10 = 824.
    toolkit.SetWindowWidth(ui::kWindow, 446);
    Program program{toolkit};
    program.Start();

    // Loaded during HotListWindow's creation, after its left was halved (737 / 2).
    EXPECT_EQ(toolkit.order,
              (std::vector<std::string>{"BindHandler HotListWindow", "LoadWindow HotListWindow",
                                        "BindHandler SpeedReadWindow", "LoadWindow SpeedReadWindow",
                                        "Created handled", "Moved handled", "Created handled",
                                        "Moved handled"}));
    EXPECT_TRUE(toolkit.IsLoaded(speedread_ui::kWindow));
    EXPECT_EQ(toolkit.Left(speedread_ui::kWindow), 368 + 446 + 10);
    EXPECT_EQ(toolkit.Top(speedread_ui::kWindow), toolkit.Top(ui::kWindow));

    // After the move, the expected left is 20 + 446 + 10 = 476, and the top follows to 30.
    toolkit.SetLeft(ui::kWindow, 20);
    toolkit.SetTop(ui::kWindow, 30);
    toolkit.Raise(EventKind::Moved, ui::kWindowRef);
    EXPECT_EQ(toolkit.Left(speedread_ui::kWindow), 476);
    EXPECT_EQ(toolkit.Top(speedread_ui::kWindow), 30);

    // The speed-read action: a search on a thread of its own, and the window shown.
    toolkit.Raise(EventKind::CloseRequest, speedread_ui::kWindowRef);
    // Hidden first, so the check at the end shows that the speed-read itself brings the window
    // back.
    ASSERT_FALSE(toolkit.Visible(speedread_ui::kWindowRef));
    toolkit.order.clear();
    // With action 3 chosen, a double-click on the hot list runs the speed-read action.
    toolkit.SetCurrentIndex(ui::kAction, 3);
    toolkit.Raise(EventKind::DoubleClick, ui::kList);
    // Exactly one thread: the search. The first article's view is never begun, since the search
    // body never runs.
    EXPECT_EQ(toolkit.order, std::vector<std::string>{"StartThread"});
    EXPECT_TRUE(toolkit.Visible(speedread_ui::kWindowRef));
    EXPECT_EQ(toolkit.StatusText(ui::kStatusBar), "");

    // Answering yes confirms the close, which takes SpeedReadWindow down with HotListWindow.
    toolkit.SetNextMessageBoxAnswer(msgbox::kResultYes);
    EXPECT_TRUE(toolkit.Raise(EventKind::CloseRequest, ui::kWindowRef));
    EXPECT_FALSE(toolkit.IsLoaded(speedread_ui::kWindow));
}

TEST(ProgramTest, AnEndAskedForFromOutsideClosesAsAConfirmedCloseDoesWithoutAsking) {
    testing::MemoryToolkit toolkit;
    // Here MemoryToolkit raises the load events itself, and that is what loads SpeedReadWindow
    // during Start.
    toolkit.SetRaiseLoadEvents(true);
    Program program{toolkit};
    program.Start();
    ASSERT_TRUE(toolkit.IsLoaded(speedread_ui::kWindow));
    program.CloseWithoutAsking();
    EXPECT_FALSE(toolkit.IsLoaded(speedread_ui::kWindow));
    // No box was shown to ask for confirmation.
    EXPECT_TRUE(toolkit.MessageBoxes().empty());
}

TEST(ProgramTest, PageFilesCanBeRemovedWithoutTheEndRoutine) {
    testing::MemoryToolkit toolkit;
    toolkit.SetTempFolder("/pages/");
    Program program{toolkit};
    PageFiles& files = program.SpeedRead().Workers().Files();
    // Write gives a value for a file written in the temp folder.
    ASSERT_TRUE(files.Write(toolkit, "page").has_value());
    program.RemovePageFiles();
    EXPECT_TRUE(toolkit.WrittenFiles().empty());
    // A worker still writing is not waited for: what it writes now goes at once.
    EXPECT_FALSE(files.Write(toolkit, "late").has_value());
    EXPECT_TRUE(toolkit.WrittenFiles().empty());
}

TEST(ProgramTest, EndRunsTheEndRoutinesLatestFirstAndReleasesTheColoursOnce) {
    testing::MemoryToolkit toolkit;
    std::vector<std::string> ran;
    {
        Program program{toolkit};
        // Registered first, then second; End runs them in reverse order.
        program.AtEnd([&] { ran.push_back("first"); });
        program.AtEnd([&] { ran.push_back("second"); });
        // A registered cell colour, so that End's release shows at the next check.
        program.Colours().SetCellColour(ui::kWindow, ui::kList, 0, 2, kRed, 0, false);

        program.End();
        EXPECT_EQ(ran, (std::vector<std::string>{"second", "first"}));
        EXPECT_EQ(program.Colours().ColoursOf(ui::kList, 0, 2), std::nullopt);

        // A second End runs no routine again.
        program.End();
    }  // the destructor does not run the routines again
    EXPECT_EQ(ran.size(), 2u);
}

TEST(ProgramTest, DestructionRunsTheEndRoutineWhenNobodyDid) {
    testing::MemoryToolkit toolkit;
    int ended = 0;
    {
        Program program{toolkit};
        program.AtEnd([&] { ++ended; });
    }
    // Destruction without End ran the single routine exactly once.
    EXPECT_EQ(ended, 1);
}

}  // namespace
}  // namespace qelvora
