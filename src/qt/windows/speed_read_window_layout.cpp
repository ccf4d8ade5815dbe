#include "qt/windows/speed_read_window_layout.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <iterator>

#include "controls/speed_read_controls.h"
#include "qt/toolkit/browser_area.h"
#include "qt/toolkit/report_list.h"
#include "qt/windows/layout_parts.h"

namespace qelvora::qt {
namespace {

namespace ui = speedread_ui;

constexpr int kWindowWidth = 879;
constexpr int kWindowHeight = 685;

QMenuBar* BuildMenuBar(QWidget* window) {
    auto* bar = new QMenuBar(window);
    // Kept in the window, where the controls' places expect it, also on desktops that would
    // move it to a global menu.
    bar->setNativeMenuBar(false);
    QMenu* menu = NewMenu(ui::kMenu, bar);
    AddMenuEntry(menu, ui::kMenuCopy);
    bar->addMenu(menu);
    bar->setGeometry(0, 0, kWindowWidth, bar->sizeHint().height());
    return bar;
}

ReportList* BuildList(QWidget* area) {
    auto* list = Place(new ReportList(area), ui::kArticles, 0, 24, 320, 610);
    list->setAccessibleName(QString::fromUtf8("文章列表"));
    static constexpr ReportColumn kColumns[] = {
        {"序", 30}, {"标题", 180}, {"时间", 90}, {"地址", 0}};
    static_assert(std::size(kColumns) == ui::kArticleColumnCount,
                  "one heading for each column the handlers fill");
    SetUpReportList(list, kColumns);
    // The link column holds each result's address for the program, not for the eye: hidden,
    // and fixed so that no drag of a heading's edge can open it.
    list->horizontalHeader()->setSectionResizeMode(ui::kLinkColumn, QHeaderView::Fixed);
    list->setColumnHidden(ui::kLinkColumn, true);
    return list;
}

}  // namespace

ToolkitWindow* BuildSpeedReadWindow() {
    auto* window = new ToolkitWindow();
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    window->setWindowTitle(QString::fromUtf8("速读"));
    window->SetOuterSize({kWindowWidth, kWindowHeight});

    QMenuBar* bar = BuildMenuBar(window);
    // The controls' places count from the top of the area under the menu bar (placed by the
    // inside's layout below).
    auto* area = new QWidget(window);

    auto* keyword = Place(new QLineEdit(area), ui::kKeyword, 0, 0, 280, 25);
    keyword->setAccessibleName(QString::fromUtf8("搜索关键词"));
    auto* search =
        Place(new QPushButton(QString::fromUtf8("搜索"), area), ui::kSearchButton, 280, 0, 40, 25);
    // Enter in the keyword box presses the button, so the search runs as from a click.
    QObject::connect(keyword, &QLineEdit::returnPressed, search, &QPushButton::click);
    ReportList* list = BuildList(area);
    auto* browser = Place(new BrowserArea(area), ui::kBrowser, 319, 0, 550, 635);
    browser->setAccessibleName(QString::fromUtf8("文章内容"));
    auto* label = Place(new QLabel(area), ui::kHiddenLabel, 320, 0, 528, 616);
    label->hide();

    // The menu bar spans the inside; under it the list reaches down to the bottom and the
    // browser to the bottom and the right edge.
    window->SetInsideLayout([bar, area, list, browser](const QSize& inside) {
        bar->setGeometry(0, 0, inside.width(), bar->height());
        area->setGeometry(0, bar->height(), inside.width(), inside.height() - bar->height());
        list->setGeometry(0, list->y(), list->width(), area->height() - list->y());
        browser->setGeometry(browser->x(), 0, area->width() - browser->x(), area->height());
    });
    ChainTabOrder(area, {ui::kKeyword, ui::kSearchButton, ui::kArticles, ui::kBrowser});
    return window;
}

}  // namespace qelvora::qt
