#include "qt/toolkit/report_list.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>

#include "qt/toolkit/enter_as_double_click.h"

namespace qelvora::qt {
namespace {

// Column headings whose height may be fixed. The list asks for its headings' size hint at
// every layout of its rows, and the stock hint measures every heading's text for a height
// that a fixed one then overrides: half the cost of laying out a board's rows.
class HeadingsView : public QHeaderView {
public:
    using QHeaderView::QHeaderView;

    QSize sizeHint() const override {
        if (minimumHeight() != maximumHeight()) return QHeaderView::sizeHint();
        return {length(), maximumHeight()};
    }
};

}  // namespace

ReportList::ReportList(QWidget* parent) : QTableWidget(parent) {
    setHorizontalHeader(new HeadingsView(Qt::Horizontal, this));
    setShowGrid(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setWordWrap(false);
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setStretchLastSection(false);
    // Columns as narrow as the program asks (the new-mark column is 25 pixels).
    horizontalHeader()->setMinimumSectionSize(8);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Black on white until the program says otherwise, whatever the style would choose.
    QPalette colours = palette();
    colours.setColor(QPalette::Text, Qt::black);
    colours.setColor(QPalette::Base, Qt::white);
    setPalette(colours);
    emptyPaintHold_.setSingleShot(true);
    connect(&emptyPaintHold_, &QTimer::timeout, this, &ReportList::EndEmptyPaintHold);
}

void ReportList::SetDoubleClickHandler(std::function<void()> handler) {
    doubleClicked_ = std::move(handler);
}

void ReportList::SetPlaceholderText(const QString& text) {
    if (text == placeholder_) return;
    placeholder_ = text;
    // A line that says why the list is empty is worth showing now: no rows are coming.
    if (!placeholder_.isEmpty()) EndEmptyPaintHold();
    viewport()->update();
}

int ReportList::CurrentRow() const {
    int first = -1;
    for (const QModelIndex& index : selectionModel()->selectedRows()) {
        if (first < 0 || index.row() < first) first = index.row();
    }
    return first;
}

void ReportList::SelectRow(int row) {
    if (row < 0 || row >= rowCount()) {
        clearSelection();
        return;
    }
    setCurrentCell(row, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void ReportList::RemoveAllRows() {
    if (!emptyPaintHeld_) {
        emptyPaintHeld_ = true;
        // Pinned before the rows go, while the bar still shows: their removal would hide it
        // at the next layout. Its paints wait with the rows' area.
        QScrollBar* bar = verticalScrollBar();
        if (verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded && bar->isVisible()) {
            setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            bar->setUpdatesEnabled(false);
            scrollBarPinned_ = true;
        }
        viewport()->setUpdatesEnabled(false);
        emptyPaintHold_.start(emptyPaintHoldFor_);
    }
    setRowCount(0);
}

void ReportList::EndEmptyPaintHold() {
    if (!emptyPaintHeld_) return;
    emptyPaintHeld_ = false;
    emptyPaintHold_.stop();
    if (scrollBarPinned_) {
        scrollBarPinned_ = false;
        // Hidden now if the rows, or their absence, call for no bar; shown and painted once
        // with its new range otherwise.
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        verticalScrollBar()->setUpdatesEnabled(true);
    }
    AllowRowPaintingIfFree();
}

void ReportList::AllowRowPaintingIfFree() {
    if (!rowPaintingSuspended_ && !emptyPaintHeld_) viewport()->setUpdatesEnabled(true);
}

int ReportList::AppendRow() {
    // Rows added without a suspended redraw around them are painted on the next turn of the
    // event loop, with whatever else this turn adds; a fill that suspends redraw paints them
    // when it resumes, before that.
    if (emptyPaintHeld_) emptyPaintHold_.start(0);
    const int row = rowCount();
    insertRow(row);
    // The view learnt of the new row from the insertion and lays it out and paints it
    // whole; a change signal for each of its blank cells would only make it look again.
    const QSignalBlocker quiet(model());
    for (int column = 0; column < columnCount(); ++column) {
        auto* cell = new QTableWidgetItem();
        cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        setItem(row, column, cell);
    }
    return row;
}

void ReportList::SettleLayout() {
    // Only a layout the list has scheduled: a second fill pass that adds no row, the trend
    // marks after the rows, leaves nothing to lay out again.
    executeDelayedItemsLayout();
}

void ReportList::SuspendRowPainting() {
    rowPaintingSuspended_ = true;
    viewport()->setUpdatesEnabled(false);
}

void ReportList::ResumeRowPainting() {
    rowPaintingSuspended_ = false;
    // Laid out first, so that a pinned scroll bar, let go, finds the new rows' range and
    // stays where it is.
    if (emptyPaintHeld_) SettleLayout();
    EndEmptyPaintHold();
    AllowRowPaintingIfFree();
    SettleLayout();
    ShowOrHideScrollBarsNow();
    viewport()->update();
}

void ReportList::ShowOrHideScrollBarsNow() {
    // The scroll area shows or hides a bar for its new range in a queued call, and a widget
    // that shows asks for its own paint in a posted event. Both would come after the paint
    // the rows have already asked for, which then paints a newly shown bar, and the posted
    // event paints it a second time. Delivered now, they join that one paint.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    for (QScrollBar* bar : {verticalScrollBar(), horizontalScrollBar()}) {
        QCoreApplication::sendPostedEvents(bar->parentWidget(), QEvent::UpdateLater);
        QCoreApplication::sendPostedEvents(bar, QEvent::UpdateLater);
    }
}

void ReportList::mousePressEvent(QMouseEvent* event) {
    if (!indexAt(event->position().toPoint()).isValid()) clearSelection();
    QTableWidget::mousePressEvent(event);
}

void ReportList::mouseDoubleClickEvent(QMouseEvent* event) {
    QTableWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton && doubleClicked_) doubleClicked_();
}

void ReportList::keyPressEvent(QKeyEvent* event) {
    if (!EnterActsAsDoubleClick(event, doubleClicked_)) QTableWidget::keyPressEvent(event);
}

void ReportList::paintEvent(QPaintEvent* event) {
    QTableWidget::paintEvent(event);
    if (rowCount() > 0 || placeholder_.isEmpty()) return;
    QPainter painter(viewport());
    painter.setPen(QColor(0x80, 0x80, 0x80));
    const QRect area = viewport()->rect().adjusted(6, 8, -6, -8);
    painter.drawText(area, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, placeholder_);
}

}  // namespace qelvora::qt
