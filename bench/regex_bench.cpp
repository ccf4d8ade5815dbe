// Hot-word pattern A over the recorded board page of 50 hot words
// (tests/data/hotlist/board_fifty.html): RegexObject (conversion to UTF-8, matching, and
// every group text converted back to local text) against std::regex (ECMAScript, letter case
// ignored), whose pattern is compiled and UTF-8 page prepared outside the timed loop.
// RegexObject is expected to be at least 30 times faster: compare the two times of one run.

#include <benchmark/benchmark.h>

#include <regex>
#include <string>
#include <vector>

#include "fifty_row_board.h"
#include "hotlist/parse_hot_words.h"
#include "platform/codepage.h"
#include "regex/regex_object.h"

namespace {

using qelvora::kPageParserOptions;
using qelvora::RegexObject;
using qelvora::Text;

constexpr int kHotWords = 50;

const std::string kPatternA(qelvora::kHotWordPatternA);

void BM_RegexObject_PatternA(benchmark::State& state) {
    const Text& page = qelvora::FiftyRowPage();
    int matches = 0;
    for (auto _ : state) {
        RegexObject regex;
        if (!regex.Create(kPatternA, page, kPageParserOptions)) {
            state.SkipWithError("Create failed");
            return;
        }
        matches = regex.MatchCount();
        for (int i = 1; i <= matches; ++i) {
            for (int group = 1; group <= 3; ++group) {
                Text text = regex.SubMatchText(i, group);
                benchmark::DoNotOptimize(text);
            }
        }
    }
    if (matches != kHotWords) state.SkipWithError("wrong number of hot words");
    state.counters["matches"] = matches;
    state.counters["page_kb"] = static_cast<double>(page.size()) / 1024.0;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size()));
}
BENCHMARK(BM_RegexObject_PatternA)->Unit(benchmark::kMicrosecond);

// Both engines must find the same groups, or the comparison means nothing.
bool EnginesAgree(const std::string& utf8, const std::regex& pattern) {
    RegexObject regex;
    if (!regex.Create(kPatternA, qelvora::FiftyRowPage(), kPageParserOptions)) return false;
    int i = 0;
    for (std::sregex_iterator it(utf8.begin(), utf8.end(), pattern), end; it != end; ++it) {
        ++i;
        for (int group = 1; group <= 3; ++group) {
            if (qelvora::codepage::Utf8ToLocal((*it)[group].str()) !=
                regex.SubMatchText(i, group)) {
                return false;
            }
        }
    }
    return i == regex.MatchCount();
}

void BM_StdRegex_PatternA(benchmark::State& state) {
    const std::string utf8 = qelvora::codepage::LocalToUtf8(qelvora::FiftyRowPage());
    const std::regex pattern(kPatternA, std::regex::ECMAScript | std::regex::icase);
    if (!EnginesAgree(utf8, pattern)) {
        state.SkipWithError("std::regex and RegexObject disagree");
        return;
    }
    int matches = 0;
    for (auto _ : state) {
        matches = 0;
        for (std::sregex_iterator it(utf8.begin(), utf8.end(), pattern), end; it != end; ++it) {
            ++matches;
            for (int group = 1; group <= 3; ++group) {
                std::string text = (*it)[group].str();
                benchmark::DoNotOptimize(text);
            }
        }
    }
    if (matches != kHotWords) state.SkipWithError("wrong number of hot words");
    state.counters["matches"] = matches;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * utf8.size()));
}
BENCHMARK(BM_StdRegex_PatternA)->Unit(benchmark::kMicrosecond);

}  // namespace
