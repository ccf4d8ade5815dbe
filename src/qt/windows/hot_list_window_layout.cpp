#include "qt/windows/hot_list_window_layout.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QStyleFactory>
#include <QTimer>
#include <QTreeWidget>
#include <iterator>
#include <vector>

#include "controls/hot_list_controls.h"
#include "hotlist/board_catalogue.h"
#include "qt/toolkit/board_tree.h"
#include "qt/toolkit/elided_label.h"
#include "qt/toolkit/number_key_filter.h"
#include "qt/toolkit/report_list.h"
#include "qt/windows/layout_parts.h"

namespace qelvora::qt {
namespace {

namespace ui = hotlist_ui;

constexpr int kWindowWidth = 446;
constexpr int kWindowHeight = 595;
constexpr int kStatusBarHeight = 20;
// Room between the status bar's text and the window's right edge.
constexpr int kStatusTextMargin = 4;

void FillTree(QTreeWidget* tree) {
    // An item's parent is the nearest earlier item one level up.
    std::vector<QTreeWidgetItem*> lastAtLevel(BoardCatalogue::kBoardLevel + 1, nullptr);
    std::vector<QTreeWidgetItem*> toExpand;
    for (const BoardItem& entry : BoardCatalogue::Items()) {
        QTreeWidgetItem* parent = entry.level > 1 ? lastAtLevel[entry.level - 1] : nullptr;
        auto* item = parent != nullptr ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        item->setText(0, QString::fromUtf8(entry.text.data(), static_cast<int>(entry.text.size())));
        item->setData(0, Qt::UserRole, entry.boardNumber);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        if (entry.bold) {
            QFont font = tree->font();
            font.setBold(true);
            item->setFont(0, font);
        }
        if (entry.expanded) toExpand.push_back(item);
        lastAtLevel[entry.level] = item;
    }
    for (QTreeWidgetItem* item : toExpand) item->setExpanded(true);
}

BoardTree* BuildTree(QWidget* window) {
    auto* tree = Place(new BoardTree(window), ui::kTree, 0, 0, 120, 400);
    tree->setAccessibleName(QString::fromUtf8("热榜分类"));
    tree->setHeaderHidden(true);
    tree->setColumnCount(1);
    // Connecting lines between the items, as the classic tree control draws them; none at
    // the root.
    QStyle* lines = QStyleFactory::create(QStringLiteral("Windows"));
    if (lines != nullptr) {
        lines->setParent(tree);
        tree->setStyle(lines);
    }
    tree->setRootIsDecorated(false);
    tree->setIndentation(16);
    tree->setUniformRowHeights(true);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tree->header()->setStretchLastSection(false);
    FillTree(tree);
    return tree;
}

ReportList* BuildList(QWidget* window) {
    auto* list = Place(new ReportList(window), ui::kList, 118, 0, 319, 546);
    list->setAccessibleName(QString::fromUtf8("热词列表"));
    static constexpr ReportColumn kColumns[] = {
        {"排名", 40}, {"关键词", 120}, {"新", 25}, {"搜索指数", 70}, {"升降", 40}};
    static_assert(std::size(kColumns) == ui::kListColumnCount,
                  "one heading for each column the handlers fill");
    SetUpReportList(list, kColumns);
    return list;
}

// name: what a screen reader calls the box, since the label around it only makes sense seen.
QLineEdit* BuildNumberEdit(QWidget* frame, const ControlRef& control, int x, int y, int width,
                           int height, const char* text, const char* name) {
    auto* edit = Place(new QLineEdit(QString::fromUtf8(text), frame), control, x, y, width, height);
    edit->setAccessibleName(QString::fromUtf8(name));
    edit->setAlignment(Qt::AlignCenter);
    edit->setTextMargins(0, 0, 0, 0);
    edit->installEventFilter(new NumberKeyFilter(edit));
    return edit;
}

QFrame* BuildFrame(QWidget* window) {
    auto* frame = Place(new QFrame(window), ui::kFrame, 0, 399, 120, 146);
    frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);

    auto* autoRefresh =
        Place(new QCheckBox(QString::fromUtf8("自动刷新"), frame), ui::kAutoRefresh, 7, 6, 96, 21);
    autoRefresh->setChecked(true);

    // The blanks in both labels leave room for the edit box that sits on them.
    Place(new QLabel(QString::fromUtf8("每隔     分钟刷新"), frame), ui::kIntervalLabel, 6, 26, 112,
          24);
    BuildNumberEdit(frame, ui::kInterval, 32, 29, 26, 19, "1", "刷新间隔（分钟）");

