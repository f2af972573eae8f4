// The local server's activities are one set: an activity a seller publishes is listed among the
// seller's own at once and among everyone's once online, and users join it as any other; every
// activity, the fixtures' too, answers the seller's detail, whose statistics count the viewers of
// its preview, the viewers who copied the seller's id and who entered the code, and its shares.
#include "ShopUser.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace one_set_of_activities_test {

namespace {

using devserver_tests::ShopUser;

constexpr const char* Zhoumo = "7b52e0aa91cd3f48"; // uid 10002, union code 100023

class OneSetOfActivitiesTest : public ::testing::Test {
protected:
    // 周末's activity, starting in two hours: its "huodong".
    nlohmann::json publish() {
        return seller.post("WsApp/createActivity",
                           "ws_nick_name=%E5%91%A8%E6%9C%AB&ws_no_type=1&ws_no=zhoumo_shop&ac_qun=778899"
                           "&total_money=12.5&hongbao_num=5&ac_start_time=" +
                               std::to_string(seller.now() + 7200))["huodong"];
    }
    nlohmann::json list(const std::string& pairs) {
        return seller.get("Weijson/getZuListForWs/page/1/limit/40/is_hide_not_online/0" + pairs);
    }
    static bool lists(const nlohmann::json& reply, const std::string& groupId) {
        return listsIn(reply.value("data", nlohmann::json::array()), groupId);
    }
    // Whether any page of the list lists the activity.
    bool listsAnywhere(const std::string& pairs, const std::string& groupId) {
        return listsIn(seller.allPages("Weijson/getZuListForWs/is_hide_not_online/0" + pairs), groupId);
    }
    static bool listsIn(const auto& entries, const std::string& groupId) {
        for (const auto& entry : entries) {
            if (entry.value("id", "") == groupId) {
                return true;
            }
        }
        return false;
    }

