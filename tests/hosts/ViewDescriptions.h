#pragma once
// The words the walks' checks describe a view's place with in their findings: lengths in points,
// areas of the window, and the views that hold a view.

#include "kit/ui/Geometry.h"

#include <cstddef>
#include <string>
#include <vector>

namespace kit::ui {
class View;
}

namespace view_descriptions {

// A length in points, to a tenth ("12.5").
std::string points(double value);
// Where an area lies on the window: "x 10.0..42.0, y 3.0..17.5".
std::string spanOf(const kit::ui::Rect& area);
// The classes of the views that hold `view`, the nearest first.
std::vector<std::string> holdersOf(const kit::ui::View& view);
// " in A in B": the nearest `most` of them.
std::string heldIn(const std::vector<std::string>& holders, std::size_t most);

} // namespace view_descriptions
