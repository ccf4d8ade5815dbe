// The colour delegate paints a plain cell itself rather than through the style: its pixels
// must be exactly those the style paints for the same cell in the same colours.
#include "qt/toolkit/cell_colour_delegate.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <map>
#include <utility>

#include "qt/toolkit/qt_text.h"
#include "qt/toolkit/report_list.h"

namespace qelvora::testing {
namespace {

using qt::CellColourDelegate;
using qt::ReportList;

// One control reference for all cells; FixedColours ignores it.
const ControlRef kList{"window", "list"};

// Answers for every cell: the colours set for it, or else black on white. ColoursOf is never
// empty, which lets StyleColoursDelegate dereference it unchecked.
class FixedColours : public CellColourSource {
public:
    std::optional<CellColours> ColoursOf(const ControlRef&, int row, int column) const override {
        auto found = colours_.find({row, column});
        if (found != colours_.end()) return found->second;
        return CellColours{kBlack, kWhite};
    }
    // A later Set for the same cell replaces the earlier one.
    void Set(int row, int column, CellColours colours) { colours_[{row, column}] = colours; }

private:
    std::map<std::pair<int, int>, CellColours> colours_;
};

// The cell painted in its colours by the style, every time.
class StyleColoursDelegate : public QStyledItemDelegate {
public:
    StyleColoursDelegate(const CellColourSource& source, QObject* parent)
        : QStyledItemDelegate(parent), source_(source) {}

    // Selected cells go wholly through the base delegate, so the selection colours come from the
    // style. Other cells take their text and background colours from the source before the style
    // draws them.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        if (option.state & QStyle::State_Selected) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const CellColours colours = *source_.ColoursOf(kList, index.row(), index.column());
        QStyleOptionViewItem cell(option);
        // initStyleOption fills in the text, font and alignment from the index before the colours
        // are overwritten. The copy is needed because option is const.
        initStyleOption(&cell, index);
        cell.palette.setColor(QPalette::Text, qt::ToQColor(colours.text));
        cell.backgroundBrush = QBrush(qt::ToQColor(colours.background));
        option.widget->style()->drawControl(QStyle::CE_ItemViewItem, &cell, painter, option.widget);
    }

private:
    // Held by reference, so the source must stay alive for as long as the delegate paints.
    const CellColourSource& source_;
};

class CellColourDelegateTest : public ::testing::Test {
protected:
    // Fixed widths, some narrower than their texts, exercise elision. A row height fixed from the
    // font gives both delegates the same rows. The list is shown so that grab paints it.
    void SetUp() override {
        list_.resize(330, 400);
        list_.setColumnCount(5);
        const int widths[] = {40, 120, 25, 70, 40};
        for (int column = 0; column < 5; ++column) list_.setColumnWidth(column, widths[column]);
        list_.verticalHeader()->setDefaultSectionSize(list_.fontMetrics().height() + 4);
        list_.show();
    }

    void AddRow(std::initializer_list<const char*> texts) {
        const int row = list_.AppendRow();
        int column = 0;
        for (const char* text : texts) list_.item(row, column++)->setText(QString::fromUtf8(text));
    }

    QImage PaintedBy(QAbstractItemDelegate* delegate) {
        // The view does not own its delegate. Each delegate here is parented to list_ and is freed
        // with it. grab() paints the viewport at once with the delegate just set.
        list_.setItemDelegate(delegate);
        return list_.viewport()->grab().toImage();
    }

    void ExpectSamePixelsAsTheStyle() {
        ExpectSamePixelsAsTheStyle(PaintedBy(new CellColourDelegate(kList, colours_, &list_)));
    }

    // own: the list as the delegate under test painted it.
    void ExpectSamePixelsAsTheStyle(const QImage& own) {
        const QImage styled = PaintedBy(new StyleColoursDelegate(colours_, &list_));
        // The sizes must match for the cell rectangles to line up. Comparing cell by cell makes a
        // failure name its row, column and text.
        ASSERT_EQ(own.size(), styled.size());
        for (int row = 0; row < list_.rowCount(); ++row) {
            for (int column = 0; column < list_.columnCount(); ++column) {
                const QRect cell = list_.visualRect(list_.model()->index(row, column));
                EXPECT_EQ(own.copy(cell), styled.copy(cell))
                    << "row " << row << " column " << column << ": "
                    << list_.item(row, column)->text().toStdString();
            }
        }
    }

