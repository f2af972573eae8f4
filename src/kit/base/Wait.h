#pragma once
// When a wait ends: the one rule of RunLoop::runUntil, of the headless host's waits for replies and
// pictures and of the window tests' waits. Each supplies only what it alone knows (how its loop
// turns, what moves, what it says once the wait has ended); the rule says when the wait ends, every
// limit counted in the time the wait had (Patience), never in time on the clock, so a loaded machine
// makes a wait take longer and never ends it. A limit shorter than the time between two looks at
// the threads still ends near its length.

#include "kit/base/Patience.h"

#include <functional>
#include <limits>
#include <optional>
#include <vector>

namespace kit {

// How long a wait goes on, in the time it had: while nothing moves (for a wait that can tell
// what moves), at most however much moves, and at most so much CPU time of what it waits on (an
// engine busy for ever on a starved machine has little time but uses its CPU). A healthy wait meets
// none of them, however loaded the machine.
struct WaitLimits {
    static constexpr double Never = std::numeric_limits<double>::infinity();

    double quietSeconds = 15;
    double mostSeconds = 300;
    double mostWorkSeconds = 60;

    // A wait that cannot tell what moves: its limit alone.
    static constexpr WaitLimits atMost(double seconds) { return {Never, seconds, Never}; }
};

class Wait {
public:
    enum class End { Met, StoodStill, MostTime, MostWork };
    // Whether what the wait waits on moved since it was last asked; asked at each look.
    using Moved = std::function<bool(const Patience&)>;
    // One turn of the caller's loop, blocking at most the seconds it is given.
    using Turn = std::function<void(double mostSeconds)>;

    // `others`: the processes whose threads count beside this program's (see Patience).
    explicit Wait(const WaitLimits& limits, Moved moved = {}, std::function<std::vector<int>()> others = {});

    // Turns the caller's loop until `condition` holds (Met) or a limit ends the wait.
    End until(const std::function<bool()>& condition, const Turn& turn);

    const WaitLimits& limits() const { return m_limits; }
    const Patience& patience() const { return m_patience; }

private:
    // The time on the clock until the next look.
    double secondsToLook() const;
    void look();
    std::optional<End> limitMet() const;

    WaitLimits m_limits;
    Moved m_moved;
    Patience m_patience;
    // The time had when something last moved.
    double m_movedAt = 0;
    // Whether the last look came before its time, where a limit could be met.
    bool m_lookedEarly = false;
};

} // namespace kit
