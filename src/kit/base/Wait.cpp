#include "kit/base/Wait.h"

#include <algorithm>
#include <utility>

namespace kit {

namespace {

// A turn blocks no longer than this, so that the condition is asked again soon.
constexpr double MostTurnSeconds = 0.05;

} // namespace

Wait::Wait(const WaitLimits& limits, Moved moved, std::function<std::vector<int>()> others)
    : m_limits(limits), m_moved(std::move(moved)), m_patience(std::move(others)) {}

Wait::End Wait::until(const std::function<bool()>& condition, const Turn& turn) {
    while (!condition()) {
        if (secondsToLook() <= 0) {
            look();
            if (auto end = limitMet()) {
                return *end;
            }
        }
        double block = std::clamp(secondsToLook(), 0.0, MostTurnSeconds);
        m_patience.turn([&] { turn(block); });
    }
    return End::Met;
}

// The time had grows no faster than the clock: a limit is met no sooner than the time it has left
// after the last look. When that comes before the next look, the wait looks then, so that a limit
// shorter than a look ends near its length on an idle machine. On a loaded machine the time had
// grows slower: a look that came early and met no limit is followed by one at the usual time, never
// by ever closer ones.
double Wait::secondsToLook() const {
    double gap = Patience::LookSeconds;
    if (!m_lookedEarly) {
        double had = m_patience.had();
        gap = std::min({gap, m_limits.mostSeconds - had, m_limits.quietSeconds - (had - m_movedAt)});
    }
    return gap - m_patience.sinceLook();
}

void Wait::look() {
    m_lookedEarly = m_patience.sinceLook() < Patience::LookSeconds;
    m_patience.look();
    if (m_moved && m_moved(m_patience)) {
        m_movedAt = m_patience.had();
    }
}

std::optional<Wait::End> Wait::limitMet() const {
    double had = m_patience.had();
    if (had - m_movedAt >= m_limits.quietSeconds) {
        return End::StoodStill;
    }
    if (had >= m_limits.mostSeconds) {
        return End::MostTime;
    }
    if (m_patience.work() >= m_limits.mostWorkSeconds) {
        return End::MostWork;
    }
    return std::nullopt;
}

} // namespace kit
