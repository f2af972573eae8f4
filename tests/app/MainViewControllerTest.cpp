// The root screen against the local API server: the activity configuration kept per reply, the
// follow list and the mall attributes after "GetData", and the switches to the Mine page.
#include "MainViewController.h"
#include "MMJsonPaserManager.h"
#include "MainView.h"
#include "MineView.h"
#include "RealShopModel.h"
#include "StoredCurrentUser.h"
#include "UserBrowseCache.h"

#include "RootScreenTest.h"

#include "kit/base/AppContext.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/Settings.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace main_view_controller_test {

namespace {

constexpr const char* ConfigRoute = "WsApp/getActivityConfig";
constexpr const char* ShopRoute = "Shop/getShopAttributeList";
constexpr const char* FollowRoute = "Subscribe/getAllUserFollowList_v1";

// The fixture adds to the root screen's helpers a way to post notifications and two ways to drive
// the mall request, which leaves the app only after ShopAttributeDelay. The tests compare how many
// requests the server received before and after a step, so a request left over from start-up would
// spoil their counts; showSettledRoot() is there for that.
class MainViewControllerTest : public RootScreenTest {
protected:
    // Posting without an object hands over an empty std::any, while "GetData" and a login carry
    // true.
    static void post(const std::string& name, std::any object = {}) {
        kit::AppContext::current().notifications().post(name, std::move(object));
    }
    // The root screen once its start-up round, the mall attributes included, is over.
    void showSettledRoot() {
        showRoot();
        ASSERT_TRUE(waitForQuiet());
        // The first quiet can come before the delayed mall request is sent. Passing the delay and
        // waiting a second time brings that request into the start-up round as well.
        advance(MainViewController::ShopAttributeDelay);
        ASSERT_TRUE(waitForQuiet());
    }
    // "GetData" asks for the mall attributes after their delay; their reply waits at the server.
    void getDataWithHeldMallAttributes() {
        // The hold has to be in place before the post, or the reply could reach the app at once.
        // The test calling this releases the reply itself.
        holdReply(ShopRoute);
        post("GetData", true);
        advance(MainViewController::ShopAttributeDelay);
    }
};

// Every case starts from the same stored setting and lets a new root screen ask for the
// configuration. An errno of 0 decides by its data: {"hb_open": 1} replaces the setting and
// missing data removes it. An errno of 5 leaves the old value although the reply carries data, and
// so does a body that is not JSON.
TEST_F(MainViewControllerTest, ActivityConfigurationIsKeptAsEachReplySays) {
    struct Case {
        const char* name;
        std::string body;
        kit::Value expected; // null: the setting is absent
    };
    // The old value differs from the one in the replies, so that a kept setting can be told from a
    // stored one.
    const kit::Value before = kit::Value::parse(R"({"old": 1})");
    const std::vector<Case> cases{
        {"data stored", devserver::envelope(0, "", R"({"hb_open": 1})"), kit::Value::parse(R"({"hb_open": 1})")},
        {"no data removes it", R"({"errno": 0, "errmsg": ""})", kit::Value()},
        {"refusal keeps it", devserver::envelope(5, "忙", R"({"hb_open": 1})"), before},
        {"not JSON keeps it", "<html>gateway</html>", before},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setApiReply(ConfigRoute, c.body);
        // The server's record grows from case to case, so each case waits for one request more
        // than were there when it began.
        size_t asked = received(ConfigRoute).size();
        showScreen([] { return std::make_shared<MMViewController>(); });
        // The setting is seeded before the root screen exists, because the reply to the root's
        // request may change it.
        settings().setObject("activityConfig", before);
        auto root = MainViewController::init();
        ASSERT_TRUE(waitForRequests(ConfigRoute, asked + 1));
        ASSERT_TRUE(waitUntil([&] { return root->mainView() && !received(ConfigRoute).empty(); }));
        ASSERT_TRUE(waitUntil([&] { return settings().objectForKey("activityConfig") == c.expected; }));
        EXPECT_TRUE(received(ConfigRoute).back().signatureValid);
    }
}

// One "GetData" sets off two requests: the follow list without a delay and the mall attributes
// after ShopAttributeDelay. The steps of delay - 0.1 and then 0.1 pin the delay from both sides:
// nothing may have been asked at the first, and the request must follow the second.
TEST_F(MainViewControllerTest, GetDataRefreshesTheFollowListAndTwoSecondsLaterTheMallAttributes) {
    // The two marketplaces; the second is left out for its JSON null.
    setApiReply(ShopRoute, devserver::envelope(0, "", R"([
        {"shop_id": "337590", "shop_name": "天猫", "login_url": "https://login.example/",
         "shopping_cart": "https://cart.example/", "back_money": "返现", "get_goods_pay": "货到付款",
         "postmail_price": "88", "try_center_url": null},
        {"shop_id": "441981", "login_url": null, "shopping_cart": "https://cart.example/"}])"));
    auto root = showRoot();
    ASSERT_TRUE(waitForRequests(ConfigRoute));
    // Read before the post, since the clock is moved on by the whole delay afterwards. The stored
    // time must be that of the post, cut to whole seconds: 1000.7 would be kept as 1000.
    const double getDataTime = kit::AppContext::current().now();
    post("GetData", true);
    ASSERT_TRUE(waitForRequests(FollowRoute));
    advance(MainViewController::ShopAttributeDelay - 0.1);
    EXPECT_TRUE(received(ShopRoute).empty());
    advance(0.1);
    ASSERT_TRUE(waitForRequests(ShopRoute));
    EXPECT_TRUE(received(ShopRoute).back().signatureValid);
    // A request seen at the server does not mean its reply has been parsed, hence the wait on the
    // list itself. Of the two entries one remains: a null login_url drops the second, while the
    // null try_center_url of the first does not drop it.
    ASSERT_TRUE(waitUntil([] { return MMJsonPaserManager::sharedPaser()->getShopProDataWithType().size() == 1; }));
    auto malls = MMJsonPaserManager::sharedPaser()->getShopProDataWithType();
    EXPECT_EQ(malls[0]->shopID, UserBrowseCache::TmallShopID);
    // The reply has the price as the string "88"; the model holds it as a number.
    EXPECT_EQ(malls[0]->supPostagePrice, 88);
    EXPECT_EQ(malls[0]->goodsPay, "货到付款");
    EXPECT_EQ(settings().integerForKey("LastTimeGoodsCountView"), static_cast<int64_t>(getDataTime));
}

TEST_F(MainViewControllerTest, GetDataInARowAsksForTheMallAttributesOnceAtATime) {
    showSettledRoot();
    size_t before = received(ShopRoute).size();
    holdReply(ShopRoute);
    post("GetData", true);
    // The second post falls inside the delay of the first. Once the full delay has passed again,
    // both are due, yet only one request may have been sent.
    advance(1);
    post("GetData", true);
    advance(MainViewController::ShopAttributeDelay);
    ASSERT_TRUE(waitForRequests(ShopRoute, before + 1));
    // The reply is slow: more "GetData" and their delays pass while it is on its way.
    for (int i = 0; i < 3; ++i) {
        post("GetData", true);
        advance(MainViewController::ShopAttributeDelay);
    }
    // A request that must not come cannot be waited for, so pending work is run before the count
    // is compared.
    host().settle();
    EXPECT_EQ(received(ShopRoute).size(), before + 1);
    releaseReplies();
    ASSERT_TRUE(waitForQuiet());
    post("GetData", true);
    advance(MainViewController::ShopAttributeDelay);
    EXPECT_TRUE(waitForRequests(ShopRoute, before + 2)) << "once answered, the next GetData asks again";
    releaseReplies();
}

// The mall attributes are the same for every user: a request of the user who has just logged out
// no longer holds the call, and the "GetData" of the logout asks for them again.
TEST_F(MainViewControllerTest, MallAttributesAreAskedAgainWhenTheUserChangesWhileTheyAreOnTheirWay) {
    // The start-up request for the mall attributes must be over, or it would be counted with the
    // two this test expects.
    showSettledRoot();
    storeCurrentUser({{"uid", 10001}, {"isActived", true}, {"user_sign", "a3f1c9d27e4b8f60"}});
    size_t before = received(ShopRoute).size();
    getDataWithHeldMallAttributes();
    ASSERT_TRUE(waitForRequests(ShopRoute, before + 1));
    // The signature in the header ties the held request to the user stored above, who is about to
    // log out.
    ASSERT_EQ(received(ShopRoute).back().header("usersign"), "a3f1c9d27e4b8f60");

    // Removing the stored user is the logout here. The price of 66 in the new reply marks the list
    // that the logged-out app fetched.
    settings().removeObjectForKey("CurrentUser");
    setApiReply(ShopRoute, devserver::envelope(0, "", R"([{"shop_id": "337590", "shop_name": "天猫",
        "login_url": "https://login.example/", "shopping_cart": "https://cart.example/",
        "postmail_price": "66"}])"));
    post("GetData", true);
    advance(MainViewController::ShopAttributeDelay);
    ASSERT_TRUE(waitForRequests(ShopRoute, before + 2)) << "the logged-out app asks for them itself";
    // A missing header and an empty one both count as no user.
    EXPECT_EQ(received(ShopRoute).back().header("usersign").value_or(""), "");
    ASSERT_TRUE(waitUntil([] {
        auto malls = MMJsonPaserManager::sharedPaser()->getShopProDataWithType();
        return malls.size() == 1 && malls[0]->supPostagePrice == 66;
    }));
    // The first user's reply gets through only now, after the newer list has been stored. The
    // price must still be 66 once it has been dealt with.
    releaseReplies();
    ASSERT_TRUE(waitForQuiet());
    EXPECT_EQ(MMJsonPaserManager::sharedPaser()->getShopProDataWithType()[0]->supPostagePrice, 66);
}

