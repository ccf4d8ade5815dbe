#pragma once
// Board pages for tests and benchmarks, written from the markup the hot-word patterns
// describe: each hot word is one table row whose white-space runs are exactly the page's.
// Texts are local text (GB18030); pass Chinese words through codepage::Utf8ToLocal.

#include <string>
#include <string_view>
#include <vector>

namespace qelvora::testing {

struct HotWordFixture {
    // Which patterns fit the block: A (and therefore B and C), only B and C, or only C.
    enum class Form { A, B, C };

    std::string rank;
    std::string word;
    bool isNew = false;
    // The class text of the new-mark span; only used when isNew.
    std::string newMarker = "icon icon-new";
    // The trend word of the block's trend span ("fair", "rise", "fall"); empty: no span.
    std::string trend = "fair";
    std::string searchIndex = "100000";
    Form form = Form::A;
};

inline std::string HotWordBlock(const HotWordFixture& hotWord) {
    const std::string spaces12(12, ' ');
    const std::string spaces28(28, ' ');
    const std::string spaces36(36, ' ');
    const std::string link = "./detail?b=1&amp;w=" + std::to_string(hotWord.rank.size());

    std::string block = "<tr>\r\n\t\t\t\t\t<td class=\"first\">\r\n";
    block += "\t\t\t\t\t\t<span class=\"num-top\">" + hotWord.rank + "</span>\r\n";
    block += "\t\t\t\t\t</td>\r\n";
    block += spaces36 + "\t\t<td class=\"keyword\">\r\n";
    block += spaces12 + "\r\n";
    block +=
        spaces28 + "<a class=\"list-title\" target=\"_blank\" href=\"http://www.baidu.com/s?wd=x\"";
    if (hotWord.form != HotWordFixture::Form::C) block += " href_top=\"" + link + "\"";
    block += ">" + hotWord.word + "</a>\r\n";
    // Pattern A needs this run exactly; the other forms break it so that only B or C fit.
    block += hotWord.form == HotWordFixture::Form::A ? spaces12 + "\t\t\t" : std::string("\t\t\t");
    if (hotWord.isNew) block += "<span class=\"" + hotWord.newMarker + "\"></span>";
    block += "<a href=\"" + link + "\" class=\"icon-search\">search</a>\r\n";
    block += "\t\t\t\t\t</td>\r\n";
    block += "\t\t\t\t\t<td class=\"last\">";
    if (!hotWord.trend.empty()) {
        block += "<span class=\"icon-" + hotWord.trend + "\">" + hotWord.searchIndex + "</span>";
    }
    block += "</td>\r\n</tr>\r\n";
    return block;
}

// A whole board page in GBK around the blocks.
inline std::string BoardPage(const std::vector<HotWordFixture>& hotWords) {
    std::string page =
        "<!DOCTYPE html>\r\n<html>\r\n<head>\r\n"
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\" />\r\n"
        "<title>board</title>\r\n</head>\r\n<body>\r\n<table class=\"list-table\">\r\n";
    for (const auto& hotWord : hotWords) page += HotWordBlock(hotWord);
    page += "</table>\r\n</body>\r\n</html>\r\n";
    return page;
}

// count hot words "word1".. "wordN" ranked 1..N, every third new, trends cycling through
// fair, rise and fall.
inline std::vector<HotWordFixture> NumberedHotWords(
    int count, HotWordFixture::Form form = HotWordFixture::Form::A) {
    static const char* const kTrends[] = {"fair", "rise", "fall"};
    std::vector<HotWordFixture> hotWords;
    for (int i = 1; i <= count; ++i) {
        HotWordFixture hotWord;
        hotWord.rank = std::to_string(i);
        hotWord.word = "word" + std::to_string(i);
        hotWord.isNew = i % 3 == 1;
        hotWord.trend = kTrends[(i - 1) % 3];
        hotWord.searchIndex = std::to_string(1000000 - i * 997);
        hotWord.form = form;
        hotWords.push_back(hotWord);
    }
    return hotWords;
}

}  // namespace qelvora::testing
