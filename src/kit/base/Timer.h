#pragma once
// A timer owned by the object it serves: when the owner goes away the timer goes with it and never
// fires again, which is what the screens' countdowns and the shared timer rely on.

#include "kit/base/RunLoop.h"

#include <functional>
#include <memory>
#include <optional>

namespace kit {

class Timer {
public:
    Timer() = default;
    ~Timer() { invalidate(); }
    Timer(Timer&& other) noexcept;
    Timer& operator=(Timer&& other) noexcept;
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // Replaces whatever this timer was running. A one-shot timer is invalid once it has fired.
    void start(RunLoop& loop, double intervalSeconds, bool repeats, std::function<void()> task);
    void invalidate();
    bool isValid() const;
    std::optional<double> fireDate() const;
    double interval() const { return m_interval; }
    // Fires now, as a manual fire of the platform: a one-shot timer is then invalid.
    void fire();

private:
    std::weak_ptr<RunLoop::Core> m_loop;
    LoopTaskId m_id = 0;
    double m_interval = 0;
    bool m_repeats = false;
    std::shared_ptr<std::function<void()>> m_task;
};

} // namespace kit
