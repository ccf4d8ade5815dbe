/*
 * Builds the history window and the watch-list window as top-level widgets without a parent, whose
 * controls are all their children, so deleting a window deletes its controls. Each builder starts
 * from NewWindow and puts each named control at a fixed pixel place fitted to the window's initial
 * outer size. It then gives the report list headings whose count is checked at compile time, and
 * hands the window a callback that, given the inside size, stretches some controls. Last it chains
 * the tab order.
 */
#include "qt/windows/history_window_layouts.h"

#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <iterator>

#include "controls/history_controls.h"
#include "qt/toolkit/history_chart.h"
#include "qt/toolkit/report_list.h"
#include "qt/windows/layout_parts.h"

namespace qelvora::qt {
namespace {

// Used both for the bar's first place and by the inside-layout callback, so the bar and the list
// above it agree on where the bar starts.
constexpr int kStatusBarHeight = 20;

// Puts the bar along the bottom of a window height pixels high, at y 620 for 640, with one plain
// label whose stretch factor 1 gives it the bar's whole width.
QStatusBar* BuildStatusBar(QWidget* window, const ControlRef& name, int width, int height) {
    auto* statusBar =
        Place(new QStatusBar(window), name, 0, height - kStatusBarHeight, width, kStatusBarHeight);
    statusBar->setSizeGripEnabled(false);
    auto* part = new QLabel(statusBar);
    part->setTextInteractionFlags(Qt::NoTextInteraction);
    statusBar->addWidget(part, 1);
    return statusBar;
}

ToolkitWindow* NewWindow(const char* caption, int width, int height) {
    auto* window = new ToolkitWindow();
    // CustomizeWindowHint shows only the hints listed, so the window gets a title, system menu,
    // minimize and close buttons but no maximize button.
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint);
    window->setWindowTitle(QString::fromUtf8(caption));
    window->SetOuterSize({width, height});
    return window;
}

}  // namespace

ToolkitWindow* BuildHistoryWindow() {
    namespace ui = history_ui;
    constexpr int kWidth = 660;
    constexpr int kHeight = 640;
    ToolkitWindow* window = NewWindow("历史记录", kWidth, kHeight);

    auto* word = Place(new QLabel(window), ui::kWordLabel, 8, 4, 520, 24);
    QFont bold = word->font();
    bold.setBold(true);
    // pixelSize() is -1 for a font set in points, so the size grows by 1.2 in whichever unit it
    // has; in pixels the integer division rounds down, 12 becoming 14.
    if (bold.pixelSize() > 0) {
        bold.setPixelSize(bold.pixelSize() * 6 / 5);
    } else {
        bold.setPointSizeF(bold.pointSizeF() * 1.2);
    }
    word->setFont(bold);
    // The word shows as it is, even when it looks like rich-text markup.
    word->setTextFormat(Qt::PlainText);

    auto* exportButton =
        Place(new QPushButton(QString::fromUtf8("导出 CSV"), window), ui::kExport, 540, 3, 112, 26);
    exportButton->setAccessibleName(QString::fromUtf8("导出 CSV"));

    // The charts and list stack down the window: 32+220 = 252, 252+190 = 442, then the list at 444
    // ends at 614, above the status bar's 620.
    auto* ranks = Place(new HistoryChart(QString::fromUtf8("排名"), /*ranks=*/true, window),
                        ui::kRankChart, 0, 32, kWidth, 220);
    ranks->setAccessibleName(QString::fromUtf8("排名变化图"));
    auto* index = Place(new HistoryChart(QString::fromUtf8("搜索指数"), /*ranks=*/false, window),
                        ui::kIndexChart, 0, 252, kWidth, 190);
    index->setAccessibleName(QString::fromUtf8("搜索指数变化图"));

    auto* list = Place(new ReportList(window), ui::kSightings, 0, 444, kWidth, 170);
    list->setAccessibleName(QString::fromUtf8("历次上榜"));
    static constexpr ReportColumn kColumns[] = {{"时间", 130}, {"榜单", 120},     {"排名", 50},
                                                {"新", 30},    {"搜索指数", 100}, {"升降", 40}};
    // The build fails if the headings and the column count the handlers use ever differ.
    static_assert(std::size(kColumns) == ui::kSightingsColumnCount);
    SetUpReportList(list, kColumns);

    QStatusBar* statusBar = BuildStatusBar(window, ui::kStatusBar, kWidth, kHeight);
    // Captures the children as plain pointers, valid while the window lives. With an inside of
    // 660×600 the bar starts at 580, and the list keeps y 444 and gets 136 pixels; the charts keep
    // their sizes.
    window->SetInsideLayout([list, statusBar](const QSize& inside) {
        const int statusTop = inside.height() - kStatusBarHeight;
        statusBar->setGeometry(0, statusTop, inside.width(), kStatusBarHeight);
        list->setGeometry(0, list->y(), inside.width(), statusTop - list->y());
    });
    ChainTabOrder(window, {ui::kExport, ui::kSightings});
    return window;
}

ToolkitWindow* BuildWatchListWindow() {
    namespace ui = watchlist_ui;
    constexpr int kWidth = 340;
    constexpr int kHeight = 380;
    ToolkitWindow* window = NewWindow("关注列表", kWidth, kHeight);

    auto* list = Place(new ReportList(window), ui::kEntries, 0, 0, kWidth, 270);
    list->setAccessibleName(QString::fromUtf8("关注的热词"));
    static constexpr ReportColumn kColumns[] = {{"关注词", 200}, {"匹配方式", 80}};
    static_assert(std::size(kColumns) == ui::kEntriesColumnCount);
    SetUpReportList(list, kColumns);

    auto* word = Place(new QLineEdit(window), ui::kWord, 8, 280, 160, 24);
    word->setAccessibleName(QString::fromUtf8("要关注的词"));
    word->setPlaceholderText(QString::fromUtf8("要关注的词"));
    auto* mode = Place(new QComboBox(window), ui::kMode, 174, 280, 70, 24);
    mode->addItem(QString::fromUtf8("整词"));
    mode->addItem(QString::fromUtf8("包含"));
    mode->setAccessibleName(QString::fromUtf8("匹配方式"));
    Place(new QPushButton(QString::fromUtf8("添加"), window), ui::kAdd, 252, 280, 80, 24);
    Place(new QPushButton(QString::fromUtf8("删除"), window), ui::kRemove, 252, 310, 80, 24);
    auto* hint = new QLabel(QString::fromUtf8("双击一项可切换整词与包含"), window);
    // Placed without Place, so this label gets no object name.
    hint->setGeometry(8, 310, 236, 24);

    // Only the list's width follows the inside; its height stays 270, so the edit box, combo box
    // and buttons below it keep their places.
    window->SetInsideLayout(
        [list](const QSize& inside) { list->setGeometry(0, 0, inside.width(), list->height()); });
    ChainTabOrder(window, {ui::kEntries, ui::kWord, ui::kMode, ui::kAdd, ui::kRemove});
    return window;
}

}  // namespace qelvora::qt