TEST_F(MainViewControllerTest, LoginsAndTappedNotificationsShowTheMinePage) {
    struct Case {
        const char* name;
        bool firstLogin;
        std::vector<std::pair<std::string, std::any>> posts;
        int64_t page;
    };
    // "UserNeedLogin" with 3 uses up the next "OpenUserInfo" and no more: one login after it stays
    // on the home page, a second one shows the Mine page. A set isFirstLogin holds back the
    // login's page switch but not that of a tapped notification.
    const std::vector<Case> cases{
        {"a login", false, {{"OpenUserInfo", true}}, MainView::MinePage},
        {"no object", false, {{"OpenUserInfo", {}}}, MainView::HomePage},
        {"the credit exchange's login",
         false,
         {{"UserNeedLogin", int64_t{3}}, {"OpenUserInfo", true}},
         MainView::HomePage},
        {"the login after it",
         false,
         {{"UserNeedLogin", int64_t{3}}, {"OpenUserInfo", true}, {"OpenUserInfo", true}},
         MainView::MinePage},
        {"after the first-run login", true, {{"OpenUserInfo", true}}, MainView::HomePage},
        {"a tapped notification", true, {{"LocalNotification", {}}}, MainView::MinePage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto root = showRoot();
        // The flag is set once the root screen is up, so these cases rest on its being read when
        // the notification arrives.
        settings().setBool("isFirstLogin", c.firstLogin);
        for (const auto& [name, object] : c.posts) {
            post(name, object);
        }
        EXPECT_EQ(root->mainView()->curIndex(), c.page);
        bool mine = std::dynamic_pointer_cast<MineView>(root->mainView()->curShowView()) != nullptr;
        EXPECT_EQ(mine, c.page == MainView::MinePage);
        // The tab index is also kept in the settings, and is expected to be 0 whenever the Mine
        // page is not the one shown.
        EXPECT_EQ(settings().integerForKey("bottomIndex"), c.page == MainView::MinePage ? MainView::MinePage : 0);
    }
}

} // namespace

} // namespace main_view_controller_test
