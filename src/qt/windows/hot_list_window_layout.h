#pragma once
// The static layout of HotListWindow: its controls, their places, sizes and initial
// contents. The window's behaviour lives in app/hot_list_window.*.

#include "qt/toolkit/toolkit_window.h"

namespace qelvora::qt {

ToolkitWindow* BuildHotListWindow();

}  // namespace qelvora::qt
