// Loop-bound calls (timers, notification posts) made from another thread stop a debug build at
// once, naming the call; work handed back with post() runs on the loop.
#include "TestApp.h"

#include "kit/base/AppContext.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/RunLoop.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace loop_thread_test {

namespace {

using testing_support::TestApp;

// Joins before it returns, so the work may capture the caller's locals by reference, and what it
// wrote can be read afterwards without a lock.
void onAnotherThread(const std::function<void()>& work) {
    std::thread worker(work);
    worker.join();
}

TEST(LoopThreadTest, WorkPostedFromAnotherThreadRunsOnTheLoop) {
    TestApp app;
    kit::RunLoop& loop = app.context().loop();
    bool workerOnLoop = true;
    bool ranOnLoop = false;
    bool observed = false;
    // The token has to be kept in a variable: once it is destroyed the observer is removed and the
    // wait below would not end early.
    auto token = app.context().notifications().addObserver("Done", [&](const kit::Notification&) { observed = true; });
    onAnotherThread([&] {
        workerOnLoop = loop.isLoopThread();
        // The worker has ended before the loop is run, so this work waits in the loop until
        // runUntil takes it up.
        loop.post([&] {
            ranOnLoop = loop.isLoopThread();
            app.context().notifications().post("Done");
        });
    });
    ASSERT_TRUE(loop.runUntil([&] { return observed; }));
    EXPECT_FALSE(workerOnLoop);
    EXPECT_TRUE(ranOnLoop);
}

#ifndef NDEBUG
// A call to make off the loop, with the name that must open the message it stops with.
struct OffLoopCall {
    const char* name;
    std::function<void(kit::AppContext&)> call;
};

class LoopThreadDeathTest : public testing::TestWithParam<OffLoopCall> {};

TEST_P(LoopThreadDeathTest, CallFromAnotherThreadStopsTheAppNamingIt) {
    // The threadsafe style starts the test program afresh for the dying part instead of going on
    // from a fork, which matters as the statement starts a thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const OffLoopCall& offLoop = GetParam();
    // The app is made inside the statement, so it lives in the process that dies. The text is
    // matched against that process's error output, for example "RunLoop::cancel called off the
    // main loop".
    EXPECT_DEATH(
        {
            TestApp app;
            onAnotherThread([&] { offLoop.call(app.context()); });
        },
        std::string(offLoop.name) + " called off the main loop");
}

// Cases are named by their index, since GoogleTest does not accept the colons of
// "RunLoop::schedule" in a test name.
INSTANTIATE_TEST_SUITE_P(Calls, LoopThreadDeathTest,
                         testing::Values(OffLoopCall{"RunLoop::schedule",
                                                     [](kit::AppContext& app) {
                                                         app.loop().schedule(1, [] {});
                                                     }},
                                         OffLoopCall{"RunLoop::cancel",
                                                     [](kit::AppContext& app) {
                                                         app.loop().cancel(1);
                                                     }},
                                         OffLoopCall{"NotificationCenter::post",
                                                     [](kit::AppContext& app) {
                                                         app.notifications().post("Done");
                                                     }}),
                         [](const testing::TestParamInfo<OffLoopCall>& info) { return std::to_string(info.index); });
#endif

} // namespace

} // namespace loop_thread_test
