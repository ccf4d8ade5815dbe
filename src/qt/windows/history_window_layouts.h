#pragma once
// The static layouts of the history's two windows: HistoryWindow (a word's charts, its
// sightings and the export) and WatchListWindow (the watched words). Their behaviour lives
// in hotlist/history_window.* and hotlist/watch_list_window.*.

#include "qt/toolkit/toolkit_window.h"

namespace qelvora::qt {

ToolkitWindow* BuildHistoryWindow();
ToolkitWindow* BuildWatchListWindow();

}  // namespace qelvora::qt
