#pragma once
// CellColourDelegate: paints each cell of a report list in the colours the program's
// colour source gives for it, and plainly where the source has none.

#include <QStyledItemDelegate>

#include "platform/toolkit.h"

namespace qelvora::qt {

class CellColourDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    CellColourDelegate(ControlRef list, const CellColourSource& source, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    ControlRef list_;
    const CellColourSource& source_;
};

}  // namespace qelvora::qt
