// The headless program's walks through the category page and the article feed, the Mine page's
// entries and the credit screens: after the first-run pages (which log the local server's user in)
// they reach each screen as a person would and picture it.
#include "headless/CreditsWalk.h"
#include "headless/DiscoverWalk.h"
#include "headless/EveryWalk.h"
#include "headless/FirstRunWalk.h"
#include "headless/MineWalk.h"

#include "AppDelegate.h"
#include "MMUserInfoManager.h"

#include "ScreenTest.h"
#include "TempFolder.h"
#include "WalkNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace account_walks_test {

namespace {

using walk_tests::namesOf;

// Adds only a name lookup to the shared screen fixture; the running app, its host and its recorded
// pictures come from the base class.
class AccountWalksTest : public testing_support::ScreenTest {
protected:
    static bool has(const std::set<std::string>& names, const std::string& name) { return names.count(name) > 0; }
};

// One test runs all the walks on one launched app, so each walk starts from the state the one
// before it left. Reordering them changes what the later ones start from.
TEST_F(AccountWalksTest, TheWalksReachTheArticleMineAndCreditScreens) {
    launchWith([] { return std::make_shared<AppDelegate>(); }, headless::walkHostOptions());
    testing_support::TempFolder out;
    headless::walkFirstRun(host(), out.path());

    auto discover = namesOf(headless::walkDiscover(host(), out.path()));
    // Whole sets are compared, so an unexpected picture fails as surely as a missing one, while
    // order does not matter. A picture added to this walk needs its name here.
    EXPECT_EQ(discover, (std::set<std::string>{"sort_page", "articles_feed", "article_detail",
                                               "article_comment_composer", "article_source_page"}));
    EXPECT_EQ(host().picturedScreens().count("DisWebViewController"), 1u);

    auto mine = namesOf(headless::walkMine(host(), out.path()));
    // Here only presence is checked: further pictures from this walk pass, and each missing name
    // is reported by itself because the loop continues after a failure.
    for (const char* name : {"mine_watched_goods", "mine_cart", "mine_orders", "mine_trials", "mine_shared_articles",
                             "mine_recommend_switches", "mine_list_style", "mine_recommend_app", "mine_suggestion",
                             "mine_join_us", "mine_settings", "mine_settings_about", "mine_gender_choice",
                             "mine_profile", "mine_profile_intro", "mine_orders_shop_page", "mine_collected_picture"}) {
        EXPECT_TRUE(has(mine, name)) << name;
    }
    for (const char* screen : {"WebSiteViewController", "AttentionPictureViewController"}) {
        EXPECT_EQ(host().picturedScreens().count(screen), 1u) << screen;
    }
    // Read after the Mine walk and before the credit walk, so it also fails if the Mine walk
    // leaves nobody logged in.
    EXPECT_TRUE(MMUserInfoManager::sharedPaser()->userIsLogin()) << "the walk logs the server's user in";

    auto credits = namesOf(headless::walkCredits(host(), out.path()));
    for (const char* name : {"credit_mall_page", "credit_gift", "credit_mall_screen", "credit_tasks",
                             "credit_exchange_records", "credit_records"}) {
        EXPECT_TRUE(has(credits, name)) << name;
    }
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test. The list's own picture "credit_tasks" does not count: it has an "s" where the
    // prefix needs the last underscore.
    EXPECT_TRUE(std::any_of(credits.begin(), credits.end(), [](const std::string& name) {
        return name.rfind("credit_task_", 0) == 0;
    })) << "each task row opens its page";
}

} // namespace

} // namespace account_walks_test
