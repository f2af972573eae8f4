/*
 * Turns the host's finger events into Touch objects for views and gesture recognizers, routes the
 * wheel and the back to whatever can take them, and draws the view tree into a kept Cairo surface.
 * The touch entry points funnel into sendTouches, which lays out first so that hit-testing sees
 * current frames, then hands each event to dispatch, where the gesture arena goes before the view.
 * m_fingers ties a finger id to its Touch between events, and the m_lastTap fields carry the tap
 * count from one lift to the next touch.
 */
#include "kit/ui/Window.h"

#include "kit/ui/Animation.h"
#include "kit/ui/Canvas.h"
#include "kit/ui/GestureArena.h"
#include "kit/ui/Renderer.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/ViewController.h"

#include "kit/base/AppContext.h"
#include "kit/base/Files.h"

#include <algorithm>
#include <cmath>

namespace kit::ui {

namespace {

// A further finger counts as the next tap when it comes down this soon and this near the last.
constexpr double MultiTapDistance = 45;

// The running app's key window (a relaunch starts without one).
struct KeyWindowSlot {
    std::weak_ptr<Window> window;
};

// Returns the slot itself, so makeKey can assign through it. The slot belongs to the current app
// when there is one, else a single static slot serves. It is weak, so being key does not keep a
// window alive.
std::weak_ptr<Window>& keySlot() {
    if (AppContext* app = AppContext::currentOrNull()) {
        return app->shared<KeyWindowSlot>()->window;
    }
    static std::weak_ptr<Window> outsideAnApp;
    return outsideAnApp;
}

} // namespace

Window::Window(const Rect& frame)
    : View(frame.isEmpty() ? Screen::current().bounds() : frame), m_arena(std::make_unique<GestureArena>()) {}

// Defined here, where GestureArena is a complete type: the header only declares it, and the
// unique_ptr needs the full type to delete it.
Window::~Window() = default;

void Window::makeKeyAndVisible() {
    setHidden(false);
    makeKey();
}

void Window::makeKey() {
    keySlot() = sharedSelf<Window>();
}

bool Window::isKeyWindow() const {
    // An expired or unset slot locks to null, which never equals this.
    return keySlot().lock().get() == this;
}

std::shared_ptr<Window> Window::keyWindow() {
    return keySlot().lock();
}

// An old root view is detached only when it differs from the new one, so passing the same view
// again does not take it off the window first. A null view still stores the controller and leaves
// the window without a root view.
void Window::setRoot(std::shared_ptr<ViewController> controller, std::shared_ptr<View> view) {
    if (auto old = m_rootView.lock(); old && old != view) {
        old->removeFromSuperview();
    }
    m_rootViewController = std::move(controller);
    m_rootView = view;
    if (view) {
        view->setFrame(bounds());
        view->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
        // Index 0 keeps the root view behind the overlays, which sendBack relies on when it walks
        // the subviews from the last to the first.
        insertSubview(view, 0);
    }
}

// Merges requests: while one layout is posted, further calls do nothing. Without a run loop the
// flag stays false, so a later call can still post.
void Window::scheduleLayout() {
    if (m_layoutScheduled) {
        return;
    }
    RunLoop* loop = uiLoop();
    if (!loop) {
        return;
    }
    m_layoutScheduled = true;
    // The posted task holds the window weakly, so a waiting layout does not prolong its life.
    std::weak_ptr<Window> weak = weakSelf<Window>();
    loop->post([weak] {
        if (auto self = weak.lock()) {
            // Cleared before the layout runs, so a request made during layout posts another turn
            // instead of being swallowed.
            self->m_layoutScheduled = false;
            self->layoutIfNeeded();
        }
    });
}

std::size_t Window::activeTouchCount() const {
    return m_fingers.size();
}

void Window::touchDown(Point location, int finger) {
    sendTouches({{finger, TouchPhase::Began, location}});
}

void Window::touchMove(Point location, int finger) {
    sendTouches({{finger, TouchPhase::Moved, location}});
}

// Climbs from the hit view to its ancestors until a scroll view really moves. With y at 90, a
// maximum of 100 and a delta of 48, the inner one moves to 100; the next notch leaves it
// unchanged, so the search goes on to a scroll view around it.
bool Window::scrollWheel(Point location, Point delta) {
    for (std::shared_ptr<View> view = hitTest(location); view; view = view->superview()) {
        auto scroll = std::dynamic_pointer_cast<ScrollView>(view);
        if (!scroll || !scroll->isScrollEnabled() || scroll->isHidden()) {
            continue;
        }
        Point lowest = scroll->minimumContentOffset();
        Point highest = scroll->maximumContentOffset();
        Point from = scroll->contentOffset();
        // The upper limit is raised to the lower one when content is smaller than its view,
        // because std::clamp is undefined when its limits are reversed.
        Point to{std::clamp(from.x + delta.x, lowest.x, std::max(lowest.x, highest.x)),
                 std::clamp(from.y + delta.y, lowest.y, std::max(lowest.y, highest.y))};
        // A list pulled past its end by a finger is left where it is.
        to.x = delta.x == 0 ? from.x : to.x;
        // With y at -30, a minimum of 0 and a purely sideways delta, the clamp alone would snap y
        // to 0; this keeps -30.
        to.y = delta.y == 0 ? from.y : to.y;
        if (to.x != from.x || to.y != from.y) {
            scroll->setContentOffset(to);
            return true;
        }
    }
    return false;
}

void Window::touchUp(Point location, int finger) {
    sendTouches({{finger, TouchPhase::Ended, location}});
}

// Reuses the touch's last location, since a cancel brings none. An unknown finger is ignored. The
// loop must end right after sendTouches, which erases from m_fingers and so invalidates the
// iteration.
void Window::touchCancel(int finger) {
    for (auto& f : m_fingers) {
        if (f.id == finger) {
            sendTouches({{finger, TouchPhase::Cancelled, f.touch->windowLocation()}});
            return;
        }
    }
}

void Window::sendTouches(const std::vector<TouchInput>& inputs) {
    // A handler may drop the last outside reference to the window; this one keeps it alive until
    // the batch is done.
    auto keep = shared_from_this();
    // A depth rather than a flag, so a nested send does not make isHandlingTouches false while the
    // outer one still runs. The destructor restores it on every way out.
    struct HandlingTouches {
        HandlingTouches() { ++s_touchDepth; }
        ~HandlingTouches() { --s_touchDepth; }
    } handling;
    layoutIfNeeded();
    double now = uiNow();
    for (const TouchInput& input : inputs) {
        // Searched afresh for each input, because earlier inputs and the handlers they ran may
        // have changed m_fingers.
        auto found =
            std::find_if(m_fingers.begin(), m_fingers.end(), [&](const Finger& f) { return f.id == input.finger; });
        if (input.phase == TouchPhase::Began) {
            if (found != m_fingers.end()) {
                continue;
            }
            // After a first tap at (100, 100), a touch soon enough at (120, 130) is about 36 away
            // and counts as tap 2; one at (130, 140) is 50 away, beyond 45, and starts again at 1.
            bool repeat = now - m_lastTapTime <= TapGestureRecognizer::MaximumTapInterval &&
                          std::hypot(input.location.x - m_lastTapLocation.x, input.location.y - m_lastTapLocation.y) <=
                              MultiTapDistance;
            int taps = repeat ? m_lastTapCount + 1 : 1;
            auto touch = std::make_shared<Touch>(std::static_pointer_cast<Window>(keep), input.location, now, taps);
            touch->setView(hitTest(convertPointFrom(input.location, nullptr)));
            // Recorded before dispatch, so handlers already find this finger in activeTouchCount.
            m_fingers.push_back({input.finger, touch});
            dispatch(touch, TouchPhase::Began);
            continue;
        }
        if (found == m_fingers.end()) {
            continue;
        }
        // A copy of the pointer, because a handler that sends touches itself can change the vector
        // and leave `found` dangling.
        auto touch = found->touch;
        touch->update(input.phase, input.location, now);
        dispatch(touch, input.phase);
        if (input.phase == TouchPhase::Ended || input.phase == TouchPhase::Cancelled) {
            // Matches the Touch, not the id, so a new touch begun by a handler under the same id
            // would survive. Only a lift, not a cancel, updates the tap record below.
            std::erase_if(m_fingers, [&](const Finger& f) { return f.touch == touch; });
            if (input.phase == TouchPhase::Ended) {
                m_lastTapLocation = input.location;
                m_lastTapTime = now;
                m_lastTapCount = touch->tapCount();
            }
            m_arena->touchFinished(touch);
        }
    }
}

// The arena sees each phase before the view, and viewTouchesCancelled is read after that, so a
// recognizer's decision on this event already withholds it from the view. A touch that hit no view
// still reaches the arena.
void Window::dispatch(const std::shared_ptr<Touch>& touch, TouchPhase phase) {
    auto view = touch->view();
    switch (phase) {
    case TouchPhase::Began:
        m_arena->touchBegan(touch, view);
        if (view && !m_arena->viewTouchesCancelled()) {
            view->touchesBegan({touch});
        }
        break;
    case TouchPhase::Moved:
    case TouchPhase::Stationary:
        m_arena->touchMoved(touch);
        if (view && !m_arena->viewTouchesCancelled()) {
            view->touchesMoved({touch});
        }
        break;
    case TouchPhase::Ended:
        m_arena->touchEnded(touch);
        if (view && !m_arena->viewTouchesCancelled()) {
            view->touchesEnded({touch});
        }
        break;
    case TouchPhase::Cancelled:
        m_arena->touchCancelled(touch);
        if (view && !m_arena->viewTouchesCancelled()) {
            view->touchesCancelled({touch});
        }
        break;
    }
}

bool Window::endEditing() {
    auto responder = firstResponder();
    // With nothing focused there is nothing to close, which counts as success.
    return !responder || responder->resignFirstResponder();
}

cairo_surface_t* Window::renderFrame(double scale) {
    layoutIfNeeded();
    // Zero, negative and NaN scales all fail the comparison and become 1.
    scale = scale > 0 ? scale : 1;
    Size size = bounds().size;
    // Points become whole pixels: a width of 375 at scale 1.5 is 562.5, rounded to 563.
    int width = int(std::lround(size.width * scale));
    int height = int(std::lround(size.height * scale));
    if (!m_frame || m_frameScale != scale || cairo_image_surface_get_width(m_frame.get()) != width ||
        cairo_image_surface_get_height(m_frame.get()) != height) {
        m_frame.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
        // Lets drawing code work in points while Cairo maps them to pixels.
        cairo_surface_set_device_scale(m_frame.get(), scale, scale);
        m_frameScale = scale;
    }
    cairo_t* cr = cairo_create(m_frame.get());
    // The kept surface still holds the last frame, so it is wiped to transparent before normal
    // blending is restored.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    {
        // The inner scope ends the canvas before the context it draws on is destroyed.
        Canvas canvas(cr, scale);
        Renderer::drawContent(canvas, *this);
    }
    cairo_destroy(cr);
    // Finishes pending drawing so that the pixels can be read directly.
    cairo_surface_flush(m_frame.get());
    return m_frame.get();
}

