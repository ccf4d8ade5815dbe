// QtToolkit: lists and trees: rows, cells, the current row or item, and painting them.

#include <QComboBox>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "qt/toolkit/cell_colour_delegate.h"
#include "qt/toolkit/qt_text.h"
#include "qt/toolkit/qt_toolkit.h"
#include "qt/toolkit/report_list.h"

namespace qelvora::qt {
namespace {

// A flat index is mapped to an item by counting in pre-order. Example: top-level A with children
// A1 and A2, then B, gives 0 A, 1 A1, 2 A2, 3 B. A negative index or one past the end gives null.
// Each call walks from the start, so the cost grows with the index.
QTreeWidgetItem* TreeItemAt(QTreeWidget* tree, int index) {
    if (tree == nullptr || index < 0) return nullptr;
    // Pre-order over every item, expanded or not: the numbering of the catalogue.
    for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) {
        if (index-- == 0) return *it;
    }
    return nullptr;
}

// This is the inverse of TreeItemAt, using the same walk, so an item found at index i reports i
// again. A null item or one not in the tree gives -1.
int TreeIndexOf(QTreeWidget* tree, const QTreeWidgetItem* item) {
    if (tree == nullptr || item == nullptr) return -1;
    int index = 0;
    for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it, ++index) {
        if (*it == item) return index;
    }
    return -1;
}

}  // namespace

// One index covers three kinds of control: the combo box's index, the report list's row, or the
// pre-order number of the tree's first selected item. Nothing current, or any other kind of
// control, gives -1.
int QtToolkit::CurrentIndex(const ControlRef& control) {
    return Ask(
        [this, control] {
            QObject* object = Find(control);
            // qobject_cast of a null object gives null, so a control that isn't found falls
            // through to -1.
            if (auto* combo = qobject_cast<QComboBox*>(object)) return combo->currentIndex();
            if (auto* list = qobject_cast<ReportList*>(object)) return list->CurrentRow();
            if (auto* tree = qobject_cast<QTreeWidget*>(object)) {
                const QList<QTreeWidgetItem*> selected = tree->selectedItems();
                return selected.isEmpty() ? -1 : TreeIndexOf(tree, selected.first());
            }
            return -1;
        },
        -1);
}

void QtToolkit::SetCurrentIndex(const ControlRef& control, int index) {
    Post([this, control, index] {
        QObject* object = Find(control);
        if (auto* combo = qobject_cast<QComboBox*>(object)) {
            // An index outside the combo box clears its choice to -1 instead of keeping the old
            // one.
            combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
        } else if (auto* list = qobject_cast<ReportList*>(object)) {
            // The index goes to SelectRow unchanged, and the list applies its own range handling.
            list->SelectRow(index);
        } else if (auto* tree = qobject_cast<QTreeWidget*>(object)) {
            QTreeWidgetItem* item = TreeItemAt(tree, index);
            // An index outside the tree, including -1, clears both the selection and the current
            // item.
            if (item == nullptr) {
                tree->clearSelection();
                tree->setCurrentItem(nullptr);
                return;
            }
            // Like a Win32 tree, selecting an item inside a collapsed group opens the group.
            for (QTreeWidgetItem* parent = item->parent(); parent != nullptr;
                 parent = parent->parent()) {
                parent->setExpanded(true);
            }
            // Parents are opened first so that scrollToItem can bring a shown row into view.
            tree->setCurrentItem(item);
            tree->scrollToItem(item);
        }
    });
}

// --- List, tree, status bar ---

int QtToolkit::InsertRow(const ControlRef& list) {
    return Ask(
        [this, list] {
            auto* report = FindAs<ReportList>(list);
            // The answer is the new row's index from AppendRow, or -1 when there is no such list.
            return report != nullptr ? report->AppendRow() : -1;
        },
        -1);
}

int QtToolkit::RowCount(const ControlRef& list) {
    return Ask(
        [this, list] {
            auto* report = FindAs<ReportList>(list);
            return report != nullptr ? report->rowCount() : 0;
        },
        0);
}

void QtToolkit::SetCellText(const ControlRef& list, int row, int column, const Text& text) {
    Post([this, list, row, column, text] {
        auto* report = FindAs<ReportList>(list);
        // The row and column must already exist, since rows come from InsertRow. Writes outside
        // the table are dropped.
        if (report == nullptr || row < 0 || row >= report->rowCount() || column < 0 ||
            column >= report->columnCount()) {
            return;
        }
        QTableWidgetItem* cell = report->item(row, column);
        if (cell == nullptr) {
            // A missing item is created enabled and selectable but not editable. setItem hands it
            // to the table, which then owns it.
            cell = new QTableWidgetItem();
            cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            report->setItem(row, column, cell);
        }
        cell->setText(ToQString(text));
    });
}

