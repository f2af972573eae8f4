#pragma once
// A view whose content is larger than itself: the content offset is the bounds origin. A finger
// drags the content (rubber band past the edges when it bounces), a flick decelerates on the run
// loop's clock and snaps to pages when paging; offsets can be set at once or animated. Observers
// of "contentOffset" and "contentSize" (pull-to-refresh views) hear every change. As the phone's
// does unasked, it keeps its content in range when the inset shrinks under it.

#include "kit/base/Timer.h"
#include "kit/ui/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kit::ui {

class ScrollView;
class PanGestureRecognizer;

// All optional.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView& /*scrollView*/) {}
    virtual void scrollViewWillBeginDragging(ScrollView& /*scrollView*/) {}
    virtual void scrollViewDidEndDragging(ScrollView& /*scrollView*/, bool /*willDecelerate*/) {}
    virtual void scrollViewWillBeginDecelerating(ScrollView& /*scrollView*/) {}
    virtual void scrollViewDidEndDecelerating(ScrollView& /*scrollView*/) {}
    virtual void scrollViewDidEndScrollingAnimation(ScrollView& /*scrollView*/) {}
    virtual bool scrollViewShouldScrollToTop(ScrollView& /*scrollView*/) { return true; }
    virtual void scrollViewDidScrollToTop(ScrollView& /*scrollView*/) {}
    // The view that zooms (null: the scroll view does not zoom).
    virtual std::shared_ptr<View> viewForZooming(ScrollView& /*scrollView*/) { return nullptr; }
    virtual void scrollViewDidZoom(ScrollView& /*scrollView*/) {}
    virtual void scrollViewDidEndZooming(ScrollView& /*scrollView*/, View* /*view*/, double /*scale*/) {}
};

// Keeps an observation alive; dropping it (or invalidate()) removes the observer.
class ObservationToken {
public:
    ObservationToken() = default;
    explicit ObservationToken(std::function<void()> remove) : m_remove(std::move(remove)) {}
    ~ObservationToken() { invalidate(); }
    ObservationToken(ObservationToken&& other) noexcept : m_remove(std::move(other.m_remove)) { other.m_remove = {}; }
    ObservationToken& operator=(ObservationToken&& other) noexcept {
        if (this != &other) {
            invalidate();
            m_remove = std::move(other.m_remove);
            other.m_remove = {};
        }
        return *this;
    }
    ObservationToken(const ObservationToken&) = delete;
    ObservationToken& operator=(const ObservationToken&) = delete;
    void invalidate() {
        if (m_remove) {
            auto remove = std::move(m_remove);
            m_remove = {};
            remove();
        }
    }
    bool isValid() const { return static_cast<bool>(m_remove); }

private:
    std::function<void()> m_remove;
};

class ScrollView : public View {
public:
    static constexpr double DefaultAnimationDuration = 0.3;
    // How long content released (or left) past an edge takes to come back to it.
    static constexpr double BounceDuration = 0.35;
    // Frames of motion (deceleration, animated offsets) come this often on the run loop's clock.
    static constexpr double FrameInterval = 1.0 / 60;

    explicit ScrollView(const Rect& frame = {});
    ~ScrollView() override;

    void setDelegate(std::weak_ptr<ScrollViewDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<ScrollViewDelegate> delegate() const { return m_delegate.lock(); }

    Size contentSize() const { return m_contentSize; }
    void setContentSize(Size size);
    Point contentOffset() const { return bounds().origin; }
    // Sets at once (any running animation or deceleration stops; inside View::animate, the move is
    // animated from what shows).
    void setContentOffset(Point offset);
    // Animated over `duration` seconds (ends with did-end-scrolling-animation); at once when not animated.
    void setContentOffset(Point offset, bool animated, double duration = DefaultAnimationDuration);
    const EdgeInsets& contentInset() const { return m_contentInset; }
    // An offset the new inset leaves out of range moves into it, as any setContentOffset (animated
    // with the inset inside View::animate). A finger that holds the content keeps it there until it
    // lets go, and a glide or animated offset runs to its end; either then comes to rest in range.
    void setContentInset(const EdgeInsets& inset);
    // The offsets the content rests between (past them only while a finger pulls, when bouncing).
    Point minimumContentOffset() const;
    Point maximumContentOffset() const;
    // Scrolls the least amount that shows `rect` (content coordinates).
    void scrollRectToVisible(const Rect& rect, bool animated);
    // What a tap on the status bar does: back to the top, animated, when scrollsToTop allows.
    bool scrollToTop();

    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool enabled);
    bool isPagingEnabled() const { return m_pagingEnabled; }
    void setPagingEnabled(bool enabled) { m_pagingEnabled = enabled; }
    bool bounces() const { return m_bounces; }
    void setBounces(bool bounces) { m_bounces = bounces; }
    bool alwaysBounceVertical() const { return m_alwaysBounceVertical; }
    void setAlwaysBounceVertical(bool on) { m_alwaysBounceVertical = on; }
    bool alwaysBounceHorizontal() const { return m_alwaysBounceHorizontal; }
    void setAlwaysBounceHorizontal(bool on) { m_alwaysBounceHorizontal = on; }
    bool showsVerticalScrollIndicator() const { return m_showsVertical; }
    void setShowsVerticalScrollIndicator(bool on) { m_showsVertical = on; }
    bool showsHorizontalScrollIndicator() const { return m_showsHorizontal; }
    void setShowsHorizontalScrollIndicator(bool on) { m_showsHorizontal = on; }
    bool scrollsToTop() const { return m_scrollsToTop; }
    void setScrollsToTop(bool on) { m_scrollsToTop = on; }
    bool isDirectionalLockEnabled() const { return m_directionalLock; }
    void setDirectionalLockEnabled(bool on) { m_directionalLock = on; }
    double decelerationRate() const { return m_decelerationRate; }
    // Share of speed kept per millisecond (0.998 normal, 0.99 fast).
    void setDecelerationRate(double rate) { m_decelerationRate = rate; }

