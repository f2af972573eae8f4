// The local server's invitation codes: a friend's code earns the friend and its owner their credits
// once per account and once per phone, as a shop allows, so that new accounts on one phone earn
// nothing more.
#include "ShopUser.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace invite_code_routes_test {

namespace {

using devserver_tests::ShopUser;

constexpr const char* Zhoumo = "7b52e0aa91cd3f48";  // 35 credits
constexpr const char* NoPhone = "c0ffee12d4e5f607"; // 0 credits
constexpr const char* LiAn = "5e1f00d2b7a94c36";    // 8 credits

int64_t creditsOf(ShopUser& shop, const std::string& sign) {
    return shop.getAs(sign, "ScoreTask/getTaskList")["data"].value("total_score", int64_t(-1));
}

TEST(InviteCodeRoutesTest, ACodeIsTakenOncePerAccountAndOncePerPhone) {
    ShopUser xiaoman;
    std::string code =
        xiaoman.post("ScoreTask/getUserRequestCode", "device_id=phone-of-xiaoman")["data"].value("request_code", "");
    ASSERT_EQ(code.size(), 6u);
    struct Case {
        const char* sign;
        const char* phone;
        int errnoValue;
        int64_t creditsAfter;
    };
    const Case cases[] = {
        {Zhoumo, "phone-1", 0, 35 + 20}, {Zhoumo, "phone-2", 3003, 55}, // the account entered one already
        {NoPhone, "phone-1", 3006, 0}, // the phone entered one already, under another account
        {NoPhone, "phone-2", 0, 20},     {LiAn, "phone-2", 3006, 8},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(std::string(each.sign) + " on " + each.phone);
        nlohmann::json reply = xiaoman.postAs(each.sign, "ScoreTask/useRequestCode",
                                              "device_id=" + std::string(each.phone) + "&request_code=" + code);
        EXPECT_EQ(reply["errno"], each.errnoValue) << reply.dump();
        EXPECT_EQ(creditsOf(xiaoman, each.sign), each.creditsAfter);
    }
    EXPECT_EQ(creditsOf(xiaoman, devserver_tests::Xiaoman), 120 + 2 * 20) << "the owner earns for each friend";
}

} // namespace

} // namespace invite_code_routes_test
