#pragma once
// Gesture recognizers attached to views: tap (taps and fingers, may wait for another recognizer to
// fail), pan (translation, velocity), swipe (direction) and long press (duration on the run loop's
// clock, allowable movement). The window feeds them the touches of the view a finger hits and of
// the views above it; once one recognizes, the view's touches are cancelled and the others fail.

#include "kit/base/SharedSelf.h"
#include "kit/base/Timer.h"
#include "kit/ui/Geometry.h"
#include "kit/ui/Responder.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kit::ui {

class View;
class GestureArena;

enum class GestureState { Possible, Began, Changed, Ended, Cancelled, Failed };

class GestureRecognizer;

// All optional: the defaults let the recognizer do what it would do alone.
class GestureRecognizerDelegate {
public:
    virtual ~GestureRecognizerDelegate() = default;
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer& /*recognizer*/) { return true; }
    virtual bool gestureRecognizerShouldRecognizeSimultaneously(GestureRecognizer& /*recognizer*/,
                                                                GestureRecognizer& /*other*/) {
        return false;
    }
    virtual bool gestureRecognizerShouldReceiveTouch(GestureRecognizer& /*recognizer*/, const Touch& /*touch*/) {
        return true;
    }
};

class GestureRecognizer : public kit::SharedSelf<GestureRecognizer> {
public:
    using Action = std::function<void(GestureRecognizer&)>;

    explicit GestureRecognizer(Action action = {});
    virtual ~GestureRecognizer();
    GestureRecognizer(const GestureRecognizer&) = delete;
    GestureRecognizer& operator=(const GestureRecognizer&) = delete;

    virtual std::string className() const = 0;

    // Called when the gesture begins, changes, ends or is cancelled (a discrete one: when recognized).
    void addTarget(Action action) { m_actions.push_back(std::move(action)); }
    void removeAllTargets() { m_actions.clear(); }

    std::shared_ptr<View> view() const { return m_view.lock(); }
    GestureState state() const { return m_state; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool cancelsTouchesInView() const { return m_cancelsTouchesInView; }
    void setCancelsTouchesInView(bool cancels) { m_cancelsTouchesInView = cancels; }
    void setDelegate(std::weak_ptr<GestureRecognizerDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<GestureRecognizerDelegate> delegate() const { return m_delegate.lock(); }

    // This one recognizes only after `other` has failed (a single tap waiting out a double tap).
    void requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other);
    const std::vector<std::weak_ptr<GestureRecognizer>>& requiredToFail() const { return m_requiredToFail; }

    // The centroid of the touches in `view`'s coordinates (null: the window's).
    Point locationInView(const View* view) const;
    std::size_t numberOfTouches() const { return m_touches.size(); }

    // Driven by the window's arena.
    void attachTo(const std::shared_ptr<View>& view) { m_view = view; }
    void setArena(GestureArena* arena) { m_arena = arena; }
    GestureArena* arena() const { return m_arena; }
    void deliverBegan(const Touches& touches);
    void deliverMoved(const Touches& touches);
    void deliverEnded(const Touches& touches);
    void deliverCancelled(const Touches& touches);
    // The arena settles the state (after the require-to-fail and delegate checks).
    void applyState(GestureState state);
    void performActions();
    // Back to Possible for the next gesture.
    void resetForNextGesture();
    // Whether the recognizer is a single tap of one finger (controls keep those to themselves).
    virtual bool isSingleTap() const { return false; }
    // Discrete recognizers go Possible → Ended in one step.
    virtual bool isDiscrete() const { return false; }
    // Between the parts of a gesture with no finger down (a double tap between its taps).
    virtual bool isWaiting() const { return false; }

protected:
    virtual void touchesBegan(const Touches& touches) = 0;
    virtual void touchesMoved(const Touches& touches) = 0;
    virtual void touchesEnded(const Touches& touches) = 0;
    virtual void touchesCancelled(const Touches& touches);
    virtual void reset() {}
    // Asks the arena for a new state; the arena may refuse (state becomes Failed) or defer.
    void setState(GestureState state);
    const Touches& touches() const { return m_touches; }
    // Seconds on the run loop's clock.
    static double now();
    Point windowCentroid() const;

private:
    std::weak_ptr<View> m_view;
    std::weak_ptr<GestureRecognizerDelegate> m_delegate;
    std::vector<Action> m_actions;
    std::vector<std::weak_ptr<GestureRecognizer>> m_requiredToFail;
    Touches m_touches;
    Point m_lastLocation;
    GestureArena* m_arena = nullptr;
    GestureState m_state = GestureState::Possible;
    bool m_enabled = true;
    bool m_cancelsTouchesInView = true;
};

class TapGestureRecognizer : public GestureRecognizer {
public:
    // How long a further tap may take to come down, and how far a finger may move, before the
    // gesture is no tap.
    static constexpr double MaximumTapInterval = 0.35;
    static constexpr double AllowableMovement = 10;

