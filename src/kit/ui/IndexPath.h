#pragma once
// A row (or item) within a section of a table or collection view.

#include <compare>

namespace kit::ui {

struct IndexPath {
    int section = 0;
    int row = 0;
    // Collections call the row an item.
    int item() const { return row; }
    static IndexPath forRow(int row, int section) { return {section, row}; }
    static IndexPath forItem(int item, int section) { return {section, item}; }
    friend auto operator<=>(const IndexPath&, const IndexPath&) = default;
};

} // namespace kit::ui
