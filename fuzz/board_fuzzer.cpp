// A board page of any content through both ways the hot-word list is filled: the old
// markup's passes (ParseHotWords, then MarkTrends, written together as the fetch writes
// them) and the board data in its data comment (ParseBoardDataComment, then FillBoardData).
// Both read the same page, as the fetch does when the old markup finds nothing, so one target
// serves both. The old markup's passes also run over one conversion of the page shared by
// both, as the worker runs them, and must give the same rows.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "controls/hot_list_controls.h"
#include "fuzz_check.h"
#include "hotlist/board_data.h"
#include "hotlist/fetch_guard.h"
#include "hotlist/fill_board_data.h"
#include "hotlist/mark_trends.h"
#include "hotlist/parse_hot_words.h"
#include "listcolour/cell_colour_registry.h"
#include "platform/codepage.h"
#include "platform/fetch_sequence.h"
#include "regex/prepared_subject.h"
#include "support/memory_toolkit.h"

namespace {

using namespace qelvora;
using qelvora::testing::MemoryToolkit;

// A toolkit with the list, the colours and a fetch that is the newest one.
struct ListUnderTest {
    MemoryToolkit ui;
    CellColourRegistry colours{ui};
    std::shared_ptr<FetchSequence> fetches = std::make_shared<FetchSequence>();
    FetchSequence::Ticket ticket = fetches->Begin();
    FetchGuard list{ui, colours, fetches, ticket.generation, ticket.stop.get_token()};

    std::vector<std::vector<Text>> Rows() const {
        auto rows = ui.Rows(hotlist_ui::kList);
        constexpr auto kColumns = static_cast<std::size_t>(hotlist_ui::kListColumnCount);
        for (auto& row : rows) {
            FUZZ_CHECK(row.size() <= kColumns);
            row.resize(kColumns);
        }
        return rows;
    }
    Colour TextColour(int row, int column) const {
        return ui.PaintedColours(hotlist_ui::kList, row, column).text;
    }
};

const Text& NewMark() {
    static const Text mark = codepage::Utf8ToLocal("新");
    return mark;
}

// The colour each trend mark is painted in; nullopt for a cell that is no trend mark.
std::optional<Colour> TrendColour(const Text& mark) {
    static const Text rising = codepage::Utf8ToLocal("▲");
    static const Text falling = codepage::Utf8ToLocal("▼");
    if (mark == rising) return kRed;
    if (mark == falling) return kGreen;
    if (mark == "-") return kBlack;
    return std::nullopt;
}

void CheckOldMarkup(const Text& page) {
    ListUnderTest board;
    board.list.HoldWrites();
    const int hotWords = ParseHotWords(page, board.list);
    const int trends = MarkTrends(page, board.list);
    board.list.Flush();

    // One row per hot word; the trend pass writes into those rows and adds none.
    const auto rows = board.Rows();
    // The worker converts the page once for both passes: the same rows.
    ListUnderTest shared;
    const PreparedSubject prepared(page);
    FUZZ_CHECK(ParseHotWords(prepared, shared.list) == hotWords);
    FUZZ_CHECK(MarkTrends(prepared, shared.list) == trends);
    FUZZ_CHECK(shared.Rows() == rows);
    FUZZ_CHECK(static_cast<int>(rows.size()) == hotWords);
    const Text canonical = codepage::Utf8ToLocal(codepage::LocalToUtf8(page));
    for (int r = 0; r < hotWords; ++r) {
        const auto& row = rows[r];
        FUZZ_CHECK(canonical.find(row[0]) != Text::npos);
        FUZZ_CHECK(canonical.find(row[1]) != Text::npos);
        FUZZ_CHECK(row[2] == NewMark() || row[2] == "-");
        FUZZ_CHECK(board.TextColour(r, 2) == (row[2] == NewMark() ? kRed : kBlack));
        if (r < trends) {
            FUZZ_CHECK(canonical.find(row[3]) != Text::npos);
            if (!row[4].empty()) FUZZ_CHECK(board.TextColour(r, 4) == TrendColour(row[4]));
        } else {
            FUZZ_CHECK(row[3].empty() && row[4].empty());
        }
    }
}

void CheckBoardData(const Text& page) {
    const auto entries = ParseBoardDataComment(page);
    if (!entries) return;
    ListUnderTest board;
    FillBoardData(*entries, board.list);

    const auto rows = board.Rows();
    FUZZ_CHECK(rows.size() == entries->size());
    std::vector<const BoardDataEntry*> shown;
    for (bool pinned : {true, false}) {
        for (const BoardDataEntry& entry : *entries) {
            if (entry.pinned == pinned) shown.push_back(&entry);
        }
    }
    static const Text pinnedRank = codepage::Utf8ToLocal("置顶");
    int rank = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const BoardDataEntry& entry = *shown[r];
        FUZZ_CHECK(!entry.word.empty() && entry.word.size() <= 2 * kMaxEntryWordBytes);
        // Digits, no more than a cell shows of them, or "-" for none.
        FUZZ_CHECK(entry.searchIndex == "-" ||
                   (!entry.searchIndex.empty() &&
                    entry.searchIndex.size() <= kMaxSearchIndexDigits &&
                    entry.searchIndex.find_first_not_of("0123456789") == Text::npos));
        const auto& row = rows[r];
        FUZZ_CHECK(row[0] == (entry.pinned ? pinnedRank : std::to_string(++rank)));
        FUZZ_CHECK(row[1] == entry.word && row[3] == entry.searchIndex);
        FUZZ_CHECK(row[2] == (entry.isNew ? NewMark() : Text("-")));
        const int row_ = static_cast<int>(r);
        FUZZ_CHECK(board.TextColour(row_, 2) == (entry.isNew ? kRed : kBlack));
        if (entry.trend == HotWordTrend::Unknown) {
            FUZZ_CHECK(row[4].empty());
        } else {
            FUZZ_CHECK(TrendColour(row[4]).has_value());
            FUZZ_CHECK(board.TextColour(row_, 4) == *TrendColour(row[4]));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Text page(fuzz::AsText(data, size));
    CheckOldMarkup(page);
    CheckBoardData(page);
    return 0;
}
