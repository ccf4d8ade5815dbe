#include "qt/speed_read_window_layout.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include "qt/browser_area.h"
#include "qt/report_list.h"
#include "speedread/speed_read_controls.h"

namespace qelvora::qt {
namespace {

namespace ui = speedread_ui;

constexpr int kWindowWidth = 879;
constexpr int kWindowHeight = 685;

QString Name(const ControlRef& control) { return QString::fromStdString(control.control); }

template <typename Widget>
Widget* Place(Widget* widget, const ControlRef& control, int x, int y, int width, int height) {
    widget->setObjectName(Name(control));
    widget->setGeometry(x, y, width, height);
    return widget;
}

// Returns the menu bar's height.
int BuildMenuBar(QWidget* window) {
    auto* bar = new QMenuBar(window);
    // Kept in the window, where the controls' places expect it, also on desktops that would
    // move it to a global menu.
    bar->setNativeMenuBar(false);
    auto* menu = new QMenu(QString::fromStdString(ui::kMenu), bar);
    menu->setObjectName(QString::fromStdString(ui::kMenu));
    // A pop-up is a window of its own: it takes the window's font only when asked to.
    menu->setAttribute(Qt::WA_WindowPropagation);
    QAction* copy = menu->addAction(Name(ui::kMenuCopy));
    copy->setObjectName(Name(ui::kMenuCopy));
    bar->addMenu(menu);
    const int height = bar->sizeHint().height();
    bar->setGeometry(0, 0, kWindowWidth, height);
    return height;
}

ReportList* BuildList(QWidget* area) {
    auto* list = Place(new ReportList(area), ui::kArticles, 0, 24, 320, 610);
    struct Column {
        const char* heading;
        int width;
    };
    static constexpr Column kColumns[] = {{"序", 30}, {"标题", 180}, {"时间", 90}, {"地址", 0}};
    list->setColumnCount(static_cast<int>(std::size(kColumns)));
    QStringList headings;
    for (const Column& column : kColumns) headings << QString::fromUtf8(column.heading);
    list->setHorizontalHeaderLabels(headings);
    for (int i = 0; i < static_cast<int>(std::size(kColumns)); ++i) {
        list->setColumnWidth(i, kColumns[i].width);
    }
    // The link column holds each result's address for the program, not for the eye: hidden,
    // and fixed so that no drag of a heading's edge can open it.
    QHeaderView* header = list->horizontalHeader();
    header->setSectionResizeMode(ui::kLinkColumn, QHeaderView::Fixed);
    list->setColumnHidden(ui::kLinkColumn, true);
    const int lineHeight = list->fontMetrics().height();
    list->verticalHeader()->setDefaultSectionSize(lineHeight + 4);
    list->verticalHeader()->setMinimumSectionSize(lineHeight);
    header->setFixedHeight(lineHeight + 8);
    return list;
}

}  // namespace

ToolkitWindow* BuildSpeedReadWindow() {
    auto* window = new ToolkitWindow();
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    window->setWindowTitle(QString::fromUtf8("速读"));
    window->setFixedSize(kWindowWidth, kWindowHeight);

    const int menuHeight = BuildMenuBar(window);
    // The controls' places count from the top of the area under the menu bar.
    auto* area = new QWidget(window);
    area->setGeometry(0, menuHeight, kWindowWidth, kWindowHeight - menuHeight);

    auto* keyword = Place(new QLineEdit(area), ui::kKeyword, 0, 0, 280, 25);
    auto* search =
        Place(new QPushButton(QString::fromUtf8("搜索"), area), ui::kSearchButton, 280, 0, 40, 25);
    // Enter in the keyword box presses the button, so the search runs as from a click.
    QObject::connect(keyword, &QLineEdit::returnPressed, search, &QPushButton::click);
    ReportList* list = BuildList(area);
    auto* browser = Place(new BrowserArea(area), ui::kBrowser, 319, 0, 550, 635);
    auto* label = Place(new QLabel(area), ui::kHiddenLabel, 320, 0, 528, 616);
    label->hide();

    QWidget::setTabOrder(keyword, search);
    QWidget::setTabOrder(search, list);
    QWidget::setTabOrder(list, browser);
    return window;
}

}  // namespace qelvora::qt
