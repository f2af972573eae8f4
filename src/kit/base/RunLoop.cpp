/*
 * Turns the loop by running posted calls, firing due timers and polling descriptors, in that
 * order. State sits in a shared Core: posted calls and the wake handler are guarded by
 * postedMutex, while the timers and watches have no lock and belong to the loop thread. A post
 * queues its task and then writes to an eventfd, which ends a poll that is already waiting.
 * Callbacks run with no lock held and may add or remove timers and watches, so entries are looked
 * up afresh and functions are held by a copied pointer while they run.
 */
#include "kit/base/RunLoop.h"

#include "kit/base/LoopThread.h"
#include "kit/base/Wait.h"
#include "kit/base/detail/RunLoopCore.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace kit {

LoopTaskId RunLoop::Core::addTimer(double delay, double interval, std::function<void()> task) {
    LoopTaskId id = nextId++;
    // The order number breaks ties between equal fire dates. The function sits behind a shared
    // pointer so that a running task survives the removal of its own entry.
    timers[id] = TimerEntry{clock->now() + std::max(0.0, delay), interval, nextOrder++,
                            std::make_shared<std::function<void()>>(std::move(task))};
    return id;
}

void RunLoop::Core::wake() {
    if (wakeFd >= 0) {
        // The eventfd adds up what is written to it, so several wakes before the next poll end
        // that poll just once.
        uint64_t one = 1;
        [[maybe_unused]] ssize_t ignored = ::write(wakeFd, &one, sizeof one);
    }
    std::function<void()> handler;
    {
        // Copied under the lock and called outside it, since a handler that posts or replaces the
        // handler would otherwise lock the same mutex twice.
        std::lock_guard lock(postedMutex);
        handler = wakeHandler;
    }
    if (handler) {
        handler();
    }
}

RunLoop::RunLoop(std::shared_ptr<Clock> clock) : m_core(std::make_shared<Core>()) {
    m_core->clock = clock ? std::move(clock) : std::make_shared<SystemClock>();
    // Non-blocking, so neither the write in wake() nor the read in pollFds() can stall. If it
    // cannot be made, the descriptor is negative and is skipped everywhere; a post then waits for
    // the poll to time out.
    m_core->wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

RunLoop::~RunLoop() {
    if (m_core->wakeFd >= 0) {
        ::close(m_core->wakeFd);
    }
    m_core->timers.clear();
    m_core->watches.clear();
}

Clock& RunLoop::clock() const {
    return *m_core->clock;
}

double RunLoop::now() const {
    return m_core->clock->now();
}

void RunLoop::post(std::function<void()> task) {
    {
        std::lock_guard lock(m_core->postedMutex);
        m_core->posted.push_back(std::move(task));
    }
    m_core->wake();
}

bool RunLoop::isLoopThread() const {
    return std::this_thread::get_id() == m_core->thread;
}

LoopTaskId RunLoop::schedule(double delaySeconds, std::function<void()> task) {
    expectLoopThread(*this, "RunLoop::schedule");
    // An interval of 0 marks a one-shot timer, which fireDueTimers() erases before calling it.
    return m_core->addTimer(delaySeconds, 0, std::move(task));
}

LoopTaskId RunLoop::scheduleRepeating(double intervalSeconds, std::function<void()> task) {
    // A repeating timer of no interval would spin; the platform treats it as a tenth of a millisecond.
    expectLoopThread(*this, "RunLoop::scheduleRepeating");
    double interval = std::max(intervalSeconds, 0.0001);
    return m_core->addTimer(interval, interval, std::move(task));
}

void RunLoop::cancel(LoopTaskId timer) {
    expectLoopThread(*this, "RunLoop::cancel");
    // An unknown or already fired id does nothing. A repeating timer may cancel itself from its
    // own task: its next firing is already entered by then, and this removes it.
    m_core->timers.erase(timer);
}

bool RunLoop::isScheduled(LoopTaskId timer) const {
    return m_core->timers.count(timer) != 0;
}

std::optional<double> RunLoop::fireDate(LoopTaskId timer) const {
    auto found = m_core->timers.find(timer);
    if (found == m_core->timers.end()) {
        return std::nullopt;
    }
    return found->second.fireDate;
}

LoopTaskId RunLoop::watch(int fd, unsigned events, std::function<void(unsigned)> callback) {
    expectLoopThread(*this, "RunLoop::watch");
    // Timers and watches draw from one counter, so an id never names both.
    LoopTaskId id = m_core->nextId++;
    m_core->watches[id] =
        Core::WatchEntry{fd, events, std::make_shared<std::function<void(unsigned)>>(std::move(callback))};
    return id;
}

void RunLoop::updateWatch(LoopTaskId watch, unsigned events) {
    auto found = m_core->watches.find(watch);
    if (found != m_core->watches.end()) {
        found->second.events = events;
    }
}

void RunLoop::unwatch(LoopTaskId watch) {
    m_core->watches.erase(watch);
}

// Takes the whole queue in one swap and runs it unlocked, so tasks can post. What they post goes
// to the fresh queue and waits for the next call, which keeps a task that reposts itself from
// holding this one forever.
bool RunLoop::runPosted() {
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(m_core->postedMutex);
        batch.swap(m_core->posted);
    }
    for (auto& task : batch) {
        task();
    }
    return !batch.empty();
}

