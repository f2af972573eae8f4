// The local server's user records as a shop sends them: every route whose reply the app stores as
// its user (a login, a refresh, a profile edit) answers the same account as of the request's time,
// its last sign-in and its union standing included, so that whichever reply the app stores last
// loses nothing of them. A published seller profile passes the union's audit, and the standing
// follows it.
#include "SellerProfiles.h"
#include "ShopUser.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace account_routes_test {

namespace {

using devserver_tests::ShopUser;

// Each route the app stores the reply of as its user, with the form it sends.
struct UserRecordRoute {
    const char* route;
    std::string form;
};

constexpr const char* Zhoumo = "7b52e0aa91cd3f48"; // the fixtures' union member, the auditor of new profiles
constexpr int64_t AuditDelay = devserver::SellerProfiles::AuditDelay;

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

nlohmann::json publishProfile(ShopUser& user, const std::string& weChatId) {
    return user.post("WsApp/createWeixin", "wx_avatar_img_id=31&qr_code_img_id=32&wx_id=" + weChatId +
                                               "&qq_number=55667788&wx_name=%E5%B0%8F%E6%BB%A1%E5%A5%BD%E7%89%A9"
                                               "&wx_channel_id=5&desc=hi")["data"];
}

// The union standing of every user record the app may store, alike: "is_weishang" and
// "weishang_info".
std::vector<nlohmann::json> standingsOf(ShopUser& user) {
    std::vector<nlohmann::json> standings;
    for (const UserRecordRoute& each : UserRecordRoutes) {
        nlohmann::json record = user.post(each.route, each.form)["data"];
        standings.push_back({{"is_weishang", record["is_weishang"]}, {"weishang_info", record["weishang_info"]}});
    }
    return standings;
}

// The WeChat ids of the union's seller list, page after page, as the seller list reads it.
std::vector<std::string> listedSellers(ShopUser& user) {
    std::vector<std::string> ids;
    for (int page = 1; page < 100; ++page) {
        nlohmann::json reply = user.get("WsApp/getWeixinList/page/" + std::to_string(page) + "/limit/40");
        if (reply["errno"] != 0) {
            break;
        }
        for (const nlohmann::json& seller : reply["data"]) {
            ids.push_back(seller.value("weixin_id", ""));
        }
    }
    return ids;
}

long countOf(const std::vector<std::string>& ids, const std::string& id) {
    return std::count(ids.begin(), ids.end(), id);
}

TEST(AccountRoutesTest, APublishedProfilePassesTheAuditADayLaterAndMakesItsPublisherAMember) {
    ShopUser xiaoman;
    nlohmann::json published = publishProfile(xiaoman, "xiaoman_wx");
    EXPECT_EQ(published["wx_status"], "0");
    EXPECT_EQ(published["ws_status_word"], "等待审核");
    for (const nlohmann::json& standing : standingsOf(xiaoman)) {
        EXPECT_EQ(standing["is_weishang"], 0) << "no member while the profile waits";
        EXPECT_TRUE(standing["weishang_info"].is_null());
    }
    auto waitingForZhoumo = [&] {
        return xiaoman.getAs(Zhoumo, "User/getUserInfo")["data"]["weishang_info"]["not_audit_count"];
    };
    EXPECT_EQ(waitingForZhoumo(), 2) << "the fixtures' applicant and this one wait for the member's confirmation";
    EXPECT_EQ(countOf(listedSellers(xiaoman), "xiaoman_wx"), 0) << "the list shows members only";
    EXPECT_EQ(countOf(listedSellers(xiaoman), "zhoumo_shop"), 1) << "the fixtures' member is listed";

    xiaoman.passSeconds(AuditDelay - 1);
    EXPECT_EQ(xiaoman.get("WsApp/getUserWeixin")["data"]["wx_status"], "0");
    xiaoman.passSeconds(1);
    nlohmann::json passed = xiaoman.get("WsApp/getUserWeixin")["data"];
    EXPECT_EQ(passed["wx_status"], "1") << "the staff pass what the auditor left";
    EXPECT_EQ(passed["ws_status_word"], "审核通过");
    for (const nlohmann::json& standing : standingsOf(xiaoman)) {
        EXPECT_EQ(standing["is_weishang"], 1);
        const nlohmann::json& info = standing["weishang_info"];
        EXPECT_EQ(info["weishang_status"], 1);
        EXPECT_EQ(info["is_fabu_ac"], 1);
        EXPECT_EQ(info["code"], passed["code"]);
        EXPECT_EQ(info["weixin_name"], "小满好物");
        EXPECT_EQ(info["weixin_id"], "xiaoman_wx");
        EXPECT_EQ(info["qq_number"], "55667788");
        EXPECT_EQ(info["wx_avatar_img"], passed["wx_avatar_img"]);
        EXPECT_EQ(info["wx_status"], "1");
        EXPECT_EQ(info["not_audit_count"], 0);
    }
    EXPECT_EQ(waitingForZhoumo(), 0);
    std::vector<std::string> members = listedSellers(xiaoman);
    EXPECT_EQ(countOf(members, "xiaoman_wx"), 1) << "a new member is listed among the sellers, once";
    EXPECT_EQ(members.back(), "xiaoman_wx") << "after those who joined before";

    // A changed profile waits for the audit again; its publisher stays a member meanwhile.
    EXPECT_EQ(publishProfile(xiaoman, "xiaoman_wx2")["wx_status"], "0");
    EXPECT_EQ(standingsOf(xiaoman).front()["is_weishang"], 1);
    EXPECT_EQ(standingsOf(xiaoman).front()["weishang_info"]["wx_status"], "0");
    EXPECT_EQ(countOf(listedSellers(xiaoman), "xiaoman_wx2"), 0) << "a changed profile is listed once it passes";
}

// The staff refuse a profile whose WeChat id is none WeChat gives, with their words; its publisher
// stays outside the union until a corrected profile passes.
TEST(AccountRoutesTest, TheStaffRefuseAProfileWhoseWeChatIdWeChatNeverGives) {
    struct Case {
        const char* weChatId;
        const char* status;
        int member;
    };
    const Case cases[] = {{"12345678", "2", 0}, {"ab_cd", "2", 0}, {"x%20y_zzzz", "2", 0}, {"lumi-8_shop", "1", 1}};
    ShopUser xiaoman;
    for (const Case& each : cases) {
        SCOPED_TRACE(each.weChatId);
        publishProfile(xiaoman, each.weChatId);
        xiaoman.passSeconds(AuditDelay);
        nlohmann::json profile = xiaoman.get("WsApp/getUserWeixin")["data"];
        EXPECT_EQ(profile["wx_status"], each.status);
        EXPECT_NE(profile["ws_status_word"], "");
        EXPECT_EQ(standingsOf(xiaoman).front()["is_weishang"], each.member);
    }
}

} // namespace

} // namespace account_routes_test
