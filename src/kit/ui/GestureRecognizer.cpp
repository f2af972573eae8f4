/*
 * Recognizes taps, pans, swipes and long presses, and decides which recognizers may act on the
 * same fingers. The arena passes each touch to its live recognizers; the deliver methods update
 * the touch list and then call the subclass's hook, which asks for a new state through setState().
 * That request returns to the arena, which grants it, holds it until other recognizers fail, or
 * turns it into a failure. Actions run from the arena after a granted change. touchFinished() must
 * follow the end or cancel of each touch, because cleanup there readies recognizers for the next
 * gesture.
 */
#include "kit/ui/GestureRecognizer.h"

#include "kit/ui/Animation.h"
#include "kit/ui/GestureArena.h"
#include "kit/ui/View.h"

#include <algorithm>
#include <cmath>

namespace kit::ui {

namespace {

double distance(Point a, Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

} // namespace

GestureRecognizer::GestureRecognizer(Action action) {
    if (action) {
        m_actions.push_back(std::move(action));
    }
}

GestureRecognizer::~GestureRecognizer() = default;

// The flag is cleared first, so deliver() already skips this recognizer while the arena reacts. A
// running gesture is cancelled, which runs its actions once more; an undecided one fails silently.
void GestureRecognizer::setEnabled(bool enabled) {
    m_enabled = enabled;
    if (!enabled && m_arena) {
        GestureState s = m_state;
        if (s == GestureState::Began || s == GestureState::Changed) {
            m_arena->requestState(*this, GestureState::Cancelled);
        } else if (s == GestureState::Possible) {
            m_arena->requestState(*this, GestureState::Failed);
        }
    }
}

void GestureRecognizer::requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other) {
    // Waiting for itself could never be resolved, as its own Possible state would hold it back.
    if (other && other.get() != this) {
        m_requiredToFail.push_back(other);
    }
}

Point GestureRecognizer::windowCentroid() const {
    // After the last finger lifts, actions and hooks still read a sensible position: the one
    // recorded before the touches were removed.
    if (m_touches.empty()) {
        return m_lastLocation;
    }
    Point sum;
    for (auto& t : m_touches) {
        sum = sum + t->windowLocation();
    }
    return {sum.x / double(m_touches.size()), sum.y / double(m_touches.size())};
}

Point GestureRecognizer::locationInView(const View* view) const {
    Point p = windowCentroid();
    return view ? view->convertPointFrom(p, nullptr) : p;
}

double GestureRecognizer::now() {
    return uiNow();
}

// The new fingers join m_touches before the hook runs, so the subclass sees the count and centroid
// with them included.
void GestureRecognizer::deliverBegan(const Touches& touches) {
    for (auto& t : touches) {
        m_touches.push_back(t);
    }
    m_lastLocation = windowCentroid();
    touchesBegan(touches);
}

void GestureRecognizer::deliverMoved(const Touches& touches) {
    m_lastLocation = windowCentroid();
    touchesMoved(touches);
}

void GestureRecognizer::deliverEnded(const Touches& touches) {
    // Recorded before the lifted fingers are removed; with the list empty, windowCentroid() falls
    // back on this value.
    m_lastLocation = windowCentroid();
    for (auto& t : touches) {
        std::erase(m_touches, t);
    }
    touchesEnded(touches);
}

void GestureRecognizer::deliverCancelled(const Touches& touches) {
    for (auto& t : touches) {
        std::erase(m_touches, t);
    }
    touchesCancelled(touches);
}

// Default for subclasses without their own handling. A gesture that had begun reports Cancelled,
// an undecided one Failed, and a finished one keeps its state.
void GestureRecognizer::touchesCancelled(const Touches&) {
    if (m_state == GestureState::Began || m_state == GestureState::Changed) {
        setState(GestureState::Cancelled);
    } else if (m_state == GestureState::Possible) {
        setState(GestureState::Failed);
    }
}

// In an arena this is only a request: on return the state may be unchanged because the wish is
// pending, or Failed because it was refused. Outside an arena it takes effect at once and runs no
// actions.
void GestureRecognizer::setState(GestureState state) {
    if (m_arena) {
        m_arena->requestState(*this, state);
    } else {
        applyState(state);
    }
}

void GestureRecognizer::applyState(GestureState state) {
    m_state = state;
}

void GestureRecognizer::performActions() {
    // An action may drop the last outside reference to this recognizer or change its action list,
    // so the loop holds a reference and works on a copy.
    auto keep = shared_from_this();
    auto actions = m_actions;
    for (auto& action : actions) {
        if (action) {
            action(*this);
        }
    }
}

// Sets the state directly, bypassing the arena, so nobody is notified. The touches are cleared
// before reset(), where subclasses drop their own counters and timers.
void GestureRecognizer::resetForNextGesture() {
    m_state = GestureState::Possible;
    m_touches.clear();
    reset();
}

// Tap

void TapGestureRecognizer::touchesBegan(const Touches&) {
    // The next tap has arrived in time, so the deadline set after the previous one no longer
    // applies.
    m_timeout.invalidate();
    m_maxTouches = std::max(m_maxTouches, numberOfTouches());
    if (numberOfTouches() > std::size_t(m_touchesRequired)) {
        setState(GestureState::Failed);
        return;
    }
    if (numberOfTouches() == 1) {
        m_start = windowCentroid();
    }
}

void TapGestureRecognizer::touchesMoved(const Touches&) {
    if (distance(windowCentroid(), m_start) > AllowableMovement) {
        setState(GestureState::Failed);
    }
}

void TapGestureRecognizer::touchesEnded(const Touches&) {
    // A tap counts once its last finger is up; earlier lifts are ignored.
    if (numberOfTouches() > 0 || state() != GestureState::Possible) {
        return;
    }
    // Compares the most fingers down at once, not those left now: a two-finger tap made with one
    // finger fails here.
    if (m_maxTouches != std::size_t(m_touchesRequired)) {
        setState(GestureState::Failed);
        return;
    }
    m_maxTouches = 0;
    // For a double tap the first lift brings the count to 1 and starts the timer below; the second
    // brings it to 2 and ends the gesture.
    if (++m_taps >= m_tapsRequired) {
        setState(GestureState::Ended);
        return;
    }
    // Waits for the next tap; without one in time the gesture is no multiple tap.
    if (RunLoop* loop = uiLoop()) {
        // The timer holds a weak reference, so it neither keeps the recognizer alive nor touches a
        // destroyed one. The state check ignores a gesture already decided.
        std::weak_ptr<TapGestureRecognizer> weak = weakSelf<TapGestureRecognizer>();
        m_timeout.start(*loop, MaximumTapInterval, false, [weak] {
            if (auto self = weak.lock(); self && self->state() == GestureState::Possible) {
                self->setState(GestureState::Failed);
            }
        });
    } else {
        // Without a run loop the wait could not time out, so the gesture fails now.
        setState(GestureState::Failed);
    }
}

void TapGestureRecognizer::reset() {
    m_taps = 0;
    m_maxTouches = 0;
    m_timeout.invalidate();
}

// Pan

Point PanGestureRecognizer::vectorIn(const View* view, Point v) const {
    if (!view) {
        return v;
    }
    // Converting both the origin and the vector's tip and subtracting cancels the view's offset,
    // which must not affect a distance or a velocity.
    Point a = view->convertPointFrom({0, 0}, nullptr);
    Point b = view->convertPointFrom(v, nullptr);
    return b - a;
}

Point PanGestureRecognizer::translationInView(const View* view) const {
    return vectorIn(view, windowCentroid() - m_start);
}

void PanGestureRecognizer::setTranslation(Point translation, const View* view) {
    // Moves the start so that the translation reads `translation` now.
    Point wanted = translation;
    if (view) {
        Point a = view->convertPointTo({0, 0}, nullptr);
        wanted = view->convertPointTo(translation, nullptr) - a;
    }
    // With the start at (100, 100) and the finger at (130, 100), setting a zero translation moves
    // the start to (130, 100). A caller that does so after each change reads increments. The
    // velocity is untouched.
    m_start = windowCentroid() - wanted;
}

Point PanGestureRecognizer::velocityInView(const View* view) const {
    return vectorIn(view, m_velocity);
}

void PanGestureRecognizer::touchesBegan(const Touches&) {
    if (numberOfTouches() > m_maxTouches) {
        // One finger too many fails an undecided pan, but a running one carries on.
        if (state() == GestureState::Possible) {
            setState(GestureState::Failed);
        }
        return;
    }
    // A further finger shifts the centroid at once. Starting afresh from the new centroid keeps
    // that jump from being read as movement or speed.
    m_start = windowCentroid();
    m_last = m_start;
    m_lastTime = now();
    m_velocity = {};
}

void PanGestureRecognizer::touchesMoved(const Touches&) {
    Point at = windowCentroid();
    double t = now();
    // Two events at the same time would divide by zero, so the earlier velocity stands. It covers
    // just the latest step, and lifting a finger does not change it, so an action on Ended can
    // still read it.
    if (t > m_lastTime) {
        m_velocity = {(at.x - m_last.x) / (t - m_lastTime), (at.y - m_last.y) / (t - m_lastTime)};
    }
    m_last = at;
    m_lastTime = t;
    if (state() == GestureState::Possible) {
        // The start is not moved when the threshold is crossed, so the first translation reported
        // already includes that distance.
        if (numberOfTouches() >= m_minTouches && distance(at, m_start) >= Hysteresis) {
            setState(GestureState::Began);
        }
    } else if (state() == GestureState::Began || state() == GestureState::Changed) {
        setState(GestureState::Changed);
    }
}

void PanGestureRecognizer::touchesEnded(const Touches&) {
    // The pan goes on while enough fingers remain; with a minimum of two it ends at the lift that
    // leaves one. The first test still ends it at zero fingers if the minimum is zero.
    if (numberOfTouches() > 0 && numberOfTouches() >= m_minTouches) {
        return;
    }
    if (state() == GestureState::Began || state() == GestureState::Changed) {
        setState(GestureState::Ended);
    } else if (state() == GestureState::Possible) {
        setState(GestureState::Failed);
    }
}

void PanGestureRecognizer::reset() {
    m_velocity = {};
}

// Swipe

void SwipeGestureRecognizer::touchesBegan(const Touches&) {
    if (numberOfTouches() > m_touchesRequired) {
        setState(GestureState::Failed);
        return;
    }
    // Taken again as each finger lands, so the distance counts from the moment the last required
    // one is down.
    m_start = windowCentroid();
}

void SwipeGestureRecognizer::touchesMoved(const Touches&) {
    if (state() != GestureState::Possible || numberOfTouches() != m_touchesRequired) {
        return;
    }
    Point d = windowCentroid() - m_start;
    double ax = std::abs(d.x), ay = std::abs(d.y);
    unsigned moved = 0;
    double along = 0, across = 0;
    // The longer axis gives the direction, and a tie counts as horizontal. y grows downwards, so a
    // positive d.y means Down.
    if (ax >= ay) {
        moved = d.x > 0 ? SwipeDirection::Right : SwipeDirection::Left;
        along = ax, across = ay;
    } else {
        moved = d.y > 0 ? SwipeDirection::Down : SwipeDirection::Up;
        along = ay, across = ax;
    }
    if (along < MinimumDistance) {
        return;
    }
    // m_direction is a bit mask, so one recognizer can accept several directions. The sideways
    // drift may be at most half the way travelled: with 60 along, 30 across passes and 31 fails.
    if ((moved & m_direction) != 0 && across <= along / 2) {
        setState(GestureState::Ended);
    } else {
        setState(GestureState::Failed);
    }
}

// Lifting any finger before the distance is reached settles the matter as a failure.
void SwipeGestureRecognizer::touchesEnded(const Touches&) {
    if (state() == GestureState::Possible) {
        setState(GestureState::Failed);
    }
}

// Long press

void LongPressGestureRecognizer::touchesBegan(const Touches&) {
    if (numberOfTouches() > m_touchesRequired) {
        if (state() == GestureState::Possible) {
            setState(GestureState::Failed);
        }
        return;
    }
    // The clock starts when the required number of fingers is down, and movement is measured from
    // their centroid at that moment.
    if (numberOfTouches() == m_touchesRequired) {
        m_start = windowCentroid();
        RunLoop* loop = uiLoop();
        if (!loop) {
            return;
        }
        std::weak_ptr<GestureRecognizer> weak = weak_from_this();
        m_timer.start(*loop, m_minimumDuration, false, [weak] {
            if (auto self = weak.lock(); self && self->state() == GestureState::Possible) {
                // weak_from_this() yields the base type; the cast back is valid because this very
                // object started the timer.
                static_cast<LongPressGestureRecognizer&>(*self).setState(GestureState::Began);
            }
        });
    }
}

void LongPressGestureRecognizer::touchesMoved(const Touches&) {
    if (state() == GestureState::Possible) {
        // The movement limit applies only before the press is recognized; afterwards each move is
        // reported as Changed, however far it goes.
        if (distance(windowCentroid(), m_start) > m_allowableMovement) {
            m_timer.invalidate();
            setState(GestureState::Failed);
        }
    } else if (state() == GestureState::Began || state() == GestureState::Changed) {
        setState(GestureState::Changed);
    }
}

void LongPressGestureRecognizer::touchesEnded(const Touches&) {
    m_timer.invalidate();
    if (state() == GestureState::Began || state() == GestureState::Changed) {
        setState(GestureState::Ended);
    } else if (state() == GestureState::Possible) {
        setState(GestureState::Failed);
    }
}

void LongPressGestureRecognizer::reset() {
    m_timer.invalidate();
}

// The arena

GestureArena::~GestureArena() {
    for (auto& e : m_entries) {
        e.recognizer->setArena(nullptr);
        e.recognizer->resetForNextGesture();
    }
}

// The pointer leads into m_entries and is invalid once entries are added or removed. Code that
// calls out to delegates or actions should look it up again.
GestureArena::Entry* GestureArena::find(const GestureRecognizer& recognizer) {
    for (auto& e : m_entries) {
        if (e.recognizer.get() == &recognizer) {
            return &e;
        }
    }
    return nullptr;
}

void GestureArena::forget(GestureRecognizer& recognizer) {
    recognizer.setArena(nullptr);
    recognizer.resetForNextGesture();
    // Erased last: the entry may hold the final reference, after which `recognizer` must not be
    // used.
    std::erase_if(m_entries, [&](const Entry& e) { return e.recognizer.get() == &recognizer; });
}

template <class F> void GestureArena::deliver(F&& f) {
    ++m_delivering;
    // Handlers can change m_entries, so the loop runs over a copy that also keeps the recognizers
    // alive. State and arena are checked just before each call, since an earlier recognizer's win
    // may have failed a later one.
    std::vector<std::shared_ptr<GestureRecognizer>> live;
    for (auto& e : m_entries) {
        live.push_back(e.recognizer);
    }
    for (auto& r : live) {
        GestureState s = r->state();
        if (r->arena() == this && r->isEnabled() &&
            (s == GestureState::Possible || s == GestureState::Began || s == GestureState::Changed)) {
            f(*r);
        }
    }
    --m_delivering;
}

void GestureArena::touchBegan(const std::shared_ptr<Touch>& touch, const std::shared_ptr<View>& hit) {
    if (m_active.empty()) {
        m_viewCancelled = false;
    }
    m_active.push_back(touch);
    // The recognizers of the hit view and of every view above it, nearest first, except those a
    // control on the way keeps to itself.
    std::vector<std::shared_ptr<GestureRecognizer>> chain;
    std::vector<View*> below;
    // A view joins `below` after its own recognizers are examined, so it can veto those of its
    // ancestors but not its own.
    for (auto v = hit; v; v = v->superview()) {
        for (auto& r : v->gestureRecognizers()) {
            bool prevented =
                std::any_of(below.begin(), below.end(), [&](View* b) { return b->preventsGestureOfAncestor(*r); });
            auto delegate = r->delegate();
            if (r->isEnabled() && !prevented &&
                (!delegate || delegate->gestureRecognizerShouldReceiveTouch(*r, *touch))) {
                chain.push_back(r);
            }
        }
        below.push_back(v.get());
    }
    // A recognizer still waiting from the last gesture (a double tap between its taps) that this
    // finger does not reach has lost.
    std::vector<std::shared_ptr<GestureRecognizer>> stale;
    for (auto& e : m_entries) {
        if (std::find(chain.begin(), chain.end(), e.recognizer) == chain.end() && m_active.size() == 1) {
            stale.push_back(e.recognizer);
        }
    }
    // A failure here can release others: when the finger lands elsewhere, a double tap fails and a
    // single tap waiting on it may be granted. The state is checked again because of such chains.
    for (auto& r : stale) {
        if (r->state() == GestureState::Possible) {
            fail(*r);
        }
    }
    if (m_active.size() == 1) {
        // Runs after those failures and before new entries join, so leftovers of the last gesture
        // are reset and recognizers in the chain start from Possible unless they are still
        // waiting.
        cleanup();
    }
    for (auto& r : chain) {
        if (!find(*r)) {
            // A recognizer belongs to one arena at a time; the former one must drop its entry
            // before this one takes over.
            if (r->arena() && r->arena() != this) {
                r->arena()->forget(*r);
            }
            r->setArena(this);
            m_entries.push_back({r, std::nullopt});
        }
    }
    deliver([&](GestureRecognizer& r) { r.deliverBegan({touch}); });
}

void GestureArena::touchMoved(const std::shared_ptr<Touch>& touch) {
    deliver([&](GestureRecognizer& r) { r.deliverMoved({touch}); });
}

void GestureArena::touchEnded(const std::shared_ptr<Touch>& touch) {
    deliver([&](GestureRecognizer& r) { r.deliverEnded({touch}); });
}

void GestureArena::touchCancelled(const std::shared_ptr<Touch>& touch) {
    deliver([&](GestureRecognizer& r) { r.deliverCancelled({touch}); });
}

// Comes after touchEnded() or touchCancelled(). The touch counts as active until now, which keeps
// cleanup away while recognizers still handle it.
void GestureArena::touchFinished(const std::shared_ptr<Touch>& touch) {
    std::erase(m_active, touch);
    if (m_active.empty()) {
        cleanup();
    }
}

// One delegate's consent is enough; each is asked with its own recognizer as the first argument.
bool GestureArena::simultaneous(GestureRecognizer& a, GestureRecognizer& b) {
    auto da = a.delegate();
    auto db = b.delegate();
    return (da && da->gestureRecognizerShouldRecognizeSimultaneously(a, b)) ||
           (db && db->gestureRecognizerShouldRecognizeSimultaneously(b, a));
}

// The view and the delegate may both refuse, then an earlier winner blocks unless the two may run
// together. An ended gesture still counts as a winner until cleanup resets it, so a finished tap
// keeps others out.
bool GestureArena::canBegin(GestureRecognizer& recognizer) {
    auto view = recognizer.view();
    if (!view || !view->gestureRecognizerShouldBegin(recognizer)) {
        return false;
    }
    if (auto delegate = recognizer.delegate(); delegate && !delegate->gestureRecognizerShouldBegin(recognizer)) {
        return false;
    }
    for (auto& e : m_entries) {
        GestureRecognizer& other = *e.recognizer;
        if (&other == &recognizer) {
            continue;
        }
        GestureState s = other.state();
        bool won = s == GestureState::Began || s == GestureState::Changed || s == GestureState::Ended;
        if (won && !simultaneous(recognizer, other)) {
            return false;
        }
    }
    return true;
}

GestureArena::RequiredFailures GestureArena::requiredFailures(const GestureRecognizer& recognizer) {
    RequiredFailures result;
    for (auto& weak : recognizer.requiredToFail()) {
        auto other = weak.lock();
        // A recognizer that is gone or not taking part cannot hold this one up: a double tap on a
        // view the finger missed does not delay a single tap.
        if (!other || !find(*other)) {
            continue;
        }
        GestureState s = other->state();
        // Failed and Cancelled set neither flag, which clears the way for the recognizer that
        // waits.
        result.waiting = result.waiting || s == GestureState::Possible;
        result.beaten =
            result.beaten || s == GestureState::Began || s == GestureState::Changed || s == GestureState::Ended;
    }
    return result;
}

void GestureArena::requestState(GestureRecognizer& recognizer, GestureState state) {
    Entry* entry = find(recognizer);
    if (!entry) {
        // Not taking part here, so there is nobody to compete with; the state is set without
        // running actions.
        recognizer.applyState(state);
        return;
    }
    GestureState current = recognizer.state();
    // Recognition is decided at this point. A required recognizer that already won makes this one
    // fail, an undecided one makes it wait with its state still Possible, and otherwise canBegin()
    // has the last word.
    if (current == GestureState::Possible && (state == GestureState::Began || state == GestureState::Ended)) {
        auto [waiting, beaten] = requiredFailures(recognizer);
        if (beaten) {
            fail(recognizer);
        } else if (waiting) {
            entry->pending = state;
        } else if (canBegin(recognizer)) {
            accept(recognizer, state);
        } else {
            fail(recognizer);
        }
    } else if (current == GestureState::Possible && entry->pending) {
        // Still waiting for another to fail: keep the strongest wish (an end over a change).
        if (state == GestureState::Failed || state == GestureState::Cancelled) {
            fail(recognizer);
        } else if (state == GestureState::Ended) {
            entry->pending = GestureState::Ended;
        }
    } else if (state == GestureState::Failed) {
        // Gestures that had begun move on without another check, and each accepted change runs the
        // actions. Failed runs none. Other requests from a finished recognizer are ignored until
        // it is reset.
        fail(recognizer);
    } else if (current == GestureState::Began || current == GestureState::Changed) {
        recognizer.applyState(state);
        recognizer.performActions();
    }
    // A timer can decide a gesture with no finger down, when no touchFinished() will follow.
    // Example: the double tap's deadline passes, it fails, the pending single tap is granted, and
    // both are reset here.
    if (m_active.empty() && m_delivering == 0) {
        cleanup();
    }
}

void GestureArena::accept(GestureRecognizer& recognizer, GestureState state) {
    // The actions below may release the last other reference.
    auto keep = recognizer.shared_from_this();
    if (Entry* e = find(recognizer)) {
        e->pending.reset();
    }
    // Set before anything else is asked, so that canBegin() sees this recognizer as a winner when
    // others are considered.
    recognizer.applyState(state);
    std::vector<std::shared_ptr<GestureRecognizer>> losers;
    for (auto& e : m_entries) {
        if (e.recognizer.get() != &recognizer && e.recognizer->state() == GestureState::Possible &&
            !simultaneous(recognizer, *e.recognizer)) {
            losers.push_back(e.recognizer);
        }
    }
    for (auto& r : losers) {
        if (r->state() == GestureState::Possible) {
            // Applied directly instead of through fail(), which would settle pending wishes before
            // the winner's own actions have run.
            r->applyState(GestureState::Failed);
            if (Entry* e = find(*r)) {
                e->pending.reset();
            }
        }
    }
    // The view hears that its touches are cancelled before the actions run, so it can drop its
    // pressed look first.
    if (recognizer.cancelsTouchesInView()) {
        cancelViewTouches();
    }
    recognizer.performActions();
    if (state == GestureState::Ended && state == recognizer.state()) {
        // A discrete gesture is over; it waits for the fingers to lift before it resets.
    }
    // The losers' failures may free a recognizer that waited for them and may run alongside the
    // winner.
    settlePending();
}

void GestureArena::fail(GestureRecognizer& recognizer) {
    recognizer.applyState(GestureState::Failed);
    if (Entry* e = find(recognizer)) {
        e->pending.reset();
    }
    settlePending();
}

// Grants or fails the first pending wish whose required recognizers are all decided. It handles
// one and returns, because accept() and fail() call it again and may change m_entries; that nested
// call scans afresh for the rest.
void GestureArena::settlePending() {
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        Entry& e = m_entries[i];
        if (!e.pending || e.recognizer->state() != GestureState::Possible) {
            continue;
        }
        auto [waiting, beaten] = requiredFailures(*e.recognizer);
        if (waiting) {
            continue;
        }
        // Copied out and cleared before the calls below, which can invalidate `e`.
        auto r = e.recognizer;
        GestureState wanted = *e.pending;
        e.pending.reset();
        if (!beaten && canBegin(*r)) {
            accept(*r, wanted);
        } else {
            fail(*r);
        }
        return;
    }
}

