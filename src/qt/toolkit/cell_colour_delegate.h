#pragma once
// CellColourDelegate: paints each cell of a report list in the colours the program's
// colour source gives for it, and plainly where the source has none.

#include <QFont>
#include <QString>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <cstddef>
#include <memory>
#include <unordered_map>

#include "platform/toolkit.h"

class QStyleOptionViewItem;

namespace qelvora::qt {

class CellColourDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    CellColourDelegate(ControlRef list, const CellColourSource& source, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

    // How many cell texts are kept laid out now: at most kMostLaidOutTexts.
    std::size_t LaidOutTexts() const { return laidOut_.size(); }
    static constexpr std::size_t kMostLaidOutTexts = 2048;

private:
    // One cell text laid out for the width and alignment it is painted at.
    struct LaidOutText {
        QTextLayout layout;
        bool fits = false;  // the line is no wider than the cell's text area
    };
    struct TextKey {
        QString text;
        int width = 0;
        int alignment = 0;
        int direction = 0;
        bool operator==(const TextKey&) const = default;
    };
    struct TextKeyHash {
        std::size_t operator()(const TextKey& key) const;
    };

    // Paints a plain coloured cell (one line of text that fits, nothing else in it) exactly
    // as the style would, from its text laid out once for all paints instead of the style's
    // several times per paint. False, having painted nothing, for any other cell.
    bool PaintPlainCell(QPainter* painter, const QStyleOptionViewItem& cell) const;
    // The text of cell laid out in textRect, from the cache when it was laid out before.
    const LaidOutText& LaidOut(const QStyleOptionViewItem& cell, const QRect& textRect) const;

    ControlRef list_;
    const CellColourSource& source_;
    // A list repaints the same few hundred texts over and over (every scroll, every
    // selection change, every fill); shaping them was most of a paint. Dropped whole when
    // the font changes or it reaches kMostLaidOutTexts, so a page cannot grow it unbounded.
    mutable std::unordered_map<TextKey, std::unique_ptr<LaidOutText>, TextKeyHash> laidOut_;
    mutable QFont laidOutFont_;
};

}  // namespace qelvora::qt
