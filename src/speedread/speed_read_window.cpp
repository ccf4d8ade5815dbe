#include "speedread/speed_read_window.h"

#include <cmath>
#include <cstddef>
#include <string_view>
#include <utility>

#include "controls/hot_list_controls.h"
#include "controls/speed_read_controls.h"
#include "platform/text.h"

namespace qelvora {
namespace {

namespace ui = speedread_ui;

constexpr double kGapToHotList = 10.0;

}  // namespace

bool SpeedReadWindow::IsWebAddress(std::string_view address) {
    // With a host: "http:foo" or "https:/x" would be read against nothing.
    return (text::StartsWithIgnoreCase(address, "http://") && address.size() > 7) ||
           (text::StartsWithIgnoreCase(address, "https://") && address.size() > 8);
}

SpeedReadWindow::SpeedReadWindow(Toolkit& ui, std::string searchBase)
    : ui_(ui), workers_(std::make_shared<SpeedReadWorkers>(ui, std::move(searchBase))) {}

bool SpeedReadWindow::Handle(const Event& event) {
    const std::string& control = event.source.control;
    switch (event.kind) {
        case EventKind::Created:
            PlaceBesideHotList();
            break;
        case EventKind::CloseRequest:
            // Hidden, not closed: its rows, keyword and page stay for the next speed-read.
            ui_.SetVisible(ui::kWindowRef, false);
            return false;
        case EventKind::Click:
            if (control == ui::kSearchButton.control) workers_->KeywordArticleSearch();
            break;
        case EventKind::DoubleClick:
            // Enter, or a double-click on a row: a press beside the rows clears the
            // selection, so with no current row there is no article to show.
            if (control == ui::kArticles.control && ui_.CurrentIndex(ui::kArticles) >= 0) {
                workers_->OpenCurrentArticle();
            }
            break;
        case EventKind::RightClick:
            if (control == ui::kBrowser.control) ui_.ShowPopupMenu(ui::kWindow, ui::kMenu);
            break;
        case EventKind::PageShown:
            if (control == ui::kBrowser.control) workers_->Files().Shown(ui_, event.detail);
            break;
        case EventKind::LinkChosen:
            // An article's links lead to the web, in the user's own browser; nothing a page
            // holds may start any other program.
            if (control == ui::kBrowser.control && IsWebAddress(event.detail)) {
                ui_.OpenUrl(event.detail);
            }
            break;
        case EventKind::MenuChosen:  // "复制" is bound to nothing
        case EventKind::Moved:
        case EventKind::TimerTick:
        case EventKind::NotificationChosen:
        case EventKind::FocusLost:
            break;
    }
    return true;
}

void SpeedReadWindow::Load() {
    ui_.BindHandler(ui::kWindow, this);
    ui_.LoadWindow(ui::kWindow);
}

void SpeedReadWindow::PlaceBesideHotList() {
    const std::string& hotList = hotlist_ui::kWindow;
    const int top = ui_.Top(hotList);
    const double left = std::trunc(static_cast<double>(ui_.Left(hotList)) +
                                   static_cast<double>(ui_.Width(hotList)) + kGapToHotList);
    ui_.SetTop(ui::kWindow, top);
    ui_.SetLeft(ui::kWindow, static_cast<int>(left));
}

void SpeedReadWindow::SpeedReadAction() {
    workers_->HotWordArticleSearch();
    // Where the user sees it: beside HotListWindow even if moved away, restored if
    // minimised, above the other windows.
    PlaceBesideHotList();
    ui_.BringToFront(ui::kWindow);
}

void SpeedReadWindow::Destroy() {
    workers_->CancelAll();
    ui_.DestroyWindow(ui::kWindow);
}

void SpeedReadWindow::End() {
    workers_->CancelAll();
    workers_->Files().RemoveAll(ui_);
}

}  // namespace qelvora
