/*
 * Formats a view's geometry and its chain of superviews as text; heldIn words a nearest-first list
 * such as holdersOf returns.
 */
#include "ViewDescriptions.h"

#include "kit/ui/View.h"

#include <cstdio>

namespace view_descriptions {

std::string points(double value) {
    // A longer number is cut to 31 characters, not written past the buffer.
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

std::string spanOf(const kit::ui::Rect& area) {
    return "x " + points(area.minX()) + ".." + points(area.maxX()) + ", y " + points(area.minY()) + ".." +
           points(area.maxY());
}

std::vector<std::string> holdersOf(const kit::ui::View& view) {
    std::vector<std::string> holders;
    // Starts above the view, so a view without a superview gives an empty list.
    for (auto above = view.superview(); above; above = above->superview()) {
        holders.push_back(above->className());
    }
    return holders;
}

std::string heldIn(const std::vector<std::string>& holders, std::size_t most) {
    std::string held;
    // A short list ends the loop before `most`; no holders, or a `most` of 0, gives an empty
    // string.
    for (std::size_t at = 0; at < holders.size() && at < most; ++at) {
        held += " in " + holders[at];
    }
    return held;
}

} // namespace view_descriptions
