// The headless program's walk along the main buying path: after the first-run pages, a goods row
// of a home channel opens its buy-link page, whose more button slides up the share panel and whose
// close button brings the home page back; another row opens the in-app detail with its share panel
// and, past the offer for shops without a mobile page, the buy-link page its buy button opens. No
// step fails.
#include "headless/BuyingWalk.h"
#include "headless/EveryWalk.h"
#include "headless/FirstRunWalk.h"

#include "AppDelegate.h"

#include "ScreenTest.h"
#include "TempFolder.h"
#include "WalkNames.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace buying_walk_test {

namespace {

using walk_tests::namesOf;

class BuyingWalkTest : public testing_support::ScreenTest {};

TEST_F(BuyingWalkTest, TheWalkGoesFromHomeThroughTheBuyLinkPageAndItsSharePanelAndBack) {
    launchWith([] { return std::make_shared<AppDelegate>(); }, headless::walkHostOptions());
    testing_support::TempFolder out;
    headless::walkFirstRun(host(), out.path());
    auto names = namesOf(headless::walkBuying(host(), out.path()));
    EXPECT_EQ(names, (std::set<std::string>{"buy_link_page", "buy_link_share_panel", "buy_link_closed_home",
                                            "goods_detail", "goods_detail_share_panel", "goods_acro_screen",
                                            "goods_detail_no_wap_alert", "goods_detail_buy_link"}));
    EXPECT_EQ(host().failures(), std::vector<std::string>{});
    EXPECT_EQ(host().picturedScreens().count("AcroScreenViewController"), 1u);
    // The buy-link page and the in-app detail each note the look of the row that opened them.
    std::set<std::string> looked;
    for (const auto& note : received("Goods/addGoodsLookNotes")) {
        looked.insert(note.pair("goods_id").value_or(""));
    }
    EXPECT_EQ(looked.size(), 2u);
    EXPECT_EQ(looked.count(""), 0u);
}

} // namespace

} // namespace buying_walk_test
