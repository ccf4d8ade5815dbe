/*
 * A plain-text label that can shrink to zero width and paints its text cut to the room it has,
 * with the tooltip showing the whole text while it is cut; elision and painting use the same text
 * area, so they agree.
 */
#include "qt/toolkit/elided_label.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

namespace qelvora::qt {

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    // An ignored horizontal size policy lets a layout give it any width, down to none.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

QSize ElidedLabel::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

QRect ElidedLabel::TextArea() const {
    const int inset = margin();
    // The label's margin is taken off every side, for both measuring and painting.
    return contentsRect().adjusted(inset, inset, -inset, -inset);
}

QString ElidedLabel::ShownText() const {
    // For example, "Long title" in a 40 px area may come out as "Long…".
    return fontMetrics().elidedText(text(), Qt::ElideRight, TextArea().width());
}

bool ElidedLabel::event(QEvent* event) {
    // The whole text while it is cut, unless the label was given a tooltip of its own.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        const QString shown = ShownText();
        if (shown != text()) {
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text(), this);
        } else {
            QToolTip::hideText();
        }
        // Handled here in both cases, so QLabel never shows its own empty tooltip.
        return true;
    }
    return QLabel::event(event);
}

void ElidedLabel::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    // visualAlignment swaps left and right for a right-to-left layout.
    style()->drawItemText(&painter, TextArea(),
                          static_cast<int>(QStyle::visualAlignment(layoutDirection(), alignment())),
                          palette(), isEnabled(), ShownText(), foregroundRole());
}

}  // namespace qelvora::qt
