#pragma once
// The names of HotListWindow and its controls, shared by the handlers, the workers and the
// Qt layout (which gives its widgets these object names).

#include <cstddef>
#include <string>

#include "platform/toolkit.h"

namespace qelvora::hotlist_ui {

inline const std::string kWindow = "HotListWindow";
inline const ControlRef kWindowRef{kWindow, ""};
inline const ControlRef kTree{kWindow, "树型框1"};
// The hot words, one row each, in kListColumnCount columns.
inline const ControlRef kList{kWindow, "超级列表框1"};
inline const ControlRef kFrame{kWindow, "外形框1"};
inline const ControlRef kAutoRefresh{kWindow, "选择框1"};
inline const ControlRef kIntervalLabel{kWindow, "标签1"};
inline const ControlRef kInterval{kWindow, "编辑框1"};
inline const ControlRef kAction{kWindow, "组合框1"};
inline const ControlRef kArticleCountLabel{kWindow, "标签2"};
inline const ControlRef kArticleCount{kWindow, "编辑框2"};
inline const ControlRef kStatusBar{kWindow, "状态条1"};
inline const ControlRef kTimer{kWindow, "时钟1"};

// 排名, 关键词, 新, 搜索指数 and 升降.
inline constexpr int kRankColumn = 0;
inline constexpr int kWordColumn = 1;
inline constexpr int kNewColumn = 2;
inline constexpr int kSearchIndexColumn = 3;
inline constexpr int kTrendColumn = 4;
inline constexpr int kListColumnCount = 5;
// The most of a page's text one cell of the list shows: a cell is a word or a number, and a
// page must not fill the list with megabytes.
inline constexpr std::size_t kLongestCellBytes = 1024;

inline const std::string kMenu = "菜单";
inline const ControlRef kMenuCopy{kWindow, "复制热点词(&C)"};
inline const ControlRef kMenuBaidu{kWindow, "百度搜索热点词(&E)"};
inline const ControlRef kMenuWeibo{kWindow, "微博搜索热点词(&B)"};
// The hot words' history, after the entries above: recording on or off (checkable), the
// history window of the current word, watching it or not (one of the two is shown, as the
// word is watched or not) and the watch-list window.
inline const ControlRef kMenuRecordHistory{kWindow, "记录历史"};
inline const ControlRef kMenuShowHistory{kWindow, "查看历史…"};
inline const ControlRef kMenuWatch{kWindow, "关注此词"};
inline const ControlRef kMenuUnwatch{kWindow, "取消关注"};
inline const ControlRef kMenuWatchList{kWindow, "关注列表…"};
// The status bar's part on the right: the board's changes since its last fill.
inline const ControlRef kHistoryStatus{kWindow, "标签3"};

}  // namespace qelvora::hotlist_ui
