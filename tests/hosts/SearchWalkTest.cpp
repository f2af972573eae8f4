// The headless program's walk through search: after the first-run pages it opens the search
// screen from the home page, types "羽绒服" key by key, presses the search key and pictures the
// screen, the typed text and the local server's results.
#include "headless/SearchWalk.h"
#include "headless/EveryWalk.h"
#include "headless/FirstRunWalk.h"

#include "AppDelegate.h"

#include "ScreenTest.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

namespace search_walk_test {

namespace {

class SearchWalkTest : public testing_support::ScreenTest {};

TEST_F(SearchWalkTest, TheWalkTypesAKeywordPicturesItsResultsAndOpensTheHotOperationTag) {
    launchWith([] { return std::make_shared<AppDelegate>(); }, headless::walkHostOptions());
    testing_support::TempFolder out;
    headless::walkFirstRun(host(), out.path());
    auto written = headless::walkSearch(host(), out.path());
    std::vector<std::string> names;
    for (const auto& file : written) {
        EXPECT_GT(std::filesystem::file_size(file), 1000u) << file;
        names.push_back(file.filename().string());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"search_screen.png", "search_typed.png", "search_results.png",
                                               "search_operation_tag.png"}));
    EXPECT_EQ(host().failures(), std::vector<std::string>{});
    EXPECT_EQ(host().picturedScreens().count("OperatTagListViewController"), 1u);
    auto searches = received("Goods/getSearchKeywordsGoodsList_v2");
    ASSERT_FALSE(searches.empty());
    EXPECT_EQ(searches.front().pair("keyword_name"), "羽绒服");
}

} // namespace

} // namespace search_walk_test
