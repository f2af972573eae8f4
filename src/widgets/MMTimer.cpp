/*
 * Runs actions on the app loop in two separate ways: one timer of its own, which a new setTarget
 * call takes over, and a list of subscriptions with a timer for each target. Targets are held
 * weakly, and an action does not run once its target is gone.
 */
#include "MMTimer.h"

#include "kit/base/AppContext.h"

#include <algorithm>

namespace {

// Compares owners, not addresses, so it still matches after the target has expired, when lock()
// would give null. Pointers to different parts of one shared object count as the same target.
bool sameTarget(const std::weak_ptr<const void>& one, const std::weak_ptr<const void>& other) {
    return !one.owner_before(other) && !other.owner_before(one);
}

} // namespace

std::shared_ptr<MMTimer> MMTimer::sharedTimer() {
    return kit::AppContext::current().shared<MMTimer>();
}

void MMTimer::setTargetAction(std::weak_ptr<const void> target, Action action) {
    schedule(std::move(target), CountDownSeconds, true, std::move(action));
}

void MMTimer::setTargetAddTimeIntervalAction(std::weak_ptr<const void> target, double interval, Action action) {
    schedule(std::move(target), interval, true, std::move(action));
}

void MMTimer::setTargetTimeIntervalAction(std::weak_ptr<const void> target, double interval, Action action) {
    schedule(std::move(target), interval, false, std::move(action));
}

void MMTimer::timerInvalidate() {
    m_timer.invalidate();
    m_held = false;
}

void MMTimer::schedule(std::weak_ptr<const void> target, double interval, bool repeats, Action action) {
    // Whatever was scheduled before is cancelled first, so the latest call wins.
    timerInvalidate();
    m_timer.start(kit::AppContext::current().loop(), interval, repeats,
                  [this, target = std::move(target), action = std::move(action)] {
                      if (target.expired()) {
                          m_timer.invalidate();
                          return;
                      }
                      if (action) {
                          action();
                      }
                  });
    // Set last, because timerInvalidate() above clears it. It stays true after a single shot has
    // fired, until timerInvalidate() is called.
    m_held = true;
}

// Keeps one entry per target: subscribing again restarts that entry's timer with the new interval
// and action.
void MMTimer::subscribeTarget(std::weak_ptr<const void> target, double interval, bool repeats, Action action) {
    auto found = findSubscription(target);
    if (found == m_subscriptions.end()) {
        found = m_subscriptions.insert(m_subscriptions.end(), Subscription{target, {}});
    }
    // The tick finds its subscription again by target: the list may have moved since it was made.
    found->timer.start(kit::AppContext::current().loop(), interval, repeats,
                       [this, target = std::move(target), repeats, action = std::move(action)] {
                           if (target.expired() || !repeats) {
                               // Dropped before the action runs, so that the action may subscribe anew.
                               unsubscribeTarget(target);
                           }
                           if (!target.expired() && action) {
                               action();
                           }
                       });
}

// A target that is not subscribed is ignored.
void MMTimer::unsubscribeTarget(const std::weak_ptr<const void>& target) {
    auto found = findSubscription(target);
    if (found != m_subscriptions.end()) {
        m_subscriptions.erase(found);
    }
}

// An expired target still counts until its entry is dropped.
bool MMTimer::isSubscribed(const std::weak_ptr<const void>& target) const {
    return std::any_of(m_subscriptions.begin(), m_subscriptions.end(),
                       [&](const Subscription& subscription) { return sameTarget(subscription.target, target); });
}

// Gives end() when there is no match; use the iterator before the list changes again.
std::vector<MMTimer::Subscription>::iterator MMTimer::findSubscription(const std::weak_ptr<const void>& target) {
    return std::find_if(m_subscriptions.begin(), m_subscriptions.end(),
                        [&](const Subscription& subscription) { return sameTarget(subscription.target, target); });
}
