// The headless program's walk through the watched goods: after the first-run pages it opens the
// watched-goods screen on the local server's list and pictures the all-goods tab and the
// price-down tab.
#include "headless/WatchWalk.h"
#include "headless/EveryWalk.h"
#include "headless/FirstRunWalk.h"

#include "AppDelegate.h"

#include "ScreenTest.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

namespace watch_walk_test {

namespace {

class WatchWalkTest : public testing_support::ScreenTest {};

TEST_F(WatchWalkTest, TheWalkPicturesTheWatchedGoodsTabs) {
    launchWith([] { return std::make_shared<AppDelegate>(); }, headless::walkHostOptions());
    testing_support::TempFolder out;
    headless::walkFirstRun(host(), out.path());
    auto written = headless::walkWatch(host(), out.path());
    std::vector<std::string> names;
    for (const auto& file : written) {
        EXPECT_GT(std::filesystem::file_size(file), 1000u) << file;
        names.push_back(file.filename().string());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"watch_all.png", "watch_price_down.png"}));
    std::vector<std::string> tabs;
    for (const auto& request : received("Goods/getUserAttentionGoods")) {
        tabs.push_back(request.pair("type").value_or(""));
    }
    EXPECT_EQ(tabs, (std::vector<std::string>{"0", "1"}));
}

} // namespace

} // namespace watch_walk_test
