#pragma once
// The names of SpeedReadWindow and its controls, shared by the handlers, the workers and the
// Qt layout (which gives its widgets these object names).

#include <string>

#include "platform/toolkit.h"

namespace qelvora::speedread_ui {

inline const std::string kWindow = "SpeedReadWindow";
inline const ControlRef kWindowRef{kWindow, ""};
// The keyword of a keyword search.
inline const ControlRef kKeyword{kWindow, "编辑框1"};
// "搜索"; Enter in the keyword box presses it too.
inline const ControlRef kSearchButton{kWindow, "按钮1"};
// Four columns: 序, 标题, 时间 and 地址 (the result link, zero wide).
inline const ControlRef kArticles{kWindow, "超级列表框1"};
// Shows the article page; its address is the page file's path.
inline const ControlRef kBrowser{kWindow, "超文本浏览框1"};
// Lies inside the browser's area, never visible, no effect.
inline const ControlRef kHiddenLabel{kWindow, "透明标签1"};

// The menu bar's one menu, also shown as a pop-up over the browser; its one entry does
// nothing.
inline const std::string kMenu = "菜单";
inline const ControlRef kMenuCopy{kWindow, "复制"};

inline constexpr int kNumberColumn = 0;
inline constexpr int kTitleColumn = 1;
inline constexpr int kTimeColumn = 2;
inline constexpr int kLinkColumn = 3;
inline constexpr int kArticleColumnCount = 4;

}  // namespace qelvora::speedread_ui
