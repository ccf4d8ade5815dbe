/*
 * Passes the toolkit two pairs, each a window's name and the function that builds that window's
 * widgets: the hot-list window and the speed-read window.
 */
#include "qt/window_layouts.h"

#include "controls/hot_list_controls.h"
#include "controls/speed_read_controls.h"
#include "qt/hot_list_window_layout.h"
#include "qt/qt_toolkit.h"
#include "qt/speed_read_window_layout.h"

namespace qelvora::qt {

void RegisterWindowLayouts(QtToolkit& toolkit) {
    toolkit.RegisterLayout(hotlist_ui::kWindow, BuildHotListWindow);
    toolkit.RegisterLayout(speedread_ui::kWindow, BuildSpeedReadWindow);
}

}  // namespace qelvora::qt
