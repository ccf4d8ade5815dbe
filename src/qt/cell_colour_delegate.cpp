/*
 * Paints each cell of a report list in the text and background colours the source gives for its
 * row and column, and falls back to the standard item painting when the row is selected or the
 * source gives none.
 */
#include "qt/cell_colour_delegate.h"

#include <QApplication>
#include <QPainter>

#include "qt/qt_text.h"

namespace qelvora::qt {

// Only a reference to source is kept, so the source must outlive the delegate.
CellColourDelegate::CellColourDelegate(ControlRef list, const CellColourSource& source,
                                       QObject* parent)
    : QStyledItemDelegate(parent), list_(std::move(list)), source_(source) {}

void CellColourDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    // A selected row keeps the selection colours, as a Win32 list draws it.
    if (option.state & QStyle::State_Selected) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const std::optional<CellColours> colours =
        source_.ColoursOf(list_, index.row(), index.column());
    if (!colours) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem cell(option);
    // The copy is filled in from the index first (its text, icon and font), so only the two
    // colours below differ from a plain cell.
    initStyleOption(&cell, index);
    cell.palette.setColor(QPalette::Text, ToQColor(colours->text));
    cell.backgroundBrush = QBrush(ToQColor(colours->background));
    const QWidget* widget = cell.widget;
    // The view's own style when the option names a widget, else the application's.
    QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
}

}  // namespace qelvora::qt
