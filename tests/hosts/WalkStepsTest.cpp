// A walk step that cannot be taken stops the walk out loud: the shared steps and the first-run walk
// name the step, with the walk's file and line, on the host, whose failures end the headless run
// with status 1, instead of returning with fewer pictures and nothing said. What the app rightly
// shows only once is passed over on a used home, and noted apart from the failures.
#include "headless/WalkSteps.h"
#include "headless/EveryWalk.h"
#include "headless/FirstRunWalk.h"

#include "AppDelegate.h"
#include "MainViewController.h"
#include "feeds/search/SearchListViewController.h"
#include "feeds/search/SearchViewController.h"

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
    launchWith([] { return std::make_shared<AppDelegate>(); }, headless::walkHostOptions());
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

// What a step acts on may come with a reply still on its way: the step waits for it to show before
// it acts. The search screen's hot words are asked for as it opens, and the loop has not turned since.
TEST_F(WalkStepsTest, AStepTapsWhatAReplyStillOnItsWayBrings) {
    launchWith([] { return std::make_shared<AppDelegate>(); }, headless::walkHostOptions());
    auto nav = AppDelegate::current()->nav();
    nav->popToRootViewController(false);
    ASSERT_TRUE(waitForQuiet());
    auto search = std::make_shared<SearchViewController>();
    search->setIsHome(true);
    nav->pushViewController(search, false);
    ASSERT_FALSE(isShowing("羊羔绒卫衣"));

    EXPECT_TRUE(headless::tapShown(host(), "羊羔绒卫衣"));
    EXPECT_EQ(host().failures(), std::vector<std::string>{});
    EXPECT_NE(headless::topScreenAs<SearchListViewController>(), nullptr) << "the hot word did not open its goods";
}

// On a fresh home the first-run pages must show: a root screen in their place is a failed step.
TEST_F(WalkStepsTest, TheFirstRunWalkSaysWhenTheFirstRunPagesAreNotThere) {
    launchWith([] { return std::make_shared<AppDelegate>(); }, headless::walkHostOptions());
    AppDelegate::current()->nav()->popToRootViewController(false);
    host().settle();
    testing_support::TempFolder out;
    EXPECT_TRUE(headless::walkFirstRun(host(), out.path()).empty());
    auto failure = newFailure(0);
    EXPECT_NE(failure.find("first run: the start-up pictures did not open"), std::string::npos) << failure;
}

// The app rightly shows them only once: on its home's next start the walk passes over them and the
// login (its user is still logged in), says so, and pictures what does show.
TEST_F(WalkStepsTest, TheFirstRunWalkPassesOverThePagesAUsedHomeRightlySkips) {
    launchWith([] { return std::make_shared<AppDelegate>(); }, headless::walkHostOptions());
    testing_support::TempFolder out;
    headless::walkFirstRun(host(), out.path());
    ASSERT_EQ(host().failures(), std::vector<std::string>{});
    ASSERT_TRUE(host().passedOver().empty());
    ASSERT_TRUE(host().relaunch());
    std::vector<std::string> names;
    for (const auto& file : headless::walkFirstRun(host(), out.path())) {
        names.push_back(file.stem().string());
    }
    EXPECT_EQ(host().failures(), std::vector<std::string>{});
    EXPECT_EQ(host().passedOver(),
              (std::vector<std::string>{"the first-run pages", "the login (a user is still logged in)"}));
    EXPECT_EQ(names, (std::vector<std::string>{"07-root-screen", "08-mine-page", "09-mine-logged-in"}));
}

} // namespace

} // namespace walk_steps_test
