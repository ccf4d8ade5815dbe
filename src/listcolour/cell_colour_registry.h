#pragma once
// CellColourRegistry: per-cell text and background colours of report lists, recorded by
// the workers that fill the lists and looked up by the toolkit whenever it paints a cell.
// One per program; registrations may come from any thread while the window paints.

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/toolkit.h"

namespace qelvora {

class CellColourRegistry : public CellColourSource {
public:
    explicit CellColourRegistry(Toolkit& ui);

    // Records (or removes, when they are the list's own colours) the colours of one cell and
    // repaints the list. Without backgroundGiven the list's text background colour is used.
    // The first call hooks the lookup into parentWindow's painting.
    void SetCellColour(const std::string& parentWindow, const ControlRef& list, int row,
                       int column, Colour text, Colour background, bool backgroundGiven);

    // nullopt for a list that was never registered; for a registered list without an entry
    // for the cell, black on the list's text background.
    std::optional<CellColours> ColoursOf(const ControlRef& list, int row,
                                         int column) const override;

private:
    // (implementation detail of the registry's owner)
};

}  // namespace qelvora
