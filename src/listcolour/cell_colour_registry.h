#pragma once
// CellColourRegistry: per-cell text and background colours of report lists, recorded by
// the workers that fill the lists and looked up by the toolkit whenever it paints a cell.
// One per program; registrations may come from any thread while the window paints.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/toolkit.h"

namespace qelvora {

class CellColourRegistry : public CellColourSource {
public:
    explicit CellColourRegistry(Toolkit& ui);

    // Records (or removes, when they are the list's own colours) the colours of one cell and
    // repaints the list. Without backgroundGiven the list's text background colour is used.
    // The first call hooks the lookup into parentWindow's painting.
    void SetCellColour(const std::string& parentWindow, const ControlRef& list, int row, int column,
                       Colour text, Colour background, bool backgroundGiven);

    // nullopt for a list that was never registered; for a registered list without an entry
    // for the cell, black on the list's text background.
    std::optional<CellColours> ColoursOf(const ControlRef& list, int row,
                                         int column) const override;

    // Program end: drops every record. The hook stays installed (the toolkit may still ask
    // while the windows go away) and answers as for lists never registered.
    void Release();

private:
    // A list's entries by cell, at most one per (row, column): a registration and a lookup
    // find their cell at once, however many rows the list has.
    struct ListColourRecord {
        std::unordered_map<std::uint64_t, CellColours> entries;
        ControlRef list;
    };

    static std::uint64_t CellKey(int row, int column);

    // Caller holds mutex_.
    const ListColourRecord* FindRecord(const ControlRef& list) const;

    Toolkit& ui_;
    // Set once by the first registration, never cleared: the hook lives as long as the
    // window, whatever happens to a close request.
    std::atomic<bool> hooked_{false};
    // Guards records_ only. Never held while calling the toolkit: a worker's toolkit call is
    // served by the window thread, which may be waiting for this mutex inside ColoursOf.
    mutable std::mutex mutex_;
    std::vector<ListColourRecord> records_;  // in order of first registration
};

}  // namespace qelvora
