#pragma once
// Animations of what a view shows. View::animate records, for each property a block changes, where
// it was and where it goes; layer animations (keyframe paths, spins, pulses) and transitions
// (fade, move-in, push, reveal) run on top of the model values. All are timed by the run loop's
// clock and read by the renderer through View::presentation().

#include "kit/base/RunLoop.h"
#include "kit/base/Timer.h"
#include "kit/ui/Image.h"
#include "kit/ui/View.h"

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit::ui {

enum class LayerProperty { Position, RotationZ, Scale, ScaleX, ScaleY, Opacity };

// One animated property of a layer animation: `values` are keyframes evenly spaced in time (two
// values are from → to); for Position, `path` holds the points travelled at an even pace.
struct LayerTrack {
    LayerProperty property = LayerProperty::Opacity;
    std::vector<double> values;
    std::vector<Point> path;
};

struct LayerAnimation {
    std::vector<LayerTrack> tracks;
    double duration = 0.25;
    double delay = 0;
    // Infinity repeats until removed.
    double repeatCount = 1;
    bool autoreverses = false;
    AnimationCurve curve = AnimationCurve::Linear;
    // With false (and fillForwards) the end values keep showing after the animation.
    bool removedOnCompletion = true;
    bool fillForwards = false;
    std::function<void()> onStart;
    // finished is false when the animation was removed before its end.
    std::function<void(bool finished)> onStop;

    static LayerAnimation basic(LayerProperty property, double from, double to, double duration);
    static LayerAnimation keyframePath(std::vector<Point> path, double duration);
    // The tracks of several animations under one duration (a group).
    static LayerAnimation group(const std::vector<LayerAnimation>& animations, double duration);
    static constexpr double Forever = std::numeric_limits<double>::infinity();
};

enum class TransitionType { Fade, MoveIn, Push, Reveal };
enum class TransitionSubtype { FromRight, FromLeft, FromTop, FromBottom };

struct Transition {
    TransitionType type = TransitionType::Fade;
    TransitionSubtype subtype = TransitionSubtype::FromRight;
    double duration = 0.25;
    AnimationCurve curve = AnimationCurve::EaseInOut;
    std::function<void(bool finished)> onStop;
};

// The running app's run loop (null when none runs) and its clock's now (0 without an app).
kit::RunLoop* uiLoop();
double uiNow();

// 0..1 of time → 0..1 of progress along a curve.
double applyCurve(AnimationCurve curve, double t);

// The running animations of one view. The view only points at what its animate() calls wait for: a
// timed animation's completion belongs to its scheduled end on the run loop, so a completion that
// holds on to a screen keeps it no longer than the animation runs, and the view's list never
// closes a circle through it. A repeating animation has no end to belong to: its view keeps the
// completion while the view is on a window, and ends it (finished = false) when the view leaves.
struct ViewAnimations {
    enum Property { CenterProperty, BoundsProperty, TransformProperty, AlphaProperty, ColorProperty };
    struct Value {
        Point point;
        Rect rect;
        AffineTransform transform;
        double number = 0;
        Color color;
    };
    struct Group;
    struct PropertyAnimation {
        Property property;
        Value from;
        Value to;
        double start = 0;
        double duration = 0;
        AnimationOptions options;
        std::weak_ptr<Group> group;
    };
    struct Layer {
        std::string key;
        LayerAnimation animation;
        double start = 0;
        bool stopped = false;
        kit::Timer startTimer;
        kit::Timer stopTimer;
    };
    struct RunningTransition {
        Transition transition;
        double start = 0;
        ImagePtr before;
        kit::Timer timer;
    };

    std::vector<PropertyAnimation> properties;
    // The completions of the repeating animations among `properties`.
    std::vector<std::shared_ptr<Group>> repeating;
    std::vector<std::shared_ptr<Layer>> layers;
    std::shared_ptr<RunningTransition> transition;

    bool empty() const { return properties.empty() && layers.empty() && !transition; }
    // Applies what runs at `now` to the model values in `p`.
    void apply(Presentation& p, double now) const;
    // Drops property animations that have ended by `now`, and completions already answered.
    void prune(double now);
    // Ends the animations of `property`: the model value shows from now on, and their completions
    // hear finished = false.
    void stop(Property property);
    // Progress 0..1 of the transition at `now`, or nothing when none runs.
    std::optional<double> transitionProgress(double now) const;
};

} // namespace kit::ui
