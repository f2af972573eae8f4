/*
 * Scrolls and zooms content by moving the bounds origin, which is the content offset. Drags,
 * glides and set offsets all end in applyOffset(), which marks the layout stale and then tells the
 * subclass hook, the delegate and the observers. A drag goes from ScrollPan to handlePan(), whose
 * release picks a resting point and hands it to glideTo(). Deceleration and animated offsets share
 * one timer and its flags, which stopMotion() clears, so one such motion runs at a time. An inset
 * change during a motion is only noted, and settled when the motion finishes.
 */
#include "kit/ui/ScrollView.h"

#include "kit/ui/Animation.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/detail/ViewInternals.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <utility>

namespace kit::ui {

namespace {

// A drag that fails at once when the finger moves along an axis the view cannot scroll, so a
// horizontal pager inside a vertical list (or a row's swipe) gets the gesture instead.
class ScrollPan : public PanGestureRecognizer {
public:
    ScrollPan(std::function<bool(Point)> acceptsDirection) : m_acceptsDirection(std::move(acceptsDirection)) {}
    std::string className() const override { return "ScrollViewPanGestureRecognizer"; }

protected:
    void touchesMoved(const Touches& touches) override {
        // The direction is judged only while the state is Possible and the finger has gone
        // Hysteresis points; once the pan has begun, a turn no longer makes it fail.
        if (state() == GestureState::Possible) {
            Point t = translationInView(nullptr);
            if (std::hypot(t.x, t.y) >= Hysteresis && !m_acceptsDirection(t)) {
                setState(GestureState::Failed);
                return;
            }
        }
        PanGestureRecognizer::touchesMoved(touches);
    }

private:
    std::function<bool(Point)> m_acceptsDirection;
};

// How far content follows a finger past an edge: less the further it is pulled.
double band(double excess, double dimension) {
    if (dimension <= 0) {
        return 0;
    }
    double sign = excess < 0 ? -1 : 1;
    double x = std::abs(excess);
    // Approaches `dimension` without reaching it: a 100-point pull in a 500-point view gives 500 *
    // (1 - 1 / 1.11), about 49.5 points. unband() inverts this formula, so the two must change
    // together.
    return sign * (1 - 1 / (x * 0.55 / dimension + 1)) * dimension;
}

// The pull past an edge that band() stretches to `stretched`. Content set farther out than any pull
// stretches it is taken as it is.
double unband(double stretched, double dimension) {
    // Solves band() backward: 49.5 of 500 is a share of 0.099, and 0.099 / 0.901 * 500 / 0.55 is
    // about 100 again. A share of 1 would divide by zero below, hence the early return.
    double share = dimension > 0 ? std::abs(stretched) / dimension : 1;
    if (share >= 1) {
        return stretched;
    }
    double sign = stretched < 0 ? -1 : 1;
    return sign * share / (1 - share) * dimension / 0.55;
}

} // namespace

// The pan is not installed here: installPan() needs a weak reference to the view, and no
// shared_ptr owns it yet during construction.
ScrollView::ScrollView(const Rect& frame) : View(frame) {
    setClipsToBounds(true);
}

ScrollView::~ScrollView() = default;

void ScrollView::didMoveToSuperview() {
    View::didMoveToSuperview();
    installPan();
}

// Reached from didMoveToSuperview() or panGestureRecognizer(), whichever comes first; later calls
// find m_pan set, so the view gets a single recognizer.
void ScrollView::installPan() {
    if (m_pan) {
        return;
    }
    // The view owns the pan and the pan owns these closures, so a strong capture would form a
    // cycle and keep the view alive.
    std::weak_ptr<ScrollView> weak = weakSelf<ScrollView>();
    auto pan = std::make_shared<ScrollPan>([weak](Point t) {
        auto self = weak.lock();
        if (!self || !self->m_scrollEnabled) {
            return false;
        }
        // An exact diagonal counts as vertical.
        bool horizontal = std::abs(t.x) > std::abs(t.y);
        return self->takesDrag(horizontal);
    });
    pan->setMaximumNumberOfTouches(1);
    pan->addTarget([weak](GestureRecognizer&) {
        if (auto self = weak.lock()) {
            self->handlePan();
        }
    });
    m_pan = pan;
    // setScrollEnabled() may have run before there was a pan, so the flag is passed on here.
    m_pan->setEnabled(m_scrollEnabled);
    addGestureRecognizer(m_pan);
}

std::shared_ptr<PanGestureRecognizer> ScrollView::panGestureRecognizer() {
    installPan();
    return m_pan;
}

void ScrollView::setScrollEnabled(bool enabled) {
    m_scrollEnabled = enabled;
    if (m_pan) {
        m_pan->setEnabled(enabled);
    }
}

// An axis that cannot scroll refuses the drag and one with overflowing content accepts it; one
// that merely bounces yields if an enabled scroll view further out overflows that way.
bool ScrollView::takesDrag(bool horizontal) const {
    if (!(horizontal ? canScrollHorizontally() : canScrollVertically())) {
        return false;
    }
    if (contentExceeds(horizontal)) {
        return true;
    }
    // Only bouncing (a short table in a row of a list): a list around it that has more to show
    // that way takes the drag.
    for (auto view = superview(); view; view = view->superview()) {
        if (auto outer = std::dynamic_pointer_cast<ScrollView>(view);
            outer && outer->m_scrollEnabled && outer->contentExceeds(horizontal)) {
            return false;
        }
    }
    return true;
}

bool ScrollView::contentExceeds(bool horizontal) const {
    if (horizontal) {
        // The half point of slack keeps rounding from making fitting content scrollable: 320.4
        // points in a 320-point view does not count as larger.
        return m_contentSize.width + m_contentInset.left + m_contentInset.right > bounds().size.width + 0.5;
    }
    return m_contentSize.height + m_contentInset.top + m_contentInset.bottom > bounds().size.height + 0.5;
}

bool ScrollView::canScrollHorizontally() const {
    return m_alwaysBounceHorizontal || contentExceeds(true);
}

bool ScrollView::canScrollVertically() const {
    return m_alwaysBounceVertical || contentExceeds(false);
}

Point ScrollView::minimumContentOffset() const {
    return {-m_contentInset.left, -m_contentInset.top};
}

Point ScrollView::maximumContentOffset() const {
    Point min = minimumContentOffset();
    Size size = bounds().size;
    // With insets of 64 above and 49 below, 1000 points of content in a 568-point view rest
    // between -64 and 481. For 300 points the sum is -219, so max() raises it to -64;
    // clampOffset() needs the maximum never to be below the minimum.
    return {std::max(min.x, m_contentSize.width + m_contentInset.right - size.width),
            std::max(min.y, m_contentSize.height + m_contentInset.bottom - size.height)};
}

Point ScrollView::clampOffset(Point offset) const {
    Point min = minimumContentOffset(), max = maximumContentOffset();
    return {std::clamp(offset.x, min.x, max.x), std::clamp(offset.y, min.y, max.y)};
}

Point ScrollView::pastEdges(Point offset, double (*map)(double excess, double dimension)) const {
    Point clamped = clampOffset(offset);
    if (!m_bounces) {
        return clamped;
    }
    Size size = bounds().size;
    Point result = clamped;
    // An axis that cannot scroll stays clamped. In range the excess is 0, which both maps return
    // as 0, so no separate case is needed.
    if (canScrollHorizontally()) {
        result.x = clamped.x + map(offset.x - clamped.x, size.width);
    }
    if (canScrollVertically()) {
        result.y = clamped.y + map(offset.y - clamped.y, size.height);
    }
    return result;
}

Point ScrollView::rubberBand(Point offset) const {
    return pastEdges(offset, band);
}

Point ScrollView::unstretched(Point offset) const {
    return pastEdges(offset, unband);
}

// The offset is left as it is even if the content shrinks; only an inset change goes through
// bringOffsetIntoRange().
void ScrollView::setContentSize(Size size) {
    if (size == m_contentSize) {
        return;
    }
    m_contentSize = size;
    setNeedsLayout();
    notify("contentSize");
}

void ScrollView::setContentInset(const EdgeInsets& inset) {
    bool changed = inset != m_contentInset;
    m_contentInset = inset;
    setNeedsLayout();
    if (changed) {
        bringOffsetIntoRange();
    }
}

void ScrollView::bringOffsetIntoRange() {
    // The finger's release bounces back into the range it finds then.
    if (m_dragging) {
        return;
    }
    if (m_decelerating || m_animating) {
        // Read by glideTo() when the motion ends, which then goes on into the new range; moving
        // the offset now would cut the motion short.
        m_rangeChangedInMotion = true;
        return;
    }
    Point offset = contentOffset();
    Point inRange = clampOffset(offset);
    if (inRange != offset) {
        setContentOffset(inRange);
    }
}

void ScrollView::boundsSizeChanged(Size old) {
    View::boundsSizeChanged(old);
}

void ScrollView::applyOffset(Point offset) {
    Rect b = bounds();
    // An unchanged offset tells nobody, so a delegate that sets the offset it has just been told
    // of does not recurse.
    if (b.origin == offset) {
        return;
    }
    setBounds({offset, b.size});
    setNeedsLayout();
    contentOffsetDidChange();
    if (auto d = delegate()) {
        d->scrollViewDidScroll(*this);
    }
    notify("contentOffset");
}

void ScrollView::setContentOffset(Point offset) {
    // The timer must stop first, or its next frame would overwrite the new offset.
    stopMotion();
    applyOffset(offset);
    endAnimatedOffset();
}

void ScrollView::endAnimatedOffset() {
    if (!hasRunningAnimations()) {
        return;
    }
    // Inside an animation block the new animation has taken its start from what showed already.
    auto& running = detail::ViewInternals::animations(*this);
    // A bounds animation that changes only the size has equal origins and keeps running.
    bool moving = std::any_of(running.properties.begin(), running.properties.end(), [](const auto& a) {
        return a.property == ViewAnimations::BoundsProperty && a.from.rect.origin != a.to.rect.origin;
    });
    if (moving) {
        running.stop(ViewAnimations::BoundsProperty);
    }
}

void ScrollView::setContentOffset(Point offset, bool animated, double duration) {
    if (!animated || duration <= 0 || !uiLoop()) {
        setContentOffset(offset);
        return;
    }
    stopMotion();
    glideTo(offset, duration, false);
}

// Ends the timer's motion without telling the delegate. The offset stays where the last frame put
// it, and a range change waiting for the motion's end is forgotten.
void ScrollView::stopMotion() {
    m_motion.invalidate();
    m_animating = false;
    m_decelerating = false;
    m_rangeChangedInMotion = false;
}

void ScrollView::holdWhereShown() {
    // While an animation runs, contentOffset() already holds its target and presentation() what is
    // on screen. Dropping the animation and applying the shown origin makes the two agree.
    Point shown = presentation().bounds.origin;
    if (shown == contentOffset()) {
        return;
    }
    detail::ViewInternals::animations(*this).stop(ViewAnimations::BoundsProperty);
    applyOffset(shown);
}

void ScrollView::glideTo(Point target, double duration, bool deceleration) {
    Point from = contentOffset();
    RunLoop* loop = uiLoop();
    // Holds a bare `this`, so whoever calls it must hold a strong reference: `self` in the timer,
    // `keep` on the direct path. The flags are cleared before the delegate is called, so a motion
    // started from that callback keeps its own.
    auto finish = [this, deceleration] {
        m_motion.invalidate();
        m_animating = false;
        m_decelerating = false;
        // The inset shrank on the way: the motion goes on into the new range, as one motion.
        if (std::exchange(m_rangeChangedInMotion, false)) {
            if (Point inRange = clampOffset(contentOffset()); inRange != contentOffset()) {
                glideTo(inRange, BounceDuration, deceleration);
                return;
            }
        }
        if (auto d = delegate()) {
            if (deceleration) {
                d->scrollViewDidEndDecelerating(*this);
            } else {
                d->scrollViewDidEndScrollingAnimation(*this);
            }
        }
    };
    // With no loop, duration or distance the target is applied at once, and finish() still gives
    // the delegate its end callback.
    if (!loop || duration <= 0 || from == target) {
        applyOffset(target);
        auto keep = shared_from_this();
        finish();
        return;
    }
    m_animating = !deceleration;
    m_decelerating = deceleration;
    std::weak_ptr<ScrollView> weak = weakSelf<ScrollView>();
    // The motion's clock starts one frame before its first frame, however late that comes: as on the
    // phone, whose screen shows every frame, whoever watches the offset sees the motion leave where
    // it began (a released pull-down header sees the release before the list is back at its top).
    m_motion.start(*loop, FrameInterval, true,
                   [weak, from, target, start = std::optional<double>(), duration, finish]() mutable {
                       auto self = weak.lock();
                       if (!self) {
                           return;
                       }
                       if (!start) {
                           start = uiNow() - FrameInterval;
                       }
                       double t = std::clamp((uiNow() - *start) / duration, 0.0, 1.0);
                       // Cubic ease-out: half the time covers 0.875 of the way. Its starting speed
                       // is 3 * distance / duration, which handlePan() relies on when it picks a
                       // duration.
                       double k = 1 - (1 - t) * (1 - t) * (1 - t);
                       self->applyOffset({from.x + (target.x - from.x) * k, from.y + (target.y - from.y) * k});
                       if (t >= 1) {
                           // Rounding may leave the last frame just off the target; if it is
                           // already exact, this call does nothing.
                           self->applyOffset(target);
                           finish();
                       }
                   });
}

// `velocity` is the offset's, opposite in sign to the finger's. Paging ignores `proposed` and
// starts from the current offset.
Point ScrollView::restingOffset(Point proposed, Point velocity) const {
    if (!m_pagingEnabled) {
        return clampOffset(proposed);
    }
    // One page at most per flick: the page the content is mostly on, or the next one in the
    // direction of a quick flick.
    Size page = bounds().size;
    Point min = minimumContentOffset();
    Point current = contentOffset();
    // With 320-point pages from origin 0 and a drag begun on page 1, a release at 500 is position
    // 1.56. Let go slowly, it rounds to page 2 (640); at -400 points per second it floors to page
    // 1 (320).
    auto snap = [](double offset, double origin, double pageSize, double speed, double start) {
        if (pageSize <= 0) {
            return offset;
        }
        double startPage = std::round((start - origin) / pageSize);
        double position = (offset - origin) / pageSize;
        double target = std::round(position);
        if (std::abs(speed) > 300) {
            target = speed > 0 ? std::ceil(position) : std::floor(position);
        }
        target = std::clamp(target, startPage - 1, startPage + 1);
        return origin + target * pageSize;
    };
    Point target{snap(current.x, min.x, page.width, velocity.x, m_dragStart.x),
                 snap(current.y, min.y, page.height, velocity.y, m_dragStart.y)};
    // The last page may be a partial one, so a page start beyond the maximum offset is pulled back
    // to it.
    return clampOffset(target);
}

void ScrollView::handlePan() {
    // Delegate and observer callbacks below may drop the last other reference to the view.
    auto keep = shared_from_this();
    GestureState state = m_pan->state();
    switch (state) {
    case GestureState::Began: {
        // The order matters: the timer stops, the shown offset becomes the real one, and only then
        // is it read for m_dragStart. Otherwise the drag would start from an offset that is not on
        // screen.
        stopMotion();
        holdWhereShown();
        m_tracking = true;
        m_dragging = true;
        // Content stretched past an edge stays under the finger rather than snapping to the stretch
        // the finger's own pull would give.
        m_dragStart = unstretched(contentOffset());
        if (auto d = delegate()) {
            d->scrollViewWillBeginDragging(*this);
        }
        // The movement that made the pan begin is applied right away.
        [[fallthrough]];
    }
    case GestureState::Changed: {
        Point t = m_pan->translationInView(this);
        // The offset runs against the finger: a drag 40 points up gives t.y = -40 and an offset 40
        // larger.
        Point wanted = m_dragStart - t;
        if (!canScrollHorizontally()) {
            wanted.x = m_dragStart.x;
        }
        if (!canScrollVertically()) {
            wanted.y = m_dragStart.y;
        }
        // The axis is chosen anew from the whole translation at each event, so it can switch
        // during one drag.
        if (m_directionalLock) {
            if (std::abs(t.x) > std::abs(t.y)) {
                wanted.y = m_dragStart.y;
            } else {
                wanted.x = m_dragStart.x;
            }
        }
        applyOffset(rubberBand(wanted));
        break;
    }
    case GestureState::Ended:
    case GestureState::Cancelled: {
        m_tracking = false;
        Point v = m_pan->velocityInView(this);
        Point velocity{canScrollHorizontally() ? -v.x : 0, canScrollVertically() ? -v.y : 0};
        Point current = contentOffset();
        // A flick glides about half a second's worth of its speed at the normal rate.
        double glide = m_decelerationRate / (1 - m_decelerationRate) / 1000;
        Point proposed{current.x + velocity.x * glide, current.y + velocity.y * glide};
        Point target = restingOffset(proposed, velocity);
        // Within half a point of rest, the offset is simply set and the delegate hears of no
        // deceleration.
        bool willDecelerate = std::hypot(target.x - current.x, target.y - current.y) > 0.5;
        m_dragging = false;
        if (auto d = delegate()) {
            d->scrollViewDidEndDragging(*this, willDecelerate);
        }
        if (!willDecelerate) {
            applyOffset(target);
            break;
        }
        if (auto d = delegate()) {
            d->scrollViewWillBeginDecelerating(*this);
        }
        double distance = std::hypot(target.x - current.x, target.y - current.y);
        double speed = std::hypot(velocity.x, velocity.y);
        // An ease-out glide that starts at the finger's speed (a bounce back takes a fixed time).
        double duration = speed > 1 ? std::clamp(3 * distance / speed, 0.25, 2.5) : BounceDuration;
        glideTo(target, duration, true);
        break;
    }
    default:
        break;
    }
}

bool ScrollView::scrollToTop() {
    if (!m_scrollsToTop) {
        return false;
    }
    auto d = delegate();
    if (d && !d->scrollViewShouldScrollToTop(*this)) {
        return false;
    }
    // The top is minus the top inset, not 0, and the horizontal position is kept.
    Point top{contentOffset().x, minimumContentOffset().y};
    setContentOffset(top, true);
    if (d) {
        d->scrollViewDidScrollToTop(*this);
    }
    return true;
}

void ScrollView::scrollRectToVisible(const Rect& rect, bool animated) {
    Rect visible = bounds();
    Point offset = visible.origin;
    if (rect.maxY() > visible.maxY()) {
        offset.y = rect.maxY() - visible.height();
    }
    // Checked after the far edge so that the near edge wins when `rect` is larger than the view.
    // With 0 to 568 showing, a rect from 700 to 760 gives 192; one from 700 to 1400 first gives
    // 832, then 700.
    if (rect.minY() < offset.y) {
        offset.y = rect.minY();
    }
    if (rect.maxX() > visible.maxX()) {
        offset.x = rect.maxX() - visible.width();
    }
    if (rect.minX() < offset.x) {
        offset.x = rect.minX();
    }
    setContentOffset(clampOffset(offset), animated);
}

ObservationToken ScrollView::observe(const std::string& key, std::function<void(ScrollView&)> handler) {
    // A missing handler or another key gives an empty token, whose isValid() is false.
    if (!handler || (key != "contentOffset" && key != "contentSize")) {
        return {};
    }
    uint64_t id = m_nextObserver++;
    m_observers->push_back({id, key, std::move(handler)});
    // The token may outlive the scroll view; its removal then finds no list and does nothing.
    std::weak_ptr<std::vector<Observer>> weak = m_observers;
    return ObservationToken([weak, id] {
        if (auto list = weak.lock()) {
            std::erase_if(*list, [id](const Observer& o) { return o.id == id; });
        }
    });
}

void ScrollView::notify(const std::string& key) {
    if (m_observers->empty()) {
        return;
    }
    // A handler may remove itself or others while this runs.
    std::vector<uint64_t> ids;
    for (const auto& o : *m_observers) {
        if (o.key == key) {
            ids.push_back(o.id);
        }
    }
    // Each id is looked up again because an earlier handler may have changed the list. Observers
    // added meanwhile wait for the next change.
    for (uint64_t id : ids) {
        auto it =
            std::find_if(m_observers->begin(), m_observers->end(), [id](const Observer& o) { return o.id == id; });
        if (it != m_observers->end()) {
            // Called through a copy, since a handler that drops its own token erases the stored
            // function while it runs.
            auto handler = it->handler;
            handler(*this);
        }
    }
}

void ScrollView::applyZoom(double scale) {
    auto d = delegate();
    auto view = d ? d->viewForZooming(*this) : nullptr;
    if (!view) {
        return;
    }
    m_zoomScale = scale;
    Rect b = view->bounds();
    // The transform is built from the absolute scale, not added to the last one. Centering at half
    // the scaled size puts the view's corner at the content's origin: 320 by 480 at scale 2 gets
    // center (320, 480).
    view->setTransform(AffineTransform::scale(scale, scale));
    Size scaled{b.size.width * scale, b.size.height * scale};
    view->setCenter({scaled.width / 2, scaled.height / 2});
    setContentSize(scaled);
    d->scrollViewDidZoom(*this);
}

void ScrollView::setZoomScale(double scale, bool animated) {
    // std::clamp needs ordered limits, so a maximum set below the minimum counts as the minimum.
    scale = std::clamp(scale, m_minimumZoomScale, std::max(m_minimumZoomScale, m_maximumZoomScale));
    auto d = delegate();
    auto view = d ? d->viewForZooming(*this) : nullptr;
    if (!view) {
        return;
    }
    // Keep the middle of what shows in the middle.
    Size size = bounds().size;
    Point offset = contentOffset();
    // In the zoomed view's own coordinates, and taken before applyZoom() replaces m_zoomScale. For
    // a 320-point width at offset 100, the middle is 260 at scale 1; at scale 2 the offset becomes
    // 520 - 160 = 360.
    Point middle{(offset.x + size.width / 2) / m_zoomScale, (offset.y + size.height / 2) / m_zoomScale};
    // Borrows locals by reference, so it has to run before this method returns. The zoom comes
    // first because clampOffset() needs the new content size.
    auto apply = [&] {
        applyZoom(scale);
        setContentOffset(clampOffset({middle.x * scale - size.width / 2, middle.y * scale - size.height / 2}));
    };
    if (animated && uiLoop()) {
        m_zooming = true;
        std::weak_ptr<ScrollView> weak = weakSelf<ScrollView>();
        View::animate(DefaultAnimationDuration, apply, [weak, scale](bool) {
            // The delegate is fetched again, as it may have gone while the animation ran.
            if (auto self = weak.lock()) {
                self->m_zooming = false;
                if (auto dd = self->delegate()) {
                    dd->scrollViewDidEndZooming(*self, dd->viewForZooming(*self).get(), scale);
                }
            }
        });
    } else {
        apply();
        d->scrollViewDidEndZooming(*this, view.get(), scale);
    }
}

void ScrollView::zoomToRect(const Rect& rect, bool animated) {
    // An empty rect would lead to a division by zero below.
    if (rect.isEmpty()) {
        return;
    }
    Size size = bounds().size;
    // The smaller ratio shows the whole rect: 100 by 100 in a 320 by 480 view gives 3.2, not 4.8.
    double scale = std::min(size.width / rect.width(), size.height / rect.height());
    scale = std::clamp(scale, m_minimumZoomScale, std::max(m_minimumZoomScale, m_maximumZoomScale));
    // The zoom is set at once, and `animated` applies only to the move that follows. The scale was
    // limited above because the centering below needs the scale actually used.
    setZoomScale(scale, false);
    setContentOffset(clampOffset({rect.midX() * scale - size.width / 2, rect.midY() * scale - size.height / 2}),
                     animated);
}

} // namespace kit::ui