// Fires all timers due at or before `until`, by fire date and then by order number. The search
// starts over after each firing because the task may have changed the map.
bool RunLoop::fireDueTimers(double until) {
    bool fired = false;
    // Each pass fires the earliest due timer; a timer added by a callback for a time already due
    // fires on the same call, as the platform's loop does.
    for (;;) {
        auto earliest = m_core->timers.end();
        for (auto it = m_core->timers.begin(); it != m_core->timers.end(); ++it) {
            if (it->second.fireDate <= until &&
                (earliest == m_core->timers.end() || it->second.fireDate < earliest->second.fireDate ||
                 (it->second.fireDate == earliest->second.fireDate && it->second.order < earliest->second.order))) {
                earliest = it;
            }
        }
        if (earliest == m_core->timers.end()) {
            return fired;
        }
        // Everything needed from the entry is taken before the task runs; the iterator may be
        // invalid afterwards.
        auto task = earliest->second.task;
        double fireDate = earliest->second.fireDate;
        if (earliest->second.interval > 0) {
            earliest->second.fireDate += earliest->second.interval;
            earliest->second.order = m_core->nextOrder++;
            // A real clock that fell behind skips the missed firings rather than bursting them.
            if (!m_core->clock->isManual() && earliest->second.fireDate <= until) {
                // With an interval of 1, a firing due at 10 and `until` at 13.5, the next date is
                // first 11; missed is floor(2.5) + 1 = 3, which moves it to 14. The timer fires
                // once and keeps its rhythm, and the new date lies past `until`, so this call does
                // not fire it again.
                double missed = std::floor((until - earliest->second.fireDate) / earliest->second.interval) + 1;
                earliest->second.fireDate += missed * earliest->second.interval;
            }
        } else {
            m_core->timers.erase(earliest);
        }
        // The task sees its own fire date as the current time. An overdue timer does not turn the
        // clock back.
        if (m_core->clock->isManual() && static_cast<ManualClock&>(*m_core->clock).now() < fireDate) {
            static_cast<ManualClock&>(*m_core->clock).set(fireDate);
        }
        (*task)();
        fired = true;
        // Calls posted by this task run before the next timer fires.
        runPosted();
    }
}

bool RunLoop::pollFds(double maxWaitSeconds) {
    std::vector<pollfd> fds;
    std::vector<LoopTaskId> ids;
    if (m_core->wakeFd >= 0) {
        fds.push_back(pollfd{m_core->wakeFd, POLLIN, 0});
        // Id 0 marks the wake descriptor in this list, which runs parallel to `fds`.
        ids.push_back(0);
    }
    for (const auto& [id, entry] : m_core->watches) {
        short events = 0;
        if (entry.events & FdEvent::Read) {
            events |= POLLIN;
        }
        if (entry.events & FdEvent::Write) {
            events |= POLLOUT;
        }
        fds.push_back(pollfd{entry.fd, events, 0});
        ids.push_back(id);
    }
    // Rounded up: a wait of 0.0004 s becomes 1 ms. Rounding down would give 0 and turn the loop
    // without rest until the timer is due.
    int timeoutMs = static_cast<int>(std::ceil(std::max(0.0, maxWaitSeconds) * 1000));
    int ready = ::poll(fds.data(), fds.size(), timeoutMs);
    // A timeout and a failed poll, such as one cut short by a signal, both count as a turn in
    // which no descriptor was ready.
    if (ready <= 0) {
        return false;
    }
    bool ran = false;
    for (size_t i = 0; i < fds.size(); ++i) {
        if (fds[i].revents == 0) {
            continue;
        }
        if (ids[i] == 0) {
            uint64_t count = 0;
            // Reading sets the counter back to zero; left unread, it would make every later poll
            // return at once. The posted calls themselves are run by runOnce() after the poll.
            [[maybe_unused]] ssize_t ignored = ::read(m_core->wakeFd, &count, sizeof count);
            continue;
        }
        unsigned events = 0;
        // A hang-up is reported as readable, so that the callback reads and finds the end of the
        // stream.
        if (fds[i].revents & (POLLIN | POLLHUP)) {
            events |= FdEvent::Read;
        }
        if (fds[i].revents & POLLOUT) {
            events |= FdEvent::Write;
        }
        if (fds[i].revents & (POLLERR | POLLNVAL)) {
            events |= FdEvent::Error;
        }
        dispatchFd(ids[i], events);
        ran = true;
    }
    return ran;
}

