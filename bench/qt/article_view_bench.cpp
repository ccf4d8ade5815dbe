// From a hot-word double-click to the article painted in SpeedReadWindow's browser, in the
// real windows (QtToolkit, the program's layouts and handlers, the page view module), against
// the bare work on the same pages from the same loopback server: the search fetched and cut,
// the result link probed, the article fetched and cut, and the page file written. Also one
// page load of the view by itself, and the resident memory of the program (and of the web
// engine's processes) after the first article and after every article shown.
//
// As in the program, a board is shown in HotListWindow first, which warms the web engine up
// on an idle turn: the first article is the first one after that board, and the warm-up's
// time, its longest hold of the window thread and the memory it added are counted too.
//
// Needs a display the web engine can paint on (under Xvfb: xvfb-run -a). "Painted" is the
// first paint of the view's rendering widget after the page has finished loading.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>

#include "app/program.h"
#include "controls/hot_list_controls.h"
#include "controls/speed_read_controls.h"
#include "http/http_request.h"
#include "http/raw_http_request.h"
#include "qt/page_view/web_engine_start.h"
#include "qt/toolkit/browser_area.h"
#include "qt/toolkit/qt_toolkit.h"
#include "qt/windows/window_layouts.h"
#include "speedread/article_extraction.h"
#include "speedread/article_page.h"
#include "speedread/article_results.h"
#include "speedread/article_search_worker.h"
#include "support/data_file.h"
#include "support/loopback_server.h"

namespace qelvora {
namespace {

using testing::LoopbackServer;

// A 1×1 GIF, drawn 320×200 by the page.
const std::string kPicture(
    "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\x00\xff\x00\x00\x00!\xf9\x04\x01\x00\x00\x00\x00,"
    "\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02D\x01\x00;",
    43);

// A recorded page of tests/data/speedread, which the tests read too, with its links led to
// the loopback services: "{{base}}" in the file stands for their base.
std::string RecordedPage(const std::string& name, const std::string& base) {
    return testing::WithBase(testing::TestDataFile("speedread/" + name), base);
}

// The search answers with ten results (search_results.html); every result leads to the same
// article (article.html): a title, twenty paragraphs and a picture. Each one served is
// numbered in its first paragraph: a page equal to the one shown may not be painted again,
// and the benchmark waits for that paint.
LoopbackServer& Services() {
    static LoopbackServer server([](const testing::ReceivedRequest& request,
                                    testing::LoopbackConnection& reply) {
        const std::string base = "http://127.0.0.1:" + std::to_string(Services().Port());
        const std::string& target = request.target;
        if (target.rfind("/s?", 0) == 0) {
            reply.Send(LoopbackServer::Response(200, "OK", {"Content-Type: text/html"},
                                                RecordedPage("search_results.html", base)));
        } else if (target.rfind("/link?n=", 0) == 0) {
            reply.Send(LoopbackServer::Response(
                302, "Found", {"Location: " + base + "/article/" + target.substr(8)}, ""));
        } else if (target.rfind("/article/", 0) == 0) {
            static std::atomic<int> served{0};
            std::string page = RecordedPage("article.html", base);
            const size_t firstParagraphEnd = page.find("</p>");
            if (firstParagraphEnd != std::string::npos) {
                page.insert(firstParagraphEnd, " #" + std::to_string(++served));
            }
            reply.Send(LoopbackServer::Response(200, "OK", {"Content-Type: text/html"}, page));
        } else if (target == "/picture.gif") {
            reply.Send(LoopbackServer::Response(200, "OK", {"Content-Type: image/gif"}, kPicture));
        } else {
            reply.Send(LoopbackServer::Response(404, "Not Found", {}, ""));
        }
    });
    return server;
}

long ResidentKib(const std::string& statusPath) {
    std::ifstream status(statusPath);
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long kib = 0;
            status >> kib;
            return kib;
        }
    }
    return 0;
}