Text QtToolkit::CellText(const ControlRef& list, int row, int column) {
    return Ask(
        [this, list, row, column] {
            auto* report = FindAs<ReportList>(list);
            // There is no upper bound check because item() gives null past the end, which makes
            // empty text.
            if (report == nullptr || row < 0 || column < 0) return Text{};
            const QTableWidgetItem* cell = report->item(row, column);
            return cell != nullptr ? ToText(cell->text()) : Text{};
        },
        Text{});
}

void QtToolkit::DeleteAllRows(const ControlRef& list) {
    Post([this, list] {
        if (auto* report = FindAs<ReportList>(list)) report->RemoveAllRows();
    });
}

void QtToolkit::SetPlaceholderText(const ControlRef& list, const Text& text) {
    Post([this, list, text] {
        if (auto* report = FindAs<ReportList>(list)) report->SetPlaceholderText(ToQString(text));
    });
}

Text QtToolkit::TreeItemText(const ControlRef& tree, int index) {
    return Ask(
        [this, tree, index] {
            // The index uses TreeItemAt's pre-order numbering, and the text comes from column 0.
            const QTreeWidgetItem* item = TreeItemAt(FindAs<QTreeWidget>(tree), index);
            return item != nullptr ? ToText(item->text(0)) : Text{};
        },
        Text{});
}

int QtToolkit::TreeItemValue(const ControlRef& tree, int index) {
    return Ask(
        [this, tree, index] {
            const QTreeWidgetItem* item = TreeItemAt(FindAs<QTreeWidget>(tree), index);
            // The value is column 0's Qt::UserRole data. A missing item and an item whose data
            // isn't a number both give 0, just like a stored 0.
            return item != nullptr ? item->data(0, Qt::UserRole).toInt() : 0;
        },
        0);
}

void QtToolkit::SetStatusText(const ControlRef& statusBar, const Text& text) {
    // The status bar goes through SetText, which writes its unnamed label or, failing that, its
    // message.
    SetText(statusBar, text);
}

// --- Painting ---

void QtToolkit::Repaint(const ControlRef& control) {
    Post([this, control] {
        auto* widget = FindAs<QWidget>(control);
        if (widget == nullptr) return;
        // A list's rows are all in its area: its frame, headings and scroll bars stay as they
        // are, and repainting them with it would only cost time.
        if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) {
            area->viewport()->update();
            return;
        }
        // Any other widget is updated as a whole.
        widget->update();
    });
}

void QtToolkit::SuspendRedraw(const ControlRef& control) {
    Post([this, control] {
        auto* widget = FindAs<QWidget>(control);
        if (widget == nullptr) return;
        // A ReportList pauses only its row painting. Any other widget stops all updates until
        // ResumeRedraw.
        if (auto* report = qobject_cast<ReportList*>(widget)) {
            report->SuspendRowPainting();
            return;
        }
        // setUpdatesEnabled is a plain flag, not a count, so one ResumeRedraw undoes any number of
        // suspends.
        widget->setUpdatesEnabled(false);
    });
}

void QtToolkit::ResumeRedraw(const ControlRef& control) {
    Post([this, control] {
        auto* widget = FindAs<QWidget>(control);
        if (widget == nullptr) return;
        if (auto* report = qobject_cast<ReportList*>(widget)) {
            report->ResumeRowPainting();
            return;
        }
        widget->setUpdatesEnabled(true);
        // The viewport and the widget are both updated so that changes made while painting was off
        // appear at once.
        if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) area->viewport()->update();
        widget->update();
    });
}

void QtToolkit::HookCellColours(const std::string& window, const CellColourSource& source) {
    // Only the address of source is kept, so the source must outlive the window's lists that use
    // it.
    const CellColourSource* hooked = &source;
    Post([this, window, hooked] {
        // The hook is kept per window. A later call replaces it for this window, but lists that
        // already have a delegate keep the one they got.
        cellColourHooks_[window] = hooked;
        ApplyCellColourHook(window);
    });
}

void QtToolkit::ApplyCellColourHook(const std::string& window) {
    auto hook = cellColourHooks_.find(window);
    QWidget* widget = Window(window);
    // Nothing happens when the window has no hook or isn't loaded.
    if (hook == cellColourHooks_.end() || widget == nullptr) return;
    for (ReportList* list : widget->findChildren<ReportList*>()) {
        // A list that already has a CellColourDelegate is skipped, so applying the hook twice adds
        // no second delegate.
        if (qobject_cast<CellColourDelegate*>(list->itemDelegate()) != nullptr) continue;
        // The delegate is parented to the list, so Qt deletes it along with the list.
        list->setItemDelegate(new CellColourDelegate(
            ControlRef{window, list->objectName().toStdString()}, *hook->second, list));
        // The viewport is updated so that rows already shown take the new colours.
        list->viewport()->update();
    }
}

}  // namespace qelvora::qt
