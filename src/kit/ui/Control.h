#pragma once
// The base of views that turn touches into actions (buttons, switches, page controls): a state
// (highlighted, selected, disabled), touch tracking that tells touch-down, drag and touch-up
// inside or outside apart, and handlers registered per event.

#include "kit/ui/View.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace kit::ui {

namespace ControlState {
constexpr unsigned Normal = 0;
constexpr unsigned Highlighted = 1 << 0;
constexpr unsigned Disabled = 1 << 1;
constexpr unsigned Selected = 1 << 2;
} // namespace ControlState

namespace ControlEvent {
constexpr unsigned TouchDown = 1 << 0;
constexpr unsigned TouchDownRepeat = 1 << 1;
constexpr unsigned TouchDragInside = 1 << 2;
constexpr unsigned TouchDragOutside = 1 << 3;
constexpr unsigned TouchDragEnter = 1 << 4;
constexpr unsigned TouchDragExit = 1 << 5;
constexpr unsigned TouchUpInside = 1 << 6;
constexpr unsigned TouchUpOutside = 1 << 7;
constexpr unsigned TouchCancel = 1 << 8;
constexpr unsigned ValueChanged = 1 << 12;
constexpr unsigned EditingDidBegin = 1 << 16;
constexpr unsigned EditingChanged = 1 << 17;
constexpr unsigned EditingDidEnd = 1 << 18;
constexpr unsigned EditingDidEndOnExit = 1 << 19;
constexpr unsigned AllTouchEvents = 0x0FFF;
constexpr unsigned AllEditingEvents = 0x000F0000;
constexpr unsigned AllEvents = 0xFFFFFFFF;
} // namespace ControlEvent

class Control;

using ControlAction = std::function<void(Control&)>;
using ControlTargetId = uint64_t;

class Control : public View {
public:
    explicit Control(const Rect& frame = {});

    bool isEnabled() const { return m_enabled; }
    virtual void setEnabled(bool enabled);
    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted);
    // ControlState bits; Normal when none applies.
    unsigned state() const;

    bool isTracking() const { return m_tracking; }
    bool isTouchInside() const { return m_touchInside; }

    // Handlers run in the order added when one of `events` happens.
    ControlTargetId addTarget(unsigned events, ControlAction action);
    // A method of an object held weakly: once the object is gone the handler does nothing
    // (a screen that owns its buttons never keeps itself alive through them).
    template <class T>
    ControlTargetId addTarget(unsigned events, const std::shared_ptr<T>& target, void (T::*method)(Control&)) {
        std::weak_ptr<T> weak = target;
        return addTarget(events, [weak, method](Control& sender) {
            if (auto strong = weak.lock()) {
                ((*strong).*method)(sender);
            }
        });
    }
    void removeTarget(ControlTargetId id);
    // Removes the handlers of these events (all handlers for AllEvents).
    void removeTargets(unsigned events);
    unsigned allControlEvents() const;
    void sendActions(unsigned events);

    bool acceptsTouches() const override;
    bool preventsGestureOfAncestor(const GestureRecognizer& recognizer) const override;

    void touchesBegan(const Touches& touches) override;
    void touchesMoved(const Touches& touches) override;
    void touchesEnded(const Touches& touches) override;
    void touchesCancelled(const Touches& touches) override;

protected:
    // Tracking hooks for subclasses (a switch follows the finger); return false to stop tracking.
    virtual bool beginTracking(const Touch& touch);
    virtual bool continueTracking(const Touch& touch);
    virtual void endTracking(const Touch& touch);
    virtual void cancelTracking();
    // The state changed: subclasses restyle (a button shows its highlighted image).
    virtual void stateChanged() { setNeedsDisplay(); }

private:
    struct Target {
        ControlTargetId id;
        unsigned events;
        ControlAction action;
    };
    std::vector<Target> m_targets;
    ControlTargetId m_nextTarget = 1;
    bool m_enabled = true;
    bool m_selected = false;
    bool m_highlighted = false;
    bool m_tracking = false;
    bool m_touchInside = false;
};

} // namespace kit::ui
