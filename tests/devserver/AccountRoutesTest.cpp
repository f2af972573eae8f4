// The local server's user records as a shop sends them: every route whose reply the app stores as
// its user (a login, a refresh, a profile edit) answers the same account as of the request's time,
// its last sign-in included, so that whichever reply the app stores last loses nothing of it.
#include "ShopUser.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace account_routes_test {

namespace {

using devserver_tests::ShopUser;

// Each route the app stores the reply of as its user, with the form it sends.
struct UserRecordRoute {
    const char* route;
    std::string form;
};

const UserRecordRoute UserRecordRoutes[] = {
    {"User/nativeLogin", "email=xiaoman%40example.com&password=secret88"},
    {"User/mobileLogin", "mobile_number=13800138000&password=secret88"},
    {"User/getUserInfo", ""},
    {"User/updateUserInfo", "user_name=%E6%9E%97%E5%B0%8F%E6%BB%A1&intro=hi"},
};

TEST(AccountRoutesTest, EveryUserRecordCarriesTheLastSignInAsOfTheRequest) {
    ShopUser xiaoman;
    for (const UserRecordRoute& each : UserRecordRoutes) {
        nlohmann::json record = xiaoman.post(each.route, each.form)["data"];
        ASSERT_TRUE(record.is_object()) << each.route;
        ASSERT_TRUE(record.contains("last_check_in")) << each.route;
        EXPECT_TRUE(record["last_check_in"].is_null()) << each.route << ": no sign-in yet";
    }

    ASSERT_EQ(xiaoman.post("ScoreTask/doTask", "task_id=1&checkSj=1")["errno"], 0);
    int64_t signedInAt = xiaoman.now();
    xiaoman.passSeconds(3600);
    for (const UserRecordRoute& each : UserRecordRoutes) {
        nlohmann::json signIn = xiaoman.post(each.route, each.form)["data"]["last_check_in"];
        EXPECT_EQ(signIn["ctime"], signedInAt) << each.route;
        EXPECT_EQ(signIn["system_time"], xiaoman.now()) << each.route;
        EXPECT_EQ(signIn["con_num"], 1) << each.route;
        EXPECT_EQ(signIn["nowday_score"], 5) << each.route;
    }
}

} // namespace

} // namespace account_routes_test
