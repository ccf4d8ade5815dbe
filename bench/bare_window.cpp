// The baseline of the start-up benchmark: the program's two windows built from stock Qt
// widgets and nothing else. The same style and font, and the same controls at the same
// places (the board tree with every item of the catalogue, the hot-word list with its
// headings, the frame of settings, the status bar; the speed-read window's menu bar, keyword
// box, button, article list and an empty browser area), but none of the program: no toolkit,
// no handlers, no colour registry, no web engine preparation. What the program takes beyond
// this is what it does of its own at start.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyleFactory>
#include <QTableWidget>
#include <QTreeWidget>
#include <initializer_list>
#include <utility>
#include <vector>

#include "hotlist/board_catalogue.h"
#include "qt/exit_when_shown.h"
#include "qt/windows/program_look.h"

namespace {

template <typename Widget>
Widget* At(Widget* widget, int x, int y, int width, int height) {
    widget->setGeometry(x, y, width, height);
    return widget;
}

QTableWidget* ReportList(QWidget* parent,
                         std::initializer_list<std::pair<const char*, int>> columns) {
    auto* list = new QTableWidget(parent);
    list->setColumnCount(static_cast<int>(columns.size()));
    list->horizontalHeader()->setMinimumSectionSize(8);
    QStringList headings;
    int index = 0;
    for (const auto& [heading, width] : columns) {
        headings << QString::fromUtf8(heading);
        list->setColumnWidth(index++, width);
    }
    list->setHorizontalHeaderLabels(headings);
    list->verticalHeader()->hide();
    list->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    list->setShowGrid(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    const int lineHeight = list->fontMetrics().height();
    list->verticalHeader()->setDefaultSectionSize(lineHeight + 4);
    list->horizontalHeader()->setFixedHeight(lineHeight + 8);
    return list;
}

void FillTree(QTreeWidget* tree) {
    std::vector<QTreeWidgetItem*> lastAtLevel(qelvora::BoardCatalogue::kBoardLevel + 1, nullptr);
    for (const qelvora::BoardItem& entry : qelvora::BoardCatalogue::Items()) {
        QTreeWidgetItem* parent = entry.level > 1 ? lastAtLevel[entry.level - 1] : nullptr;
        auto* item = parent != nullptr ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        item->setText(0, QString::fromUtf8(entry.text.data(), static_cast<int>(entry.text.size())));
        if (entry.bold) {
            QFont font = tree->font();
            font.setBold(true);
            item->setFont(0, font);
        }
        item->setExpanded(entry.expanded);
        lastAtLevel[entry.level] = item;
    }
}

void BuildHotListWindow(QWidget* window) {
    window->setWindowTitle(QString::fromUtf8("Qelvora  —  实时热点"));
    window->setFixedSize(446, 595);

    auto* tree = At(new QTreeWidget(window), 0, 0, 120, 400);
    tree->setHeaderHidden(true);
    tree->setRootIsDecorated(false);
    tree->setIndentation(16);
    if (QStyle* lines = QStyleFactory::create(QStringLiteral("Windows"))) {
        lines->setParent(tree);
        tree->setStyle(lines);
    }
    FillTree(tree);
    tree->setCurrentItem(tree->topLevelItem(0)->child(0));

    At(ReportList(window,
                  {{"排名", 40}, {"关键词", 120}, {"新", 25}, {"搜索指数", 70}, {"升降", 40}}),
       118, 0, 328, 575);

    auto* frame = At(new QFrame(window), 0, 399, 120, 176);
    frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    At(new QCheckBox(QString::fromUtf8("自动刷新"), frame), 7, 6, 96, 21)->setChecked(true);
    At(new QLabel(QString::fromUtf8("每隔     分钟刷新"), frame), 6, 26, 112, 24);
    At(new QLineEdit(QStringLiteral("1"), frame), 32, 29, 26, 19)->setAlignment(Qt::AlignCenter);
    auto* action = At(new QComboBox(frame), 8, 55, 100, 20);
    for (const char* entry : {"复制到剪辑板", "百度搜索", "微博搜索", "直接阅读", ""}) {
        action->addItem(QString::fromUtf8(entry));
    }
    action->setCurrentIndex(3);
    At(new QLabel(QString::fromUtf8("速阅查询       条"), frame), 8, 89, 104, 24);
    At(new QLineEdit(QStringLiteral("50"), frame), 60, 91, 33, 20)->setAlignment(Qt::AlignCenter);

    auto* statusBar = At(new QStatusBar(window), 0, 575, 446, 20);
    statusBar->setSizeGripEnabled(false);
    statusBar->addWidget(new QLabel(statusBar), 1);
}

void BuildSpeedReadWindow(QWidget* window) {
    window->setWindowTitle(QString::fromUtf8("速读"));
    window->setFixedSize(879, 685);

    auto* bar = new QMenuBar(window);
    bar->setNativeMenuBar(false);
    bar->addMenu(new QMenu(QString::fromUtf8("菜单"), bar));
    bar->setGeometry(0, 0, 879, bar->sizeHint().height());
    auto* area = At(new QWidget(window), 0, bar->height(), 879, 685 - bar->height());

    At(new QLineEdit(area), 0, 0, 280, 25);
    At(new QPushButton(QString::fromUtf8("搜索"), area), 280, 0, 40, 25);
    auto* list = At(ReportList(area, {{"序", 30}, {"标题", 180}, {"时间", 90}, {"地址", 0}}), 0, 24,
                    320, area->height() - 24);
    list->setColumnHidden(3, true);
    At(new QFrame(area), 319, 0, 560, area->height());
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    qelvora::qt::ApplyProgramLook(application);

    QWidget hotList;
    BuildHotListWindow(&hotList);
    QWidget speedRead;
    BuildSpeedReadWindow(&speedRead);
    // Where the program puts them: the main window left of the screen's centre, the other
    // beside it.
    const QRect screen = hotList.screen()->availableGeometry();
    hotList.move((screen.width() - hotList.width()) / 4, (screen.height() - hotList.height()) / 2);
    speedRead.move(hotList.x() + hotList.width(), hotList.y());
    hotList.show();
    speedRead.show();
    qelvora::qt::ExitWhenShownIfAsked(&hotList);
    return QApplication::exec();
}