    ShopUser seller{{}, Zhoumo};
};

TEST_F(OneSetOfActivitiesTest, APublishedActivityIsTheSellersAtOnceAndEveryonesOnceOnline) {
    nlohmann::json huodong = publish();
    std::string groupId = huodong["ac_id"];
    nlohmann::json own = list("/flag/3/user_id/10002/ac_uid/10002");
    ASSERT_TRUE(lists(own, groupId)) << own.dump();
    const nlohmann::json& entry = own["data"][0];
    EXPECT_EQ(entry["ac_ids"], huodong["zu_id"]);
    EXPECT_EQ(entry["zu_ws_uid"], "10002");
    EXPECT_EQ(entry["total_money"], 12);
    EXPECT_EQ(entry["start_time"], huodong["ac_start_time"]);
    EXPECT_EQ(own["info"]["ws_data"]["ac_sum_count"], 1);
    EXPECT_EQ(own["info"]["ws_data"]["weixin_name"], "周末小店");
    EXPECT_FALSE(lists(list("/flag/3/user_id/10001/ac_uid/10001"), groupId)) << "another seller's list";

    for (const char* flag : {"/flag/1", "/flag/2"}) {
        EXPECT_FALSE(listsAnywhere(std::string(flag) + "/user_id/0/ac_uid/10001", groupId))
            << flag << ": not yet online";
    }
    seller.passSeconds(600);
    for (const char* flag : {"/flag/1", "/flag/2"}) {
        EXPECT_TRUE(listsAnywhere(std::string(flag) + "/user_id/0/ac_uid/10001", groupId)) << flag;
    }
    seller.passSeconds(7200 + 3600);
    EXPECT_FALSE(listsAnywhere("/flag/1/user_id/0/ac_uid/10001", groupId)) << "over an hour after its start";
    EXPECT_TRUE(listsAnywhere("/flag/2/user_id/0/ac_uid/10001", groupId));
}

TEST_F(OneSetOfActivitiesTest, UsersJoinAPublishedActivityWithTheSellersCode) {
    nlohmann::json huodong = publish();
    std::string groupId = huodong["ac_id"];
    std::string ownId = huodong["zu_id"];
    EXPECT_EQ(huodong["your_lumi_code"], "100023");
    seller.passSeconds(600);
    EXPECT_EQ(
        seller.post("Weijson/addQQNumber", "zu_id=" + groupId + "&identity_id=A&qq_number=123456&app_type=2")["errno"],
        0);
    EXPECT_EQ(seller.get("Weijson/inputCode/ac_id/" + ownId + "/identity_id/A/code/11")["errno"], 4006);
    nlohmann::json code = seller.get("Weijson/inputCode/ac_id/" + ownId + "/identity_id/A/code/100023");
    EXPECT_EQ(code["errno"], 0);
    EXPECT_EQ(code["data"]["qun_number"], "778899");
    nlohmann::json zuInfo = seller.get("Weijson/getUserZuInfo/zu_id/" + groupId + "/identity_id/A");
    EXPECT_EQ(zuInfo["ws_list"][0]["account_id"], "zhoumo_shop") << "the seller's id to add";
    EXPECT_EQ(zuInfo["ws_list"][0]["account_nick_name"], "周末小店");
}

TEST_F(OneSetOfActivitiesTest, TheFixturesActivitiesAnswerTheSellersDetail) {
    nlohmann::json start = list("/flag/2/user_id/501/zu_id/9001/ac_uid/8")["data"][0]["start_time"];
    nlohmann::json detail = seller.get("WsApp/getActivityInfo/zu_id/9001");
    ASSERT_EQ(detail["errno"], 0) << detail.dump();
    const nlohmann::json& huodong = detail["huodong"];
    EXPECT_EQ(huodong["zu_id"], "7001");
    EXPECT_EQ(huodong["ac_id"], "9001");
    EXPECT_EQ(huodong["ws_nick_name"], "小鹿");
    EXPECT_EQ(huodong["ac_start_time"], start) << "the same times as the lists";
    EXPECT_EQ(huodong["your_lumi_code"], "86");
    EXPECT_EQ(huodong["ws_no"], "xiaolu_88");
    EXPECT_EQ(huodong["ac_qun"], "553201");
    EXPECT_EQ(huodong["activity_money"], "50");
    EXPECT_EQ(huodong["hongbao_num"], 10);
    EXPECT_EQ(seller.get("WsApp/getActivityInfo/zu_id/9999")["errno"], 4004);
}

// The statistics of the seller's detail: each viewer of its preview once (the seller's own views
// not), the viewers who copied the seller's id, those who entered the code, and every share.
TEST_F(OneSetOfActivitiesTest, TheSellersStatisticsCountViewersCopiesCodesAndShares) {
    std::string groupId = publish()["ac_id"];
    seller.passSeconds(600);
    auto statistics = [&] {
        return seller.get("WsApp/getActivityInfo/zu_id/" + groupId)["tongji"];
    };
    EXPECT_EQ(statistics()["view_count"], 0);
    std::string preview = "/flag/2/user_id/10002/zu_id/" + groupId + "/ac_uid/";
    for (const char* viewer : {"A", "B", "A", "10002"}) {
        list(preview + viewer);
    }
    for (const char* viewer : {"A", "B", "C"}) {
        seller.post("Weijson/addQQNumber", "zu_id=" + groupId + "&identity_id=" + viewer + "&qq_number=1" + viewer);
    }
    std::string ownId = seller.get("WsApp/getActivityInfo/zu_id/" + groupId)["huodong"]["zu_id"];
    seller.get("Weijson/copyWxId/ac_id/" + ownId + "/identity_id/A/qqhao/1");
    seller.get("Weijson/copyWxId/ac_id/" + ownId + "/identity_id/B/qqhao/1");
    seller.get("Weijson/inputCode/ac_id/" + ownId + "/identity_id/B/code/100023");
    seller.get("WsApp/shareActivity/ac_id/" + groupId);
    seller.getAs(devserver_tests::Xiaoman, "WsApp/shareActivity/ac_id/" + groupId);

    nlohmann::json counted = statistics();
    EXPECT_EQ(counted["view_count"], 2);
    EXPECT_EQ(counted["copy_count"], 2);
    EXPECT_EQ(counted["confirm_count"], 1);
    EXPECT_EQ(counted["share_count"], 2);
    EXPECT_EQ(seller.get("WsApp/shareActivity/ac_id/424242")["errno"], 1) << "no such activity";
}

// The statistics' times and rank: how long the envelopes have lasted (from the start, an hour at
// most), the viewers' average time from joining to entering the code, and the seller's rank by the
// fans gained, the viewers who copied the seller's id in any of the seller's activities.
TEST_F(OneSetOfActivitiesTest, TheSellersStatisticsTimeTheActivityAndRankTheSellerByFans) {
    nlohmann::json huodong = publish();
    std::string groupId = huodong["ac_id"];
    std::string ownId = huodong["zu_id"];
    auto statistics = [&] {
        return seller.get("WsApp/getActivityInfo/zu_id/" + groupId)["tongji"];
    };
    auto joinAndCopy = [&](const std::string& group, const std::string& own, const std::string& viewer) {
        seller.post("Weijson/addQQNumber", "zu_id=" + group + "&identity_id=" + viewer + "&qq_number=1" + viewer);
        seller.get("Weijson/copyWxId/ac_id/" + own + "/identity_id/" + viewer + "/qqhao/1");
    };
    joinAndCopy("9001", "7001", "X");
    joinAndCopy("9001", "7001", "Y");
    seller.passSeconds(600);
    EXPECT_EQ(statistics()["jiafen_rank"], 2) << "小鹿 gained two fans, 周末 none";

    joinAndCopy(groupId, ownId, "A");
    EXPECT_EQ(statistics()["jiafen_rank"], 2) << "one fan is fewer than two";
    seller.passSeconds(120);
    joinAndCopy(groupId, ownId, "B");
    seller.passSeconds(300);
    seller.get("Weijson/inputCode/ac_id/" + ownId + "/identity_id/A/code/100023");
    seller.get("Weijson/inputCode/ac_id/" + ownId + "/identity_id/B/code/100023");
    seller.passSeconds(60);
    seller.get("Weijson/inputCode/ac_id/" + ownId + "/identity_id/A/code/100023");

    nlohmann::json beforeStart = statistics();
    EXPECT_EQ(beforeStart["jiafen_rank"], 1) << "two fans each share the first place";
    EXPECT_EQ(beforeStart["confirm_avg_time"], (420 + 300) / 2) << "a code entered again keeps the first time";
    EXPECT_EQ(beforeStart["ac_useful_time"], 0);
    seller.setNow(huodong["ac_start_time"].get<int64_t>() + 1800);
    EXPECT_EQ(statistics()["ac_useful_time"], 1800);
    seller.passSeconds(7200);
    EXPECT_EQ(statistics()["ac_useful_time"], 3600) << "the envelopes are gone an hour after the start";
}

} // namespace

} // namespace one_set_of_activities_test