// The web engine's own processes: the program's children, and theirs.
long ChildrenResidentKib(pid_t pid) {
    long total = 0;
    for (const auto& task :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
        std::ifstream children(task.path() / "children");
        pid_t child;
        while (children >> child) {
            total += ResidentKib("/proc/" + std::to_string(child) + "/status") +
                     ChildrenResidentKib(child);
        }
    }
    return total;
}

// Sleeps until the window thread has something to do. A timer wakes it at least every 50 ms,
// so that the time-outs of the waits below are seen; it must not spin, or it would take a
// core from the workers and the web engine.
void WaitForEvents() {
    static QTimer* heartbeat = [] {
        auto* timer = new QTimer();
        timer->start(50);
        return timer;
    }();
    (void)heartbeat;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// The longest the window thread went without answering while it lives: a timer that should
// fire every 5 ms notes the longest gap between two of its firings. Any work that holds the
// thread (a warm-up step) shows as a gap that long; the windows answer nothing meanwhile.
class StallProbe : public QObject {
public:
    StallProbe() {
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] {
            const auto now = std::chrono::steady_clock::now();
            longest_ = std::max(longest_, now - last_);
            last_ = now;
        });
        last_ = std::chrono::steady_clock::now();
        timer_.start(5);
    }
    double LongestMs() const { return std::chrono::duration<double, std::milli>(longest_).count(); }

private:
    QTimer timer_;
    std::chrono::steady_clock::time_point last_;
    std::chrono::steady_clock::duration longest_{};
};

// Lets the window thread finish what the last page left it (the engine composites on it) for
// a moment, so that each measured double-click starts from a quiet window.
void Settle() {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 150) WaitForEvents();
}

// Notes when the view has painted a page that finished loading: the first paint of its
// rendering widget after the browser area reported the page shown (the view's loadFinished).
// The benchmark does not link the web engine: like the program, it loads it only through the
// page view module, and knows the view only as a widget.
class PageWatcher : public QObject {
public:
    bool painted = false;
    std::chrono::steady_clock::time_point loadedAt;  // of the page last loaded

    void Watch(qt::BrowserArea* area, QWidget* view) {
        if (view == view_) return;
        view_ = view;
        QObject::connect(area, &qt::BrowserArea::pageShown, this, [this] {
            if (!view_) return;
            loadedAt = std::chrono::steady_clock::now();
            QWidget* renderer = view_->focusProxy() != nullptr ? view_->focusProxy() : view_.data();
            renderer->installEventFilter(this);
            waitingForPaint_ = true;
        });
    }
    void Reset() {
        painted = false;
        waitingForPaint_ = false;
    }
    // Until painted, or false after the time-out.
    bool WaitUntilPainted(int milliseconds = 20000) {
        QElapsedTimer waited;
        waited.start();
        while (!painted) {
            if (waited.elapsed() > milliseconds) return false;
            WaitForEvents();
        }
        QCoreApplication::processEvents();  // the rest of that paint
        return true;
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && waitingForPaint_) {
            waitingForPaint_ = false;
            painted = true;
        }
        return false;
    }

private:
    QPointer<QWidget> view_;
    bool waitingForPaint_ = false;
};

// The program with a hot word selected in HotListWindow, ready for the speed-read action.
class RunningProgram {
public:
    RunningProgram() {
        qt::RegisterWindowLayouts(toolkit_);
        toolkit_.SetMainWindow(hotlist_ui::kWindow);
        program_ = std::make_unique<Program>(toolkit_);
        program_->Start();
        QCoreApplication::processEvents();
        area_ =
            toolkit_.Window(speedread_ui::kWindow)
                ->findChild<qt::BrowserArea*>(QString::fromUtf8(speedread_ui::kBrowser.control));
        if (area_ == nullptr) return;
        // The module is built beside the program, not beside this benchmark.
        area_->SetModulePaths({QString::fromUtf8(PAGE_VIEW_MODULE)});
        QObject::connect(area_, &qt::BrowserArea::warmedUp, &watcher_,
                         [this] { warmedUp_ = true; });
    }
    ~RunningProgram() {
        toolkit_.Shutdown();
        program_->End();
        for (const std::string& path : writtenFiles_) std::filesystem::remove(path);
    }

