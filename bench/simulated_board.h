#pragma once
// A board of 50 hot words as it changes from one refresh to the next, for the history's
// benchmarks: a few words leave and new ones arrive each time, the others move a little,
// every index and trend changes. Words are Chinese, 4 to 12 characters, as the boards' are.
// The same seed gives the same boards.

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "history/board_fill.h"
#include "platform/codepage.h"

namespace qelvora::bench {

class SimulatedBoard {
public:
    explicit SimulatedBoard(int board, unsigned seed = 20251213) : board_(board), random_(seed) {
        for (int i = 0; i < kRows; ++i) words_.push_back(NewWord());
    }

    // The board at time; arrivals words leave and as many new ones take random places.
    history::BoardFill Next(history::Seconds time, int arrivals = 2) {
        for (int i = 0; i < arrivals; ++i) {
            words_.erase(words_.begin() + Pick(0, kRows - 1));
            words_.insert(words_.begin() + Pick(0, kRows - 1), NewWord());
        }
        for (int i = 0; i < 5; ++i) {
            const int at = Pick(0, kRows - 2);
            std::swap(words_[at], words_[at + 1]);
        }
        history::BoardFill fill{board_, time, {}};
        for (int rank = 1; rank <= kRows; ++rank) {
            history::FillRow row;
            row.word = words_[rank - 1];
            row.rank = rank;
            row.isNew = Pick(0, 9) == 0;
            row.searchIndex = Pick(100000, 4999999);
            row.trend = kTrends[Pick(0, 2)];
            fill.rows.push_back(std::move(row));
        }
        return fill;
    }

    // Puts word on the board at rank (1..50) from now on, until it is pushed off.
    void Place(const Text& word, int rank) {
        std::erase(words_, word);
        words_.insert(words_.begin() + (rank - 1), word);
        if (words_.size() > kRows) words_.pop_back();
    }

private:
    static constexpr int kRows = 50;
    inline static const Text kTrends[3] = {codepage::Utf8ToLocal("▲"), codepage::Utf8ToLocal("▼"),
                                           "-"};

    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    // Common characters of CJK, in local text: each word new, most of them never seen again.
    Text NewWord() {
        std::u32string characters;
        const int length = Pick(4, 12);
        for (int i = 0; i < length; ++i) characters += static_cast<char32_t>(Pick(0x4E00, 0x9FA5));
        std::string utf8;
        for (char32_t c : characters) {
            utf8 += static_cast<char>(0xE0 | (c >> 12));
            utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
        return codepage::Utf8ToLocal(utf8);
    }

    int board_;
    std::mt19937 random_;
    std::vector<Text> words_;
};

}  // namespace qelvora::bench
