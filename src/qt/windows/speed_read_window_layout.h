#pragma once
// The static layout of SpeedReadWindow: its menu bar, its controls, their places, sizes and
// initial contents. The window's behaviour lives in speedread/.

#include "qt/toolkit/toolkit_window.h"

namespace qelvora::qt {

ToolkitWindow* BuildSpeedReadWindow();

}  // namespace qelvora::qt
