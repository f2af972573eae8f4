/*
 * Finds the views that show in a window by walking the tree from front to back. collect skips
 * hidden branches and leaves the clipping test to visibleMiddle, which cuts a view's rectangle
 * down by its clipping ancestors and the window.
 */
#include "kit/ui/ShownViews.h"

#include "kit/ui/View.h"
#include "kit/ui/Window.h"

namespace kit::ui {

namespace {

bool showsItself(const View& view) {
    return !view.isHidden() && view.alpha() >= 0.01;
}

void collect(const Window& window, const std::shared_ptr<View>& view, const std::function<bool(const View&)>& matches,
             std::vector<std::shared_ptr<View>>& found) {
    if (!showsItself(*view)) {
        return;
    }
    const auto& subviews = view->subviews();
    // Later subviews lie in front, and children lie in front of their parent, so the parent is
    // added last.
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
        collect(window, *it, matches, found);
    }
    if (matches(*view) && visibleMiddle(*view, window)) {
        found.push_back(view);
    }
}

} // namespace

std::optional<Point> visibleMiddle(const View& view, const Window& window) {
    if (view.window() != &window) {
        return std::nullopt;
    }
    // In window coordinates, so that the ancestors' rectangles can be intersected with it.
    Rect visible = view.convertRectTo(view.bounds(), nullptr);
    for (const View* current = &view; current; current = current->superview().get()) {
        if (!showsItself(*current)) {
            return std::nullopt;
        }
        if (current != &view && current->clipsToBounds()) {
            visible = visible.intersection(current->convertRectTo(current->bounds(), nullptr));
        }
    }
    visible = visible.intersection(window.bounds());
    if (visible.isEmpty()) {
        return std::nullopt;
    }
    // A view spanning x -40 to 60 shows 0 to 60, so its middle is 30.
    return Point{visible.midX(), visible.midY()};
}

std::vector<std::shared_ptr<View>> shownViews(const Window& window, const std::shared_ptr<View>& root,
                                              const std::function<bool(const View&)>& matches) {
    std::vector<std::shared_ptr<View>> found;
    collect(window, root, matches, found);
    return found;
}

} // namespace kit::ui
