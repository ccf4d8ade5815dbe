// Cell colours as the hot-word list really paints them: registrations through the program's
// CellColourRegistry, pixels read back from a grab of the list.
#include <gtest/gtest.h>

#include <QTest>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "app/program.h"
#include "controls/hot_list_controls.h"
#include "qt/toolkit/qt_toolkit.h"
#include "qt/toolkit/report_list.h"
#include "qt/windows/window_layouts.h"
#include "running_program_fixture.h"
#include "widget_test_support.h"

namespace qelvora::testing {
namespace {

namespace ui = hotlist_ui;
using qt::QtToolkit;
using qt::ReportList;

// program_, toolkit_ and list_ come from RunningProgramTest.
class CellColourPaintingTest : public RunningProgramTest {
protected:
    // Registers a text colour only: background 0 with false, whereas the background tests pass
    // true.
    void Register(int row, int column, Colour text) {
        program_->Colours().SetCellColour(ui::kWindow, ui::kList, row, column, text, 0, false);
    }

    // The pixels of one cell, inside its grid lines.
    PixelCounts CellPixels(const QImage& image, int row, int column) {
        const QRect cell = list_->visualRect(list_->model()->index(row, column));
        // Shrinking the rectangle by one pixel at the top left and two at the bottom right keeps
        // the grid lines and the cell border out of the counts.
        return CountPixels(image, cell.adjusted(1, 1, -2, -2));
    }

