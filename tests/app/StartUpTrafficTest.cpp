// What the server receives while the app starts, read on the server's side: a first launch and a
// launch with a logged-in user, each on until the mall attributes have been asked for. Every
// request carries a signature the server accepts, and each request of start-up carries exactly
// its own pairs.
#include "AppConfig.h"
#include "AppDelegate.h"
#include "MMUserInfoManager.h"
#include "StatRoutes.h"
#include "Utils.h"

#include "ScreenTest.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>

namespace start_up_traffic_test {

namespace {

class StartUpTrafficTest : public testing_support::ScreenTest {
protected:
    // Launches and lets start-up run its course: the notice's answer asks for the follow list,
    // and the mall attributes follow 2 s later.
    void runStartUp(size_t run) {
        ASSERT_TRUE(waitForRequests("Subscribe/getAllUserFollowList_v1", run));
        advance(2);
        ASSERT_TRUE(waitForRequests("Shop/getShopAttributeList", run));
        ASSERT_TRUE(waitForRequests("/install.php", run));
    }
};

TEST_F(StartUpTrafficTest, EveryStartUpRequestIsSignedAndCarriesItsOwnPairs) {
    launch([] { return std::make_shared<AppDelegate>(); });
    runStartUp(1);
    MMUserInfoManager::sharedPaser()->storeUserInfo(
        kit::Value::parse(R"({"uid": "8", "user_sign": "a1b2c3", "isActived": 1})"));
    ASSERT_TRUE(host().relaunch());
    runStartUp(2);
    ASSERT_TRUE(waitForRequests("ScoreTask/getTaskList"));

    using Pairs = devserver::Pairs;
    const std::map<std::string, Pairs> apiPairs{
        {"WsApp/getActivityConfig", {}},
        {"Basis/getSystemNotice", {{"sys_type", "2"}}},
        {"Subscribe/getAllUserFollowList_v1", {}},
        {"Shop/getShopAttributeList", {}},
        {"ScoreTask/getTaskList", {}},
    };
    for (const auto& [route, pairs] : apiPairs) {
        SCOPED_TRACE(route);
        for (const auto& request : received(route)) {
            EXPECT_EQ(request.method, "GET");
            EXPECT_EQ(request.pairs, pairs);
        }
    }
    const std::string imei = Utils::getUUID().value_or("");
    ASSERT_FALSE(imei.empty());
    const Pairs installFields{{"type", "install"},
                              {"s", "vemt_iphone"},
                              {"imei", imei},
                              {"v", AppConfig::shared()->appBuildVersion()},
                              {"channel", "AppStore"}};
    for (const auto& report : received("/install.php")) {
        EXPECT_EQ(report.method, "POST");
        EXPECT_EQ(devserver::statFormFields(report), installFields);
    }
    // The home page's own requests among them.
    for (const auto& request : received()) {
        SCOPED_TRACE(request.target);
        EXPECT_TRUE(request.signatureValid);
        if (request.isApi()) {
            EXPECT_TRUE(request.header("sign"));
        }
    }
    EXPECT_EQ(received("ScoreTask/getTaskList").back().header("usersign"), "a1b2c3");
}

} // namespace

} // namespace start_up_traffic_test
