#include "listcolour/cell_colour_registry.h"

#include <algorithm>

namespace qelvora {

CellColourRegistry::CellColourRegistry(Toolkit& ui) : ui_(ui) {}

void CellColourRegistry::SetCellColour(const std::string& parentWindow, const ControlRef& list,
                                       int row, int column, Colour text, Colour background,
                                       bool backgroundGiven) {
    // Only the first registration of the run hooks a window, whichever window later calls
    // name; exchange keeps two first registrations on two workers from hooking twice.
    if (!hooked_.exchange(true)) ui_.HookCellColours(parentWindow, *this);

    // The list's own colours are read before locking: see mutex_.
    const Colour ownText = ui_.TextColour(list);
    const Colour ownBackground = ui_.TextBackgroundColour(list);
    const Colour effectiveBackground = backgroundGiven ? background : ownBackground;
    const bool isOwn = text == ownText && effectiveBackground == ownBackground;

    {
        std::lock_guard lock(mutex_);
        auto record = std::find_if(records_.begin(), records_.end(),
                                   [&](const ListColourRecord& r) { return r.list == list; });
        if (record == records_.end()) {
            // A list gets its record at its first registration, even one that adds nothing.
            records_.push_back(ListColourRecord{{}, list});
            record = records_.end() - 1;
        }
        if (isOwn) {
            record->entries.erase(CellKey(row, column));
        } else {
            record->entries.insert_or_assign(CellKey(row, column),
                                             CellColours{text, effectiveBackground});
        }
    }

    ui_.Repaint(list);
}

std::optional<CellColours> CellColourRegistry::ColoursOf(const ControlRef& list, int row,
                                                         int column) const {
    {
        std::lock_guard lock(mutex_);
        const ListColourRecord* record = FindRecord(list);
        if (record == nullptr) return std::nullopt;
        const auto entry = record->entries.find(CellKey(row, column));
        if (entry != record->entries.end()) return entry->second;
    }
    // A cell without colours of its own is black, even where an earlier cell of its row
    // had others. The list's background is read after unlocking (see mutex_), and only for
    // such a cell: the lookup runs for every painted cell, and finding the list by its name
    // costs more than the rest of it.
    return CellColours{kBlack, ui_.TextBackgroundColour(list)};
}

void CellColourRegistry::Release() {
    std::lock_guard lock(mutex_);
    records_.clear();
    records_.shrink_to_fit();
}

std::uint64_t CellColourRegistry::CellKey(int row, int column) {
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(row)) << 32 |
           static_cast<std::uint32_t>(column);
}

const CellColourRegistry::ListColourRecord* CellColourRegistry::FindRecord(
    const ControlRef& list) const {
    for (const auto& record : records_) {
        if (record.list == list) return &record;
    }
    return nullptr;
}

}  // namespace qelvora
