/*
 * Runs view animations by keeping final values in the view and working out what to show from the
 * clock. View::animate collects the properties its block touches, pairs each old shown value with
 * the new one and stores them in the view's ViewAnimations; apply() then lays property animations,
 * and after them layer animations, over a Presentation. Callbacks come from loop timers when time
 * runs out, or with false when something is replaced or removed first. Property animations of one
 * call share a Group, which answers once. Without a run loop the clock reads 0 and posted
 * callbacks run at once.
 */
#include "kit/ui/Animation.h"

#include "kit/base/AppContext.h"
#include "kit/base/RunLoop.h"
#include "kit/ui/Renderer.h"
#include "kit/ui/detail/ViewInternals.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kit::ui {

RunLoop* uiLoop() {
    AppContext* app = AppContext::currentOrNull();
    return app ? &app->loop() : nullptr;
}

double uiNow() {
    RunLoop* loop = uiLoop();
    return loop ? loop->now() : 0;
}

namespace {

// Puts a callback on a later turn, so it doesn't run in the middle of the change that caused it.
// Without a loop it runs here and now.
void later(std::function<void()> task) {
    if (RunLoop* loop = uiLoop()) {
        loop->post(std::move(task));
    } else {
        task();
    }
}

} // namespace

double applyCurve(AnimationCurve curve, double t) {
    t = std::clamp(t, 0.0, 1.0);
    switch (curve) {
    case AnimationCurve::Linear:
        return t;
    case AnimationCurve::EaseIn:
        return t * t;
    case AnimationCurve::EaseOut:
        return t * (2 - t);
    case AnimationCurve::EaseInOut:
        return t < 0.5 ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    }
    return t;
}

// The completion of one animate() call: fires once every animation it started has ended, with
// finished = false when any of them was replaced or removed first.
struct ViewAnimations::Group {
    std::function<void(bool)> completion;
    // Property animations not yet lost. One that simply runs out isn't subtracted; the scheduled
    // finish() answers for it.
    int live = 0;
    bool finished = true;
    bool done = false;

    // Called at the scheduled end. If one of three animations was replaced, `finished` is already
    // false and the completion hears false here.
    void finish(bool ok) {
        if (done) {
            return;
        }
        done = true;
        if (completion) {
            // Moved out before the call, so whatever the completion holds is let go once it
            // returns.
            auto call = std::move(completion);
            call(ok && finished);
        }
    }
    // Called once for each animation taken off early. The answer goes out when the last one is
    // lost; until then the others run on and finish() answers at their end.
    void lost() {
        finished = false;
        if (--live <= 0 && !done) {
            done = true;
            if (completion) {
                later([call = std::move(completion)] { call(false); });
            }
        }
    }
};