    using GestureRecognizer::GestureRecognizer;
    std::string className() const override { return "TapGestureRecognizer"; }
    int numberOfTapsRequired() const { return m_tapsRequired; }
    void setNumberOfTapsRequired(int taps) { m_tapsRequired = taps; }
    int numberOfTouchesRequired() const { return m_touchesRequired; }
    void setNumberOfTouchesRequired(int touches) { m_touchesRequired = touches; }
    bool isSingleTap() const override { return m_tapsRequired == 1 && m_touchesRequired == 1; }
    bool isDiscrete() const override { return true; }
    bool isWaiting() const override { return m_taps > 0; }

protected:
    void touchesBegan(const Touches& touches) override;
    void touchesMoved(const Touches& touches) override;
    void touchesEnded(const Touches& touches) override;
    void reset() override;

private:
    int m_tapsRequired = 1;
    int m_touchesRequired = 1;
    int m_taps = 0;
    std::size_t m_maxTouches = 0;
    Point m_start;
    kit::Timer m_timeout;
};

class PanGestureRecognizer : public GestureRecognizer {
public:
    // Movement before a pan begins.
    static constexpr double Hysteresis = 10;

    using GestureRecognizer::GestureRecognizer;
    std::string className() const override { return "PanGestureRecognizer"; }
    std::size_t minimumNumberOfTouches() const { return m_minTouches; }
    void setMinimumNumberOfTouches(std::size_t n) { m_minTouches = n; }
    std::size_t maximumNumberOfTouches() const { return m_maxTouches; }
    void setMaximumNumberOfTouches(std::size_t n) { m_maxTouches = n; }

    // Movement since the finger came down, in `view`'s coordinate directions (null: the window's).
    Point translationInView(const View* view) const;
    void setTranslation(Point translation, const View* view);
    // Points per second, from the latest moves.
    Point velocityInView(const View* view) const;

protected:
    void touchesBegan(const Touches& touches) override;
    void touchesMoved(const Touches& touches) override;
    void touchesEnded(const Touches& touches) override;
    void reset() override;

private:
    Point vectorIn(const View* view, Point windowVector) const;
    std::size_t m_minTouches = 1;
    std::size_t m_maxTouches = 1000;
    Point m_start;
    Point m_last;
    double m_lastTime = 0;
    Point m_velocity;
};

namespace SwipeDirection {
constexpr unsigned Right = 1 << 0;
constexpr unsigned Left = 1 << 1;
constexpr unsigned Up = 1 << 2;
constexpr unsigned Down = 1 << 3;
} // namespace SwipeDirection

class SwipeGestureRecognizer : public GestureRecognizer {
public:
    // How far the finger travels in the direction, and how far off it may stray, for a swipe.
    static constexpr double MinimumDistance = 30;

    using GestureRecognizer::GestureRecognizer;
    std::string className() const override { return "SwipeGestureRecognizer"; }
    unsigned direction() const { return m_direction; }
    void setDirection(unsigned direction) { m_direction = direction; }
    std::size_t numberOfTouchesRequired() const { return m_touchesRequired; }
    void setNumberOfTouchesRequired(std::size_t n) { m_touchesRequired = n; }
    bool isDiscrete() const override { return true; }

protected:
    void touchesBegan(const Touches& touches) override;
    void touchesMoved(const Touches& touches) override;
    void touchesEnded(const Touches& touches) override;

private:
    unsigned m_direction = SwipeDirection::Right;
    std::size_t m_touchesRequired = 1;
    Point m_start;
};

class LongPressGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    std::string className() const override { return "LongPressGestureRecognizer"; }
    double minimumPressDuration() const { return m_minimumDuration; }
    void setMinimumPressDuration(double seconds) { m_minimumDuration = seconds; }
    double allowableMovement() const { return m_allowableMovement; }
    void setAllowableMovement(double points) { m_allowableMovement = points; }
    std::size_t numberOfTouchesRequired() const { return m_touchesRequired; }
    void setNumberOfTouchesRequired(std::size_t n) { m_touchesRequired = n; }

protected:
    void touchesBegan(const Touches& touches) override;
    void touchesMoved(const Touches& touches) override;
    void touchesEnded(const Touches& touches) override;
    void reset() override;

private:
    double m_minimumDuration = 0.5;
    double m_allowableMovement = 10;
    std::size_t m_touchesRequired = 1;
    Point m_start;
    kit::Timer m_timer;
};

} // namespace kit::ui
