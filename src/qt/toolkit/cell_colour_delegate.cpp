/*
 * Paints each cell of a report list with the text and background colours that a CellColourSource
 * gives for the list, row and column. Selected rows and cells the source has no colours for go to
 * the base delegate unchanged. Coloured cells get the text colour and, unless the list's viewport
 * is already filled with it, the background. A coloured cell that is a single line of fitting text
 * with nothing else in it is painted from a QTextLayout kept in laidOut_; any other coloured cell
 * is drawn by the style. The cache is keyed by text, width, alignment and direction, and is
 * emptied whole when the font changes or when it holds kMostLaidOutTexts entries.
 */
#include "qt/toolkit/cell_colour_delegate.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QPainter>
#include <QTextLayout>

#include "qt/toolkit/qt_text.h"

namespace qelvora::qt {
namespace {

// Whether the list's area is filled with colour before its cells paint: a cell's own fill in
// that colour would only paint the same pixels again, once per cell of every paint.
bool AreaIsFilledWith(const QWidget* widget, const QColor& colour) {
    const auto* view = qobject_cast<const QAbstractScrollArea*>(widget);
    if (view == nullptr) return false;
    const QWidget* area = view->viewport();
    // Both conditions must hold: the viewport fills itself, and its background role has exactly
    // this colour; for example, a white auto-filled viewport and a white cell background give
    // true.
    return area->autoFillBackground() && area->palette().color(area->backgroundRole()) == colour;
}

}  // namespace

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
    // Fills in the text, font, alignment and features from the model, which PaintPlainCell reads;
    // option alone does not carry them.
    initStyleOption(&cell, index);
    cell.palette.setColor(QPalette::Text, ToQColor(colours->text));
    const QColor background = ToQColor(colours->background);
    cell.backgroundBrush =
        AreaIsFilledWith(cell.widget, background) ? QBrush() : QBrush(background);
    // False means nothing was painted yet, so the style draws the whole cell from the same altered
    // options.
    if (PaintPlainCell(painter, cell)) return;
    const QWidget* widget = cell.widget;
    QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
}

std::size_t CellColourDelegate::TextKeyHash::operator()(const TextKey& key) const {
    // Combines every field that operator== compares, so equal keys always hash equally.
    return qHashMulti(0, key.text, key.width, key.alignment, key.direction);
}

const CellColourDelegate::LaidOutText& CellColourDelegate::LaidOut(const QStyleOptionViewItem& cell,
                                                                   const QRect& textRect) const {
    // The font is not part of the key, so a change of font must drop every layout. At 2048 entries
    // the map is dropped whole rather than trimmed, and then fills again.
    if (cell.font != laidOutFont_ || laidOut_.size() >= kMostLaidOutTexts) {
        laidOut_.clear();
        laidOutFont_ = cell.font;
    }
    TextKey key{cell.text, textRect.width(), static_cast<int>(cell.displayAlignment),
                static_cast<int>(cell.direction)};
    auto found = laidOut_.find(key);
    // The entry is held through a unique_ptr, so the reference survives a rehash but not a clear;
    // it must be used before the next call to LaidOut.
    if (found != laidOut_.end()) return *found->second;

    // The style's own layout of an item's text: one line, as wide as the text area.
    auto laidOut = std::make_unique<LaidOutText>();
    QTextLayout& layout = laidOut->layout;
    layout.setText(cell.text);
    layout.setFont(cell.font);
    QTextOption textOption;
    // No wrapping: the text stays on one line, and a line wider than the area is caught by fits.
    textOption.setWrapMode(QTextOption::ManualWrap);
    textOption.setTextDirection(cell.direction);
    textOption.setAlignment(QStyle::visualAlignment(cell.direction, cell.displayAlignment));
    layout.setTextOption(textOption);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(textRect.width());
    // Placed at the origin; the offset is given when it is drawn.
    line.setPosition(QPointF(0, 0));
    // For example, text 120 px wide in a 100 px area gives false, and the style then elides it.
    laidOut->fits = line.naturalTextWidth() <= textRect.width();
    layout.endLayout();
    return *laidOut_.emplace(std::move(key), std::move(laidOut)).first->second;
}

bool CellColourDelegate::PaintPlainCell(QPainter* painter, const QStyleOptionViewItem& cell) const {
    // Whatever the style adds beyond a background and a line of text is left to it.
    constexpr QStyle::State kStyled = QStyle::State_Selected | QStyle::State_HasFocus |
                                      QStyle::State_Editing | QStyle::State_MouseOver;
    constexpr QStyleOptionViewItem::ViewItemFeatures kDecorated =
        QStyleOptionViewItem::WrapText | QStyleOptionViewItem::HasCheckIndicator |
        QStyleOptionViewItem::HasDecoration;
    if ((cell.state & kStyled) || (cell.features & kDecorated) ||
        cell.text.contains(QChar::LineSeparator) || cell.text.contains(QLatin1Char('\n'))) {
        return false;
    }
    const QWidget* widget = cell.widget;
    const QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    // The inset on each side of the text; a metric of 2 leaves 3 px, so a 100 px cell has a 94 px
    // text area.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textRect = cell.rect.adjusted(margin, 0, -margin, 0);

    // Empty text is never laid out or cached; only the background is painted.
    const LaidOutText* text = cell.text.isEmpty() ? nullptr : &LaidOut(cell, textRect);
    // Text too wide for its cell is elided, by the style.
    if (text != nullptr && !text->fits) return false;

    painter->save();
    painter->setClipRect(cell.rect);
    if (cell.backgroundBrush.style() != Qt::NoBrush) {
        const QPointF origin = painter->brushOrigin();
        // Anchors a patterned brush at the cell's corner, so each cell's pattern starts the same
        // way; the painter's origin is put back afterwards.
        painter->setBrushOrigin(cell.rect.topLeft());
        painter->fillRect(cell.rect, cell.backgroundBrush);
        painter->setBrushOrigin(origin);
    }
    if (text != nullptr) {
        // Only the vertical place is taken from this; for example, 16 px of text centred in a 24
        // px cell starts 4 px down. The horizontal alignment is already inside the layout's line,
        // which is as wide as textRect.
        const QRect laidOut =
            QStyle::alignedRect(Qt::LayoutDirectionAuto, cell.displayAlignment,
                                text->layout.boundingRect().size().toSize(), textRect);
        painter->setPen(cell.palette.color(QPalette::Normal, QPalette::Text));
        text->layout.draw(painter, QPointF(textRect.x(), laidOut.top()));
    }
    // Undoes the clip and the pen, so the next cell starts from the painter as it was given.
    painter->restore();
    return true;
}

}  // namespace qelvora::qt
