#pragma once
// BoardTree: the tree of boards. Like a Win32 tree it always keeps a current item once one is
// selected: a click in its empty area, a Ctrl+click on the selected item or a click with the
// right or middle button leaves the selection as it is, so the refresh timer keeps fetching
// the board the user chose. It reports a left double-click anywhere in its area, the empty
// part included, and Enter (Return or the keypad's Enter) as a double-click, so that the
// keyboard can do what the mouse does.

#include <QTreeWidget>
#include <functional>

namespace qelvora::qt {

class BoardTree : public QTreeWidget {
    Q_OBJECT

public:
    explicit BoardTree(QWidget* parent = nullptr);

    void SetDoubleClickHandler(std::function<void()> handler);

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::function<void()> doubleClicked_;
};

}  // namespace qelvora::qt