void GestureArena::cancelViewTouches() {
    if (m_viewCancelled) {
        return;
    }
    // Set before the views are told, so a nested call returns early and each gesture cancels the
    // view's touches once. The list is copied because a view's handler may lead to changes in
    // m_active.
    m_viewCancelled = true;
    auto active = m_active;
    for (auto& touch : active) {
        if (auto view = touch->view()) {
            view->touchesCancelled({touch});
        }
    }
}

void GestureArena::cleanup() {
    // Collected first, since erasing inside the loop would upset it; the list also keeps each
    // recognizer alive until its reset is complete.
    std::vector<std::shared_ptr<GestureRecognizer>> done;
    for (auto& e : m_entries) {
        // Anything past Possible leaves, even Began or Changed, and is reset without running
        // actions. A Possible one stays if it has a pending wish, still holds touches or says it
        // is waiting.
        GestureState s = e.recognizer->state();
        bool waiting = s == GestureState::Possible;
        // Waiting recognizers stay for the next finger; a recognizer that never got going this
        // gesture and waits for nothing also leaves.
        if (!waiting || (!e.pending && e.recognizer->numberOfTouches() == 0 && !e.recognizer->isWaiting())) {
            done.push_back(e.recognizer);
        }
    }
    for (auto& r : done) {
        r->setArena(nullptr);
        r->resetForNextGesture();
        std::erase_if(m_entries, [&](const Entry& e) { return e.recognizer == r; });
    }
}

} // namespace kit::ui
