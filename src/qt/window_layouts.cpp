#include "qt/window_layouts.h"

#include "app/hot_list_controls.h"
#include "qt/hot_list_window_layout.h"
#include "qt/qt_toolkit.h"

namespace qelvora::qt {

void RegisterWindowLayouts(QtToolkit& toolkit) {
    toolkit.RegisterLayout(hotlist_ui::kWindow, BuildHotListWindow);
}

}  // namespace qelvora::qt
