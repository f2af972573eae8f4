// The home bar's right button once the root screen comes back to the home page: the list style's
// picture, seen on the red bar by day and on the dark one at night, for each of the three styles.
#include "app/RunningAppTest.h"

#include "feeds/NewTagView.h"
#include "goods/ListStyleSet.h"
#include "home/MMTopNavBar.h"

#include "SeenContrast.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"

#include <gtest/gtest.h>

namespace home_bar_style_button_test {

namespace {

class HomeBarStyleButtonTest : public RunningAppTest, public testing::WithParamInterface<bool> {};

TEST_P(HomeBarStyleButtonTest, TheStyleButtonIsSeenOnTheHomeBar) {
    launchApp();
    // Night mode was chosen in an earlier session: the bar is built in its night colours.
    kit::AppContext::current().settings().setBool("nightMode", GetParam());
    ASSERT_TRUE(host().relaunch());
    ASSERT_TRUE(waitForQuiet());
    // The root screen announces a new channel over everything; the person closes it.
    if (auto announced = host().find<NewTagView>()) {
        announced->closeAction();
        advance(1);
    }
    auto root = std::dynamic_pointer_cast<MainViewController>(AppDelegate::current()->nav()->viewControllers()[0]);
    ASSERT_TRUE(root);
    const auto& button = root->mainView()->firstView()->titleView()->rightButton();
    for (int64_t style : {ListStyleSet::Small, ListStyleSet::Middle, ListStyleSet::Big}) {
        kit::AppContext::current().settings().setInteger(ListStyleSet::SettingKey, style);
        // Away to the Mine page and back, as the bottom bar switches the root screen's pages.
        root->mainView()->didselectControlIndex(MainView::MinePage);
        root->mainView()->didselectControlIndex(MainView::HomePage);
        advance(1);
        ASSERT_EQ(button->currentImage(), ListStyleSet::styleBtnImageWithCellStyle(style));
        EXPECT_GE(testing_support::standingOut(*host().window(), button->imageView()), testing_support::SeenContrast)
            << "style " << style;
    }
}

INSTANTIATE_TEST_SUITE_P(DayAndNight, HomeBarStyleButtonTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "night" : "day"; });

} // namespace

} // namespace home_bar_style_button_test
