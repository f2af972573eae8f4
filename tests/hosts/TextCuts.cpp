#include "TextCuts.h"

#include "Covering.h"
#include "ViewDescriptions.h"

#include "widgets/BundlePicture.h"

#include "kit/ui/Button.h"
#include "kit/ui/DrawnTexts.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TextField.h"
#include "kit/ui/View.h"
#include "kit/ui/Window.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace text_cuts {

namespace {

using kit::ui::Rect;
using kit::ui::View;
using view_descriptions::heldIn;
using view_descriptions::holdersOf;
using view_descriptions::points;
using view_descriptions::spanOf;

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

// How many of the views that hold a text, or what covers it, a finding names.
constexpr std::size_t HoldersNamed = 3;

// The picture an image view shows, by its name in the bundle, or a label's text.
std::string shownBy(const View& view) {
    if (auto label = dynamic_cast<const kit::ui::Label*>(&view)) {
        return label->text();
    }
    auto imageView = dynamic_cast<const kit::ui::ImageView*>(&view);
    return imageView && imageView->image() ? bundlePictureName(*imageView->image()) : std::string();
}

// The focused field's input views (a picker in place of the keyboard, the bar over it): they lie at
// the keyboard's place, over the screen, as the keyboard itself does.
std::vector<const View*> keyboardPlace(const kit::ui::Window& window) {
    auto field = std::dynamic_pointer_cast<kit::ui::TextField>(window.firstResponder());
    if (!field) {
        return {};
    }
    return {field->inputView().get(), field->inputAccessoryView().get()};
}

// A view as it paints on the window: where its own pixels may fall (its box cut by the views that
// clip it) and the alpha it paints with (its own and that of every view above it).
struct Painted {
    View* view = nullptr;
    Rect box;
    double alpha = 1;
};

// A text and the part of its glyph box that shows within its clips.
struct Shown {
    View* view = nullptr;
    std::size_t painted = 0;
    std::string text;
    Rect ink;
};

class Walk {
public:
    explicit Walk(kit::ui::Window& window) : m_keyboardPlace(keyboardPlace(window)) {
        m_clips.push_back({nullptr, window.bounds()});
    }

    void visit(View& view, double alpha = 1) {
        if (view.isHidden() || view.alpha() <= 0) {
            return;
        }
        alpha *= view.alpha();
        bool clips = view.clipsToBounds() && !dynamic_cast<const kit::ui::Window*>(&view);
        if (clips) {
            m_clips.push_back({&view, view.convertRectTo(view.bounds(), nullptr)});
        }
        Rect box = view.convertRectTo(view.bounds(), nullptr);
        for (const Clip& clip : m_clips) {
            box = box.intersection(clip.onWindow);
        }
        m_painted.push_back({&view, box, alpha});
        if (isModalLayer(view, box)) {
            m_lastModalLayer = m_painted.size() - 1;
        }
        for (const kit::ui::DrawnText& text : kit::ui::textsDrawnBy(view)) {
            check(view, text.text, view.convertRectTo(text.ink, nullptr));
        }
        for (const std::shared_ptr<View>& sub : view.subviews()) {
            visit(*sub, alpha);
        }
        if (clips) {
            m_clips.pop_back();
        }
    }

    // Each text a view painted after it covers in part.
    void findCovers() {
        for (const Shown& text : m_shown) {
            if (m_lastModalLayer && text.painted < *m_lastModalLayer) {
                continue;
            }
            Rect glyphs = text.ink.insetBy(CutTolerance, CutTolerance);
            if (glyphs.isEmpty()) {
                continue;
            }
            covering::HiddenPixels mask(glyphs);
            if (mask.isEmpty()) {
                continue;
            }
            std::vector<const Painted*> covering;
            for (const Painted* over : over(text)) {
                if (over->box.intersects(glyphs) && !atTheKeyboardsPlace(*over->view) &&
                    mask.add(*over->view, over->box, over->alpha)) {
                    covering.push_back(over);
                }
            }
            if (covering.empty() || mask.hidesAll()) {
                continue;
            }
            for (const Painted* over : covering) {
                CutText cut = cutOf(*text.view, text.text, text.ink, over->view->className());
                cut.covered = true;
                cut.coverShows = shownBy(*over->view);
                cut.cutAt = over->box.intersection(glyphs);
                cut.cutByHolders = holdersOf(*over->view);
                m_found.push_back(std::move(cut));
            }
        }
    }

