#include "MMTimer.h"

#include "kit/base/AppContext.h"

std::shared_ptr<MMTimer> MMTimer::sharedTimer() {
    return kit::AppContext::current().shared<MMTimer>();
}

void MMTimer::setTargetAction(std::weak_ptr<const void> target, Action action) {
    schedule(std::move(target), 60, true, std::move(action));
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
    m_held = true;
}
