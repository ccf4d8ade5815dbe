#pragma once
// What the hot-list tests share: an in-memory toolkit with the colour registry, a fetch
// that is the newest one, and readers of the hot-word list.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "controls/hot_list_controls.h"
#include "hotlist/fetch_guard.h"
#include "listcolour/cell_colour_registry.h"
#include "platform/codepage.h"
#include "platform/fetch_sequence.h"
#include "support/memory_toolkit.h"

namespace qelvora::testing {

class HotListTest : public ::testing::Test {
protected:
    // Workers write into the registry and the toolkit: every one is joined before either
    // goes, as the program joins them before its end.
    ~HotListTest() override { ui_.JoinThreads(); }

    FetchGuard NewestFetch() {
        ticket_ = fetches_->Begin();
        return FetchGuard(ui_, colours_, fetches_, ticket_.generation, ticket_.stop.get_token());
    }
    // Begins another fetch, superseding the one NewestFetch handed out.
    void Supersede() { fetches_->Begin(); }

    // Every row of the list with a cell for each column, unwritten ones empty.
    std::vector<std::vector<Text>> ListRows() const {
        auto rows = ui_.Rows(hotlist_ui::kList);
        for (auto& row : rows) row.resize(hotlist_ui::kListColumnCount);
        return rows;
    }
    int LogCount(std::string_view operation) const {
        int count = 0;
        for (const auto& entry : ui_.Log()) {
            if (entry.rfind(operation, 0) == 0) ++count;
        }
        return count;
    }
    Colour PaintedText(int row, int column) const {
        return ui_.PaintedColours(hotlist_ui::kList, row, column).text;
    }

    static Text Local(std::string_view utf8) { return codepage::Utf8ToLocal(utf8); }

    MemoryToolkit ui_;
    CellColourRegistry colours_{ui_};
    std::shared_ptr<FetchSequence> fetches_ = std::make_shared<FetchSequence>();
    FetchSequence::Ticket ticket_;
};

}  // namespace qelvora::testing
