#pragma once
// The state behind a RunLoop, shared with the timers that refer to it: the loop's own plumbing,
// included only by RunLoop.cpp and Timer.cpp.

#include "kit/base/Clock.h"
#include "kit/base/RunLoop.h"

#include <deque>
#include <map>
#include <mutex>
#include <thread>

namespace kit {

struct RunLoop::Core {
    struct TimerEntry {
        double fireDate;
        double interval; // 0 for one-shot
        uint64_t order;  // ties fire in the order they were scheduled
        std::shared_ptr<std::function<void()>> task;
    };
    struct WatchEntry {
        int fd;
        unsigned events;
        std::shared_ptr<std::function<void(unsigned)>> callback;
    };

    std::shared_ptr<Clock> clock;
    std::thread::id thread = std::this_thread::get_id();
    LoopTaskId nextId = 1;
    uint64_t nextOrder = 1;
    std::map<LoopTaskId, TimerEntry> timers;
    std::map<LoopTaskId, WatchEntry> watches;

    std::mutex postedMutex;
    std::deque<std::function<void()>> posted;
    std::function<void()> wakeHandler;
    int wakeFd = -1;
    bool quitRequested = false;

    LoopTaskId addTimer(double delay, double interval, std::function<void()> task);
    void wake();
};

} // namespace kit
