#include "TextCuts.h"

#include "kit/ui/DrawnTexts.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/View.h"
#include "kit/ui/Window.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace text_cuts {

namespace {

using kit::ui::Rect;
using kit::ui::View;

// A view that cuts what it holds at its bounds, where they lie on the window (the window itself:
// no view).
struct Clip {
    const View* view = nullptr;
    Rect onWindow;
};

bool holdsWhole(const Rect& outer, const Rect& inner) {
    return inner.minX() >= outer.minX() - CutTolerance && inner.maxX() <= outer.maxX() + CutTolerance &&
           inner.minY() >= outer.minY() - CutTolerance && inner.maxY() <= outer.maxY() + CutTolerance;
}

// The scroll view among the holders of `view` (or the view itself) that `clipping` is: its contents,
// and what it draws itself, end wherever it is scrolled to.
const kit::ui::ScrollView* scrolling(const View& view, const View* clipping) {
    auto scroll = dynamic_cast<const kit::ui::ScrollView*>(clipping);
    return scroll && (&view == clipping || view.isDescendantOf(clipping)) ? scroll : nullptr;
}

// `ink` cut to what `scroll` leaves of it along the ways its content moves: a row scrolled part way out
// of a list is cut at the list's top or bottom, never at its sides.
Rect scrolledPart(const Rect& ink, const kit::ui::ScrollView& scroll, const Rect& onWindow) {
    const kit::ui::Size content = scroll.contentSize();
    const Rect bounds = scroll.bounds();
    double left = ink.minX(), right = ink.maxX(), top = ink.minY(), bottom = ink.maxY();
    if (content.width > bounds.width()) {
        left = std::max(left, onWindow.minX()), right = std::min(right, onWindow.maxX());
    }
    if (content.height > bounds.height()) {
        top = std::max(top, onWindow.minY()), bottom = std::min(bottom, onWindow.maxY());
    }
    return right > left && bottom > top ? Rect{left, top, right - left, bottom - top} : Rect{};
}

std::string points(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

class Walk {
public:
    explicit Walk(kit::ui::Window& window) { m_clips.push_back({nullptr, window.bounds()}); }

    void visit(View& view) {
        if (view.isHidden() || view.alpha() <= 0) {
            return;
        }
        bool clips = view.clipsToBounds() && !dynamic_cast<const kit::ui::Window*>(&view);
        if (clips) {
            m_clips.push_back({&view, view.convertRectTo(view.bounds(), nullptr)});
        }
        for (const kit::ui::DrawnText& text : kit::ui::textsDrawnBy(view)) {
            check(view, text.text, view.convertRectTo(text.ink, nullptr));
        }
        for (const std::shared_ptr<View>& sub : view.subviews()) {
            visit(*sub);
        }
        if (clips) {
            m_clips.pop_back();
        }
    }

    std::vector<CutText> found() && { return std::move(m_found); }

private:
    // Each clipping view holds whole what the lists it holds (and it, when it is one) leave of the
    // text: a list excuses its own edges and those of what holds it where they meet its own, never
    // those of the views inside it (a page of a sideways pager, a list on that page).
    void check(const View& view, const std::string& text, const Rect& ink) {
        Rect shown = ink;
        for (const Clip& clip : m_clips) {
            shown = shown.intersection(clip.onWindow);
        }
        if (shown.isEmpty()) {
            return;
        }
        Rect expected = ink;
        for (auto clip = m_clips.rbegin(); clip != m_clips.rend(); ++clip) {
            if (auto scroll = scrolling(view, clip->view)) {
                expected = scrolledPart(expected, *scroll, clip->onWindow);
            }
            if (expected.isEmpty() || holdsWhole(clip->onWindow, expected)) {
                continue;
            }
            CutText cut;
            cut.text = text;
            cut.drawnBy = view.className();
            cut.cutBy = clip->view ? clip->view->className() : "the window";
            cut.ink = expected;
            cut.cutAt = clip->onWindow;
            for (auto above = view.superview(); above; above = above->superview()) {
                cut.holders.push_back(above->className());
            }
            m_found.push_back(std::move(cut));
        }
    }

    std::vector<Clip> m_clips;
    std::vector<CutText> m_found;
};

} // namespace

std::string CutText::describe() const {
    std::string where;
    auto past = [&](double by, const char* edge) {
        if (by > CutTolerance) {
            where += (where.empty() ? "" : ", ") + points(by) + " pt past its " + edge + " edge";
        }
    };
    past(cutAt.minX() - ink.minX(), "left");
    past(ink.maxX() - cutAt.maxX(), "right");
    past(cutAt.minY() - ink.minY(), "top");
    past(ink.maxY() - cutAt.maxY(), "bottom");
    std::string held;
    for (size_t i = 0; i < holders.size() && i < 3; ++i) {
        held += " in " + holders[i];
    }
    std::string oneLine = text;
    for (size_t at = 0; (at = oneLine.find('\n', at)) != std::string::npos;) {
        oneLine.replace(at, 1, "\\n");
    }
    return "\"" + oneLine + "\" (" + drawnBy + held + ") is cut by " + cutBy + ": its glyphs at x " +
           points(ink.minX()) + ".." + points(ink.maxX()) + ", y " + points(ink.minY()) + ".." + points(ink.maxY()) +
           " reach " + where;
}

std::vector<CutText> cutTexts(kit::ui::Window& window) {
    window.layoutIfNeeded();
    Walk walk(window);
    walk.visit(window);
    return std::move(walk).found();
}

} // namespace text_cuts
