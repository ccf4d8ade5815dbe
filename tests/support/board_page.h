#pragma once
// Board pages for tests and benchmarks, filled from the templates of tests/data/hotlist that
// the end-to-end tests fill too (tests/e2e/board_pages.py): each hot word is one table row whose
// white-space runs are exactly the page's. Texts are local text (GB18030); pass Chinese words
// through codepage::Utf8ToLocal.

#include <string>
#include <vector>

#include "support/page_template.h"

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

// One hot word in its table row, from tests/data/hotlist/hot_word.template.html.
inline std::string HotWordBlock(const HotWordFixture& hotWord) {
    const auto flag = [](bool set) { return set ? std::string("1") : std::string(); };
    return FilledTemplate("hotlist/hot_word.template.html",
                          {{"rank", hotWord.rank},
                           {"word", hotWord.word},
                           {"href_top", flag(hotWord.form != HotWordFixture::Form::C)},
                           {"form_a", flag(hotWord.form == HotWordFixture::Form::A)},
                           {"new", flag(hotWord.isNew)},
                           {"new_marker", hotWord.newMarker},
                           {"trend", hotWord.trend},
                           {"search_index", hotWord.searchIndex}});
}

// A whole board page around the blocks, declaring gb2312, from
// tests/data/hotlist/board_page.template.html.
inline std::string BoardPage(const std::vector<HotWordFixture>& hotWords) {
    std::string blocks;
    for (const auto& hotWord : hotWords) blocks += HotWordBlock(hotWord);
    return FilledTemplate("hotlist/board_page.template.html",
                          {{"charset", "gb2312"}, {"hot_words", blocks}});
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
