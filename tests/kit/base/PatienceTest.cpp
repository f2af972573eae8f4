// A wait counts the time the program had to run: on a machine that keeps its threads from running
// it waits longer and gets there, while a condition that never comes still ends the wait, however
// loaded the machine is by others.
#include "BusyCore.h"

#include "kit/base/Clock.h"
#include "kit/base/Patience.h"
#include "kit/base/RunLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>

namespace patience_test {

namespace {

using testing_support::BusyCore;
using testing_support::spendCpu;

struct Loop {
    kit::RunLoop loop{std::make_shared<kit::ManualClock>()};
};

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

TEST(Patience, AWaitGetsThereAfterItsThreadWasKeptFromRunningLongerThanTheWholeWait) {
    Loop loop;
    BusyCore busy(1.5);
    std::atomic<bool> done = false;
    // Work of a tenth of a second that the busy core lets run only once it is let go.
    busy.starve([&] {
        busy.spend(0.1);
        done = true;
    });
    EXPECT_TRUE(loop.loop.runUntil([&] { return done.load(); }, 1));
}

TEST(Patience, AConditionThatNeverComesStillEndsTheWaitWhileOthersKeepTheMachineBusy) {
    Loop loop;
    BusyCore busy(60);
    EXPECT_FALSE(loop.loop.runUntil([] { return false; }, 0.3));
    EXPECT_TRUE(busy.spinning()) << "the wait counted another program's work as its own";
}

TEST(Patience, AThreadThatStandsByIsNoPartOfWhatTheWaitWaitsOn) {
    Loop loop;
    BusyCore busy(60);
    std::atomic<bool> waited = false;
    busy.starve([&] {
        kit::Patience::Bystander bystander;
        while (!waited) {
            spendCpu(0.001);
        }
        busy.release();
    });
    EXPECT_FALSE(loop.loop.runUntil([] { return false; }, 0.3));
    EXPECT_TRUE(busy.spinning()) << "a bystander's waiting held the wait off";
    waited = true;
}

TEST(Patience, TheTimeAHoldKeepsWhatTheWaitWaitsOnStillDoesNotCount) {
    Loop loop;
    std::optional<kit::Patience::Hold> hold(std::in_place);
    auto start = std::chrono::steady_clock::now();
    // Held for longer than the whole wait, then there a moment later.
    EXPECT_TRUE(loop.loop.runUntil(
        [&] {
            if (hold && secondsSince(start) > 0.6) {
                hold.reset();
                start = std::chrono::steady_clock::now();
            }
            return !hold && secondsSince(start) > 0.1;
        },
        0.3));
}

} // namespace patience_test
