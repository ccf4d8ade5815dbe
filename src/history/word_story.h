#pragma once
// A word's story on one board, for the tooltip of its row: when it first and last showed,
// its best place and how often it showed.

#include <cstdint>
#include <optional>

#include "history/board_fill.h"
#include "platform/text.h"

namespace qelvora::history {

struct WordStory {
    Seconds firstSeen = 0;
    Seconds lastSeen = 0;
    std::optional<int> bestRank{};  // the best numbered rank; nullopt when never numbered
    bool everPinned = false;
    std::int64_t sightings = 0;

    bool operator==(const WordStory&) const = default;
};

// "首次上榜 12-13 10:24 · 最高第3名 · 共出现15次 · 上次 11:05" in local text, times in the
// local time zone. 上次 shows the time alone when it was the same day as now, else the date
// too ("上次 12-12 23:50"): a time alone would read as today. A word ever pinned shows
// "最高置顶"; one never ranked nor pinned leaves the 最高 part out.
Text FormatStory(const WordStory& story, Seconds now);

}  // namespace qelvora::history
