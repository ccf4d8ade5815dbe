#pragma once
// ReportList: a list in report view (column headings, grid lines, whole-row single
// selection). Like a Win32 list it reports a double-click anywhere in its area, the empty
// part below the rows included, a click there clears the selection, and it can show a line
// of text while it has no rows. Enter (Return or the keypad's Enter) counts as a
// double-click, so that the keyboard can do what the mouse does.
//
// Emptied, the list loses its rows at once, but holds back the paint of its empty area for
// a moment (kEmptyPaintHold): rows that arrive meanwhile are painted in place of the old ones,
// in one paint and without a white flash in between.

#include <QTableWidget>
#include <QTimer>
#include <chrono>
#include <functional>

namespace qelvora::qt {

class ReportList : public QTableWidget {
    Q_OBJECT

public:
    explicit ReportList(QWidget* parent = nullptr);

    void SetDoubleClickHandler(std::function<void()> handler);
    void SetPlaceholderText(const QString& text);
    QString PlaceholderText() const { return placeholder_; }

    // The first selected row, -1 when none.
    int CurrentRow() const;
    // Selects one row; an index outside the rows clears the selection.
    void SelectRow(int row);
    // Removes every row now; the empty list paints when rows arrive and have been painted
    // into it, when a line of placeholder text is set, or at the end of kEmptyPaintHold,
    // whichever comes first. Emptying it again meanwhile does not move that end.
    void RemoveAllRows();
    // How long the emptied list waits for rows before it paints empty. A board's rows come
    // within tens of milliseconds of the emptying, and painting the empty list first costs
    // a whole paint of the list that nobody gets to read; a slow or failing fetch still shows
    // the empty list soon enough not to look stuck.
    static constexpr std::chrono::milliseconds kEmptyPaintHold{100};
    bool HoldsEmptyPaint() const { return emptyPaintHeld_; }
    // Another hold, for the next emptying: a test that counts paints does not then depend on
    // how fast a loaded machine brings the rows.
    void SetEmptyPaintHold(std::chrono::milliseconds hold) { emptyPaintHoldFor_ = hold; }

    // Appends an empty row (every cell an item, so that it selects as a whole) and returns
    // its index.
    int AppendRow();
    // Lays the rows out now rather than on the next turn of the event loop, so that a
    // scroll bar the new rows call for is already there when the list next paints, and the
    // list paints once at its final width instead of once before and once after.
    void SettleLayout();
    // Redraw suspended and resumed, as a fill asks: only the rows' area stops painting, so
    // that resuming repaints the rows alone, not the headings, frame and scroll bars, which
    // the rows leave as they were (a scroll bar the rows call for paints itself).
    void SuspendRowPainting();
    void ResumeRowPainting();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void ShowOrHideScrollBarsNow();
    void EndEmptyPaintHold();
    // The rows' area paints unless a fill has suspended it or the emptied list is held.
    void AllowRowPaintingIfFree();

    std::function<void()> doubleClicked_;
    QString placeholder_;
    bool rowPaintingSuspended_ = false;
    bool emptyPaintHeld_ = false;
    // The vertical scroll bar, kept where it was while the emptied list is held: hidden and
    // shown again it would move the headings' right edge twice, and paint them twice.
    bool scrollBarPinned_ = false;
    std::chrono::milliseconds emptyPaintHoldFor_ = kEmptyPaintHold;
    QTimer emptyPaintHold_;
};

}  // namespace qelvora::qt