namespace {

// A property changed inside an animate block, with the value shown just before its first change.
struct Touched {
    std::weak_ptr<View> view;
    ViewAnimations::Property property;
    ViewAnimations::Value from;
};

// One animate() call while its block runs.
struct Transaction {
    double duration = 0;
    double delay = 0;
    AnimationOptions options;
    std::vector<Touched> touched;
};

// Nested animate() calls stack up, and a change is recorded by the innermost one only. Each thread
// has its own stack.
std::vector<Transaction>& transactions() {
    static thread_local std::vector<Transaction> stack;
    return stack;
}

// A depth rather than a flag, so leaving an inner performWithoutAnimation doesn't switch
// animations back on for the outer one.
int& disabledDepth() {
    static thread_local int depth = 0;
    return depth;
}

// Fills only the field that belongs to the property, so two Values can be compared or mixed only
// under the same property.
ViewAnimations::Value valueOf(const Presentation& p, ViewAnimations::Property property) {
    ViewAnimations::Value v;
    switch (property) {
    case ViewAnimations::CenterProperty:
        v.point = p.center;
        break;
    case ViewAnimations::BoundsProperty:
        v.rect = p.bounds;
        break;
    case ViewAnimations::TransformProperty:
        v.transform = p.transform;
        break;
    case ViewAnimations::AlphaProperty:
        v.number = p.alpha;
        break;
    case ViewAnimations::ColorProperty:
        v.color = p.backgroundColor;
        break;
    }
    return v;
}

bool sameValue(const ViewAnimations::Value& a, const ViewAnimations::Value& b, ViewAnimations::Property property) {
    switch (property) {
    case ViewAnimations::CenterProperty:
        return a.point == b.point;
    case ViewAnimations::BoundsProperty:
        return a.rect == b.rect;
    case ViewAnimations::TransformProperty:
        return a.transform == b.transform;
    case ViewAnimations::AlphaProperty:
        return a.number == b.number;
    case ViewAnimations::ColorProperty:
        return a.color == b.color;
    }
    return true;
}

double mix(double a, double b, double t) {
    return a + (b - a) * t;
}

// Interpolates by scale, rotation and translation so a half turn turns rather than collapsing.
AffineTransform mixTransform(const AffineTransform& a, const AffineTransform& b, double t) {
    // Splits a matrix into scales, angle and translation. For a half turn (a = d = -1) it gives
    // scales of 1 and an angle of pi, so halfway from the identity is a quarter turn; mixing the
    // entries directly would give zeros. sy comes from the determinant and so keeps the sign of a
    // mirror, and a zero sx takes the other branch to avoid dividing by it.
    auto parts = [](const AffineTransform& m) {
        double sx = std::hypot(m.a, m.b);
        double angle = std::atan2(m.b, m.a);
        double sy = sx != 0 ? (m.a * m.d - m.b * m.c) / sx : std::hypot(m.c, m.d);
        return std::array<double, 5>{sx, sy, angle, m.tx, m.ty};
    };
    auto pa = parts(a), pb = parts(b);
    double sx = mix(pa[0], pb[0], t), sy = mix(pa[1], pb[1], t), angle = mix(pa[2], pb[2], t);
    // Scale comes before rotation, to match the way parts() reads sx and the angle from a and b.
    AffineTransform m = AffineTransform::scale(sx, sy).concat(AffineTransform::rotation(angle));
    m.tx = mix(pa[3], pb[3], t);
    m.ty = mix(pa[4], pb[4], t);
    return m;
}

Color mixColor(const Color& a, const Color& b, double t) {
    // A pattern can't be blended, so the old colour stays until the very end.
    if (a.pattern || b.pattern) {
        return t < 1 ? a : b;
    }
    return {mix(a.red, b.red, t), mix(a.green, b.green, t), mix(a.blue, b.blue, t), mix(a.alpha, b.alpha, t)};
}

// Progress 0..1 of one cycle at `elapsed` seconds, with autoreverse and repeats.
double cycleProgress(double elapsed, double duration, bool autoreverse, bool repeat) {
    if (duration <= 0) {
        return 1;
    }
    // There and back counts as one cycle. With a duration of 0.3 and autoreverse, 0.4 seconds is
    // phase 1.33, which folds back to 0.67; a repeating one at 0.75 is 0.15 into its second cycle,
    // which is 0.5.
    double cycle = autoreverse ? 2 * duration : duration;
    if (repeat) {
        elapsed = std::fmod(elapsed, cycle);
    } else if (elapsed >= cycle) {
        // An autoreversed run ends where it began.
        return autoreverse ? 0 : 1;
    }
    double phase = elapsed / duration;
    return phase > 1 ? 2 - phase : phase;
}

double keyframeValue(const std::vector<double>& values, double t) {
    if (values.empty()) {
        return 0;
    }
    if (values.size() == 1) {
        return values[0];
    }
    // Values are evenly spaced: for 0, 10, 20 at t = 0.75 the position is 1.5, halfway between 10
    // and 20, so 15.
    double position = t * double(values.size() - 1);
    // At t = 1 the position is the last index; capping i keeps i + 1 in range and gives the last
    // value exactly.
    std::size_t i = std::min(values.size() - 2, std::size_t(position));
    return mix(values[i], values[i + 1], position - double(i));
}

// A point along the path at an even pace.
Point pathPoint(const std::vector<Point>& path, double t) {
    if (path.empty()) {
        return {};
    }
    double total = 0;
    for (std::size_t i = 1; i < path.size(); ++i) {
        total += std::hypot(path[i].x - path[i - 1].x, path[i].y - path[i - 1].y);
    }
    // Distance still to go. Along (0,0), (3,0), (3,1) the total is 4, so t = 0.5 leaves 2 and
    // lands at (2,0).
    double target = t * total;
    for (std::size_t i = 1; i < path.size(); ++i) {
        double length = std::hypot(path[i].x - path[i - 1].x, path[i].y - path[i - 1].y);
        // Repeated points make segments of no length, which are passed over rather than divided
        // by.
        if (target <= length && length > 0) {
            double u = target / length;
            return {mix(path[i - 1].x, path[i].x, u), mix(path[i - 1].y, path[i].y, u)};
        }
        target -= length;
    }
    // Reached by a path of one point, by one whose points all coincide, or when rounding leaves a
    // little distance over.
    return path.back();
}

double layerTotal(const LayerAnimation& a) {
    return a.duration * a.repeatCount * (a.autoreverses ? 2 : 1);
}

// A layer animation taken off before its end: its owner hears finished = false on the next turn,
// and the layer lets go of the callbacks (and whatever they hold) at once.
void stopEarly(ViewAnimations::Layer& layer) {
    // A layer kept after its end is already marked stopped and has answered, so removing it later
    // tells no one again.
    bool wasRunning = !layer.stopped;
    layer.stopped = true;
    layer.startTimer.invalidate();
    layer.stopTimer.invalidate();
    layer.animation.onStart = nullptr;
    auto stop = std::move(layer.animation.onStop);
    layer.animation.onStop = nullptr;
    if (wasRunning && stop) {
        later([stop = std::move(stop)] { stop(false); });
    }
}

} // namespace

