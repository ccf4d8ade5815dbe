// From a board double-click to the list painted with the board's 50 rows, in the real
// window (QtToolkit, the program's layouts and handlers, a worker thread), against the bare
// fetch and parse of the same page from the same loopback server: HttpRequest, ParseHotWords
// and MarkTrends into a toolkit that only keeps cells. Runs on the platform Qt is given
// (QT_QPA_PLATFORM, offscreen when there is no display).
//
// The same for a board that falls back (今日热点: its page gives no hot word, its counterpart
// /board?tab=realtime gives 50 entries), against the two bare fetches and parses:
// HttpRequest and ParseHotWords of the board page, HttpRequest, ParseBoardDataComment and
// FillBoardData of its data page.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QTableWidget>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/program.h"
#include "controls/hot_list_controls.h"
#include "fifty_entry_board_data.h"
#include "fifty_row_board.h"
#include "hotlist/board_data.h"
#include "hotlist/board_selection.h"
#include "hotlist/fetch_guard.h"
#include "hotlist/fill_board_data.h"
#include "hotlist/mark_trends.h"
#include "hotlist/parse_hot_words.h"
#include "http/http_request.h"
#include "listcolour/cell_colour_registry.h"
#include "qt/toolkit/qt_toolkit.h"
#include "qt/windows/window_layouts.h"
#include "recording_toolkit.h"
#include "support/board_page.h"
#include "support/loopback_server.h"

namespace qelvora {
namespace {

using testing::LoopbackServer;

// 树型框1 items: 实时热点 (board 1, whose page lists 50 hot words) and 今日热点 (board 341,
// whose page lists none, so that its counterpart is fetched).
constexpr int kBoardWithRows = 2;
constexpr int kBoardThatFallsBack = 3;
constexpr int kFallingBackBoardNumber = 341;

// The board service the program is pointed at: the 50-row page for board 1, a page without
// hot words for every other board, and the 50-entry data page for every tab.
LoopbackServer& BoardService() {
    static LoopbackServer server(
        [](const testing::ReceivedRequest& request, testing::LoopbackConnection& reply) {
            if (request.target.starts_with("/board?tab=")) {
                reply.Send(LoopbackServer::Response(200, "OK",
                                                    {"Content-Type: text/html; charset=utf-8"},
                                                    FiftyEntryBoardDataPageBytes()));
            } else if (request.target == "/buzz?b=1") {
                reply.Send(LoopbackServer::Response(200, "OK", {"Content-Type: text/html"},
                                                    FiftyRowPage()));
            } else {
                reply.Send(LoopbackServer::Response(200, "OK", {"Content-Type: text/html"},
                                                    testing::BoardPage({})));
            }
        });
    return server;
}

// Notes the first paint of the list's area once it holds the whole board; the paint itself
// is done when the event returns to the loop.
class PaintWatcher : public QObject {
public:
    explicit PaintWatcher(QTableWidget* list) : list_(list) {
        list_->viewport()->installEventFilter(this);
    }
    bool painted = false;
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        if (event->type() == QEvent::Paint && list_->rowCount() == 50) {
            const QTableWidgetItem* last = list_->item(49, 4);
            if (last != nullptr && !last->text().isEmpty()) painted = true;
        }
        return false;
    }

private:
    QTableWidget* list_;
};

void DoubleClickToPaintedRows(benchmark::State& state, int treeItem) {
    qt::QtToolkit toolkit;
    qt::RegisterWindowLayouts(toolkit);
    toolkit.SetMainWindow(hotlist_ui::kWindow);
    Program program(toolkit);
    program.Start();
    auto* list = toolkit.Window(hotlist_ui::kWindow)
                     ->findChild<QTableWidget*>(QString::fromUtf8(hotlist_ui::kList.control));
    if (list == nullptr) {
        state.SkipWithError("no hot-word list");
        return;
    }
    PaintWatcher watcher(list);
    toolkit.SetCurrentIndex(hotlist_ui::kTree, treeItem);
    QCoreApplication::processEvents();

    int paints = 0;
    for (auto _ : state) {
        watcher.painted = false;
        const int paintsBefore = watcher.paints;
        program.Window().Handle(Event{EventKind::DoubleClick, hotlist_ui::kTree});
        while (!watcher.painted) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::processEvents();  // the rest of that paint
        paints += watcher.paints - paintsBefore;
    }
    state.counters["list_paints"] = benchmark::Counter(paints, benchmark::Counter::kAvgIterations);

    // What one paint of the filled list costs by itself, for comparison.
    if (state.thread_index() == 0 && state.iterations() > 0) {
        constexpr int kRepaints = 50;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kRepaints; ++i) list->viewport()->repaint();
        const auto spent = std::chrono::steady_clock::now() - start;
        state.counters["one_list_paint_us"] =
            std::chrono::duration<double, std::micro>(spent).count() / kRepaints;
    }
    toolkit.Shutdown();
    program.End();
}

void BM_BareFetchAndParse(benchmark::State& state) {
    bench::RecordingToolkit ui;
    CellColourRegistry colours(ui);
    auto fetches = std::make_shared<FetchSequence>();
    FetchSequence::Ticket ticket = fetches->Begin();
    FetchGuard guard(ui, colours, fetches, ticket.generation, ticket.stop.get_token());
    const Text url = FiftyRowBoardServer().Url("/buzz?b=1");
    for (auto _ : state) {
        ui.DeleteAllRows(hotlist_ui::kList);
        const Text page = HttpRequest(url);
        ParseHotWords(page, guard);
        MarkTrends(page, guard);
        if (ui.RowCount(hotlist_ui::kList) != 50) state.SkipWithError("no rows");
    }
}

void BM_DoubleClickToPaintedRows(benchmark::State& state) {
    DoubleClickToPaintedRows(state, kBoardWithRows);
}

void BM_BareFetchesAndParses_Fallback(benchmark::State& state) {
    bench::RecordingToolkit ui;
    CellColourRegistry colours(ui);
    auto fetches = std::make_shared<FetchSequence>();
    FetchSequence::Ticket ticket = fetches->Begin();
    FetchGuard guard(ui, colours, fetches, ticket.generation, ticket.stop.get_token());
    const std::string base = BoardService().Url("");
    const Text boardUrl = BoardSelection::BoardUrl(base, kFallingBackBoardNumber);
    const Text dataUrl = BoardSelection::BoardDataPageUrl(base, "realtime");
    for (auto _ : state) {
        ui.DeleteAllRows(hotlist_ui::kList);
        if (ParseHotWords(HttpRequest(boardUrl), guard) != 0) state.SkipWithError("old rows");
        const auto entries = ParseBoardDataComment(HttpRequest(dataUrl));
        if (entries) FillBoardData(*entries, guard);
        if (ui.RowCount(hotlist_ui::kList) != 50) state.SkipWithError("no rows");
    }
}

void BM_DoubleClickToPaintedRows_Fallback(benchmark::State& state) {
    DoubleClickToPaintedRows(state, kBoardThatFallsBack);
}

BENCHMARK(BM_BareFetchAndParse)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_DoubleClickToPaintedRows)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_BareFetchesAndParses_Fallback)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_DoubleClickToPaintedRows_Fallback)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
}  // namespace qelvora

int main(int argc, char** argv) {
    if (std::getenv("DISPLAY") == nullptr && std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    // Before the first use of the board base, which is read once.
    setenv("QELVORA_BOARD_BASE", qelvora::BoardService().Url("").c_str(), 1);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