    ReportList list_;
    FixedColours colours_;
};

TEST_F(CellColourDelegateTest, CellsLookAsTheStylePaintsThem) {
    // The rows cover CJK, mixed scripts, leading blanks, blank-only, empty, full-width and
    // overflowing texts. Several cells also get coloured backgrounds and non-default alignments.
    AddRow({"1", "热点新闻", "新", "123456", "↑"});
    AddRow({"22", "Mixed 混排 text", "", "9", "↓"});
    AddRow({"333", "  leading blanks", " ", "12 345", "—"});
    // Wider than their cells: elided.
    AddRow({"123456789", "这是一个非常非常长的关键词，比这一列宽得多", "新新新", "1234567890123",
            "↑↑↑↑↑"});
    AddRow({"5", "ｆｕｌｌ　ｗｉｄｔｈ", "x", "", ""});
    colours_.Set(0, 2, {kRed, kWhite});
    colours_.Set(0, 4, {kRed, 0x00FFFF});
    colours_.Set(1, 4, {kGreen, kWhite});
    colours_.Set(2, 1, {0xFF0000, 0x202020});
    colours_.Set(3, 1, {kRed, 0x00FFFF});
    colours_.Set(3, 4, {kGreen, 0xC0C0C0});
    list_.item(4, 3)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    list_.item(4, 0)->setTextAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    ExpectSamePixelsAsTheStyle();
}

// Row 1 is selected and holds a coloured cell, so the selected path must ignore the red. The
// current cell in row 2 is set with NoUpdate, which leaves the selection alone. Focus makes the
// list paint its focused state.
TEST_F(CellColourDelegateTest, SelectedAndCurrentRowsLookAsTheStylePaintsThem) {
    AddRow({"1", "热点", "新", "100", "↑"});
    AddRow({"2", "新闻", "", "200", "↓"});
    AddRow({"3", "搜索", "", "300", ""});
    colours_.Set(1, 2, {kRed, kWhite});
    list_.setFocus();
    list_.SelectRow(1);
    list_.setCurrentCell(2, 1, QItemSelectionModel::NoUpdate);
    ExpectSamePixelsAsTheStyle();
}

// The delegate keeps each text laid out from one paint to the next: a repaint, a cell whose
// text changed and a column whose width changed must still look as the style paints them.
TEST_F(CellColourDelegateTest, RepaintsFromKeptLayoutsLookAsTheStylePaintsThem) {
    AddRow({"1", "热点新闻", "新", "123456", "↑"});
    AddRow({"22", "Mixed 混排 text", "-", "9", "↓"});
    list_.item(1, 3)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    colours_.Set(0, 2, {kRed, kWhite});
    auto* own = new CellColourDelegate(kList, colours_, &list_);
    list_.setItemDelegate(own);
    const QImage first = list_.viewport()->grab().toImage();
    // The first paint must leave some layouts kept, and a second grab painted from them must match
    // it exactly.
    EXPECT_GT(own->LaidOutTexts(), 0u);
    EXPECT_EQ(list_.viewport()->grab().toImage(), first);

    list_.item(0, 1)->setText(QString::fromUtf8("换了的词"));
    list_.setColumnWidth(3, 90);  // the right-aligned index moves
    list_.setColumnWidth(1, 60);  // "Mixed 混排 text" no longer fits: elided
    // The image is grabbed while the delegate under test is still set, so it shows that delegate's
    // paint after the text and width changes.
    ExpectSamePixelsAsTheStyle(list_.viewport()->grab().toImage());
}

// A page can put any number of distinct texts in the list: the layouts kept are bounded.
TEST_F(CellColourDelegateTest, KeptLayoutsAreBounded) {
    // One empty row gives a valid index to paint.
    AddRow({"", "", "", "", ""});
    // Without a parent and outside any view, paint is called directly on a canvas.
    CellColourDelegate own(kList, colours_, nullptr);
    QImage canvas(200, 40, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&canvas);
    QStyleOptionViewItem option;
    option.initFrom(&list_);
    option.widget = &list_;
    option.rect = QRect(0, 0, 120, 20);
    const QModelIndex cell = list_.model()->index(0, 1);
    // Three times the bound in distinct texts, with the count checked after every paint, never
    // just at the end.
    for (int i = 0; i < 3 * static_cast<int>(CellColourDelegate::kMostLaidOutTexts); ++i) {
        list_.item(0, 1)->setText(QString::number(i));
        own.paint(&painter, option, cell);
        ASSERT_LE(own.LaidOutTexts(), CellColourDelegate::kMostLaidOutTexts);
    }
}

}  // namespace
}  // namespace qelvora::testing
