#pragma once
// The root of a tree of views on the screen. The key window takes the touches (hit-testing picks
// the view, gesture recognizers of that view and the views above it watch the same touches), holds
// the root controller's view and the overlays (alerts, toasts, dimming panels), keeps the first
// responder, and renders its tree with Cairo at the screen's scale into an image.

#include "kit/ui/Image.h"
#include "kit/ui/View.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace kit::ui {

class ViewController;
class GestureArena;

// One finger's event as the host hands it in (window coordinates).
struct TouchInput {
    int finger = 0;
    TouchPhase phase = TouchPhase::Began;
    Point location;
};

class Window : public View {
public:
    // Fills the screen when `frame` is empty.
    explicit Window(const Rect& frame = {});
    ~Window() override;

    // Makes this the application's key window and shows it.
    void makeKeyAndVisible();
    void makeKey();
    bool isKeyWindow() const;
    // The running application's key window (null before one is made key).
    static std::shared_ptr<Window> keyWindow();
    double windowLevel() const { return m_windowLevel; }
    void setWindowLevel(double level) { m_windowLevel = level; }

    // The root controller's view fills the window, below the overlays. The controller is kept here;
    // its view is put on screen by the caller's type (ViewController provides view()).
    template <class Controller> void setRootViewController(std::shared_ptr<Controller> controller) {
        std::shared_ptr<View> view = controller ? controller->viewFor(bounds()) : nullptr;
        setRoot(std::shared_ptr<ViewController>(std::move(controller)), std::move(view));
    }
    const std::shared_ptr<ViewController>& rootViewController() const { return m_rootViewController; }
    // The window's back (the desktop's Esc) goes to the frontmost thing that has one. Every view
    // over the front screen (the one presented in front, else the root screen) and every view in it
    // is asked, front to back, whatever its size and wherever it lies, until one takes it (an alert
    // or a sheet closes as its cancel does, a panel runs its back action). A view over the screen
    // that covers it without taking the back keeps it from the screen, as it would keep a finger;
    // else the front screen goes back as its own back does (a navigation stack as its top screen's
    // back does). True when something took the back; nothing moves otherwise.
    bool sendBack();

    // Touches from the host. Each finger keeps one Touch from Began to Ended/Cancelled.
    void sendTouches(const std::vector<TouchInput>& inputs);
    void touchDown(Point location, int finger = 0);
    void touchMove(Point location, int finger = 0);
    void touchUp(Point location, int finger = 0);
    void touchCancel(int finger = 0);
    // Fingers currently down.
    std::size_t activeTouchCount() const;
    // True while a window hands the host's touches to its views: what runs then answers a person's
    // finger (a tap's action), not the app's own course.
    static bool isHandlingTouches() { return s_touchDepth > 0; }

    // The desktop's wheel or touchpad over `location`: the innermost scroll view under it that can
    // move that way moves its content by `delta` points at once (within its range, with no fling),
    // as desktop lists scroll a fixed step a notch. False when nothing under it can move.
    static constexpr double WheelStepPoints = 48;
    bool scrollWheel(Point location, Point delta);

    // The responder that has keyboard focus (null when none).
    std::shared_ptr<Responder> firstResponder() const { return m_firstResponder.lock(); }
    void setFirstResponder(const std::shared_ptr<Responder>& responder) { m_firstResponder = responder; }
    // Asks the first responder to resign (closes the keyboard).
    bool endEditing();

    // Lays out what needs it and draws the tree (presentation values at the run loop clock's now)
    // into the surface the window keeps for its frames, and returns it (the window owns it; it
    // holds this frame until the next one). The surface is made again only when the window's size
    // or the scale changes, so a steady frame costs the drawing alone.
    cairo_surface_t* renderFrame(double scale = 2);
    // The frame as a picture of its own (a copy of the kept surface).
    ImagePtr render(double scale = 2);
    // Lays out the tree on a later turn of the run loop (views call it from setNeedsLayout).
    void scheduleLayout();
    bool writePng(const std::filesystem::path& path, double scale = 2);

private:
    void setRoot(std::shared_ptr<ViewController> controller, std::shared_ptr<View> view);
    void dispatch(const std::shared_ptr<Touch>& touch, TouchPhase phase);
    // Whether `view` shows on this window: not hidden, not transparent, not past its edges.
    bool showsOnWindow(const View& view) const;
    // Whether `overlay` shows and catches the fingers all over `screen` (the window when null).
    bool coversScreen(const View& overlay, const View* screen) const;
    // Offers the back to `view`'s tree front to back (subviews before the view), to what shows.
    bool offerBack(View& view);

    std::shared_ptr<ViewController> m_rootViewController;
    std::weak_ptr<View> m_rootView;
    std::weak_ptr<Responder> m_firstResponder;
    std::unique_ptr<GestureArena> m_arena;
    struct Finger {
        int id;
        std::shared_ptr<Touch> touch;
    };
    std::vector<Finger> m_fingers;
    // Where and when the last finger lifted: a quick touch near it counts as a further tap.
    Point m_lastTapLocation;
    double m_lastTapTime = -1e9;
    int m_lastTapCount = 0;
    double m_windowLevel = 0;
    static inline int s_touchDepth = 0;
    bool m_layoutScheduled = false;
    struct SurfaceRelease {
        void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
    };
    std::unique_ptr<cairo_surface_t, SurfaceRelease> m_frame;
    double m_frameScale = 0;
};

} // namespace kit::ui
