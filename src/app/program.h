#pragma once
// Program start and end: the composition root that main() drives. It owns what lives for
// the whole run (the cell colour registry and HotListWindow's handler) and is where the
// features attach their routines to the window's events before Start().

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "hotlist/hot_list_history.h"
#include "hotlist/hot_list_window.h"
#include "listcolour/cell_colour_registry.h"
#include "platform/toolkit.h"
#include "speedread/speed_read_window.h"

namespace qelvora {

class Program {
public:
    // historyDirectory: where the hot words' history, its settings and the watch-list live
    // (history::DataDirectory()); nullopt keeps no history, as the tests of the rest do.
    explicit Program(Toolkit& ui,
                     std::optional<std::filesystem::path> historyDirectory = std::nullopt);
    // Runs End() if it has not run yet.
    ~Program();

    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Binds HotListWindow's handler and loads the window; the toolkit then raises Created,
    // Moved once, and shows the window. The caller runs the message loop afterwards.
    void Start();
    // The program-end routine: runs the routines features registered with AtEnd (latest
    // first) and releases the colour registry's records. Runs once; later calls do nothing.
    void End();

    // The program is asked to end from outside, by a signal: what a confirmed close does runs,
    // without the question. The caller then ends the message loop and runs End() as after
    // any close.
    void CloseWithoutAsking();
    // Removes the article page files at once. For an end that cannot run End() (a worker did
    // not stop in time); a page a late worker writes afterwards is removed as it is written.
    void RemovePageFiles();

    // A routine the program-end routine runs, for state a feature keeps for the whole run.
    void AtEnd(std::function<void()> routine);

    Toolkit& Ui() { return ui_; }
    CellColourRegistry& Colours() { return *colours_; }
    HotListWindow& Window() { return *window_; }
    SpeedReadWindow& SpeedRead() { return *speedRead_; }
    // nullptr without a history.
    HotListHistory* History() { return history_.get(); }

private:
    Toolkit& ui_;
    // Created first: workers started by the window register colours into it.
    std::unique_ptr<CellColourRegistry> colours_;
    std::unique_ptr<HotListWindow> window_;
    std::unique_ptr<SpeedReadWindow> speedRead_;
    std::shared_ptr<HotListHistory> history_;
    std::vector<std::function<void()>> endRoutines_;
    bool ended_ = false;
};

}  // namespace qelvora
