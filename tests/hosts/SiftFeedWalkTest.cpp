// The headless program's walk through the tag goods feed: after the first-run pages it opens the
// feed of a tag and pictures it with its sort bar and goods, then with the filter panel open, and the
// search-and-sift screen the root screen opens.
#include "headless/SiftFeedWalk.h"
#include "headless/EveryWalk.h"
#include "headless/FirstRunWalk.h"

#include "AppDelegate.h"

#include "ScreenTest.h"
#include "TempFolder.h"

#include "kit/ui/NavigationController.h"

#include <gtest/gtest.h>

namespace sift_feed_walk_test {

namespace {

class SiftFeedWalkTest : public testing_support::ScreenTest {};

TEST_F(SiftFeedWalkTest, TheWalkPicturesTheFeedItsFilterPanelAndTheSearchAndSiftScreen) {
    launchWith([] { return std::make_shared<AppDelegate>(); }, headless::walkHostOptions());
    testing_support::TempFolder out;
    headless::walkFirstRun(host(), out.path());
    size_t depth = AppDelegate::current()->nav()->viewControllers().size();
    auto written = headless::walkSiftFeed(host(), out.path());
    std::vector<std::string> names;
    for (const auto& file : written) {
        EXPECT_GT(std::filesystem::file_size(file), 1000u) << file;
        names.push_back(file.filename().string());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"sift_feed.png", "sift_feed_panel.png", "sift_search.png"}));
    EXPECT_EQ(host().failures(), std::vector<std::string>{});
    EXPECT_EQ(host().picturedScreens().count("SiftViewController"), 1u);
    auto pages = received("Goods/getTagGoodsList_v1");
    ASSERT_FALSE(pages.empty());
    EXPECT_EQ(pages.back().pair("tag_id"), "12");
    EXPECT_EQ(AppDelegate::current()->nav()->viewControllers().size(), depth) << "the walk leaves the feed again";
}

} // namespace

} // namespace sift_feed_walk_test
