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
#include <QEventLoop>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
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
#include "qt/windows/program_look.h"
#include "qt/windows/window_layouts.h"
#include "recording_toolkit.h"
#include "stock_hot_word_list.h"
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
        },
        LoopbackServer::Serving::OnAcceptThread);
    return server;
}

// Counts the paints of the list's area and tells them apart by what the list held: no row
// (the emptied list), every row of the board, or some rows only (a half-filled list, which
// must never reach the screen).
class PaintWatcher : public QObject {
public:
    explicit PaintWatcher(QTableWidget* list) : list_(list) {
        list_->viewport()->installEventFilter(this);
        list_->verticalScrollBar()->installEventFilter(this);
        list_->horizontalHeader()->viewport()->installEventFilter(this);
    }
    int paints = 0;
    // The scroll bar and the headings, which a double-click hides and shows, and resizes.
    int scrollBarPaints = 0;
    int headingPaints = 0;
    int filledPaints = 0;
    int partialPaints = 0;

    bool Filled() const {
        if (list_->rowCount() != 50) return false;
        const QTableWidgetItem* last = list_->item(49, 4);
        return last != nullptr && !last->text().isEmpty();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint) return false;
        if (watched == list_->verticalScrollBar()) {
            ++scrollBarPaints;
            return false;
        }
        if (watched != list_->viewport()) {
            ++headingPaints;
            return false;
        }
        ++paints;
        if (Filled()) {
            ++filledPaints;
        } else if (list_->rowCount() > 0) {
            ++partialPaints;
        }
        return false;
    }

private:
    QTableWidget* list_;
};

// Lets whatever the last paint left queued run (a delayed layout, a second update), so that
// a paint it causes is counted with the double-click that caused it.
// Waits in the event loop rather than spinning, so as to leave the cores to other work.
void SettleEvents() {
    QEventLoop loop;
    QTimer::singleShot(3, &loop, &QEventLoop::quit);
    loop.exec();
}

// The program as main() runs it, HotListWindow's tree on treeItem.
struct RunningProgram {
    explicit RunningProgram(int treeItem) : program(toolkit) {
        qt::RegisterWindowLayouts(toolkit);
        toolkit.SetMainWindow(hotlist_ui::kWindow);
        program.Start();
        list = toolkit.Window(hotlist_ui::kWindow)
                   ->findChild<QTableWidget*>(QString::fromUtf8(hotlist_ui::kList.control));
        if (list != nullptr) watcher = std::make_unique<PaintWatcher>(list);
        toolkit.SetCurrentIndex(hotlist_ui::kTree, treeItem);
        // Shown and painted before the first double-click, whose paints are then its own.
        QWidget* window = toolkit.Window(hotlist_ui::kWindow);
        for (int turn = 0; turn < 1000 && !(window->windowHandle() != nullptr &&
                                            window->windowHandle()->isExposed());
             ++turn) {
            SettleEvents();
        }
        SettleEvents();
    }
    ~RunningProgram() {
        watcher.reset();
        toolkit.Shutdown();
        program.End();
    }
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    // One board double-click, until the list has painted the whole board.
    void DoubleClickAndWaitForRows() {
        const int filledBefore = watcher->filledPaints;
        program.Window().Handle(Event{EventKind::DoubleClick, hotlist_ui::kTree});
        while (watcher->filledPaints == filledBefore) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        QCoreApplication::processEvents();  // the rest of that paint
    }

    qt::QtToolkit toolkit;
    Program program;
    QTableWidget* list = nullptr;
    std::unique_ptr<PaintWatcher> watcher;
};

void DoubleClickToPaintedRows(benchmark::State& state, int treeItem) {
    RunningProgram running(treeItem);
    if (running.list == nullptr) {
        state.SkipWithError("no hot-word list");
        return;
    }
    PaintWatcher& watcher = *running.watcher;
    const int paintsBefore = watcher.paints;
    const int filledBefore = watcher.filledPaints;
    const int partialBefore = watcher.partialPaints;
    const int scrollBarBefore = watcher.scrollBarPaints;
    const int headingBefore = watcher.headingPaints;
    for (auto _ : state) {
        running.DoubleClickAndWaitForRows();
        state.PauseTiming();
        SettleEvents();
        state.ResumeTiming();
    }
    using benchmark::Counter;
    state.counters["list_paints"] = Counter(watcher.paints - paintsBefore, Counter::kAvgIterations);
    state.counters["filled_paints"] =
        Counter(watcher.filledPaints - filledBefore, Counter::kAvgIterations);
    state.counters["partial_paints"] =
        Counter(watcher.partialPaints - partialBefore, Counter::kAvgIterations);
    state.counters["scroll_bar_paints"] =
        Counter(watcher.scrollBarPaints - scrollBarBefore, Counter::kAvgIterations);
    state.counters["heading_paints"] =
        Counter(watcher.headingPaints - headingBefore, Counter::kAvgIterations);
}

