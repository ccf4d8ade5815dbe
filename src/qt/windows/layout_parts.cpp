/*
 * Holds the building steps the window layouts share: tab order chained through controls found by
 * object name, menus and entries named after their control names, and report lists whose columns
 * come from a table and whose row heights come from the font.
 */
#include "qt/windows/layout_parts.h"

#include <QHeaderView>
#include <QMenu>
#include <QStringList>

#include "qt/toolkit/report_list.h"

namespace qelvora::qt {

void ChainTabOrder(QWidget* window, std::initializer_list<ControlRef> controls) {
    QWidget* previous = nullptr;
    for (const ControlRef& control : controls) {
        auto* widget = window->findChild<QWidget*>(ControlName(control));
        // A name not found is skipped and the chain goes on from the last control found, so A, a
        // missing B, then C links A straight to C.
        if (widget == nullptr) continue;
        if (previous != nullptr) QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}

QMenu* NewMenu(const std::string& name, QWidget* parent) {
    auto* menu = new QMenu(QString::fromStdString(name), parent);
    menu->setObjectName(QString::fromStdString(name));
    // A pop-up is a window of its own: it takes the window's font only when asked to.
    menu->setAttribute(Qt::WA_WindowPropagation);
    return menu;
}

void AddMenuEntry(QMenu* menu, const ControlRef& entry) {
    QAction* action = menu->addAction(ControlName(entry));
    action->setObjectName(ControlName(entry));
}

void SetUpReportList(ReportList* list, std::span<const ReportColumn> columns) {
    list->setColumnCount(static_cast<int>(columns.size()));
    QStringList headings;
    for (const ReportColumn& column : columns) headings << QString::fromUtf8(column.heading);
    list->setHorizontalHeaderLabels(headings);
    int index = 0;
    // Widths go to the columns in the headings' order.
    for (const ReportColumn& column : columns) list->setColumnWidth(index++, column.width);
    // Rows get 4 pixels and the heading row 8 above the font's line height: a 16-pixel line gives
    // 20-pixel rows and a 24-pixel heading.
    const int lineHeight = list->fontMetrics().height();
    list->verticalHeader()->setDefaultSectionSize(lineHeight + 4);
    list->verticalHeader()->setMinimumSectionSize(lineHeight);
    list->horizontalHeader()->setFixedHeight(lineHeight + 8);
}

}  // namespace qelvora::qt
