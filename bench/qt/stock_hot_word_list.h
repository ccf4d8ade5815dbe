#pragma once
// The baseline of one paint of the hot-word list: a stock QTableWidget set up as the
// program's list is (the same columns, widths, row height, header height, grid lines and
// whole-row selection, in the application's font), holding the same 50 rows with the same
// colours, which Qt's own delegate paints from the items' foreground and background roles.
// The rows are those the program's two passes leave from the 50-row board page.

#include <QBrush>
#include <QHeaderView>
#include <QStringList>
#include <QTableWidget>
#include <memory>
#include <span>

#include "controls/hot_list_controls.h"
#include "fifty_row_board.h"
#include "hotlist/fetch_guard.h"
#include "hotlist/mark_trends.h"
#include "hotlist/parse_hot_words.h"
#include "listcolour/cell_colour_registry.h"
#include "platform/fetch_sequence.h"
#include "qt/toolkit/qt_text.h"
#include "recording_toolkit.h"

namespace qelvora::bench {

struct StockColumn {
    const char* heading;
    int width;
};

// The program's headings and widths (hot_list_window_layout.cpp).
inline constexpr StockColumn kStockColumns[] = {
    {"排名", 40}, {"关键词", 120}, {"新", 25}, {"搜索指数", 70}, {"升降", 40}};

// A top-level stock list of the given size, shown, holding the board's rows.
inline std::unique_ptr<QTableWidget> StockHotWordList(const QSize& size) {
    // The board's cells and colours, as the program's passes write them.
    RecordingToolkit cells;
    CellColourRegistry colours(cells);
    auto fetches = std::make_shared<FetchSequence>();
    FetchSequence::Ticket ticket = fetches->Begin();
    FetchGuard guard(cells, colours, fetches, ticket.generation, ticket.stop.get_token());
    ParseHotWords(FiftyRowPage(), guard);
    MarkTrends(FiftyRowPage(), guard);
    const ControlRef& list = hotlist_ui::kList;

    auto table = std::make_unique<QTableWidget>();
    const std::span<const StockColumn> columns(kStockColumns);
    table->setColumnCount(static_cast<int>(columns.size()));
    QStringList headings;
    for (const StockColumn& column : columns) headings << QString::fromUtf8(column.heading);
    table->setHorizontalHeaderLabels(headings);
    for (int c = 0; c < table->columnCount(); ++c) table->setColumnWidth(c, columns[c].width);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setMinimumSectionSize(8);
    table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    const int lineHeight = table->fontMetrics().height();
    table->verticalHeader()->setDefaultSectionSize(lineHeight + 4);
    table->horizontalHeader()->setFixedHeight(lineHeight + 8);
    table->setShowGrid(true);
    table->setWordWrap(false);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    QPalette palette = table->palette();
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::Base, Qt::white);
    table->setPalette(palette);

    const int rows = cells.RowCount(list);
    table->setRowCount(rows);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < table->columnCount(); ++c) {
            auto* item = new QTableWidgetItem(qt::ToQString(cells.CellText(list, r, c)));
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            // Only the cells the program colours carry a colour of their own.
            if (const auto own = colours.ColoursOf(list, r, c)) {
                if (own->text != kBlack) item->setForeground(QBrush(qt::ToQColor(own->text)));
                if (own->background != kWhite) {
                    item->setBackground(QBrush(qt::ToQColor(own->background)));
                }
            }
            table->setItem(r, c, item);
        }
    }
    table->resize(size);
    table->show();
    return table;
}

}  // namespace qelvora::bench
