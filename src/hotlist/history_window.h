#pragma once
// HistoryWindow: one word's history across every board: its rank and search index over time
// as charts, a line per board (the rank's axis has 1 at the top), the sightings as a table,
// newest first, and an export of them all as CSV.
//
// The store is read on a worker; the window is filled on the window thread. A word asked for
// later supersedes one still being read.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "history/sighting.h"
#include "hotlist/board_history.h"
#include "platform/text.h"
#include "platform/toolkit.h"

namespace qelvora {

class HistoryWindow : public EventHandler {
public:
    // The table shows at most this many sightings, the newest; the charts and the export
    // take them all.
    static constexpr int kMostTableRows = 1000;

    HistoryWindow(Toolkit& ui, BoardHistory& history);

    bool Handle(const Event& event) override;

    // Window thread: shows the window and reads the word's history. An empty word does
    // nothing.
    void Show(const Text& word);
    // 按钮1: asks where to save and writes the word's sightings as CSV.
    void Export();

    // The charts' lines: one per board the word was seen on, in the order boards were first
    // seen; the rank line leaves out pinned rows and the index line rows without a number.
    static std::vector<ChartSeries> RankSeries(const std::vector<history::Sighting>& sightings);
    static std::vector<ChartSeries> IndexSeries(const std::vector<history::Sighting>& sightings);

private:
    void Fill(const Text& word, const std::vector<history::Sighting>& sightings);

    Toolkit& ui_;
    BoardHistory& history_;
    std::atomic<std::uint64_t> newest_{0};
    // Window thread only: what the window shows now.
    Text word_{};
    std::vector<history::Sighting> sightings_{};
};

}  // namespace qelvora
