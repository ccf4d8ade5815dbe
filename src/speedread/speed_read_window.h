#pragma once
// SpeedReadWindow's event handling, and the routines that tie it to HotListWindow: loading
// it when HotListWindow is created, keeping it beside HotListWindow, the speed-read action
// of the hot-word list, and taking it down when the program closes.

#include <memory>
#include <string>
#include <string_view>

#include "platform/toolkit.h"
#include "speedread/speed_read_workers.h"

namespace qelvora {

class SpeedReadWindow : public EventHandler {
public:
    // searchBase: scheme, host and port of the web search, without a trailing slash.
    SpeedReadWindow(Toolkit& ui, std::string searchBase);

    // Dispatches by event kind and control name (speed_read_controls.h). A close request
    // only hides the window: it is refused. A page shown by the browser lets the pages written
    // before it go; a link chosen in it opens in the user's browser when it is an http or
    // https address, and does nothing otherwise.
    bool Handle(const Event& event) override;

    // An absolute http or https URL (scheme in any case), the only addresses a page may have
    // opened.
    static bool IsWebAddress(std::string_view address);

    // --- Routines attached to HotListWindow ---
    // Loads the window, which shows at once and places itself beside HotListWindow.
    void Load();
    // Top level with HotListWindow, 10 pixels right of its outer frame; also while hidden.
    void PlaceBesideHotList();
    // Searches for the current hot word, then shows the window as it was left, beside
    // HotListWindow and in front of the other windows.
    void SpeedReadAction();
    // The close of the program was confirmed.
    void Destroy();
    // Program end: nothing started so far writes again, and the page files go.
    void End();

    SpeedReadWorkers& Workers() { return *workers_; }

private:
    Toolkit& ui_;
    // Shared with the threads it starts, which may outlive the window by a moment.
    std::shared_ptr<SpeedReadWorkers> workers_;
};

}  // namespace qelvora
