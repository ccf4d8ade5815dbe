#pragma once
// ReportList: a list in report view (column headings, grid lines, whole-row single
// selection). Like a Win32 list it reports a double-click anywhere in its area, the empty
// part below the rows included, a click there clears the selection, and it can show a line
// of text while it has no rows. Enter (Return or the keypad's Enter) counts as a
// double-click, so that the keyboard can do what the mouse does.

#include <QTableWidget>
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

    std::function<void()> doubleClicked_;
    QString placeholder_;
};

}  // namespace qelvora::qt
