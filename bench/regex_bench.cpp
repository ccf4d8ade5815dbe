// Hot-word pattern A over a board page of 50 hot words: RegexObject (conversion to UTF-8,
// matching, and every group text converted back to local text) against std::regex
// (ECMAScript, letter case ignored), whose pattern is compiled and UTF-8 page prepared
// outside the timed loop. RegexObject is expected to be at least 30 times faster: compare
// the two times of one run.

#include <benchmark/benchmark.h>

#include <regex>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "regex/regex_object.h"

namespace {

using qelvora::RegexObject;
using qelvora::RegexOptions;
using qelvora::Text;

constexpr int kHotWords = 50;

const std::string kPatternA =
    "<span class=\"num-.*?\">(.*?)</span>\r\n\t\t\t\t\t</td>\r\n" + std::string(36, ' ') +
    "\t\t<td class=\"keyword\">\r\n" + std::string(12, ' ') + "\r\n" + std::string(28, ' ') +
    "<a class=\"list-title\" target=\"_blank\" href=\".*?\" href_top=\".*?\">(.*?)</a>\r\n" +
    std::string(12, ' ') + "\t\t\t(.*?)<a href=\".*?</a>";

const RegexOptions kParserOptions{
    .CaseSensitive = false, .MultiLine = false, .GlobalMatch = true, .ReplaceQuoteMarker = true};

const char* const kWords[] = {
    "神舟十八号发射成功", "高考志愿填报指南",   "端午假期出行预测", "多地迎来强降雨",
    "国产大飞机首航",     "夏粮收购全面启动",   "新能源汽车下乡",   "世界杯预选赛国足",
    "暑期档电影预售",     "全国铁路客流创新高",
};

std::string HotWordRow(int rank) {
    const std::string n = std::to_string(rank);
    const std::string word = std::string(kWords[rank % 10]) + n;
    std::string row =
        "<tr>\r\n\t\t\t\t\t<td class=\"first\">\r\n\t\t\t\t\t\t<span class=\"num-" +
        std::string(rank <= 3 ? "top" : "normal") + "\">" + n + "</span>\r\n\t\t\t\t\t</td>\r\n" +
        std::string(36, ' ') + "\t\t<td class=\"keyword\">\r\n" + std::string(12, ' ') + "\r\n" +
        std::string(28, ' ') +
        "<a class=\"list-title\" target=\"_blank\" href=\"http://www.baidu.com/baidu?cl=3&tn="
        "SE_baiduhomet8_jmjb7mjw&rsv_dl=fyb_top&fr=top1000&wd=" +
        n + "\" href_top=\"./detail?b=1&c=513&w=" + n + "\">" + word + "</a>\r\n" +
        std::string(12, ' ') + "\t\t\t" +
        (rank % 7 == 0 ? "<span class=\"icon icon-new\"></span>" : "") +
        "<a href=\"./detail?b=1&c=513&w=" + n +
        "\" class=\"icon-search icon-xiang-imp\">搜索<i></i></a>"
        "<a href=\"./trend?b=1&c=513&w=" +
        n +
        "\" class=\"icon-chart\">趋势<i></i></a>\r\n\t\t\t\t\t</td>\r\n"
        "\t\t\t\t\t<td class=\"tc\"><a href=\"./detail?b=1&w=" +
        n +
        "\" class=\"icon-news\">新闻</a></td>\r\n\t\t\t\t\t<td class=\"last\">\r\n"
        "\t\t\t\t\t\t<span class=\"icon-" +
        (rank % 3 == 0 ? "fall" : "rise") + "\">" + std::to_string(4'850'000 - rank * 37'011) +
        "</span>\r\n\t\t\t\t\t</td>\r\n</tr>\r\n";
    return row;
}

// A board page in the local code page: head with styles and scripts, the ranked table,
// and the side columns and footer around it.
Text BoardPage() {
    std::string page =
        "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\">\r\n<html>\r\n"
        "<head>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\" />"
        "\r\n<title>百度风云榜_实时热点排行榜</title>\r\n<style type=\"text/css\">\r\n";
    for (int i = 0; i < 300; ++i) {
        page += ".list-table .rule" + std::to_string(i) +
                " td{padding:6px 0 5px 10px;border-bottom:1px dotted #e5e5e5;color:#333}\r\n";
    }
    page += "</style>\r\n<script type=\"text/javascript\">\r\n";
    for (int i = 0; i < 200; ++i) {
        page += "var cfg" + std::to_string(i) + " = {\"id\": " + std::to_string(i) +
                ", \"name\": \"板块\", \"url\": \"./buzz?b=" + std::to_string(i) + "\"};\r\n";
    }
    page +=
        "</script>\r\n</head>\r\n<body>\r\n<div id=\"main\">\r\n"
        "<div class=\"mainBody\">\r\n<table class=\"list-table\">\r\n"
        "<tr><th class=\"first\">排名</th><th>关键词</th><th>相关链接</th>"
        "<th class=\"last\">搜索指数</th></tr>\r\n";
    for (int rank = 1; rank <= kHotWords; ++rank) page += HotWordRow(rank);
    page += "</table>\r\n</div>\r\n<div class=\"side\">\r\n";
    for (int i = 0; i < 150; ++i) {
        page += "<li><a href=\"./buzz?b=" + std::to_string(i) + "&c=513\">榜单" +
                std::to_string(i) + "</a><span class=\"num-" + std::to_string(i) + "\">" +
                std::to_string(i) + "</span></li>\r\n";
    }
    page += "</div>\r\n<div id=\"footer\">&copy;2024 Baidu</div>\r\n</body>\r\n</html>\r\n";
    return qelvora::codepage::Utf8ToLocal(page);
}

const Text& Page() {
    static const Text page = BoardPage();
    return page;
}

void BM_RegexObject_PatternA(benchmark::State& state) {
    const Text& page = Page();
    int matches = 0;
    for (auto _ : state) {
        RegexObject regex;
        if (!regex.Create(kPatternA, page, kParserOptions)) {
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
    if (!regex.Create(kPatternA, Page(), kParserOptions)) return false;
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
    const std::string utf8 = qelvora::codepage::LocalToUtf8(Page());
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