    // A board of one hot word in HotListWindow, its row selected, as a board double-click
    // leaves it; then until the warm-up that its paint starts has loaded its page. False when
    // that did not happen in time.
    bool ShowBoardAndWarmUp() {
        const StallProbe probe;
        const auto start = std::chrono::steady_clock::now();
        const int row = toolkit_.InsertRow(hotlist_ui::kList);
        toolkit_.SetCellText(hotlist_ui::kList, row, 1, "hot");
        toolkit_.SetCurrentIndex(hotlist_ui::kList, row);
        QElapsedTimer waited;
        waited.start();
        while (!warmedUp_) {
            if (waited.elapsed() > 20000) return false;
            WaitForEvents();
        }
        warmUpMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        warmUpLongestStallMs = probe.LongestMs();
        return WaitForView();
    }
    // From the board's rows given to the list until the warm-up's page had loaded, and the
    // longest the window thread answered nothing meanwhile.
    double warmUpMs = 0;
    double warmUpLongestStallMs = 0;

    // The double-click on the hot word (组合框1 is on "直接阅读"), then until the article is
    // painted. False when it was not painted in time.
    bool SpeedRead() {
        watcher_.Reset();
        const std::string before = toolkit_.Address(speedread_ui::kBrowser);
        const auto start = std::chrono::steady_clock::now();
        program_->Window().Handle(Event{EventKind::DoubleClick, hotlist_ui::kList});
        // Until the program points the browser at the new page file.
        QElapsedTimer waited;
        waited.start();
        while (toolkit_.Address(speedread_ui::kBrowser) == before) {
            if (waited.elapsed() > 20000) return false;
            WaitForEvents();
        }
        toAddress += std::chrono::steady_clock::now() - start;
        shown_ = toolkit_.Address(speedread_ui::kBrowser);
        if (!WaitForView() || !watcher_.WaitUntilPainted()) return false;
        toLoaded += watcher_.loadedAt - start;
        return true;
    }
    // Spent from the double-click until the browser was given the page file, and until the
    // view had loaded it, in all.
    std::chrono::steady_clock::duration toAddress{};
    std::chrono::steady_clock::duration toLoaded{};
    // A written page shown by the view alone: the page of the last article, in files of the
    // benchmark's own (the program removes its pages once the next is shown), two by turns,
    // each numbered so that it differs from the one before. False when it was not painted.
    bool ShowWrittenPage() {
        if (page_.empty()) {
            std::ifstream shown(shown_, std::ios::binary);
            page_.assign(std::istreambuf_iterator<char>(shown), {});
            if (page_.empty()) return false;
        }
        const std::string path = std::filesystem::temp_directory_path().string() +
                                 "/article_view_bench_" + std::to_string(getpid()) + "_" +
                                 std::to_string(written_ % 2) + ".html";
        {
            std::ofstream file(path, std::ios::binary | std::ios::trunc);
            file << page_ << "<p>#" << ++written_ << "</p>";
            if (!file) return false;
        }
        writtenFiles_.insert(path);
        watcher_.Reset();
        toolkit_.SetAddress(speedread_ui::kBrowser, path);
        return watcher_.WaitUntilPainted();
    }
    bool HasBrowser() const { return area_ != nullptr; }

private:
    bool WaitForView() {
        QElapsedTimer waited;
        waited.start();
        while (!area_->HasView()) {
            if (waited.elapsed() > 20000) return false;
            WaitForEvents();
        }
        for (QWidget* child :
             area_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (child->inherits("QWebEngineView")) watcher_.Watch(area_, child);
        }
        return true;
    }

