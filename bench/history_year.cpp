// A year of one board in the history store: 50 rows every 5 minutes, the program started
// once a day (when the retention runs). Prints the store's size at the end of each month and
// of the year, the time a fill took to record as the store grew, and the retention that keeps
// the store under 100 MB. A plain program: one run takes minutes, not a benchmark's loop.
//
//   history_year [--days N] [--retention DAYS] [--folder DIR]
//
// --retention 0 keeps everything (the figure the others are worked out from); without
// --folder the store is made in a temporary folder and removed at the end.

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "history/data_directory.h"
#include "history/history_fixture.h"
#include "history/history_store.h"
#include "simulated_board.h"

namespace qelvora {
namespace {

using history::Seconds;
using history::testing::FakeClock;
using history::testing::TemporaryFolder;

constexpr Seconds kRefresh = 5 * 60;
constexpr Seconds kDay = 24 * 60 * 60;
// Decimal megabytes, the smaller unit: a store under 100 of them is under 100 MiB too.
constexpr double kMegabyte = 1000.0 * 1000.0;
constexpr double kLimit = 100 * kMegabyte;
// SQLite's automatic checkpoint starts at 1,000 pages of 4 KiB in the log.
constexpr double kLargestLog = 1000 * 4096.0;

// The store and its log, as they take room on the disk.
double StoreBytes(const std::filesystem::path& folder) {
    double bytes = 0;
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::error_code missing;
        const auto size = std::filesystem::file_size(
            folder / (std::string(history::kStoreFileName) + suffix), missing);
        if (!missing) bytes += static_cast<double>(size);
    }
    return bytes;
}

// This thread's processor time: with other work on the machine, wall time alone says more
// about the others than about the store.
double ThreadMicroseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

struct Options {
    int days = 365;
    int retention = 0;
    std::string folder;
};

Options Parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--days")) {
            options.days = std::atoi(argv[i + 1]);
        } else if (!std::strcmp(argv[i], "--retention")) {
            options.retention = std::atoi(argv[i + 1]);
        } else if (!std::strcmp(argv[i], "--folder")) {
            options.folder = argv[i + 1];
        } else {
            std::fprintf(stderr, "usage: %s [--days N] [--retention DAYS] [--folder DIR]\n",
                         argv[0]);
            std::exit(2);
        }
    }
    return options;
}

int Run(const Options& options) {
    TemporaryFolder temporary;
    const std::filesystem::path folder =
        options.folder.empty() ? temporary.Path() : std::filesystem::path(options.folder);
    FakeClock clock(history::testing::kSaturdayMorning);
    bench::SimulatedBoard board(1);
    {
        history::HistoryStore settings(folder, clock);
        settings.SetRetentionDays(options.retention);
    }
    std::printf("one board, 50 rows every 5 minutes, %d days, retention %d days%s\n", options.days,
                options.retention, options.retention ? "" : " (keep all)");
    std::printf("%5s %10s %13s %13s %13s %11s\n", "day", "store MB", "record mean", "record p99",
                "record cpu", "start max");

    std::vector<double> recordTimes;
    double recordProcessor = 0;
    std::vector<double> startTimes;
    int failed = 0;
    for (int day = 1; day <= options.days; ++day) {
        // A program start each day: a new store object, the retention applied.
        history::HistoryStore store(folder, clock);
        const auto startBegun = std::chrono::steady_clock::now();
        store.Start();
        startTimes.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - startBegun)
                .count());
        for (Seconds t = 0; t < kDay; t += kRefresh) {
            const history::BoardFill fill = board.Next(clock.Now());
            const auto begun = std::chrono::steady_clock::now();
            const double processorBegun = ThreadMicroseconds();
            if (store.RecordFill(fill) != history::RecordOutcome::Recorded) ++failed;
            recordProcessor += ThreadMicroseconds() - processorBegun;
            recordTimes.push_back(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begun)
                    .count());
            clock.Advance(kRefresh);
        }
        if (day % 30 == 0 || day == options.days) {
            std::vector<double> sorted = recordTimes;
            std::sort(sorted.begin(), sorted.end());
            double sum = 0;
            for (double t : sorted) sum += t;
            double starts = 0;
            for (double t : startTimes) starts = std::max(starts, t);
            std::printf("%5d %10.1f %10.0f us %10.0f us %10.0f us %11.0f\n", day,
                        StoreBytes(folder) / kMegabyte, sum / sorted.size(),
                        sorted[sorted.size() * 99 / 100], recordProcessor / sorted.size(), starts);
            recordTimes.clear();
            recordProcessor = 0;
            startTimes.clear();
        }
    }
    // Measured after the last store closed: the log is checkpointed into the file and
    // removed. While the program runs the log adds up to its checkpoint size again.
    const double bytes = StoreBytes(folder);
    const int keptDays =
        options.retention ? std::min(options.days, options.retention) : options.days;
    const double perDay = bytes / keptDays;
    std::printf("store after %d days: %.1f MB (%.0f bytes), fills not recorded: %d\n", options.days,
                bytes / kMegabyte, bytes, failed);
    std::printf(
        "about %.2f MB a day of history: a retention of %d days keeps the store and "
        "its %.1f MB log under 100 MB\n",
        perDay / kMegabyte, static_cast<int>((kLimit - kLargestLog) / perDay),
        kLargestLog / kMegabyte);
    return failed == 0 ? 0 : 1;
}

}  // namespace
}  // namespace qelvora

int main(int argc, char** argv) {
    // A line at a time, so that a long run shows how far it got.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    return qelvora::Run(qelvora::Parse(argc, argv));
}
