#pragma once
// WatchListWindow: the watched words, each with its match mode. 添加 adds the word typed
// (or changes the mode of one already there), 删除 removes the selected entry, and a
// double-click on an entry switches its mode between whole word and contained. Every change
// is saved at once.

#include "hotlist/board_history.h"
#include "platform/text.h"
#include "platform/toolkit.h"

namespace qelvora {

// What the user is told when the watch-list file could not be written, here or from the
// hot-word menu.
const Text& WatchListSavingFailed();

class WatchListWindow : public EventHandler {
public:
    WatchListWindow(Toolkit& ui, BoardHistory& history);

    bool Handle(const Event& event) override;

    // Window thread: shows the window with the list as it is now.
    void Show();
    void AddTypedWord();
    void RemoveSelected();
    void SwitchModeOfSelected();

    // "整词" or "包含", local text.
    static Text ModeText(history::MatchMode mode);

private:
    void ShowEntries();

    Toolkit& ui_;
    BoardHistory& history_;
};

}  // namespace qelvora
