#include "qt/toolkit/board_tree.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include "qt/toolkit/enter_as_double_click.h"

namespace qelvora::qt {

BoardTree::BoardTree(QWidget* parent) : QTreeWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void BoardTree::SetDoubleClickHandler(std::function<void()> handler) {
    doubleClicked_ = std::move(handler);
}

QItemSelectionModel::SelectionFlags BoardTree::selectionCommand(const QModelIndex& index,
                                                                const QEvent* event) const {
    // Nothing under the mouse, or a Ctrl+click that would only take the selection away:
    // the selected item stays selected.
    if (!index.isValid()) return QItemSelectionModel::NoUpdate;
    // Only the left button chooses a board; a right or middle click leaves the choice alone.
    if (event != nullptr &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease ||
         event->type() == QEvent::MouseButtonDblClick) &&
        static_cast<const QMouseEvent*>(event)->button() != Qt::LeftButton) {
        return QItemSelectionModel::NoUpdate;
    }
    const QItemSelectionModel::SelectionFlags command = QTreeWidget::selectionCommand(index, event);
    if ((command & QItemSelectionModel::Deselect) && !(command & QItemSelectionModel::Select)) {
        return QItemSelectionModel::NoUpdate;
    }
    return command;
}

void BoardTree::mouseDoubleClickEvent(QMouseEvent* event) {
    QTreeWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton && doubleClicked_) doubleClicked_();
}

void BoardTree::keyPressEvent(QKeyEvent* event) {
    if (!EnterActsAsDoubleClick(event, doubleClicked_)) QTreeWidget::keyPressEvent(event);
}

}  // namespace qelvora::qt