    qt::QtToolkit toolkit_;
    std::unique_ptr<Program> program_;
    qt::BrowserArea* area_ = nullptr;
    PageWatcher watcher_;
    bool warmedUp_ = false;
    std::string shown_;
    std::string page_;  // the bytes ShowWrittenPage writes
    int written_ = 0;
    std::set<std::string> writtenFiles_;
};

// Made at the first use and ended by main() while the QApplication still stands: the web
// engine's profile must go before the application does.
std::unique_ptr<RunningProgram>& ProgramSlot() {
    static std::unique_ptr<RunningProgram> program;
    return program;
}

RunningProgram& Program() {
    std::unique_ptr<RunningProgram>& program = ProgramSlot();
    if (!program) program = std::make_unique<RunningProgram>();
    return *program;
}

void BM_HotWordToArticlePainted(benchmark::State& state) {
    RunningProgram& program = Program();
    if (!program.HasBrowser()) {
        state.SkipWithError("no browser area");
        return;
    }
    // The board and its warm-up, then the first article: measured on their own.
    static double firstMs = -1;
    static long beforeBoardKib = 0;
    static long warmedKib = 0;
    static long warmedEngineKib = 0;
    static long firstKib = 0;
    static long firstEngineKib = 0;
    static double firstToAddressMs = 0;
    static double firstToLoadedMs = 0;
    if (firstMs < 0) {
        beforeBoardKib = ResidentKib("/proc/self/status");
        if (!program.ShowBoardAndWarmUp()) {
            state.SkipWithError("the warm-up after the board did not end");
            return;
        }
        warmedKib = ResidentKib("/proc/self/status");
        warmedEngineKib = ChildrenResidentKib(getpid());
        Settle();
        const auto start = std::chrono::steady_clock::now();
        if (!program.SpeedRead()) {
            state.SkipWithError("the first article was not painted");
            return;
        }
        firstMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        firstKib = ResidentKib("/proc/self/status");
        firstEngineKib = ChildrenResidentKib(getpid());
        firstToAddressMs = std::chrono::duration<double, std::milli>(program.toAddress).count();
        firstToLoadedMs = std::chrono::duration<double, std::milli>(program.toLoaded).count();
    }
    program.toAddress = {};
    program.toLoaded = {};
    // The level after so many articles in all, the first one included.
    std::map<std::int64_t, long> levels{{1, firstKib}};
    std::int64_t shown = 1;
    std::chrono::steady_clock::duration warm{};
    for (auto _ : state) {
        state.PauseTiming();
        Settle();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        if (!program.SpeedRead()) {
            state.SkipWithError("an article was not painted");
            break;
        }
        warm += std::chrono::steady_clock::now() - start;
        if (++shown % 50 == 0 || shown == 10) levels[shown] = ResidentKib("/proc/self/status");
    }
    state.counters["to_address_ms"] =
        benchmark::Counter(std::chrono::duration<double, std::milli>(program.toAddress).count(),
                           benchmark::Counter::kAvgIterations);
    state.counters["to_loaded_ms"] =
        benchmark::Counter(std::chrono::duration<double, std::milli>(program.toLoaded).count(),
                           benchmark::Counter::kAvgIterations);
    state.counters["first_after_board_ms"] = firstMs;
    state.counters["first_to_address_ms"] = firstToAddressMs;
    state.counters["first_to_loaded_ms"] = firstToLoadedMs;
    if (shown > 1) {
        const double warmMs = std::chrono::duration<double, std::milli>(warm).count() /
                              static_cast<double>(shown - 1);
        state.counters["first_over_warm"] = firstMs / warmMs;
    }
    state.counters["warm_up_ms"] = program.warmUpMs;
    state.counters["warm_up_longest_stall_ms"] = program.warmUpLongestStallMs;
    state.counters["rss_before_board_KiB"] = static_cast<double>(beforeBoardKib);
    state.counters["rss_after_warm_up_KiB"] = static_cast<double>(warmedKib);
    state.counters["engine_rss_after_warm_up_KiB"] = static_cast<double>(warmedEngineKib);
    for (const auto& [articles, kib] : levels) {
        state.counters["rss_after_" + std::to_string(articles) + "_KiB"] = static_cast<double>(kib);
    }
    state.counters["engine_rss_after_first_KiB"] = static_cast<double>(firstEngineKib);
    state.counters["engine_rss_now_KiB"] = static_cast<double>(ChildrenResidentKib(getpid()));
}

