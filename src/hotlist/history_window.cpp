/*
 * Shows one word's history. Show opens the window and reads the word's sightings from the store on
 * a worker. Fill then runs on the window thread: it draws the rank and search-index charts with
 * one line per board, lists the most recent sightings in the table and sums them up in the status
 * bar. Fill keeps the word and its sightings, which Export writes as CSV. newest_ numbers the Show
 * requests, so only the latest one's result is drawn.
 */
#include "hotlist/history_window.h"

#include <algorithm>
#include <map>
#include <memory>
#include <utility>

#include "controls/history_controls.h"
#include "history/history_clock.h"
#include "history/replace_file.h"
#include "history/sightings_csv.h"
#include "platform/codepage.h"

namespace qelvora {
namespace {

namespace ui = history_ui;

// Minutes precision: the seconds of the sighting's local time are dropped.
Text TimeText(history::Seconds time) {
    const history::LocalTime local = history::ToLocalTime(time);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d", local.year, local.month,
                  local.day, local.hour, local.minute);
    return buffer;
}

// lineOf maps a board to its line in series. A board gets a line at its first sighting that has a
// value, so lines come in order of first appearance. For example, boards 1, 7, 1 give two lines,
// and board 1's line has two points; a board with no valued sighting gets no line.
template <typename Value>
std::vector<ChartSeries> SeriesPerBoard(const std::vector<history::Sighting>& sightings,
                                        Value value) {
    std::vector<ChartSeries> series;
    std::map<int, std::size_t> lineOf;
    for (const history::Sighting& sighting : sightings) {
        const std::optional<double> point = value(sighting);
        if (!point) continue;
        auto [it, added] = lineOf.try_emplace(sighting.board, series.size());
        if (added) series.push_back(ChartSeries{.name = BoardHistory::BoardName(sighting.board)});
        series[it->second].points.push_back(ChartPoint{.time = sighting.time, .value = *point});
    }
    return series;
}

}  // namespace

HistoryWindow::HistoryWindow(Toolkit& ui, BoardHistory& history) : ui_(ui), history_(history) {}

bool HistoryWindow::Handle(const Event& event) {
    // Only a click on the export button is acted on; every event is reported as handled.
    if (event.kind == EventKind::Click && event.source.control == ui::kExport.control) Export();
    return true;
}

std::vector<ChartSeries> HistoryWindow::RankSeries(
    const std::vector<history::Sighting>& sightings) {
    return SeriesPerBoard(sightings, [](const history::Sighting& s) -> std::optional<double> {
        if (!s.rank) return std::nullopt;
        return static_cast<double>(*s.rank);
    });
}

std::vector<ChartSeries> HistoryWindow::IndexSeries(
    const std::vector<history::Sighting>& sightings) {
    return SeriesPerBoard(sightings, [](const history::Sighting& s) -> std::optional<double> {
        if (!s.searchIndex) return std::nullopt;
        return static_cast<double>(*s.searchIndex);
    });
}

void HistoryWindow::Show(const Text& word) {
    if (word.empty()) return;
    ui_.BindHandler(ui::kWindow, this);
    ui_.LoadWindow(ui::kWindow);
    ui_.BringToFront(ui::kWindow);
    const std::uint64_t request = ++newest_;
    // Read on a worker: a word seen thousands of times takes a while to list.
    ui_.StartThread([this, word, request](std::stop_token stop) {
        std::vector<history::Sighting> sightings = history_.Store().Sightings(word);
        // A stale result is dropped here before it crosses to the window thread. It is checked
        // again there, because another Show can run in between.
        if (stop.stop_requested() || request != newest_) return;
        ui_.RunOnWindowThread([&] {
            if (request == newest_) Fill(word, sightings);
        });
    });
}