    auto* action = Place(new QComboBox(frame), ui::kAction, 8, 55, 100, 20);
    // Qt on Linux names a combo box by the entry it holds; what it is for then reaches a
    // screen reader as its description.
    action->setAccessibleName(QString::fromUtf8("双击热词时"));
    action->setAccessibleDescription(QString::fromUtf8("双击热词时执行的操作"));
    for (const char* entry : {"复制到剪辑板", "百度搜索", "微博搜索", "直接阅读", ""}) {
        action->addItem(QString::fromUtf8(entry));
    }
    action->setCurrentIndex(3);

    Place(new QLabel(QString::fromUtf8("速阅查询       条"), frame), ui::kArticleCountLabel, 8, 89,
          104, 24);
    BuildNumberEdit(frame, ui::kArticleCount, 60, 91, 33, 20, "50", "速阅查询条数");
    return frame;
}

QStatusBar* BuildStatusBar(QWidget* window) {
    auto* statusBar = Place(new QStatusBar(window), ui::kStatusBar, 0,
                            kWindowHeight - kStatusBarHeight, kWindowWidth, kStatusBarHeight);
    statusBar->setSizeGripEnabled(false);
    // A long status text gives way, cut short with "…", to the history's part on its right.
    auto* part = new ElidedLabel(statusBar);
    part->setTextInteractionFlags(Qt::NoTextInteraction);
    statusBar->addWidget(part, 1);
    // The history's part: how the board changed since its last fill, always shown whole.
    auto* changes = new QLabel(statusBar);
    changes->setObjectName(ControlName(ui::kHistoryStatus));
    changes->setTextInteractionFlags(Qt::NoTextInteraction);
    changes->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    // Without a size grip the bar puts its last part flush against the window's edge, where
    // the last digit's ink would touch (and lose) the edge: a margin as on the left.
    changes->setContentsMargins(0, 0, kStatusTextMargin, 0);
    statusBar->addPermanentWidget(changes);
    return statusBar;
}

void BuildMenu(QWidget* window) {
    QMenu* menu = NewMenu(ui::kMenu, window);
    AddMenuEntry(menu, ui::kMenuCopy);
    menu->addSeparator();
    AddMenuEntry(menu, ui::kMenuBaidu);
    AddMenuEntry(menu, ui::kMenuWeibo);
    // The history's entries, after the window's own.
    menu->addSeparator();
    AddMenuEntry(menu, ui::kMenuRecordHistory);
    if (auto* record = menu->findChild<QAction*>(ControlName(ui::kMenuRecordHistory))) {
        record->setCheckable(true);
        record->setChecked(true);
    }
    AddMenuEntry(menu, ui::kMenuShowHistory);
    AddMenuEntry(menu, ui::kMenuWatch);
    AddMenuEntry(menu, ui::kMenuUnwatch);
    AddMenuEntry(menu, ui::kMenuWatchList);
}

}  // namespace

ToolkitWindow* BuildHotListWindow() {
    auto* window = new ToolkitWindow();
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint);
    window->setWindowTitle(QString::fromUtf8("Qelvora  —  实时热点"));
    window->SetOuterSize({kWindowWidth, kWindowHeight});

    BuildTree(window);
    ReportList* list = BuildList(window);
    QFrame* frame = BuildFrame(window);
    QStatusBar* statusBar = BuildStatusBar(window);
    BuildMenu(window);
    // The status bar keeps to the bottom of the inside, across its whole width; the list and
    // the frame reach down to it, and the list across to the inside's right edge.
    window->SetInsideLayout([list, frame, statusBar](const QSize& inside) {
        const int statusTop = inside.height() - kStatusBarHeight;
        statusBar->setGeometry(0, statusTop, inside.width(), kStatusBarHeight);
        list->setGeometry(list->x(), 0, inside.width() - list->x(), statusTop);
        frame->setGeometry(0, frame->y(), frame->width(), statusTop - frame->y());
    });
    ChainTabOrder(window, {ui::kTree, ui::kList, ui::kAutoRefresh, ui::kInterval, ui::kAction,
                           ui::kArticleCount});
    auto* timer = new QTimer(window);
    timer->setObjectName(ControlName(ui::kTimer));
    return window;
}

}  // namespace qelvora::qt