// Has to run before the new value is stored, because it takes the starting value from what is
// shown now. A view caught halfway through an earlier animation therefore goes on from there.
void View::recordAnimatable(int property) {
    auto& stack = transactions();
    if (stack.empty() || disabledDepth() > 0) {
        return;
    }
    auto self = weak_from_this();
    // A view that no shared_ptr owns yet, as during its constructor, can't be tracked; its change
    // isn't animated.
    if (self.expired()) {
        return;
    }
    auto& touched = stack.back().touched;
    for (auto& t : touched) {
        // Only the first change in a block counts, so setting alpha twice still starts from the
        // value before both.
        if (t.property == property && t.view.lock().get() == this) {
            return;
        }
    }
    touched.push_back(
        {self, ViewAnimations::Property(property), valueOf(presentation(), ViewAnimations::Property(property))});
}

void View::animate(double duration, double delay, AnimationOptions options, const std::function<void()>& changes,
                   std::function<void(bool finished)> completion) {
    transactions().push_back({duration, delay, options, {}});
    if (changes) {
        changes();
    }
    // Taken off the stack before anything below runs, so later changes aren't recorded into a
    // finished block.
    Transaction tx = std::move(transactions().back());
    transactions().pop_back();

    auto group = std::make_shared<ViewAnimations::Group>();
    group->completion = std::move(completion);
    double now = uiNow();
    if (duration > 0) {
        for (auto& t : tx.touched) {
            auto view = t.view.lock();
            if (!view) {
                continue;
            }
            // The view's own values after the block are the targets.
            Presentation model{view->center(), view->bounds(), view->transform(), view->alpha(),
                               view->backgroundColor()};
            ViewAnimations::Value to = valueOf(model, t.property);
            // A property that ended up where it started gets no animation and doesn't hold up the
            // completion.
            if (sameValue(t.from, to, t.property)) {
                continue;
            }
            auto& anims = detail::ViewInternals::animations(*view);
            // Animations already past their end go first; otherwise the replacement below would
            // count them as lost and turn a true answer into false.
            anims.prune(now);
            for (auto it = anims.properties.begin(); it != anims.properties.end();) {
                if (it->property == t.property) {
                    auto old = it->group.lock();
                    it = anims.properties.erase(it);
                    if (old) {
                        old->lost();
                    }
                } else {
                    ++it;
                }
            }
            anims.properties.push_back({t.property, t.from, to, now + delay, duration, options, group});
            // The property animations reach their group only weakly, and a repeating one has no
            // scheduled end to own it. This list keeps the group, and so its completion, alive.
            if (options.repeat) {
                anims.repeating.push_back(group);
            }
            ++group->live;
        }
    }
    // Nothing to animate, or a duration of 0: the completion still hears true, by way of later().
    if (group->live == 0) {
        if (group->completion) {
            later([call = std::move(group->completion)] { call(true); });
        }
        return;
    }
    // Endless, so no end is scheduled; such a completion hears only false, once its animations are
    // lost.
    if (options.repeat) {
        return;
    }
    // A delay of 0.1 and a duration of 0.3 with autoreverse end after 0.7.
    double total = delay + duration * (options.autoreverse ? 2 : 1);
    if (RunLoop* loop = uiLoop()) {
        // The scheduled end owns the completion: it runs even when the views are gone by then; a
        // group that lost its animations has already answered and does nothing here.
        loop->schedule(total, [group] { group->finish(true); });
    } else {
        group->finish(true);
    }
}

