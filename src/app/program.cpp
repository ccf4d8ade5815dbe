#include "app/program.h"

#include <utility>

#include "controls/hot_list_controls.h"
#include "hotlist/board_selection.h"
#include "http/service_addresses.h"

namespace qelvora {

Program::Program(Toolkit& ui, std::optional<std::filesystem::path> historyDirectory)
    : ui_(ui),
      colours_(std::make_unique<CellColourRegistry>(ui)),
      window_(std::make_unique<HotListWindow>(ui)),
      // The article search asks the same web search as the hot-word list's Baidu search.
      speedRead_(std::make_unique<SpeedReadWindow>(ui, addresses::SearchBase())) {
    // Board selection and timer refresh; the two routines share it, so it lives as long as
    // the window's handler and cancels a fetch in flight when that goes.
    auto boards = std::make_shared<BoardSelection>(ui_, *colours_, addresses::BoardBase());
    window_->AttachBoardDoubleClick([boards] { boards->SelectBoard(); });
    window_->AttachTimerTick([boards] { boards->RefreshBoard(); });

    if (historyDirectory) {
        history_ = std::make_shared<HotListHistory>(ui_, *historyDirectory);
        // The workers hold it too: a fill that ends after the window went still records.
        std::shared_ptr<HotListHistory> history = history_;
        boards->SetAfterFill(
            [history](int board, FetchGuard& list) { history->History().AfterFill(board, list); });
        window_->AttachMenuShowing([history] { history->BeforeMenu(); });
        window_->AttachMenuEntryChosen(
            [history](const std::string& entry) { history->EntryChosen(entry); });
        window_->AttachNotificationChosen(
            [history](const std::string& detail) { history->NotificationChosen(detail); });
    }

    SpeedReadWindow* speedRead = speedRead_.get();
    window_->AttachCreated([speedRead] { speedRead->Load(); });
    window_->AttachMoved([speedRead] { speedRead->PlaceBesideHotList(); });
    window_->AttachSpeedReadAction([speedRead] { speedRead->SpeedReadAction(); });
    window_->AttachCloseConfirmed([speedRead] { speedRead->Destroy(); });
    AtEnd([speedRead] { speedRead->End(); });
}

Program::~Program() { End(); }

void Program::Start() {
    ui_.BindHandler(hotlist_ui::kWindow, window_.get());
    ui_.LoadWindow(hotlist_ui::kWindow);
    if (history_) history_->Start();
}

void Program::End() {
    if (ended_) return;
    ended_ = true;
    for (auto routine = endRoutines_.rbegin(); routine != endRoutines_.rend(); ++routine) {
        if (*routine) (*routine)();
    }
    endRoutines_.clear();
    // The registry object itself stays until the Program goes: the toolkit still holds the
    // hook and may ask while the windows are taken down.
    colours_->Release();
}

void Program::CloseWithoutAsking() { window_->CloseWithoutAsking(); }

void Program::RemovePageFiles() { speedRead_->Workers().Files().RemoveAll(ui_); }

void Program::AtEnd(std::function<void()> routine) { endRoutines_.push_back(std::move(routine)); }

}  // namespace qelvora
