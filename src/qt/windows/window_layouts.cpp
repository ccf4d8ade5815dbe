/*
 * Registers a builder with the toolkit for each named window the program loads, installing the
 * accessibility roles first so every window built through these builders gets them.
 */
#include "qt/windows/window_layouts.h"

#include "controls/history_controls.h"
#include "controls/hot_list_controls.h"
#include "controls/speed_read_controls.h"
#include "qt/toolkit/qt_toolkit.h"
#include "qt/windows/history_window_layouts.h"
#include "qt/windows/hot_list_window_layout.h"
#include "qt/windows/page_view_warm_up.h"
#include "qt/windows/speed_read_window_layout.h"
#include "qt/windows/window_accessibility.h"

namespace qelvora::qt {

void RegisterWindowLayouts(QtToolkit& toolkit) {
    // This must run before any window is loaded, so it comes ahead of the registrations.
    InstallWindowAccessibility();
    // The lambda captures toolkit by reference, so the toolkit must outlive this registered
    // builder.
    toolkit.RegisterLayout(hotlist_ui::kWindow, [&toolkit] {
        ToolkitWindow* window = BuildHotListWindow();
        WarmPageViewAfterFirstBoard(toolkit, window);
        return window;
    });
    toolkit.RegisterLayout(speedread_ui::kWindow, BuildSpeedReadWindow);
    toolkit.RegisterLayout(history_ui::kWindow, BuildHistoryWindow);
    toolkit.RegisterLayout(watchlist_ui::kWindow, BuildWatchListWindow);
}

}  // namespace qelvora::qt
