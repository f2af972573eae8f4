/*
 * Runs a task through an entry in the run loop's timer table, which m_id names; 0 means no entry.
 * The timer owns the task and refers weakly to the loop's core, so it may outlive the loop, and
 * invalidate both erases the entry and drops the task.
 */
#include "kit/base/Timer.h"

#include "kit/base/detail/RunLoopCore.h"

#include <utility>

namespace kit {

Timer::Timer(Timer&& other) noexcept {
    *this = std::move(other);
}

Timer& Timer::operator=(Timer&& other) noexcept {
    if (this != &other) {
        invalidate();
        m_loop = std::move(other.m_loop);
        // Zeroing the source's id keeps its destructor from erasing the entry that now belongs
        // here.
        m_id = std::exchange(other.m_id, 0);
        m_interval = other.m_interval;
        m_repeats = other.m_repeats;
        m_task = std::move(other.m_task);
    }
    return *this;
}

void Timer::start(RunLoop& loop, double intervalSeconds, bool repeats, std::function<void()> task) {
    invalidate();
    m_loop = loop.core();
    m_interval = intervalSeconds;
    m_repeats = repeats;
    m_task = std::make_shared<std::function<void()>>(std::move(task));
    // The loop holds only a weak reference to the task: a timer destroyed mid-turn never fires.
    std::weak_ptr<std::function<void()>> weakTask = m_task;
    auto fireIfAlive = [weakTask] {
        // The locked pointer keeps the task alive while it runs, even if it invalidates its own
        // timer.
        if (auto task = weakTask.lock()) {
            (*task)();
        }
    };
    m_id = repeats ? loop.scheduleRepeating(intervalSeconds, fireIfAlive) : loop.schedule(intervalSeconds, fireIfAlive);
}

void Timer::invalidate() {
    if (auto core = m_loop.lock(); core && m_id != 0) {
        core->timers.erase(m_id);
    }
    m_id = 0;
    m_task.reset();
}

bool Timer::isValid() const {
    auto core = m_loop.lock();
    // A one-shot fired by the loop leaves m_id set, so the table decides.
    return core && m_id != 0 && core->timers.count(m_id) != 0;
}

std::optional<double> Timer::fireDate() const {
    auto core = m_loop.lock();
    if (!core || m_id == 0) {
        return std::nullopt;
    }
    auto found = core->timers.find(m_id);
    if (found == core->timers.end()) {
        return std::nullopt;
    }
    return found->second.fireDate;
}

void Timer::fire() {
    auto task = m_task;
    if (!task || !isValid()) {
        return;
    }
    // Invalidating first lets the task start this timer again; the local copy keeps the task alive
    // meanwhile.
    if (!m_repeats) {
        invalidate();
    }
    (*task)();
}

} // namespace kit
