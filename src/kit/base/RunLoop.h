#pragma once
// The app's main loop. All app code runs here: deferred calls, timers and file-descriptor watches
// (the HTTP client's sockets). With a manual clock, timers fire only when a test advances time,
// each at its own fire date and in order; sockets are still polled for real.

#include "kit/base/Wait.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kit {

class Clock;

using LoopTaskId = uint64_t;

namespace FdEvent {
constexpr unsigned Read = 1;
constexpr unsigned Write = 2;
constexpr unsigned Error = 4;
} // namespace FdEvent

class RunLoop {
public:
    explicit RunLoop(std::shared_ptr<Clock> clock);
    ~RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    Clock& clock() const;
    double now() const;

    // Runs `task` on a later turn of the loop, after the calls posted before it.
    // The only member that may be called from another thread (a decoder posting its result).
    void post(std::function<void()> task);

    LoopTaskId schedule(double delaySeconds, std::function<void()> task);
    LoopTaskId scheduleRepeating(double intervalSeconds, std::function<void()> task);
    void cancel(LoopTaskId timer);
    bool isScheduled(LoopTaskId timer) const;
    std::optional<double> fireDate(LoopTaskId timer) const;

    LoopTaskId watch(int fd, unsigned events, std::function<void(unsigned ready)> callback);
    void updateWatch(LoopTaskId watch, unsigned events);
    void unwatch(LoopTaskId watch);

    // One turn: posted calls, due timers, then ready descriptors, waiting for them at most
    // `maxWaitSeconds` of real time. Returns true when something ran.
    bool runOnce(double maxWaitSeconds = 0);
    // Turns the loop until `condition` holds or this program has had `seconds` to run: time in
    // which its threads were ready to run while the machine ran others does not count (see
    // Patience), so a wait on a loaded machine takes longer instead of giving up.
    bool runUntil(const std::function<bool()>& condition, double seconds = WaitLimits{}.quietSeconds);
    // Turns the loop until `condition` holds or `wait` ends (see Wait).
    Wait::End runUntil(const std::function<bool()>& condition, Wait& wait);
    // Moves time forward, firing every timer due on the way at its fire date; a real clock's loop
    // turns for that long.
    void advance(double seconds);
    // Real clock: turns the loop until quit().
    void run();
    void quit();

    // For a host that drives this loop from its own main loop (the desktop window).
    struct WatchedFd {
        LoopTaskId id;
        int fd;
        unsigned events;
    };
    std::optional<double> nextFireDate() const;
    std::vector<WatchedFd> watchedFds() const;
    void dispatchFd(LoopTaskId watch, unsigned ready);
    void dispatchDue();
    // Called (from any thread) whenever posted work arrives; the host wakes its own loop.
    void setWakeHandler(std::function<void()> handler);

    // True on the thread that made the loop: the app's main thread, where all app code runs.
    bool isLoopThread() const;

private:
    // The loop's state, shared with the Timer objects so that a timer can outlive its loop safely.
    struct Core;
    friend class Timer;
    std::weak_ptr<Core> core() const { return m_core; }

    bool runPosted();
    void turnFor(double realSeconds);
    bool fireDueTimers(double until);
    bool pollFds(double maxWaitSeconds);

    std::shared_ptr<Core> m_core;
};

} // namespace kit