void HistoryWindow::Fill(const Text& word, const std::vector<history::Sighting>& sightings) {
    static const Text kCaption = codepage::Utf8ToLocal("历史记录 — ");
    static const Text kNone = codepage::Utf8ToLocal("没有这个词的历史记录");
    static const Text kPinned = codepage::Utf8ToLocal("置顶");
    static const Text kNew = codepage::Utf8ToLocal("新");
    static const Text kShownPrefix = codepage::Utf8ToLocal("共出现");
    static const Text kShownSuffix = codepage::Utf8ToLocal("次");
    static const Text kNewestPrefix = codepage::Utf8ToLocal("，表中为最近");
    word_ = word;
    sightings_ = sightings;
    ui_.SetText(ui::kWindowRef, kCaption + word);
    ui_.SetText(ui::kWordLabel, word);
    ui_.SetChartSeries(ui::kRankChart, RankSeries(sightings));
    ui_.SetChartSeries(ui::kIndexChart, IndexSeries(sightings));

    // Redraw stays suspended while the rows are deleted and inserted, so the table paints once.
    ui_.SuspendRedraw(ui::kSightings);
    ui_.DeleteAllRows(ui::kSightings);
    const int total = static_cast<int>(sightings.size());
    const int shown = std::min(total, kMostTableRows);
    for (int i = 0; i < shown; ++i) {
        // The table runs from the last sighting backwards: with total 5 and shown 3 it lists
        // indices 4, 3 and 2.
        const history::Sighting& s = sightings[static_cast<std::size_t>(total - 1 - i)];
        const int row = ui_.InsertRow(ui::kSightings);
        ui_.SetCellText(ui::kSightings, row, 0, TimeText(s.time));
        ui_.SetCellText(ui::kSightings, row, 1, BoardHistory::BoardName(s.board));
        // A pinned sighting shows 置顶 whatever its rank; a sighting without a rank shows "-".
        ui_.SetCellText(ui::kSightings, row, 2,
                        s.pinned ? kPinned : (s.rank ? std::to_string(*s.rank) : Text{"-"}));
        ui_.SetCellText(ui::kSightings, row, 3, s.isNew ? kNew : Text{"-"});
        ui_.SetCellText(ui::kSightings, row, 4,
                        s.searchIndex ? std::to_string(*s.searchIndex) : Text{"-"});
        ui_.SetCellText(ui::kSightings, row, 5, s.trend);
    }
    ui_.ResumeRedraw(ui::kSightings);

    Text status = kNone;
    if (total > 0) {
        status = kShownPrefix + std::to_string(total) + kShownSuffix;
        // When the cap cut the table short, the status also says how many rows the table holds.
        if (shown < total) status += kNewestPrefix + std::to_string(shown) + kShownSuffix;
    }
    ui_.SetStatusText(ui::kStatusBar, status);
}

void HistoryWindow::Export() {
    static const Text kTitle = codepage::Utf8ToLocal("导出 CSV");
    static const Text kFilter = codepage::Utf8ToLocal("CSV 文件 (*.csv)");
    static const Text kNothing = codepage::Utf8ToLocal("没有可导出的历史记录");
    static const Text kDone = codepage::Utf8ToLocal("已导出到 ");
    static const Text kFailed = codepage::Utf8ToLocal("导出失败：无法写入 ");
    // Before any Fill, or for a word with no sightings, no dialog opens; the status bar says so
    // instead.
    if (word_.empty() || sightings_.empty()) {
        ui_.SetStatusText(ui::kStatusBar, kNothing);
        return;
    }
    const std::string suggested = codepage::LocalToUtf8(word_) + ".csv";
    const std::string path = ui_.AskSaveFileName(kTitle, suggested, kFilter, ui::kWindow);
    // An empty path means the dialog was cancelled, so no file is written and no message is shown.
    if (path.empty()) return;  // cancelled
    const std::string csv = history::SightingsAsCsv(word_, sightings_);
    const Text shownPath = codepage::Utf8ToLocal(path);
    // The path is shown back in local text with the message that matches ReplaceFile's result.
    if (history::ReplaceFile(std::filesystem::path(path), csv)) {
        ui_.SetStatusText(ui::kStatusBar, kDone + shownPath);
    } else {
        ui_.SetStatusText(ui::kStatusBar, kFailed + shownPath);
    }
}

}  // namespace qelvora
