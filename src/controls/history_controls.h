#pragma once
// The names of the history's two windows and their controls: HistoryWindow, a word's history
// as charts and a table, and WatchListWindow, the watched words. Shared by the handlers and
// the Qt layouts (which give their widgets these object names).

#include <string>

#include "platform/toolkit.h"

namespace qelvora::history_ui {

inline const std::string kWindow = "HistoryWindow";
inline const ControlRef kWindowRef{kWindow, ""};
// The word whose history is shown.
inline const ControlRef kWordLabel{kWindow, "标签1"};
// The rank over time, one line per board, 1 at the top.
inline const ControlRef kRankChart{kWindow, "图表1"};
// The search index over time, one line per board.
inline const ControlRef kIndexChart{kWindow, "图表2"};
// The sightings, oldest first: 时间, 榜单, 排名, 新, 搜索指数, 升降.
inline const ControlRef kSightings{kWindow, "超级列表框1"};
inline constexpr int kSightingsColumnCount = 6;
inline const ControlRef kExport{kWindow, "按钮1"};  // "导出 CSV"
inline const ControlRef kStatusBar{kWindow, "状态条1"};

}  // namespace qelvora::history_ui

namespace qelvora::watchlist_ui {

inline const std::string kWindow = "WatchListWindow";
inline const ControlRef kWindowRef{kWindow, ""};
// The entries: 关注词, 匹配方式. A double-click switches the entry's match mode.
inline const ControlRef kEntries{kWindow, "超级列表框1"};
inline constexpr int kEntriesColumnCount = 2;
inline const ControlRef kWord{kWindow, "编辑框1"};
// 整词 (whole word) or 包含 (contained), for the word added.
inline const ControlRef kMode{kWindow, "组合框1"};
inline constexpr int kModeWhole = 0;
inline constexpr int kModeContained = 1;
inline const ControlRef kAdd{kWindow, "按钮1"};     // "添加"
inline const ControlRef kRemove{kWindow, "按钮2"};  // "删除"

}  // namespace qelvora::watchlist_ui
