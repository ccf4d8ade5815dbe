#pragma once
// A toolkit for benchmarks that keeps only the hot-word list's cells, in the list's columns, as
// a window would. The in-memory toolkit of the tests keeps a text log of every operation,
// which costs more than the work being measured.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "controls/hot_list_controls.h"
#include "support/memory_toolkit.h"

namespace qelvora::bench {

class RecordingToolkit : public testing::MemoryToolkit {
public:
    int InsertRow(const ControlRef&) override {
        rows_.emplace_back();
        return static_cast<int>(rows_.size()) - 1;
    }
    int RowCount(const ControlRef&) override { return static_cast<int>(rows_.size()); }
    void SetCellText(const ControlRef&, int row, int column, const Text& text) override {
        if (row >= 0 && row < static_cast<int>(rows_.size()) && column >= 0 && column < kColumns) {
            rows_[row][column] = text;
        }
    }
    Text CellText(const ControlRef&, int row, int column) override {
        if (row < 0 || row >= static_cast<int>(rows_.size()) || column < 0 || column >= kColumns) {
            return {};
        }
        return rows_[row][column];
    }
    void DeleteAllRows(const ControlRef&) override { rows_.clear(); }
    Colour TextColour(const ControlRef&) override { return kBlack; }
    Colour TextBackgroundColour(const ControlRef&) override { return kWhite; }
    void Repaint(const ControlRef&) override {}
    void SuspendRedraw(const ControlRef&) override {}
    void ResumeRedraw(const ControlRef&) override {}
    void HookCellColours(const std::string&, const CellColourSource&) override {}
    void RunOnWindowThread(const std::function<void()>& work) override { work(); }

private:
    static constexpr int kColumns = hotlist_ui::kListColumnCount;
    std::vector<std::array<Text, kColumns>> rows_;
};

}  // namespace qelvora::bench