ImagePtr Window::render(double scale) {
    cairo_surface_t* frame = renderFrame(scale);
    // Uses m_frameScale rather than the argument, since renderFrame may have replaced that by 1.
    return Image::fromSurface(frame, m_frameScale);
}

bool Window::writePng(const std::filesystem::path& path, double scale) {
    ImagePtr image = render(scale);
    if (!image) {
        return false;
    }
    auto png = image->fastPngData();
    return png && kit::writeFileAtomically(path, *png);
}

namespace {
// Less opaque than this, a view neither shows nor catches a finger.
constexpr double Transparent = 0.01;
} // namespace

bool Window::sendBack() {
    // Follows the chain of presented controllers to its end; screens behind that one are not
    // asked.
    std::shared_ptr<ViewController> front = m_rootViewController;
    for (auto presented = front ? front->presentedViewController() : nullptr; presented;
         presented = presented->presentedViewController()) {
        front = presented;
    }
    auto frontView = front ? front->viewIfLoaded() : nullptr;
    // Every view over the front screen is asked, front to back, whatever its size and place: a
    // panel in front of the dim that holds its cancel must not end the search. One that covers the
    // screen without taking the back keeps it from the screen, as it would keep a finger from it.
    bool covered = false;
    auto overlays = subviews();
    for (auto overlay = overlays.rbegin(); overlay != overlays.rend(); ++overlay) {
        if (*overlay == frontView) {
            // Views inside the front screen come first, then a covering overlay blocks the
            // controller's own back and reports it as taken. A match implies that `front` is set,
            // as frontView came from it.
            return offerBack(**overlay) || covered || front->backRequested();
        }
        if (offerBack(**overlay)) {
            return true;
        }
        covered = covered || coversScreen(**overlay, frontView.get());
    }
    // Reached when the front screen's view is not a direct subview, or there is none.
    return covered;
}

