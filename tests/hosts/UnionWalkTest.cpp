// The headless program's walks through the micro-business page. After the first-run pages (which
// log in the local server's user, outside the union and without a seller profile) the first walk
// meets the invitations, the join pages, the head's entries and the user's own profile screens,
// and publishes a profile through the form as a person fills it; the second logs the server's
// union member in and opens every menu's page or hub with each tab, the member's profile and form,
// the audit pages and the seller list and detail, then logs the first user back in.
#include "headless/UnionWalk.h"
#include "headless/EveryWalk.h"
#include "headless/FirstRunWalk.h"
#include "headless/UnionMemberWalk.h"

#include "AppDelegate.h"
#include "MMUserInfoManager.h"

#include "ScreenTest.h"
#include "TempFolder.h"
#include "WalkNames.h"

#include "kit/base/Value.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>
#include <string>
#include <vector>

namespace union_walk_test {

namespace {

using walk_tests::namesOf;

class UnionWalkTest : public testing_support::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        launchWith([] { return std::make_shared<AppDelegate>(); }, headless::walkHostOptions());
        headless::walkFirstRun(host(), out.path());
    }
    // The values of `key` in what the server received on `route`.
    std::set<std::string> pairsOf(const std::string& route, const std::string& key) const {
        std::set<std::string> values;
        for (const auto& request : received(route)) {
            values.insert(request.pair(key).value_or(""));
        }
        return values;
    }

    testing_support::TempFolder out;
};

TEST_F(UnionWalkTest, AUserOutsideTheUnionIsInvitedAndPublishesAProfileThroughTheForm) {
    auto names = namesOf(headless::walkUnion(host(), out.path()));
    EXPECT_EQ(names, (std::set<std::string>{"union_menu_page", "union_join_invitation", "union_join_page",
                                            "union_identity_guide", "union_why_join", "union_join_share_panel",
                                            "union_head_invitation", "union_code_alert", "union_announcements",
                                            "union_my_business_prompt", "union_profile_form_new",
                                            "union_profile_picture_source", "union_profile_form_filled",
                                            "union_my_business_outsider", "union_my_business_top_alert"}));

    EXPECT_EQ(pairsOf("WsApp/getWsMenu", "ids"), std::set<std::string>{"7,8,9,10,11,12"});
    EXPECT_EQ(received("FxWeb/uploadWxImages").size(), 2u) << "the avatar and the QR code, each once";
    auto published = received("WsApp/createWeixin");
    ASSERT_EQ(published.size(), 1u);
    EXPECT_EQ(published.front().pair("wx_id"), "xiaoman_wx");
    EXPECT_EQ(published.front().pair("qq_number"), "55667788");
    EXPECT_EQ(published.front().pair("wx_name"), "小满好物");
    EXPECT_EQ(published.front().pair("desc"), "只卖正品，欢迎来问。");
    EXPECT_NE(published.front().pair("wx_avatar_img_id"), published.front().pair("qr_code_img_id"));
    EXPECT_GE(received("WsApp/getUserWeixin").size(), 2u) << "the prompt, then the published profile";
}

TEST_F(UnionWalkTest, AMemberReachesEveryMenuHubTabAndTheSellerScreens) {
    auto names = namesOf(headless::walkUnionMember(host(), out.path()));
    std::set<std::string> expected = {"union_menu_page_member",   "union_menu_7_page",
                                      "union_menu_7_help",        "union_menu_7_copy_alert",
                                      "union_menu_7_strategy",    "union_menu_10_page",
                                      "union_menu_10_help",       "union_seller_detail",
                                      "union_my_business_member", "union_profile_form_edit",
                                      "union_audit_page",         "union_code_guide",
                                      "union_seller_list",        "union_seller_detail_from_list"};
    for (const char* hub :
         {"union_hub_7", "union_hub_8", "union_hub_9", "union_hub_10", "union_hub_11", "union_hub_99"}) {
        expected.insert(std::string(hub) + "_left");
        expected.insert(std::string(hub) + "_right");
    }
    expected.insert({"union_hub_12_left", "union_hub_12_middle", "union_hub_12_right"});
    EXPECT_EQ(names, expected);

    // The detail asks again for the seller a page handed over and for the one tapped on the list.
    EXPECT_EQ(pairsOf("WsApp/getWeixinInfo", "wxid"), (std::set<std::string>{"101", "102"}));
    EXPECT_EQ(pairsOf("WsApp/getWeixinList", "page"), std::set<std::string>{"1"});
    EXPECT_EQ(pairsOf("Fx/getUserAttention", "only_article"), std::set<std::string>{"1"}) << "menu 9's shared articles";
    auto user = MMUserInfoManager::sharedPaser()->curUserInfo();
    ASSERT_TRUE(user.has_value());
    EXPECT_EQ(kit::readText(*user, "uid"), "10001") << "the walk's first user is back";
    EXPECT_EQ(host().failures(), std::vector<std::string>{});
}

// A step the walk cannot take is named, not skipped in silence: the run that wrote nothing for
// the member's section says why.
TEST_F(UnionWalkTest, AMemberLoginTheServerRefusesIsNamedAsTheFailedStep) {
    setApiReply("User/mobileLogin", devserver::envelope(2001, "密码错误"));
    auto names = namesOf(headless::walkUnionMember(host(), out.path()));
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(host().failures(), std::vector<std::string>{"log in: 13900139000 was not logged in"});
}

} // namespace

} // namespace union_walk_test