    // A finger is on the content and has moved it.
    bool isDragging() const { return m_dragging; }
    bool isTracking() const { return m_tracking; }
    bool isDecelerating() const { return m_decelerating; }
    // An animated offset or zoom is running.
    bool isAnimating() const { return m_animating; }

    // Zoom: the delegate's viewForZooming is scaled; the content size follows it.
    double zoomScale() const { return m_zoomScale; }
    void setZoomScale(double scale, bool animated = false);
    double minimumZoomScale() const { return m_minimumZoomScale; }
    void setMinimumZoomScale(double scale) { m_minimumZoomScale = scale; }
    double maximumZoomScale() const { return m_maximumZoomScale; }
    void setMaximumZoomScale(double scale) { m_maximumZoomScale = scale; }
    // Zooms so `rect` (in the zoom view's coordinates) fills the bounds, within the scale limits.
    void zoomToRect(const Rect& rect, bool animated);
    bool isZooming() const { return m_zooming; }

    // Key-value observation of "contentOffset" and "contentSize": the handler runs after each change.
    [[nodiscard]] ObservationToken observe(const std::string& key, std::function<void(ScrollView&)> handler);

    // The recognizer that drags the content.
    std::shared_ptr<PanGestureRecognizer> panGestureRecognizer();

protected:
    void didMoveToSuperview() override;
    void boundsSizeChanged(Size old) override;
    // After every offset change, before the delegate and observers hear (tables tile their cells).
    virtual void contentOffsetDidChange() {}
    // Where a released flick comes to rest: pages when paging, else where it would glide to.
    virtual Point restingOffset(Point proposed, Point velocity) const;

private:
    struct Observer {
        uint64_t id;
        std::string key;
        std::function<void(ScrollView&)> handler;
    };
    void installPan();
    void handlePan();
    void applyOffset(Point offset);
    void notify(const std::string& key);
    void stopMotion();
    void glideTo(Point target, double duration, bool deceleration);
    void bringOffsetIntoRange();
    // An offset set at once shows at once: an animated move of the offset ends.
    void endAnimatedOffset();
    // A finger that lands while the offset is still animating (a spring into range) holds the
    // content where it shows.
    void holdWhereShown();
    Point clampOffset(Point offset) const;
    // `offset` in range, and past each edge it bounces at, its excess mapped by `map`.
    Point pastEdges(Point offset, double (*map)(double excess, double dimension)) const;
    Point rubberBand(Point offset) const;
    // The offset a finger asks for to stretch the content to `offset`: rubberBand's inverse.
    Point unstretched(Point offset) const;
    bool canScrollHorizontally() const;
    bool canScrollVertically() const;
    // Whether a drag that way starts scrolling this view (not a list around it).
    bool takesDrag(bool horizontal) const;
    bool contentExceeds(bool horizontal) const;
    void applyZoom(double scale);

    std::weak_ptr<ScrollViewDelegate> m_delegate;
    std::shared_ptr<PanGestureRecognizer> m_pan;
    std::shared_ptr<std::vector<Observer>> m_observers = std::make_shared<std::vector<Observer>>();
    uint64_t m_nextObserver = 1;
    Size m_contentSize;
    EdgeInsets m_contentInset;
    Point m_dragStart;
    kit::Timer m_motion;
    double m_decelerationRate = 0.998;
    double m_zoomScale = 1;
    double m_minimumZoomScale = 1;
    double m_maximumZoomScale = 1;
    bool m_scrollEnabled = true;
    bool m_pagingEnabled = false;
    bool m_bounces = true;
    bool m_alwaysBounceVertical = false;
    bool m_alwaysBounceHorizontal = false;
    bool m_showsVertical = true;
    bool m_showsHorizontal = true;
    bool m_scrollsToTop = true;
    bool m_directionalLock = false;
    bool m_dragging = false;
    bool m_tracking = false;
    bool m_decelerating = false;
    bool m_animating = false;
    // The inset changed while a glide or animated offset ran: it comes into range at its end.
    bool m_rangeChangedInMotion = false;
    bool m_zooming = false;
};

} // namespace kit::ui
