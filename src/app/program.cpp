#include "app/program.h"

#include <utility>

#include "app/hot_list_controls.h"

namespace qelvora {

Program::Program(Toolkit& ui)
    : ui_(ui),
      colours_(std::make_unique<CellColourRegistry>(ui)),
      window_(std::make_unique<HotListWindow>(ui)) {}

Program::~Program() { End(); }

void Program::Start() {
    ui_.BindHandler(hotlist_ui::kWindow, window_.get());
    ui_.LoadWindow(hotlist_ui::kWindow);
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

void Program::AtEnd(std::function<void()> routine) { endRoutines_.push_back(std::move(routine)); }

}  // namespace qelvora
