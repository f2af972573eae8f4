/*
 * Turns a touch sequence into state changes and events for registered handlers. A touch began
 * starts tracking and highlights the control, moves report whether the finger is inside, and an
 * end or cancel resets both before the closing event goes out. The state setters call stateChanged
 * only on a real change, so subclasses restyle once per change. In the touch methods sendActions
 * comes last, so handlers see the updated state.
 */
#include "kit/ui/Control.h"

#include "kit/ui/GestureRecognizer.h"

#include <algorithm>

namespace kit::ui {

Control::Control(const Rect& frame) : View(frame) {}

void Control::setEnabled(bool enabled) {
    if (enabled != m_enabled) {
        m_enabled = enabled;
        stateChanged();
    }
}

void Control::setSelected(bool selected) {
    if (selected != m_selected) {
        m_selected = selected;
        stateChanged();
    }
}

void Control::setHighlighted(bool highlighted) {
    if (highlighted != m_highlighted) {
        m_highlighted = highlighted;
        stateChanged();
    }
}

// The bits combine: highlighted and selected together give 1 | 4 = 5.
unsigned Control::state() const {
    unsigned s = ControlState::Normal;
    if (m_highlighted) {
        s |= ControlState::Highlighted;
    }
    if (!m_enabled) {
        s |= ControlState::Disabled;
    }
    if (m_selected) {
        s |= ControlState::Selected;
    }
    return s;
}

ControlTargetId Control::addTarget(unsigned events, ControlAction action) {
    ControlTargetId id = m_nextTarget++;
    m_targets.push_back({id, events, std::move(action)});
    return id;
}

void Control::removeTarget(ControlTargetId id) {
    std::erase_if(m_targets, [id](const Target& t) { return t.id == id; });
}

// A handler registered for several events keeps the others: TouchDown | TouchUpInside (65) without
// TouchUpInside (64) stays registered for 1.
void Control::removeTargets(unsigned events) {
    for (auto& t : m_targets) {
        t.events &= ~events;
    }
    std::erase_if(m_targets, [](const Target& t) { return t.events == 0; });
}

unsigned Control::allControlEvents() const {
    unsigned all = 0;
    for (auto& t : m_targets) {
        all |= t.events;
    }
    return all;
}

void Control::sendActions(unsigned events) {
    // Holds the control until the loop ends, as a handler may drop the last other reference to it.
    auto keep = weak_from_this().lock();
    // The handlers are copied first because one may add or remove targets, which would invalidate
    // an iteration over m_targets. One removed during the loop still runs this time.
    std::vector<ControlAction> actions;
    for (auto& t : m_targets) {
        if ((t.events & events) != 0 && t.action) {
            actions.push_back(t.action);
        }
    }
    for (auto& action : actions) {
        action(*this);
    }
}

bool Control::acceptsTouches() const {
    return m_enabled && View::acceptsTouches();
}

bool Control::preventsGestureOfAncestor(const GestureRecognizer& recognizer) const {
    // A control's own action is a single tap: a tap recognizer of a view behind it does not take it.
    return m_enabled && recognizer.isSingleTap();
}

void Control::touchesBegan(const Touches& touches) {
    if (!m_enabled || touches.empty()) {
        return;
    }
    const Touch& touch = *touches.front();
    // The result decides only whether the tracking hooks are called; highlight and events follow
    // even when it is false.
    m_tracking = beginTracking(touch);
    m_touchInside = true;
    setHighlighted(true);
    sendActions(touch.tapCount() > 1 ? ControlEvent::TouchDown | ControlEvent::TouchDownRepeat
                                     : ControlEvent::TouchDown);
}

void Control::touchesMoved(const Touches& touches) {
    if (touches.empty()) {
        return;
    }
    const Touch& touch = *touches.front();
    bool inside = pointInside(touch.locationIn(this));
    unsigned events = inside ? ControlEvent::TouchDragInside : ControlEvent::TouchDragOutside;
    if (inside != m_touchInside) {
        // Crossing the edge adds to the drag event: a finger that leaves sends TouchDragOutside |
        // TouchDragExit in one call, so a handler registered for both runs once.
        events |= inside ? ControlEvent::TouchDragEnter : ControlEvent::TouchDragExit;
    }
    m_touchInside = inside;
    setHighlighted(inside);
    if (m_tracking) {
        // Once this returns false, neither continueTracking nor endTracking is called for the rest
        // of the touch.
        m_tracking = continueTracking(touch);
    }
    sendActions(events);
}

void Control::touchesEnded(const Touches& touches) {
    if (touches.empty()) {
        return;
    }
    const Touch& touch = *touches.front();
    bool inside = pointInside(touch.locationIn(this));
    m_touchInside = inside;
    if (m_tracking) {
        // Runs before m_tracking is cleared, so isTracking() still holds inside the hook.
        endTracking(touch);
    }
    m_tracking = false;
    setHighlighted(false);
    sendActions(inside ? ControlEvent::TouchUpInside : ControlEvent::TouchUpOutside);
}

void Control::touchesCancelled(const Touches&) {
    if (m_tracking) {
        cancelTracking();
    }
    m_tracking = false;
    m_touchInside = false;
    setHighlighted(false);
    sendActions(ControlEvent::TouchCancel);
}

bool Control::beginTracking(const Touch&) {
    return true;
}

bool Control::continueTracking(const Touch&) {
    return true;
}

void Control::endTracking(const Touch&) {}

void Control::cancelTracking() {}

} // namespace kit::ui