void BM_ViewShowsAWrittenPage(benchmark::State& state) {
    RunningProgram& program = Program();
    for (auto _ : state) {
        // From as quiet a window as each article starts from.
        state.PauseTiming();
        Settle();
        state.ResumeTiming();
        if (!program.ShowWrittenPage()) {
            state.SkipWithError("the page was not painted");
            break;
        }
    }
}

// The bare work once: false when something was missing.
bool BareSearchToPageFile(const std::string& address, const std::string& path) {
    const ArticleResults results = CutArticleResults(HttpRequest(address));
    if (results.rows.empty()) return false;
    const Text article = HttpRequest(ProbeRedirectLocation(results.rows[0].link));
    const Text page = ArticlePageText(ExtractArticleTitle(article, 1, 1).text,
                                      ExtractArticleContent(article, 1, 1).text);
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
    const bool written =
        file >= 0 && ::write(file, page.data(), page.size()) == static_cast<ssize_t>(page.size());
    if (file >= 0) ::close(file);
    ::unlink(path.c_str());
    return written;
}

// The same, with the search and the article view each on a thread of its own, as the program
// runs them.
void BM_BareSearchToPageFileOnNewThreads(benchmark::State& state) {
    const std::string address = ArticleSearchAddress(Services().Url(""), "hot", "50");
    const std::string folder = std::filesystem::temp_directory_path().string() + "/";
    int n = 0;
    for (auto _ : state) {
        bool ok = false;
        std::thread([&] {
            ok = BareSearchToPageFile(address, PageFilePath(folder, getpid(), n++, 1));
        }).join();
        if (!ok) {
            state.SkipWithError("no page file");
            break;
        }
    }
}

void BM_BareSearchToPageFile(benchmark::State& state) {
    const std::string address = ArticleSearchAddress(Services().Url(""), "hot", "50");
    const std::string folder = std::filesystem::temp_directory_path().string() + "/";
    int n = 0;
    for (auto _ : state) {
        const ArticleResults results = CutArticleResults(HttpRequest(address));
        if (results.rows.empty()) {
            state.SkipWithError("no results");
            break;
        }
        const Text article = HttpRequest(ProbeRedirectLocation(results.rows[0].link));
        const Text page = ArticlePageText(ExtractArticleTitle(article, 1, 1).text,
                                          ExtractArticleContent(article, 1, 1).text);
        const std::string path = PageFilePath(folder, getpid(), n++, 0);
        const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
        if (file < 0 ||
            ::write(file, page.data(), page.size()) != static_cast<ssize_t>(page.size())) {
            state.SkipWithError("the page file could not be written");
        }
        if (file >= 0) ::close(file);
        ::unlink(path.c_str());
    }
}

// In this order: the view shows again the page the speed-reads left in it.
BENCHMARK(BM_BareSearchToPageFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareSearchToPageFileOnNewThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HotWordToArticlePainted)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(200);
BENCHMARK(BM_ViewShowsAWrittenPage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);

}  // namespace
}  // namespace qelvora

int main(int argc, char** argv) {
    if (std::getenv("DISPLAY") == nullptr) {
        std::fputs(
            "article_view_bench needs a display the web engine can paint on: run it "
            "under xvfb-run -a\n",
            stderr);
        return 2;
    }
    // Before the first use of the search base, which is read once.
    setenv("QELVORA_SEARCH_BASE", qelvora::Services().Url("").c_str(), 1);
    qelvora::qt::PrepareForPageView();
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    qelvora::ProgramSlot().reset();
    return 0;
}
