#pragma once
// What a person sees of a window: the views on it that show (neither they nor a view above them
// hidden or transparent, and partly inside the window and every clipping view above them), and
// where a finger or pointer lands on one. The hosts find and touch views through these.

#include "kit/ui/Geometry.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kit::ui {

class View;
class Window;

// The middle of the part of `view` a person can see on `window`; nothing when it does not show.
std::optional<Point> visibleMiddle(const View& view, const Window& window);

// The views under `root` (on `window`) that match and show, front to back (the frontmost first).
std::vector<std::shared_ptr<View>> shownViews(const Window& window, const std::shared_ptr<View>& root,
                                              const std::function<bool(const View&)>& matches);

} // namespace kit::ui