void View::animate(double duration, const std::function<void()>& changes,
                   std::function<void(bool finished)> completion) {
    animate(duration, 0, {}, changes, std::move(completion));
}

void View::performWithoutAnimation(const std::function<void()>& changes) {
    ++disabledDepth();
    if (changes) {
        changes();
    }
    --disabledDepth();
}

bool View::areAnimationsEnabled() {
    return disabledDepth() == 0;
}

void View::transition(const std::shared_ptr<View>& view, double duration, ViewTransitionStyle style,
                      const std::function<void()>& changes, std::function<void(bool finished)> completion) {
    // The changes and the completion still happen without a view or a duration; only the fade is
    // left out.
    if (!view || duration <= 0 || style == ViewTransitionStyle::None) {
        if (changes) {
            changes();
        }
        if (completion) {
            later([call = std::move(completion)] { call(true); });
        }
        return;
    }
    Transition t;
    t.type = TransitionType::Fade;
    t.duration = duration;
    t.onStop = std::move(completion);
    // Must come before the changes, since it takes the snapshot of the old look that the fade
    // starts from.
    view->addTransition(t);
    if (changes) {
        changes();
    }
}

void View::addAnimation(const LayerAnimation& animation, const std::string& key) {
    // A key names one animation at a time, and the old one hears false. An empty key removes
    // nothing, so unnamed animations add up.
    removeAnimation(key);
    auto layer = std::make_shared<ViewAnimations::Layer>();
    layer->key = key;
    layer->animation = animation;
    layer->start = uiNow();
    animations().layers.push_back(layer);
    RunLoop* loop = uiLoop();
    if (!loop) {
        return;
    }
    // The layer owns its timers, so their handlers refer back to it weakly.
    std::weak_ptr<ViewAnimations::Layer> weak = layer;
    std::weak_ptr<View> weakView = weak_from_this();
    if (animation.onStart) {
        layer->startTimer.start(*loop, animation.delay, false, [weak] {
            if (auto l = weak.lock(); l && l->animation.onStart) {
                l->animation.onStart();
            }
        });
    }
    double total = layerTotal(animation);
    // An endless animation gets no stop timer and ends only by being removed.
    if (std::isfinite(total)) {
        layer->stopTimer.start(*loop, animation.delay + total, false, [weak, weakView] {
            auto l = weak.lock();
            if (!l || l->stopped) {
                return;
            }
            // Marked and taken off the view before onStop runs, so the callback can add a new
            // animation under the same key without this one answering a second time.
            l->stopped = true;
            if (l->animation.removedOnCompletion) {
                if (auto view = weakView.lock()) {
                    auto& layers = detail::ViewInternals::animations(*view).layers;
                    layers.erase(std::remove(layers.begin(), layers.end(), l), layers.end());
                }
            }
            // A layer kept to show its end values keeps no callbacks.
            l->animation.onStart = nullptr;
            auto stop = std::move(l->animation.onStop);
            l->animation.onStop = nullptr;
            if (stop) {
                stop(true);
            }
        });
    }
}

void View::removeAnimation(const std::string& key) {
    if (!m_animations) {
        return;
    }
    auto& layers = m_animations->layers;
    for (auto it = layers.begin(); it != layers.end();) {
        // An empty key matches nothing, so unnamed animations go only with removeAllAnimations or,
        // when endless, endRepeatingAnimations.
        if ((*it)->key == key && !key.empty()) {
            auto layer = *it;
            it = layers.erase(it);
            stopEarly(*layer);
        } else {
            ++it;
        }
    }
}

void View::removeAllAnimations() {
    if (!m_animations) {
        return;
    }
    // The lists are emptied before any callback is told, so one that adds animations doesn't meet
    // the old ones.
    auto layers = std::move(m_animations->layers);
    m_animations->layers.clear();
    for (auto& layer : layers) {
        stopEarly(*layer);
    }
    auto properties = std::move(m_animations->properties);
    m_animations->properties.clear();
    // Held until the end of the method: it may be the only owner of the repeating groups that are
    // locked below.
    auto repeating = std::move(m_animations->repeating);
    m_animations->repeating.clear();
    for (auto& p : properties) {
        if (auto group = p.group.lock()) {
            group->lost();
        }
    }
    if (auto t = std::move(m_animations->transition)) {
        m_animations->transition.reset();
        t->timer.invalidate();
        if (t->transition.onStop) {
            later([stop = t->transition.onStop] { stop(false); });
        }
    }
}