    QImage Grab() { return list_->viewport()->grab().toImage(); }
};

TEST_F(CellColourPaintingTest, RegisteredCellIsPaintedInItsColourOthersInBlack) {
    for (int row = 0; row < 2; ++row) {
        ASSERT_EQ(toolkit_.InsertRow(ui::kList), row);
        toolkit_.SetCellText(ui::kList, row, 1, Local("热词"));
        toolkit_.SetCellText(ui::kList, row, 2, Local("新"));
    }
    Register(0, 2, kRed);
    // Processing events lets queued updates reach the list before the grab.
    QCoreApplication::processEvents();

    const QImage image = Grab();
    const PixelCounts red = CellPixels(image, 0, 2);
    // A threshold of more than 5 pixels allows for antialiased edges; no dark pixels means no
    // black text was drawn.
    EXPECT_GT(red.red, 5);
    EXPECT_EQ(red.dark, 0);
    // The same text in the next row, unregistered: black.
    const PixelCounts plain = CellPixels(image, 1, 2);
    EXPECT_GT(plain.dark, 5);
    EXPECT_EQ(plain.red, 0);
    // A cell without an entry in a row that has one is black too.
    const PixelCounts word = CellPixels(image, 0, 1);
    EXPECT_GT(word.dark, 5);
    EXPECT_EQ(word.red, 0);
}

TEST_F(CellColourPaintingTest, BackgroundOfACellIsPaintedAndOwnColoursRemoveTheEntry) {
    ASSERT_EQ(toolkit_.InsertRow(ui::kList), 0);
    toolkit_.SetCellText(ui::kList, 0, 4, Local("▲"));
    // Black on yellow (COLORREF 0x0000FFFF).
    program_->Colours().SetCellColour(ui::kWindow, ui::kList, 0, 4, kBlack, 0x00FFFF, true);
    QCoreApplication::processEvents();
    QImage image = Grab();
    const QRect cell = list_->visualRect(list_->model()->index(0, 4));
    // The sample point is 2 pixels inside the top-left corner, clear of the text and the grid
    // line.
    EXPECT_EQ(image.pixelColor(cell.topLeft() + QPoint(2, 2)), QColor(255, 255, 0));

    // The list's own colours: the entry goes, the cell is plain again.
    program_->Colours().SetCellColour(ui::kWindow, ui::kList, 0, 4, kBlack, kWhite, true);
    QCoreApplication::processEvents();
    image = Grab();
    EXPECT_EQ(image.pixelColor(cell.topLeft() + QPoint(2, 2)), QColor(255, 255, 255));
}

TEST_F(CellColourPaintingTest, EmptyListShowsItsPlaceholderUntilRowsCome) {
    // Before any placeholder is set, nothing grey is drawn in the empty viewport.
    const QRect empty = list_->viewport()->rect();
    EXPECT_EQ(CountPixels(Grab(), empty).grey, 0);

    toolkit_.SetPlaceholderText(ui::kList, Local("读取失败"));
    QCoreApplication::processEvents();
    EXPECT_GT(CountPixels(Grab(), empty).grey, 5);

    toolkit_.InsertRow(ui::kList);
    QCoreApplication::processEvents();
    // The area starts 2 pixels below the first row, where the placeholder would have been drawn.
    const QRect belowRow = empty.adjusted(0, list_->rowHeight(0) + 2, 0, 0);
    EXPECT_EQ(CountPixels(Grab(), belowRow).grey, 0);
}

// Workers fill rows and register colours while the window thread keeps painting the list.
TEST_F(CellColourPaintingTest, RegistrationsFromSeveralThreadsWhileTheListPaints) {
    // Four workers insert 30 rows each from their own threads, 120 in all.
    constexpr int kWorkers = 4;
    constexpr int kRowsEach = 30;
    struct Filled {
        int row;
        std::string word;
        Colour colour;
    };
    std::vector<std::vector<Filled>> filled(kWorkers);
    std::atomic<int> finished{0};

    for (int w = 0; w < kWorkers; ++w) {
        // Each worker writes only to its own filled[w], so the vectors need no lock; finished is
        // atomic for the main thread's check.
        ASSERT_TRUE(toolkit_.StartThread([&, w](std::stop_token) {
            for (int i = 0; i < kRowsEach; ++i) {
                const int row = toolkit_.InsertRow(ui::kList);
                const std::string word = "w" + std::to_string(w) + "-" + std::to_string(i);
                // Alternating by w+i gives neighbouring entries of a worker different colours.
                const Colour colour = (w + i) % 2 == 0 ? kRed : kGreen;
                toolkit_.SetCellText(ui::kList, row, 1, word);
                toolkit_.SetCellText(ui::kList, row, 2, Local("新"));
                program_->Colours().SetCellColour(ui::kWindow, ui::kList, row, 2, colour, 0, false);
                filled[w].push_back({row, word, colour});
            }
            ++finished;
        }));
    }
    ASSERT_TRUE(ProcessEventsUntil(
        [&] {
            // Each turn repaints at once, so painting overlaps the registrations from the workers.
            list_->viewport()->repaint();
            return finished == kWorkers;
        },
        std::chrono::seconds(60)));
    // One more turn delivers whatever the last workers posted.
    QCoreApplication::processEvents();

    ASSERT_EQ(toolkit_.RowCount(ui::kList), kWorkers * kRowsEach);
    // The 120 row indexes each get a flag; a flag already set means two InsertRow calls returned
    // the same row.
    std::vector<bool> taken(kWorkers * kRowsEach, false);
    for (const auto& rows : filled) {
        for (const Filled& f : rows) {
            ASSERT_GE(f.row, 0);
            EXPECT_FALSE(taken[f.row]) << "row " << f.row << " handed out twice";
            taken[f.row] = true;
            EXPECT_EQ(toolkit_.CellText(ui::kList, f.row, 1), f.word);
            const auto colours = program_->Colours().ColoursOf(ui::kList, f.row, 2);
            ASSERT_TRUE(colours.has_value());
            EXPECT_EQ(colours->text, f.colour) << f.word;
        }
    }

    // What is on screen agrees: every visible row's mark in its registered colour.
    const QImage image = Grab();
    int checked = 0;
    for (const auto& rows : filled) {
        for (const Filled& f : rows) {
            const QRect cell = list_->visualRect(list_->model()->index(f.row, 2));
            // Only rows lying wholly inside the viewport can be checked in the grab.
            if (!list_->viewport()->rect().contains(cell)) continue;
            const PixelCounts pixels = CellPixels(image, f.row, 2);
            if (f.colour == kRed) {
                EXPECT_GT(pixels.red, 5) << f.word;
                EXPECT_EQ(pixels.green, 0) << f.word;
            } else {
                EXPECT_GT(pixels.green, 5) << f.word;
                EXPECT_EQ(pixels.red, 0) << f.word;
            }
            ++checked;
        }
    }
    // Requiring more than 10 checked rows keeps the pixel check from passing with nothing checked.
    EXPECT_GT(checked, 10);
}

}  // namespace
}  // namespace qelvora::testing
