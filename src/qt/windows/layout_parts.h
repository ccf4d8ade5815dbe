#pragma once
// What the window layouts build alike. The handlers find every control, menu and menu entry
// by the object name the layout gives it, so naming goes with making each one.

#include <QString>
#include <QWidget>
#include <initializer_list>
#include <span>
#include <string>

#include "platform/toolkit.h"

class QMenu;

namespace qelvora::qt {

class ReportList;

inline QString ControlName(const ControlRef& control) {
    return QString::fromStdString(control.control);
}

// Names a control and puts it at its place in its parent.
template <typename Widget>
Widget* Place(Widget* widget, const ControlRef& control, int x, int y, int width, int height) {
    widget->setObjectName(ControlName(control));
    widget->setGeometry(x, y, width, height);
    return widget;
}

// Tab goes from each control to the next in this order.
void ChainTabOrder(QWidget* window, std::initializer_list<ControlRef> controls);

// A menu whose title and object name are name, drawn in its window's font.
QMenu* NewMenu(const std::string& name, QWidget* parent);
// An entry whose text and object name are the entry's name.
void AddMenuEntry(QMenu* menu, const ControlRef& entry);

struct ReportColumn {
    const char* heading;  // UTF-8
    int width;
};

// Gives a report list its columns, and rows and a heading row as high as its font calls for.
void SetUpReportList(ReportList* list, std::span<const ReportColumn> columns);

}  // namespace qelvora::qt