// Ends only what would go on for ever; a layer repeating three times has a finite total and keeps
// running.
void View::endRepeatingAnimations() {
    if (!m_animations) {
        return;
    }
    auto& anims = *m_animations;
    std::vector<std::shared_ptr<ViewAnimations::Group>> ended;
    std::erase_if(anims.properties, [&ended](const ViewAnimations::PropertyAnimation& a) {
        if (!a.options.repeat) {
            return false;
        }
        if (auto group = a.group.lock()) {
            // Collected once per animation, to match `live`: a group animating centre and alpha
            // appears twice and drops from 2 to 0. These pointers also keep the groups alive when
            // `repeating` is cleared.
            ended.push_back(group);
        }
        return true;
    });
    anims.repeating.clear();
    for (auto& group : ended) {
        group->lost();
    }
    // Stable, because apply() combines layers in list order and those that stay must keep theirs.
    auto endless = std::stable_partition(anims.layers.begin(), anims.layers.end(),
                                         [](const auto& layer) { return std::isfinite(layerTotal(layer->animation)); });
    std::vector<std::shared_ptr<ViewAnimations::Layer>> stopped(endless, anims.layers.end());
    anims.layers.erase(endless, anims.layers.end());
    for (auto& layer : stopped) {
        stopEarly(*layer);
    }
}

std::vector<std::string> View::animationKeys() const {
    std::vector<std::string> keys;
    if (m_animations) {
        for (auto& layer : m_animations->layers) {
            if (!layer->key.empty()) {
                keys.push_back(layer->key);
            }
        }
    }
    return keys;
}

void View::addTransition(const Transition& transition) {
    auto& anims = animations();
    // A view has one transition at a time; the one it replaces hears false.
    if (auto old = std::move(anims.transition)) {
        old->timer.invalidate();
        if (old->transition.onStop) {
            later([stop = old->transition.onStop] { stop(false); });
        }
    }
    auto running = std::make_shared<ViewAnimations::RunningTransition>();
    running->transition = transition;
    running->start = uiNow();
    running->before = Renderer::snapshot(*this);
    anims.transition = running;
    RunLoop* loop = uiLoop();
    std::weak_ptr<View> weakView = weak_from_this();
    std::weak_ptr<ViewAnimations::RunningTransition> weak = running;
    auto end = [weakView, weak] {
        auto r = weak.lock();
        if (!r) {
            return;
        }
        // Clears the view's slot only while this transition still holds it, and before onStop,
        // which may start the next one. `r` keeps it alive for that call.
        if (auto view = weakView.lock(); view && detail::ViewInternals::animations(*view).transition == r) {
            detail::ViewInternals::animations(*view).transition.reset();
        }
        if (r->transition.onStop) {
            r->transition.onStop(true);
        }
    };
    if (loop) {
        running->timer.start(*loop, transition.duration, false, end);
    } else {
        // No timer can end it, so it ends at once and onStop hears true before this returns.
        end();
    }
}

