#pragma once
// CellColourDelegate: paints each cell of a report list in the colours the program's
// colour source gives for it, and plainly where the source has none.

#include <QStyledItemDelegate>

#include "platform/toolkit.h"

class QStyleOptionViewItem;

namespace qelvora::qt {

class CellColourDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    CellColourDelegate(ControlRef list, const CellColourSource& source, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    // Paints a plain coloured cell (one line of text that fits, nothing else in it) exactly
    // as the style would, laying its text out once instead of the style's several times.
    // False, having painted nothing, for any other cell.
    static bool PaintPlainCell(QPainter* painter, const QStyleOptionViewItem& cell);

    ControlRef list_;
    const CellColourSource& source_;
};

}  // namespace qelvora::qt
