// The text operations run over whole board and article pages on every fetch. Each search is
// measured next to std::string_view's byte search over the same page, which knows nothing
// of two-byte characters and so is the floor for a character-wise search.

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "platform/text.h"

namespace {

using qelvora::Text;
namespace text = qelvora::text;

// About 1 MB of page-like text: markup, GBK words (热点 实时 中文), numbers, entities.
const Text& Page() {
    // Built once, on the first call, as a function-local static, so building the page stays
    // outside every timed loop and all benchmarks search the same bytes.
    static const Text page = [] {
        const Text row =
            "<tr><td class=\"first\"><span class=\"num-top\">7</span></td>"
            "<td class=\"keyword\"><a class=\"list-title\" href=\"./detail?b=1&amp;w=x\">"
            "\xC8\xC8\xB5\xE3\xCA\xB5\xCA\xB1\xD6\xD0\xCE\xC4&nbsp;\xD6\xD0\xCE\xC4</a>"
            "<span class=\"icon-new\"></span></td><td class=\"last\">"
            "<span class=\"icon-rise\">123456</span></td></tr>\r\n";
        Text p;
        while (p.size() < (1u << 20)) p += row;
        // The marker is appended once, after the last row, so a forward search for it has to pass
        // over the whole page.
        return p + "<!-- end of list -->";
    }();
    return page;
}

// Two-byte characters only, every odd byte position a false match for the straddling pair.
const Text& ChinesePage() {
    // The same once-only build, repeating one four-byte unit; 2^20 is a multiple of 4, so the page
    // stops at exactly 1 MiB.
    static const Text page = [] {
        Text p;
        while (p.size() < (1u << 20)) p += "\xD6\xD0\xCE\xC4";
        return p;
    }();
    return page;
}

// The same text that Page() appends last, so every search for it ends at the page's final bytes.
constexpr std::string_view kEndMarker = "<!-- end of list -->";

void BM_FindMarkerAtEnd(benchmark::State& state) {
    // DoNotOptimize keeps the result alive, so the search is not dropped as unused.
    for (auto _ : state) benchmark::DoNotOptimize(text::Find(Page(), kEndMarker));
    // Counting the whole page per iteration reports throughput that can be set beside the
    // string_view baseline's.
    state.SetBytesProcessed(state.iterations() * Page().size());
}
BENCHMARK(BM_FindMarkerAtEnd);

void BM_Baseline_StringViewFindMarkerAtEnd(benchmark::State& state) {
    const std::string_view page = Page();
    for (auto _ : state) benchmark::DoNotOptimize(page.find(kEndMarker));
    state.SetBytesProcessed(state.iterations() * Page().size());
}
BENCHMARK(BM_Baseline_StringViewFindMarkerAtEnd);

void BM_FindIgnoreCaseMarkerAtEnd(benchmark::State& state) {
    for (auto _ : state) {
        // This differs from BM_FindMarkerAtEnd only in the pattern's letter case and the two extra
        // arguments, so the gap between them is the cost of that mode.
        benchmark::DoNotOptimize(text::Find(Page(), "<!-- END OF LIST -->", 0, true));
    }
    state.SetBytesProcessed(state.iterations() * Page().size());
}
BENCHMARK(BM_FindIgnoreCaseMarkerAtEnd);

void BM_FindLastFromEnd(benchmark::State& state) {
    // No bytes are counted here, because the search starts from the end and the last
    // "class=\"first\"" lies in the final row, so only time is reported.
    for (auto _ : state) benchmark::DoNotOptimize(text::FindLast(Page(), "class=\"first\""));
}
BENCHMARK(BM_FindLastFromEnd);

// A parser's loop: every occurrence, each search starting where the last one ended.
void BM_FindEveryOccurrence(benchmark::State& state) {
    const std::string_view part = "class=\"keyword\"";
    for (auto _ : state) {
        int count = 0;
        // Each search resumes just past the previous match, part.size() bytes on, so overlapping
        // occurrences are not counted; -1 ends the loop.
        for (int p = text::Find(Page(), part); p != -1;
             p = text::Find(Page(), part, p + static_cast<int>(part.size()))) {
            ++count;
        }
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(state.iterations() * Page().size());
}
BENCHMARK(BM_FindEveryOccurrence);

void BM_Baseline_StringViewFindEveryOccurrence(benchmark::State& state) {
    const std::string_view page = Page();
    const std::string_view part = "class=\"keyword\"";
    for (auto _ : state) {
        int count = 0;
        for (auto p = page.find(part); p != page.npos; p = page.find(part, p + part.size())) {
            ++count;
        }
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(state.iterations() * Page().size());
}
BENCHMARK(BM_Baseline_StringViewFindEveryOccurrence);

void BM_FindStraddlingPairInChineseText(benchmark::State& state) {
    // In the repeated unit this pair starts at byte offset 1, so a plain byte search would stop at
    // once; the time shows what this search spends on such offsets.
    for (auto _ : state) benchmark::DoNotOptimize(text::Find(ChinesePage(), "\xD0\xCE"));
    state.SetBytesProcessed(state.iterations() * ChinesePage().size());
}
BENCHMARK(BM_FindStraddlingPairInChineseText);

void BM_ReplaceEntity(benchmark::State& state) {
    // Each row holds one "&nbsp;", so this makes about one replacement per row across the page.
    for (auto _ : state) benchmark::DoNotOptimize(text::Replace(Page(), "&nbsp;", " "));
    state.SetBytesProcessed(state.iterations() * Page().size());
}
BENCHMARK(BM_ReplaceEntity);

void BM_Baseline_StringReplaceEntity(benchmark::State& state) {
    const std::string_view page = Page();
    const std::string_view part = "&nbsp;";
    for (auto _ : state) {
        std::string out;
        // The output is 5 bytes shorter per entity, so reserving the page's size means the buffer
        // never regrows.
        out.reserve(page.size());
        std::size_t copied = 0;
        // copied marks the end of the last match, so each search starts there and the kept text
        // between matches is appended in order.
        for (auto p = page.find(part); p != page.npos; p = page.find(part, copied)) {
            out.append(page, copied, p - copied).append(" ");
            copied = p + part.size();
        }
        // Appends the tail after the last entity, including the end marker.
        out.append(page, copied);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(state.iterations() * Page().size());
}
BENCHMARK(BM_Baseline_StringReplaceEntity);

void BM_ReplaceIgnoreCase(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(text::Replace(Page(), "<TD", "<td", 1, -1, false));
    state.SetBytesProcessed(state.iterations() * Page().size());
}
BENCHMARK(BM_ReplaceIgnoreCase);

void BM_SplitLines(benchmark::State& state) {
    // Every row ends in "\r\n" and the marker follows the last one, so the split gives one piece
    // per row plus the marker.
    for (auto _ : state) benchmark::DoNotOptimize(text::Split(Page(), "\r\n"));
    state.SetBytesProcessed(state.iterations() * Page().size());
}
BENCHMARK(BM_SplitLines);

}  // namespace