    std::vector<CutText> found() && { return std::move(m_found); }

private:
    // A layer that takes the screen: it fills the window, paints its ground (a dimming colour) and
    // takes every touch, as an alert's or a panel's does. What lies under it waits behind it, and
    // is not what a person reads then.
    bool isModalLayer(const View& view, const Rect& box) const {
        const Rect window = m_clips.front().onWindow;
        return view.superview() && view.isUserInteractionEnabled() && !view.backgroundColor().isClear() &&
               box.minX() <= window.minX() + CutTolerance && box.maxX() >= window.maxX() - CutTolerance &&
               box.minY() <= window.minY() + CutTolerance && box.maxY() >= window.maxY() - CutTolerance;
    }

    bool atTheKeyboardsPlace(const View& view) const {
        return std::any_of(m_keyboardPlace.begin(), m_keyboardPlace.end(),
                           [&](const View* input) { return input && (&view == input || view.isDescendantOf(input)); });
    }

    // The views painted over the text: after it, and its button's picture beside it.
    std::vector<const Painted*> over(const Shown& text) const {
        std::vector<const Painted*> views;
        auto button = dynamic_cast<const kit::ui::Button*>(text.view->superview().get());
        if (button && button->titleLabel().get() == text.view) {
            for (const Painted& each : m_painted) {
                if (each.view == button->imageView().get()) {
                    views.push_back(&each);
                }
            }
        }
        for (std::size_t at = text.painted + 1; at < m_painted.size(); ++at) {
            views.push_back(&m_painted[at]);
        }
        return views;
    }

    static CutText cutOf(const View& view, const std::string& text, const Rect& ink, std::string by) {
        CutText cut;
        cut.text = text;
        cut.drawnBy = view.className();
        cut.cutBy = std::move(by);
        cut.ink = ink;
        cut.holders = holdersOf(view);
        return cut;
    }

    // Each clipping view holds whole what the lists it holds (and it, when it is one) leave of the
    // text: a list excuses its own edges and those of what holds it where they meet its own, never
    // those of the views inside it (a page of a sideways pager, a list on that page).
    void check(View& view, const std::string& text, const Rect& ink) {
        Rect shown = ink;
        for (const Clip& clip : m_clips) {
            shown = shown.intersection(clip.onWindow);
        }
        if (shown.isEmpty()) {
            return;
        }
        m_shown.push_back({&view, m_painted.size() - 1, text, shown});
        Rect expected = ink;
        for (auto clip = m_clips.rbegin(); clip != m_clips.rend(); ++clip) {
            if (auto scroll = scrolling(view, clip->view)) {
                expected = scrolledPart(expected, *scroll, clip->onWindow);
            }
            if (expected.isEmpty() || holdsWhole(clip->onWindow, expected)) {
                continue;
            }
            CutText cut = cutOf(view, text, expected, clip->view ? clip->view->className() : "the window");
            cut.cutAt = clip->onWindow;
            m_found.push_back(std::move(cut));
        }
    }

    std::vector<const View*> m_keyboardPlace;
    std::vector<Clip> m_clips;
    std::vector<Painted> m_painted;
    std::vector<Shown> m_shown;
    std::optional<std::size_t> m_lastModalLayer;
    std::vector<CutText> m_found;
};

} // namespace

std::string CutText::describe() const {
    std::string oneLine = text;
    for (size_t at = 0; (at = oneLine.find('\n', at)) != std::string::npos;) {
        oneLine.replace(at, 1, "\\n");
    }
    std::string held = heldIn(holders, HoldersNamed);
    std::string glyphs = "its glyphs at " + spanOf(ink);
    if (covered) {
        return "\"" + oneLine + "\" (" + drawnBy + held + ") is covered by " + cutBy +
               (coverShows.empty() ? "" : " (" + coverShows + ")") + heldIn(cutByHolders, HoldersNamed) + ": " +
               glyphs + " are hidden at " + spanOf(cutAt);
    }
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
    return "\"" + oneLine + "\" (" + drawnBy + held + ") is cut by " + cutBy + ": " + glyphs + " reach " + where;
}

std::vector<CutText> cutTexts(kit::ui::Window& window) {
    window.layoutIfNeeded();
    Walk walk(window);
    walk.visit(window);
    walk.findCovers();
    return std::move(walk).found();
}

} // namespace text_cuts
