// The headless program's walks that reach the goods feeds, the reminder's goods detail and the
// credit exchange through the app's own controls: after the first-run pages (which log the local
// server's user in) each screen is pictured, no step fails, and the server received what a person's
// exchange sends.
#include "headless/CreditExchangeWalk.h"
#include "headless/EveryWalk.h"
#include "headless/FirstRunWalk.h"
#include "headless/GoodsFeedsWalk.h"

#include "AppDelegate.h"
#include "watch/reminders/MMLocalNotificationManager.h"

#include "ScreenTest.h"
#include "TempFolder.h"
#include "WalkNames.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace goods_and_credit_walks_test {

namespace {

using walk_tests::namesOf;

// Sets the device's zone for one test and puts back the one before.
class ZoneForTheTest {
public:
    explicit ZoneForTheTest(const char* zone) {
        const char* before = std::getenv("TZ");
        m_before = before ? std::optional<std::string>(before) : std::nullopt;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~ZoneForTheTest() {
        if (m_before) {
            ::setenv("TZ", m_before->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }

private:
    std::optional<std::string> m_before;
};

class GoodsAndCreditWalksTest : public testing_support::ScreenTest {
protected:
    void launchPastFirstRun() {
        launchWith([] { return std::make_shared<AppDelegate>(); }, headless::walkHostOptions());
        headless::walkFirstRun(host(), out.path());
    }
    testing_support::TempFolder out;
};

TEST_F(GoodsAndCreditWalksTest, TheExchangeWalkGoesFromTheGiftThroughTheAddressScreensToItsRecord) {
    launchPastFirstRun();
    auto names = namesOf(headless::walkCreditExchange(host(), out.path()));
    EXPECT_EQ(names, (std::set<std::string>{"address_first_form", "credit_goods_gift", "credit_exchange_confirm",
                                            "address_list", "address_manage", "address_form_new", "address_area_picker",
                                            "credit_exchange_success", "credit_record_goods", "credit_record_code"}));
    EXPECT_EQ(host().failures(), std::vector<std::string>{});
    EXPECT_EQ(host().picturedScreens().count("AddressFirstFormViewController"), 1u);
    // The cheapest goods gift, sent to the consignee the confirmation showed.
    auto exchanges = received("ScoreTask/doRewardGiftToGoods");
    ASSERT_EQ(exchanges.size(), 1u);
    EXPECT_EQ(exchanges.front().pair("gift_id"), "305");
    EXPECT_FALSE(exchanges.front().pair("address_id").value_or("").empty());
    EXPECT_TRUE(received("ScoreTask/addAddress").empty()) << "the new-address form is only looked at";
}

TEST_F(GoodsAndCreditWalksTest,
       TheFeedsWalkReachesTheHomeBarsScreensTheFeedsTheFiredRemindersDetailAndTheRecommendEnd) {
    // In Beijing time the daily activity notice (10:00) comes before the goods reminder the walk
    // sets; the walk waits for its own reminder all the same.
    ZoneForTheTest beijing("Asia/Shanghai");
    launchPastFirstRun();
    MMLocalNotificationManager::addActivityLocalNotification(0, "新活动");
    auto names = namesOf(headless::walkGoodsFeeds(host(), out.path()));
    EXPECT_EQ(names,
              (std::set<std::string>{"home_bar_categories", "home_bar_mine", "tag_feed_best_sellers", "hot_searches",
                                     "reminder_detail", "reminder_list", "notice_slot_feed", "home_recommend_end"}));
    EXPECT_EQ(host().failures(), std::vector<std::string>{});
    for (const char* screen :
         {"SortViewController", "MineViewController", "TagListViewController", "HotSearchController",
          "RemindDetailViewController", "AlertViewController", "NoticeFeedListViewController"}) {
        EXPECT_EQ(host().picturedScreens().count(screen), 1u) << screen;
    }
}

} // namespace

} // namespace goods_and_credit_walks_test
