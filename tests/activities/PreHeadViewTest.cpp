// The organiser strip of the activity preview as a viewer reads it: a seller's own profile until the
// organiser's arrives, the organiser's name, money, count and rating (nulls and out-of-range scores
// included), and the tap that opens the organiser's activities.
#include "PreHeadView.h"

#include "MMUserInfoManager.h"
#include "StarsView.h"
#include "WsAcListController.h"

#include "net/state/ServerAppFixture.h"

#include "kit/ui/NavigationController.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace pre_head_view_test {

namespace {

// Puts a PreHeadView on the app's top screen and reads back what it shows through the labels, the
// star view and the navigation stack. A test stores the logged-in user where it needs one, calls
// showHead, then gives the organiser's record to setUserInfo_dic. The first test depends on that
// order, because it expects the user's own shop name before a record is handed over.
class PreHeadViewTest : public net_tests::ServerAppFixture {
protected:
    std::shared_ptr<PreHeadView> showHead() {
        auto head = PreHeadView::initWithFrame({0, 64, 320, PreHeadView::Height});
        appNav()->topViewController()->view()->addSubview(head);
        return head;
    }
};

TEST_F(PreHeadViewTest, ASellerSeesTheOwnProfileUntilTheOrganisersArrives) {
    MMUserInfoManager::sharedPaser()->storeUserInfo(
        {{"uid", "9"}, {"is_weishang", 1}, {"weishang_info", {{"weixin_name", "我的小店"}, {"wx_avatar_img", ""}}}});
    auto head = showHead();
    EXPECT_TRUE(isShowing("我的小店"));
    EXPECT_TRUE(isShowing("（暂无评分）"));
    EXPECT_TRUE(isShowing("总金额:0元"));
    EXPECT_TRUE(isShowing("活动:0次"));

    head->setUserInfo_dic(
        {{"weixin_name", "小鹿的店"}, {"ac_sum_money", 300}, {"ac_sum_count", 4}, {"ac_avg_score", 4.5}});
    EXPECT_FALSE(isShowing("我的小店"));
    EXPECT_TRUE(isShowing("小鹿的店"));
}

TEST_F(PreHeadViewTest, TheOrganisersFiguresFillTheStrip) {
    MMUserInfoManager::sharedPaser()->storeUserInfo({{"uid", "7"}});
    auto head = showHead();
    // Money and count may come as numbers, numeric strings or null, and null reads as 0. A score
    // of 4.35 is printed as 4.4 while the stars keep 4.35, and 7 is cut to 5 in both places. For a
    // score of 0 the expected text has half-width brackets, unlike the full-width ones expected
    // before a record arrives.
    struct Case {
        kit::Value info;
        const char* money;
        const char* count;
        const char* score;
        double stars;
    } cases[] = {
        {{{"ac_sum_money", 300}, {"ac_sum_count", 4}, {"ac_avg_score", 4.3}},
         "总金额:300元",
         "活动:4次",
         "（4.3 分）",
         4.3},
        {{{"ac_sum_money", nullptr}, {"ac_sum_count", nullptr}, {"ac_avg_score", 0}},
         "总金额:0元",
         "活动:0次",
         "(暂无评分)",
         0},
        {{{"ac_sum_money", 300}, {"ac_sum_count", 4}, {"ac_avg_score", 4.35}},
         "总金额:300元",
         "活动:4次",
         "（4.4 分）",
         4.35},
        {{{"ac_sum_money", "12.5"}, {"ac_sum_count", "2"}, {"ac_avg_score", 7}},
         "总金额:12.5元",
         "活动:2次",
         "（5 分）",
         5},
    };
    for (const Case& c : cases) {
        // One view takes the cases in turn, so each also shows that the figures of the case before
        // are replaced.
        head->setUserInfo_dic(c.info);
        EXPECT_TRUE(isShowing(c.money)) << c.money;
        EXPECT_TRUE(isShowing(c.count)) << c.count;
        EXPECT_TRUE(isShowing(c.score)) << c.score;
        EXPECT_NEAR(head->starsView()->score(), c.stars, 1e-6);
    }
}

TEST_F(PreHeadViewTest, TappingTheStripOpensTheOrganisersActivities) {
    auto head = showHead();
    head->setUid("9");
    head->setUserInfo_dic({{"weixin_name", "小鹿的店"}, {"ac_sum_count", 4}});

    ASSERT_TRUE(tapText("活动:4次"));
    transition();
    auto list = std::dynamic_pointer_cast<WsAcListController>(appNav()->topViewController());
    ASSERT_TRUE(list);
    // The list gets the uid set on the strip and the count from the record, so both are set before
    // the tap.
    EXPECT_EQ(list->uid(), "9");
    EXPECT_EQ(list->ac_count(), 4);
}

} // namespace

} // namespace pre_head_view_test
