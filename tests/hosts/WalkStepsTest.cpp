// A walk step that cannot be taken stops the walk out loud: the shared steps and the first-run walk
// name the step, with the walk's file and line, on the host, whose failures end the headless run
// with status 1, instead of returning with fewer pictures and nothing said.
#include "headless/WalkSteps.h"
#include "headless/FirstRunWalk.h"

#include "AppDelegate.h"
#include "MainViewController.h"

#include "ScreenTest.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace walk_steps_test {

namespace {

class WalkStepsTest : public testing_support::ScreenTest {
protected:
    // The one failure noted since `before` failures, or a note that there was not exactly one.
    std::string newFailure(size_t before) {
        const auto& failures = host().failures();
        return failures.size() == before + 1 ? failures.back()
                                             : std::to_string(failures.size() - before) + " new failures";
    }
};

TEST_F(WalkStepsTest, StepsThatCannotBeTakenAreNamedWithTheWalksLine) {
    launch([] { return std::make_shared<AppDelegate>(); });
    struct Case {
        const char* step;
        std::function<bool()> take;
        const char* named;
    };
    const std::vector<Case> cases = {
        {"tap", [&] { return headless::tapShown(host(), "没有这一行"); }, "no \"没有这一行\" shows to tap"},
        {"type", [&] { return headless::typeInto(host(), "没有这个输入框", "1"); },
         "no field \"没有这个输入框\" shows"},
        {"screen", [&] { return headless::expectScreen<MainViewController>(host(), "the root screen") != nullptr; },
         "the root screen did not open"},
    };
    // The start-up pictures are up: no root screen yet, nothing to tap or type into.
    for (const auto& step : cases) {
        SCOPED_TRACE(step.step);
        auto before = host().failures().size();
        EXPECT_FALSE(step.take());
        auto failure = newFailure(before);
        EXPECT_NE(failure.find(step.named), std::string::npos) << failure;
        EXPECT_EQ(failure.rfind("WalkStepsTest.cpp:", 0), 0u) << failure;
    }
}

TEST_F(WalkStepsTest, TheFirstRunWalkSaysWhenTheFirstRunPagesAreNotThere) {
    launch([] { return std::make_shared<AppDelegate>(); });
    testing_support::TempFolder out;
    headless::walkFirstRun(host(), out.path());
    ASSERT_EQ(host().failures(), std::vector<std::string>{});
    // The second start of the same app shows the root screen at once.
    ASSERT_TRUE(host().relaunch());
    EXPECT_TRUE(headless::walkFirstRun(host(), out.path()).empty());
    auto failure = newFailure(0);
    EXPECT_NE(failure.find("first run: the start-up pictures did not open"), std::string::npos) << failure;
}

} // namespace

} // namespace walk_steps_test
