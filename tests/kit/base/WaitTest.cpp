// A wait's limit holds however short: a wait of a frame lasts a frame, and one that a loaded machine
// keeps from its limit looks at the threads no oftener for it. (Its quiet spell and caps are checked
// through the waits that use them: the walk's and the window tests'.)
#include "BusyCore.h"

#include "kit/base/Clock.h"
#include "kit/base/RunLoop.h"
#include "kit/base/Wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace wait_test {

// A flick a frame a screen waits a frame after each screen: a clock ticking at the frame rate beside
// it ticks about once a wait, not as often as the threads' times are looked at.
TEST(Wait, AWaitShorterThanALookLastsItsOwnLength) {
    constexpr int Frames = 60;
    for (double frame : {1.0 / 100, 1.0 / 60}) {
        kit::RunLoop loop(std::make_shared<kit::SystemClock>());
        int ticks = 0;
        loop.scheduleRepeating(frame, [&] { ++ticks; });
        for (int shown = 0; shown < Frames; ++shown) {
            EXPECT_FALSE(loop.runUntil([] { return false; }, frame));
        }
        EXPECT_LT(ticks, 2 * Frames) << Frames << " waits of " << frame << " s";
    }
}

// A look that comes early for a limit about to be met, on a machine that keeps the program from
// running, finds the limit no nearer: the looks after it come at the usual pace, not ever closer
// together (each reads every thread's times).
TEST(Wait, AWaitKeptFromItsLimitByALoadedMachineLooksAtTheUsualPace) {
    kit::RunLoop loop(std::make_shared<kit::ManualClock>());
    testing_support::BusyCore busy(1);
    std::atomic<bool> ended = false;
    busy.starve([&] {
        while (!ended) {
            busy.spend(0.001);
        }
    });
    int looks = 0;
    kit::Wait wait(kit::WaitLimits::atMost(kit::Patience::LookSeconds + 0.001), [&](const kit::Patience&) {
        ++looks;
        return false;
    });
    EXPECT_EQ(loop.runUntil([] { return false; }, wait), kit::Wait::End::MostTime);
    ended = true;
    EXPECT_LE(looks, 3 * wait.patience().onClock() / kit::Patience::LookSeconds + 2)
        << "in " << wait.patience().onClock() << " s on the clock";
}

} // namespace wait_test