void ViewAnimations::apply(Presentation& p, double now) const {
    for (const auto& a : properties) {
        double elapsed = now - a.start;
        // During the delay the old value is held, as the view itself already has the new one.
        double t = elapsed < 0 ? 0 : cycleProgress(elapsed, a.duration, a.options.autoreverse, a.options.repeat);
        bool over = !a.options.repeat && elapsed >= a.duration * (a.options.autoreverse ? 2 : 1);
        if (over) {
            // Leaves the value passed in untouched, so after its end, even an autoreversed one,
            // the animation no longer affects what is shown.
            continue;
        }
        double k = applyCurve(a.options.curve, t);
        switch (a.property) {
        case CenterProperty:
            p.center = {mix(a.from.point.x, a.to.point.x, k), mix(a.from.point.y, a.to.point.y, k)};
            break;
        case BoundsProperty:
            p.bounds = {mix(a.from.rect.x(), a.to.rect.x(), k), mix(a.from.rect.y(), a.to.rect.y(), k),
                        mix(a.from.rect.width(), a.to.rect.width(), k),
                        mix(a.from.rect.height(), a.to.rect.height(), k)};
            break;
        case TransformProperty:
            p.transform = mixTransform(a.from.transform, a.to.transform, k);
            break;
        case AlphaProperty:
            p.alpha = mix(a.from.number, a.to.number, k);
            break;
        case ColorProperty:
            p.backgroundColor = mixColor(a.from.color, a.to.color, k);
            break;
        }
    }
    for (const auto& layer : layers) {
        const LayerAnimation& a = layer->animation;
        double elapsed = now - layer->start - a.delay;
        // Unlike a property animation, a layer animation shows nothing of itself during its delay.
        if (elapsed < 0) {
            continue;
        }
        double total = layerTotal(a);
        double t;
        if (elapsed >= total) {
            // Past its end a layer counts only if it both fills forwards and stays on the view. It
            // then holds its last value, or its first when autoreversed.
            if (!a.fillForwards || a.removedOnCompletion) {
                continue;
            }
            t = a.autoreverses ? 0 : 1;
        } else {
            // Always treated as repeating, since the total above already limits the count: with a
            // duration of 0.5, 1.2 seconds is 0.2 into the third cycle, or 0.4.
            t = cycleProgress(elapsed, a.duration, a.autoreverses, true);
        }
        double k = applyCurve(a.curve, t);
        for (const auto& track : a.tracks) {
            switch (track.property) {
            case LayerProperty::Position:
                p.center = track.path.empty() ? p.center : pathPoint(track.path, k);
                break;
            case LayerProperty::RotationZ:
                // Rotation and scale tracks build on the transform so far, so their order matters;
                // position and opacity replace the value.
                p.transform = AffineTransform::rotation(keyframeValue(track.values, k)).concat(p.transform);
                break;
            case LayerProperty::Scale: {
                double s = keyframeValue(track.values, k);
                p.transform = AffineTransform::scale(s, s).concat(p.transform);
                break;
            }
            case LayerProperty::ScaleX:
                p.transform = AffineTransform::scale(keyframeValue(track.values, k), 1).concat(p.transform);
                break;
            case LayerProperty::ScaleY:
                p.transform = AffineTransform::scale(1, keyframeValue(track.values, k)).concat(p.transform);
                break;
            case LayerProperty::Opacity:
                p.alpha = keyframeValue(track.values, k);
                break;
            }
        }
    }
}

// Drops property animations past their end without calling lost(), because running out is no
// interruption. Repeating ones stay until they are removed.
void ViewAnimations::prune(double now) {
    std::erase_if(properties, [now](const PropertyAnimation& a) {
        return !a.options.repeat && now - a.start >= a.duration * (a.options.autoreverse ? 2 : 1);
    });
    std::erase_if(repeating, [](const std::shared_ptr<Group>& group) { return group->done; });
}

void ViewAnimations::stop(Property property) {
    std::vector<std::shared_ptr<Group>> stopped;
    std::erase_if(properties, [&stopped, property](const PropertyAnimation& a) {
        if (a.property != property) {
            return false;
        }
        if (auto group = a.group.lock()) {
            stopped.push_back(group);
        }
        return true;
    });
    // Told after the list is settled, so the erase isn't disturbed.
    for (auto& group : stopped) {
        group->lost();
    }
}

std::optional<double> ViewAnimations::transitionProgress(double now) const {
    if (!transition) {
        return std::nullopt;
    }
    double d = transition->transition.duration;
    double t = d > 0 ? (now - transition->start) / d : 1;
    // Over by the clock even if the timer that clears the transition hasn't fired yet; a duration
    // of 0 is over at once.
    if (t >= 1) {
        return std::nullopt;
    }
    return applyCurve(transition->transition.curve, t);
}

LayerAnimation LayerAnimation::basic(LayerProperty property, double from, double to, double duration) {
    LayerAnimation a;
    a.tracks.push_back({property, {from, to}, {}});
    a.duration = duration;
    return a;
}

LayerAnimation LayerAnimation::keyframePath(std::vector<Point> path, double duration) {
    LayerAnimation a;
    a.tracks.push_back({LayerProperty::Position, {}, std::move(path)});
    a.duration = duration;
    return a;
}

LayerAnimation LayerAnimation::group(const std::vector<LayerAnimation>& animations, double duration) {
    LayerAnimation a;
    // Only the tracks are taken over. The parts' own durations, delays, curves and callbacks are
    // dropped, so a fade of 0.2 in a group of 1 second takes the whole second.
    for (const auto& part : animations) {
        a.tracks.insert(a.tracks.end(), part.tracks.begin(), part.tracks.end());
    }
    a.duration = duration;
    return a;
}

} // namespace kit::ui
