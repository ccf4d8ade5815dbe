#pragma once
// What the history tests (and its benchmarks) share: a folder of their own that goes away
// with them, a clock they set, fills built from UTF-8 words, and local time in a fixed zone.

#include <stdlib.h>
#include <time.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "history/board_fill.h"
#include "history/history_clock.h"
#include "platform/codepage.h"

namespace qelvora::history::testing {

inline Text Local(std::string_view utf8) { return codepage::Utf8ToLocal(utf8); }

class TemporaryFolder {
public:
    TemporaryFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "history-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

class FakeClock final : public Clock {
public:
    explicit FakeClock(Seconds now) : now_(now) {}
    Seconds Now() const override { return now_; }
    void Set(Seconds now) { now_ = now; }
    void Advance(Seconds seconds) { now_ += seconds; }

private:
    std::atomic<Seconds> now_;
};

// China Standard Time without a zone database: UTC+8, no summer time.
inline void UseChinaTime() {
    ::setenv("TZ", "CST-8", 1);
    ::tzset();
}

// 2025-12-13 10:24:00 in UTC+8.
inline constexpr Seconds kSaturdayMorning = 1765592640;
inline constexpr Seconds kMinute = 60;
inline constexpr Seconds kHour = 60 * kMinute;
inline constexpr Seconds kDay = 24 * kHour;

// A row ranked rank, its word given in UTF-8.
inline FillRow Row(std::string_view utf8Word, int rank) {
    FillRow row;
    row.word = Local(utf8Word);
    row.rank = rank;
    row.searchIndex = 1000000 - rank;
    row.trend = Local("▲");
    return row;
}

inline FillRow PinnedRow(std::string_view utf8Word) {
    FillRow row;
    row.word = Local(utf8Word);
    row.pinned = true;
    row.trend = "-";
    return row;
}

// The words ranked 1, 2, 3... in the order given.
inline BoardFill Fill(int board, Seconds time, const std::vector<std::string>& utf8Words) {
    BoardFill fill{board, time, {}};
    int rank = 0;
    for (const std::string& word : utf8Words) fill.rows.push_back(Row(word, ++rank));
    return fill;
}

}  // namespace qelvora::history::testing
