/*
 * Runs the loop and its timers on a manual clock that starts at 1000, so tests can compare exact
 * fire dates after calling advance. Posted calls and descriptor events go through runUntil
 * instead, which is given a condition to wait for and a limit. Callbacks record into locals
 * captured by reference, so those locals have to outlive the callbacks.
 */
#include "kit/base/RunLoop.h"
#include "kit/base/Clock.h"
#include "kit/base/Timer.h"

#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace run_loop_test {

namespace {

struct ManualLoop {
    // Must stay declared before the loop: members are initialised in declaration order, and the
    // loop's initialiser reads this pointer.
    std::shared_ptr<kit::ManualClock> clock = std::make_shared<kit::ManualClock>(1000.0);
    kit::RunLoop loop{clock};
};

} // namespace

TEST(RunLoop, TimersFireInOrderAtTheirOwnDatesOnTheManualClock) {
    ManualLoop m;
    std::vector<std::string> fired;
    m.loop.schedule(3, [&] { fired.push_back("c@" + std::to_string(static_cast<int>(m.clock->now()))); });
    m.loop.schedule(1, [&] { fired.push_back("a@" + std::to_string(static_cast<int>(m.clock->now()))); });
    m.loop.schedule(1, [&] { fired.push_back("b@" + std::to_string(static_cast<int>(m.clock->now()))); });
    // Stops at 1000.999, just short of the first date, 1001.
    m.loop.advance(0.999);
    EXPECT_TRUE(fired.empty());
    m.loop.advance(5);
    // Each callback sees its own date as now, not the end of the advance, and equal dates keep the
    // order of scheduling: a before b.
    EXPECT_EQ(fired, (std::vector<std::string>{"a@1001", "b@1001", "c@1003"}));
    EXPECT_DOUBLE_EQ(m.clock->now(), 1005.999);
}

TEST(RunLoop, RepeatingTimerFiresOncePerIntervalUntilCancelled) {
    ManualLoop m;
    int count = 0;
    auto id = m.loop.scheduleRepeating(10, [&] { ++count; });
    m.loop.advance(35);
    EXPECT_EQ(count, 3);
    // The 35 units cover 1010, 1020 and 1030, which leaves 1040 as the next date.
    EXPECT_DOUBLE_EQ(*m.loop.fireDate(id), 1040);
    m.loop.cancel(id);
    m.loop.advance(100);
    EXPECT_EQ(count, 3);
}

TEST(RunLoop, TimerScheduledByATimerForADueTimeFiresInTheSameAdvance) {
    ManualLoop m;
    std::vector<double> at;
    m.loop.schedule(1, [&] {
        at.push_back(m.clock->now());
        // The delay counts from 1001, the date of the running timer, so it falls due at 1003,
        // inside the advance that ends at 1010.
        m.loop.schedule(2, [&] { at.push_back(m.clock->now()); });
    });
    m.loop.advance(10);
    EXPECT_EQ(at, (std::vector<double>{1001, 1003}));
}

TEST(RunLoop, PostedCallsRunInOrderIncludingFromOtherThreads) {
    ManualLoop m;
    std::vector<int> order;
    m.loop.post([&] { order.push_back(1); });
    m.loop.post([&] { order.push_back(2); });
    // The thread starts after 1 and 2 are posted, so 3 comes last however the threads are
    // scheduled.
    std::thread worker([&] { m.loop.post([&] { order.push_back(3); }); });
    worker.join();
    m.loop.runUntil([&] { return order.size() == 3; }, 2);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(RunLoop, WatchedDescriptorIsDispatchedWhenReadable) {
    ManualLoop m;
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    std::string received;
    auto id = m.loop.watch(fds[0], kit::FdEvent::Read, [&](unsigned ready) {
        if (ready & kit::FdEvent::Read) {
            char buffer[16];
            ssize_t n = ::read(fds[0], buffer, sizeof buffer);
            // A failed read returns -1, which would become a huge length if cast to size_t, so it
            // counts as zero bytes.
            received.append(buffer, n > 0 ? static_cast<size_t>(n) : 0);
        }
    });
    ASSERT_EQ(::write(fds[1], "hi", 2), 2);
    EXPECT_TRUE(m.loop.runUntil([&] { return received == "hi"; }, 2));
    m.loop.unwatch(id);
    ::close(fds[0]);
    ::close(fds[1]);
}

TEST(Timer, TimerWhoseOwnerIsGoneNeverFires) {
    ManualLoop m;
    int fired = 0;
    {
        kit::Timer owned;
        owned.start(m.loop, 5, true, [&] { ++fired; });
        m.loop.advance(5);
        EXPECT_EQ(fired, 1);
    }
    // A repeating timer still alive here would fire twelve more times, at 1010 through 1065.
    m.loop.advance(60);
    EXPECT_EQ(fired, 1);
}

TEST(Timer, OneShotIsInvalidAfterFiringAndRestartReplacesTheTask) {
    ManualLoop m;
    std::vector<std::string> fired;
    kit::Timer timer;
    timer.start(m.loop, 2, false, [&] { fired.push_back("first"); });
    EXPECT_TRUE(timer.isValid());
    EXPECT_DOUBLE_EQ(*timer.fireDate(), 1002);
    // Starting again before 1002 drops the first task, so only the second one runs, at 1003.
    timer.start(m.loop, 3, false, [&] { fired.push_back("second"); });
    m.loop.advance(10);
    EXPECT_EQ(fired, (std::vector<std::string>{"second"}));
    EXPECT_FALSE(timer.isValid());
    EXPECT_FALSE(timer.fireDate().has_value());
}

TEST(Timer, TimerInvalidatedByItsOwnTaskStopsRepeating) {
    ManualLoop m;
    int fired = 0;
    kit::Timer timer;
    timer.start(m.loop, 1, true, [&] {
        if (++fired == 2) {
            // The timer is stopped from inside its own running task at 1002, and the eight dates
            // left up to 1010 must stay silent.
            timer.invalidate();
        }
    });
    m.loop.advance(10);
    EXPECT_EQ(fired, 2);
}

TEST(Timer, OutlivingItsLoopIsHarmless) {
    kit::Timer timer;
    {
        ManualLoop m;
        timer.start(m.loop, 1, true, [] {});
    }
    // The loop went first, so the timer must notice that by itself, and invalidating it afterwards
    // must do nothing.
    EXPECT_FALSE(timer.isValid());
    timer.invalidate();
}

} // namespace run_loop_test