bool Window::showsOnWindow(const View& view) const {
    return !view.isHidden() && view.alpha() >= Transparent &&
           view.convertRectTo(view.bounds(), nullptr).intersects(bounds());
}

bool Window::coversScreen(const View& overlay, const View* screen) const {
    if (overlay.isHidden() || overlay.alpha() < Transparent || !overlay.isUserInteractionEnabled()) {
        return false;
    }
    // Only the part of the screen inside the window has to be covered. A screen wholly outside
    // leaves an empty area, which nothing covers.
    Rect area = screen ? screen->convertRectTo(screen->bounds(), nullptr).intersection(bounds()) : bounds();
    Rect over = overlay.convertRectTo(overlay.bounds(), nullptr);
    return !area.isEmpty() && over.minX() <= area.minX() && over.minY() <= area.minY() && over.maxX() >= area.maxX() &&
           over.maxY() >= area.maxY();
}

// A hidden or faded view rules out its whole subtree, but lying past the edges rules out only the
// view itself, since a subview may still reach into the window.
bool Window::offerBack(View& view) {
    if (view.isHidden() || view.alpha() < Transparent) {
        return false;
    }
    // Walks its own copy of the list, so a back handler may add or remove views.
    auto subviews = view.subviews();
    for (auto subview = subviews.rbegin(); subview != subviews.rend(); ++subview) {
        if (offerBack(**subview)) {
            return true;
        }
    }
    // A panel sliding out past the window's edges no longer takes the back.
    return showsOnWindow(view) && view.backRequested();
}

} // namespace kit::ui