// The size the program gives its list, for the stock list to paint the same area.
QSize ProgramListSize() {
    static const QSize size = [] {
        RunningProgram running(kBoardWithRows);
        return running.list != nullptr ? running.list->size() : QSize(319, 575);
    }();
    return size;
}

// One paint of the program's list holding the board, painted the way a double-click leaves
// it.
void BM_OneListPaint(benchmark::State& state) {
    RunningProgram running(kBoardWithRows);
    if (running.list == nullptr) {
        state.SkipWithError("no hot-word list");
        return;
    }
    running.DoubleClickAndWaitForRows();
    SettleEvents();
    for (auto _ : state) running.list->viewport()->repaint();
}

// The same rows in a stock QTableWidget of the same size.
void BM_OneStockListPaint(benchmark::State& state) {
    const std::unique_ptr<QTableWidget> stock = bench::StockHotWordList(ProgramListSize());
    SettleEvents();
    if (stock->rowCount() != 50) state.SkipWithError("the stock list lacks rows");
    for (auto _ : state) stock->viewport()->repaint();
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
BENCHMARK(BM_OneStockListPaint)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_OneListPaint)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_DoubleClickToPaintedRows)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_BareFetchesAndParses_Fallback)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_DoubleClickToPaintedRows_Fallback)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The console report, followed by the figures the benchmarks are there for: each taken from
// this one run, so that the program and its baselines met the same load.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            // With --benchmark_repetitions, the median of the repetitions stands for them.
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type != Run::RT_Iteration && !median) continue;
            Figures& figures = byName_[run.run_name.str()];
            if (figures.fromMedian && !median) continue;
            figures.fromMedian = median;
            figures.microseconds = run.GetAdjustedRealTime();
            for (const auto& [name, counter] : run.counters) figures.counters[name] = counter.value;
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        const Figures* bare = Find("BM_BareFetchAndParse");
        const Figures* stock = Find("BM_OneStockListPaint");
        const Figures* paint = Find("BM_OneListPaint");
        const Figures* doubleClick = Find("BM_DoubleClickToPaintedRows");
        std::printf("\n");
        if (paint != nullptr && stock != nullptr) {
            std::printf("one paint of the 50 rows: %.0f us, stock list %.0f us: %.2fx stock\n",
                        paint->microseconds, stock->microseconds,
                        paint->microseconds / stock->microseconds);
        }
        if (doubleClick != nullptr && bare != nullptr && stock != nullptr) {
            const double baseline = bare->microseconds + stock->microseconds;
            std::printf(
                "double-click to painted rows: %.0f us, bare fetch and parse + one stock paint "
                "%.0f us: %.2fx\n",
                doubleClick->microseconds, baseline, doubleClick->microseconds / baseline);
        }
        if (doubleClick != nullptr) {
            std::printf(
                "list paints per double-click: %.2f (with all rows: %.2f, half-filled: %.2f)\n",
                doubleClick->counters.at("list_paints"), doubleClick->counters.at("filled_paints"),
                doubleClick->counters.at("partial_paints"));
        }
    }

private:
    struct Figures {
        double microseconds = 0;
        bool fromMedian = false;
        std::map<std::string, double> counters{};
    };
    const Figures* Find(const std::string& name) const {
        const auto found = byName_.find(name + "/real_time");
        return found != byName_.end() ? &found->second : nullptr;
    }
    std::map<std::string, Figures> byName_;
};

}  // namespace
}  // namespace qelvora

int main(int argc, char** argv) {
    if (std::getenv("DISPLAY") == nullptr && std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    // Before the first use of the board base, which is read once.
    setenv("QELVORA_BOARD_BASE", qelvora::BoardService().Url("").c_str(), 1);
    QApplication application(argc, argv);
    // The program's own style and font, which the stock list paints with too.
    qelvora::qt::ApplyProgramLook(application);
    benchmark::Initialize(&argc, argv);
    qelvora::SummaryReporter summary;
    benchmark::RunSpecifiedBenchmarks(&summary);
    benchmark::Shutdown();
    return 0;
}
