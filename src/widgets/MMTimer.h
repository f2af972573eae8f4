#pragma once
// The app's one shared timer. It drives the countdown of the screen in front (a goods list, the
// open-on-computer screen, a detail page): each set call hands that countdown to a new target and
// stops the one that ran before, and a screen that lost it gets it back by setting it again (screens
// do so when they appear).
//
// Views that tick beside that screen (the best-seller strip and the group-buy block of the recommend
// header, the tip bar's hiding) subscribe instead: each subscriber has its own schedule, so none of
// them stops the screen's countdown, and the screen's set calls stop none of them.
//
// Every target is held weakly: a screen or view that went away is not kept alive by the timer, and
// its ticks stop at the next one instead of calling into it.

#include "kit/base/Timer.h"

#include <functional>
#include <memory>
#include <vector>

class MMTimer {
public:
    using Action = std::function<void()>;

    // Seconds between two ticks of the goods lists' countdowns.
    static constexpr double CountDownSeconds = 60;

    static std::shared_ptr<MMTimer> sharedTimer();

    // The screen's countdown, repeating every 60 s (the goods lists' countdown refresh).
    void setTargetAction(std::weak_ptr<const void> target, Action action);
    // The screen's countdown, repeating every `interval` seconds.
    void setTargetAddTimeIntervalAction(std::weak_ptr<const void> target, double interval, Action action);
    // The screen's countdown, once, after `interval` seconds.
    void setTargetTimeIntervalAction(std::weak_ptr<const void> target, double interval, Action action);
    // Stops the screen's countdown, if any, and forgets it. Subscribers tick on.
    void timerInvalidate();

    // Ticks `target` beside the screen's countdown, every `interval` seconds or once. A target has
    // one subscription: subscribing it again replaces its schedule.
    void subscribeTarget(std::weak_ptr<const void> target, double interval, bool repeats, Action action);
    void unsubscribeTarget(const std::weak_ptr<const void>& target);
    // Ticks `refresh` of a block beside the screen's list every 60 s, as the list's countdown ticks.
    template <class Target> void subscribeCountDown(const std::shared_ptr<Target>& target, void (Target::*refresh)()) {
        std::weak_ptr<Target> weak = target;
        subscribeTarget(weak, CountDownSeconds, true, [weak, refresh] {
            if (auto held = weak.lock()) {
                (held.get()->*refresh)();
            }
        });
    }
    bool isSubscribed(const std::weak_ptr<const void>& target) const;

    // A screen's countdown is held (a one-shot countdown that fired stays held until replaced).
    bool hasTimer() const { return m_held; }
    // The screen's countdown will still fire.
    bool isScheduled() const { return m_timer.isValid(); }
    double timeInterval() const { return m_timer.interval(); }

private:
    struct Subscription {
        std::weak_ptr<const void> target;
        kit::Timer timer;
    };

    void schedule(std::weak_ptr<const void> target, double interval, bool repeats, Action action);
    std::vector<Subscription>::iterator findSubscription(const std::weak_ptr<const void>& target);

    kit::Timer m_timer;
    bool m_held = false;
    std::vector<Subscription> m_subscriptions;
};
