// The shared timer as screens, the tip bar and the best-seller strip use it: the screen that sets it
// last owns the countdown, while subscribers tick beside it on schedules of their own.
#include "MMTimer.h"

#include "TestApp.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace mm_timer_test {

namespace {

// Stands in for a screen. The timer cares about its lifetime as a target, and the tests about its
// count.
struct Screen {
    int ticks = 0;
};

class MMTimerTest : public ::testing::Test {
protected:
    // Must stay the first member: members are built in this order, and the shared timer belongs to
    // the running app.
    testing_support::TestApp app;
    std::shared_ptr<MMTimer> timer = MMTimer::sharedTimer();
    std::shared_ptr<Screen> list = std::make_shared<Screen>();
    std::shared_ptr<Screen> detail = std::make_shared<Screen>();

    // Sets the countdown for a screen, repeating or one-shot. The action holds a raw pointer, so
    // it does not keep the screen alive by itself.
    void tickOn(const std::shared_ptr<Screen>& screen, bool repeating, double interval) {
        auto action = [raw = screen.get()] {
            ++raw->ticks;
        };
        repeating ? timer->setTargetAddTimeIntervalAction(screen, interval, action)
                  : timer->setTargetTimeIntervalAction(screen, interval, action);
    }
};

TEST_F(MMTimerTest, IsOneInstancePerRunningApp) {
    EXPECT_EQ(timer, MMTimer::sharedTimer());
    app.relaunch();
    // The fixture still holds the old timer, so the new one cannot reuse its address and the
    // comparison is reliable.
    EXPECT_NE(timer, MMTimer::sharedTimer());
}

TEST_F(MMTimerTest, EachSetReplacesTheTimerThatRanBefore) {
    // No interval is given here, and the first tick comes after 60 s.
    timer->setTargetAction(list, [this] { ++list->ticks; });
    app.advance(60);
    EXPECT_EQ(list->ticks, 1);

    timer->setTargetAddTimeIntervalAction(detail, 1, [this] { ++detail->ticks; });
    // Long enough for two more ticks of the 60 s timer, had it gone on beside the new one.
    app.advance(120);
    EXPECT_EQ(list->ticks, 1) << "the replaced timer must not fire again";
    EXPECT_EQ(detail->ticks, 120);
    EXPECT_EQ(timer->timeInterval(), 1);
}

TEST_F(MMTimerTest, TheListRefreshesEverySixtySeconds) {
    timer->setTargetAction(list, [this] { ++list->ticks; });
    app.advance(59.9);
    EXPECT_EQ(list->ticks, 0);
    app.advance(0.1);
    EXPECT_EQ(list->ticks, 1);
    // 59.9 + 0.1 + 180 = 240 s since the start, which makes four ticks of 60 s.
    app.advance(180);
    EXPECT_EQ(list->ticks, 4);
}

TEST_F(MMTimerTest, AOneShotTimerFiresOnceAndStaysHeldUntilReplaced) {
    tickOn(list, false, 1.5);
    app.advance(1.4);
    EXPECT_EQ(list->ticks, 0);
    app.advance(0.1);
    EXPECT_EQ(list->ticks, 1);
    app.advance(10);
    EXPECT_EQ(list->ticks, 1);
    // Holding a timer and having one scheduled are separate: after its single tick the timer is
    // still held but no longer due.
    EXPECT_TRUE(timer->hasTimer());
    EXPECT_FALSE(timer->isScheduled());

    timer->timerInvalidate();
    EXPECT_FALSE(timer->hasTimer());
    timer->timerInvalidate(); // nothing held: nothing happens
    EXPECT_FALSE(timer->hasTimer());
}

TEST_F(MMTimerTest, InvalidateStopsTheCountdown) {
    tickOn(list, true, 1);
    app.advance(3);
    timer->timerInvalidate();
    app.advance(10);
    EXPECT_EQ(list->ticks, 3);
}

TEST_F(MMTimerTest, AScreenThatWentAwayIsNotKeptAliveNorCalled) {
    std::weak_ptr<Screen> gone = detail;
    int calls = 0;
    // The action captures just the counter. If it captured the screen, the action itself would
    // keep it alive and the test would prove nothing.
    timer->setTargetAddTimeIntervalAction(detail, 1, [&calls] { ++calls; });
    detail.reset();
    EXPECT_TRUE(gone.expired());
    app.advance(5);
    EXPECT_EQ(calls, 0);
    // With its target gone the repeating timer also stops, instead of waking up every second for
    // nothing.
    EXPECT_FALSE(timer->isScheduled());
}

TEST_F(MMTimerTest, SubscribersTickBesideTheScreensCountdownWithoutStoppingIt) {
    auto strip = std::make_shared<Screen>();
    auto tip = std::make_shared<Screen>();
    timer->setTargetAction(list, [this] { ++list->ticks; });
    timer->subscribeTarget(strip, 60, true, [&] { ++strip->ticks; });
    timer->subscribeTarget(tip, 1.5, false, [&] { ++tip->ticks; });
    // In 120 s the 60 s countdown and the 60 s strip tick twice each, and the 1.5 s one-shot once.
    app.advance(120);
    EXPECT_EQ(list->ticks, 2);
    EXPECT_EQ(strip->ticks, 2);
    EXPECT_EQ(tip->ticks, 1) << "a one-shot subscriber fires once";
    EXPECT_FALSE(timer->isSubscribed(tip));

    // Another screen takes the countdown, or it stops: the strip ticks on.
    timer->setTargetAddTimeIntervalAction(detail, 1, [this] { ++detail->ticks; });
    // This ends the countdown the detail screen has just taken. The strip reaches its third tick
    // at 180 s, which shows that subscriptions do not hang on the countdown.
    timer->timerInvalidate();
    app.advance(60);
    EXPECT_EQ(list->ticks, 2);
    EXPECT_EQ(strip->ticks, 3);

    // Subscribing again replaces the target's schedule; unsubscribing ends it.
    timer->subscribeTarget(strip, 10, true, [&] { strip->ticks += 100; });
    app.advance(20);
    EXPECT_EQ(strip->ticks, 203);
    timer->unsubscribeTarget(strip);
    app.advance(60);
    EXPECT_EQ(strip->ticks, 203);
}

TEST_F(MMTimerTest, ASubscriberThatWentAwayIsNotKeptAliveNorCalled) {
    auto strip = std::make_shared<Screen>();
    std::weak_ptr<Screen> gone = strip;
    int calls = 0;
    timer->subscribeTarget(strip, 1, true, [&calls] { ++calls; });
    strip.reset();
    EXPECT_TRUE(gone.expired());
    app.advance(5);
    EXPECT_EQ(calls, 0);
    // A target may be asked about through a weak pointer, and an expired one counts as not
    // subscribed.
    EXPECT_FALSE(timer->isSubscribed(gone));
}

TEST_F(MMTimerTest, AOneShotSubscriberMayShowItselfAgainFromItsTick) {
    auto tip = std::make_shared<Screen>();
    // The action subscribes its own target again while it runs. The finished one-shot must
    // therefore not be cleared after the action returns, or the new subscription would be lost
    // with it.
    std::function<void()> hide = [&] {
        if (++tip->ticks == 1) {
            timer->subscribeTarget(tip, 1.5, false, hide);
        }
    };
    timer->subscribeTarget(tip, 1.5, false, hide);
    app.advance(10);
    // The ticks come at 1.5 s and 3 s. The second does not subscribe again, so the remaining time
    // adds none.
    EXPECT_EQ(tip->ticks, 2);
    EXPECT_FALSE(timer->isSubscribed(tip));
}

} // namespace

} // namespace mm_timer_test
