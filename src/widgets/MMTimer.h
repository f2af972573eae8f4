#pragma once
// The app's one shared timer: list countdowns, the tip bar's hiding and the comment screen's
// return all point it at themselves, and each set call stops whatever ran before. A screen that
// lost the timer gets it back only by setting it again (screens do so when they appear).
//
// The target is held weakly: a screen that went away is not kept alive by the timer, and its
// timer stops at the next tick instead of calling into it.

#include "kit/base/Timer.h"

#include <functional>
#include <memory>

class MMTimer {
public:
    using Action = std::function<void()>;

    static std::shared_ptr<MMTimer> sharedTimer();

    // Repeating every 60 s (the goods lists' countdown refresh).
    void setTargetAction(std::weak_ptr<const void> target, Action action);
    // Repeating every `interval` seconds.
    void setTargetAddTimeIntervalAction(std::weak_ptr<const void> target, double interval, Action action);
    // Once, after `interval` seconds.
    void setTargetTimeIntervalAction(std::weak_ptr<const void> target, double interval, Action action);
    // Stops the timer held, if any, and forgets it.
    void timerInvalidate();

    // A timer is held (a one-shot timer that fired stays held until replaced).
    bool hasTimer() const { return m_held; }
    // The held timer will still fire.
    bool isScheduled() const { return m_timer.isValid(); }
    double timeInterval() const { return m_timer.interval(); }

private:
    void schedule(std::weak_ptr<const void> target, double interval, bool repeats, Action action);

    kit::Timer m_timer;
    bool m_held = false;
};