void RunLoop::dispatchFd(LoopTaskId watch, unsigned ready) {
    auto found = m_core->watches.find(watch);
    if (found == m_core->watches.end()) {
        return; // removed by an earlier callback of the same turn
    }
    // Holds the function while it runs, as the callback may remove its own watch.
    auto callback = found->second.callback;
    (*callback)(ready);
}

void RunLoop::dispatchDue() {
    runPosted();
    fireDueTimers(now());
}

bool RunLoop::runOnce(double maxWaitSeconds) {
    bool ran = runPosted();
    ran = fireDueTimers(now()) || ran;
    double wait = maxWaitSeconds;
    {
        std::lock_guard lock(m_core->postedMutex);
        // Work just done may have made more work, so the poll only looks. A call posted after this
        // check still ends the wait, through the wake descriptor.
        if (ran || !m_core->posted.empty()) {
            wait = 0;
        }
    }
    if (!m_core->clock->isManual()) {
        if (auto next = nextFireDate()) {
            // Sleeps no longer than to the next timer: with 1 s allowed and a timer due in 0.2 s,
            // it waits 0.2 s, and the timer fires on the next turn. A manual clock is left out,
            // because real waiting brings its timers no nearer.
            wait = std::min(wait, std::max(0.0, *next - now()));
        }
    }
    ran = pollFds(wait) || ran;
    ran = runPosted() || ran;
    return ran;
}

bool RunLoop::runUntil(const std::function<bool()>& condition, double seconds) {
    Wait wait(WaitLimits::atMost(seconds));
    return runUntil(condition, wait) == Wait::End::Met;
}

Wait::End RunLoop::runUntil(const std::function<bool()>& condition, Wait& wait) {
    // Asked here and again as the wait begins: a condition that runs the loop to tell whether
    // anything is left to run has run what was ready the first time, and holds the second without a
    // turn that would block for nothing.
    if (condition()) {
        return Wait::End::Met;
    }
    return wait.until(condition, [this](double mostSeconds) { runOnce(mostSeconds); });
}

void RunLoop::turnFor(double realSeconds) {
    using namespace std::chrono;
    auto deadline = steady_clock::now() + duration_cast<steady_clock::duration>(duration<double>(realSeconds));
    // The time left is measured against a fixed deadline, so time spent in callbacks counts too.
    for (double left = realSeconds; left > 0; left = duration<double>(deadline - steady_clock::now()).count()) {
        runOnce(std::min(left, 0.05));
    }
}

void RunLoop::advance(double seconds) {
    if (!m_core->clock->isManual()) {
        turnFor(seconds);
        return;
    }
    auto& manual = static_cast<ManualClock&>(*m_core->clock);
    double target = manual.now() + std::max(0.0, seconds);
    // Posted calls go first, so that timers they set within the span still fire in it. From 100,
    // advance(5) runs a timer due at 102 with the clock at 102, then leaves the clock at 105.
    runPosted();
    fireDueTimers(target);
    manual.set(target);
    runOnce(0);
}

void RunLoop::run() {
    // Cleared on entry, so a quit() from before does not end this run. The flag is looked at
    // between turns, and the turn in progress is finished first.
    m_core->quitRequested = false;
    while (!m_core->quitRequested) {
        runOnce(1.0);
    }
}

void RunLoop::quit() {
    m_core->quitRequested = true;
    m_core->wake();
}

std::optional<double> RunLoop::nextFireDate() const {
    std::optional<double> next;
    for (const auto& [id, entry] : m_core->timers) {
        if (!next || entry.fireDate < *next) {
            next = entry.fireDate;
        }
    }
    return next;
}

// A copy of the watches as they are now. The wake descriptor is not among them; a host learns of
// posted calls through the wake handler.
std::vector<RunLoop::WatchedFd> RunLoop::watchedFds() const {
    std::vector<WatchedFd> result;
    for (const auto& [id, entry] : m_core->watches) {
        result.push_back(WatchedFd{id, entry.fd, entry.events});
    }
    return result;
}

void RunLoop::setWakeHandler(std::function<void()> handler) {
    std::lock_guard lock(m_core->postedMutex);
    m_core->wakeHandler = std::move(handler);
}

} // namespace kit
