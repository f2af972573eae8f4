// The two activity records read from server replies: the seller's activity with its statistics,
// and a list entry with the user's status derived from its flags and times.
#include "ActivityModel.h"
#include "WSActivityModel.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace activity_records_test {

namespace {

// Builds a full reply around one valid "huodong" object, so a test changes just the part it is
// about. With a null argument the "tongji" key stays absent, which is a different input from a
// "tongji" whose fields are null or zero. Ids, times and money mix JSON numbers and strings on
// purpose, so the parser has to accept both forms.
kit::Value sellerReply(const char* tongji) {
    kit::Value reply = kit::Value::parse(R"({"errno": 0, "huodong": {"zu_id": 88, "ac_id": "1203",
        "ws_nick_name": "小鹿", "ac_start_time": 1765620000, "ac_online_time": "1765616400",
        "your_lumi_code": "LM66", "ws_no_type": 2, "ws_no": "40021", "ac_qun": 553201,
        "activity_money": "12.3", "hongbao_num": 20}})");
    if (tongji) {
        reply["tongji"] = kit::Value::parse(tongji);
    }
    return reply;
}

TEST(ActivityModelTest, ASellersActivityIsReadFromHuodongWithItsStatisticsFromTongji) {
    // The durations here are 5400 and 1800 seconds, the count of shares is zero and the count of
    // views is null, so one reply covers hours, minutes and both ways to be empty.
    auto activity = ActivityModel::jsonPaserOneActivityWithData(sellerReply(R"({"jiafen_rank": 3,
        "ac_useful_time": 5400, "copy_count": "17", "confirm_count": 9, "confirm_avg_time": 1800,
        "share_count": 0, "view_count": null})"));
    ASSERT_TRUE(activity);
    EXPECT_EQ(activity->zu_id, "88") << "a numeric id keeps its text form";
    EXPECT_EQ(activity->activity_id, "1203");
    EXPECT_EQ(activity->activity_name, "小鹿");
    EXPECT_EQ(activity->startTime, 1765620000);
    EXPECT_EQ(activity->onlineTime, 1765616400);
    EXPECT_EQ(activity->qcode, "LM66");
    EXPECT_EQ(activity->getfans_type, 2);
    EXPECT_EQ(activity->getfans_id, "40021");
    EXPECT_EQ(activity->qun_id, "553201");
    EXPECT_DOUBLE_EQ(activity->activity_money, 12.3) << "money keeps its fen exactly";
    EXPECT_EQ(activity->activity_count, 20);
    // The order of this array is part of the contract: the fixed label, then rank, useful time,
    // copies, confirmations, average confirm time, shares and views. 5400 s is cut down to 1小时 and
    // not rounded to 2, 1800 s gives 30分钟, and the zero and the null at the end both become "_".
    EXPECT_EQ(activity->tj_array, (std::vector<std::string>{"我的", "3", "1小时", "17次", "9次", "30分钟", "_", "_"}));
}

TEST(ActivityModelTest, StatisticsFollowTheirRulesAndShowThePlaceholderWhenEmpty) {
    struct Case {
        const char* tongji;
        const char* rank;
        const char* duration;
        const char* copies;
    };
    // The first row has no statistics at all, and the second shows that zero, as text or as a
    // number, reads like a missing value. The others stand around the change of unit: 3599 s is
    // still 59分钟, 3600 s is 1小时, and 7199 s stays 1小时 because the remainder is dropped. 59 s gives
    // 0分钟, not "_", since the placeholder depends on the raw seconds and not on the shown minutes.
    const Case cases[] = {
        {nullptr, "_", "_", "_"},
        {R"({"jiafen_rank": "0", "ac_useful_time": 0, "copy_count": null})", "_", "_", "_"},
        {R"({"jiafen_rank": "12", "ac_useful_time": 3599, "copy_count": 1})", "12", "59分钟", "1次"},
        {R"({"ac_useful_time": 3600})", "_", "1小时", "_"},
        {R"({"ac_useful_time": "7199"})", "_", "1小时", "_"},
        {R"({"ac_useful_time": 59})", "_", "0分钟", "_"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tongji ? c.tongji : "no tongji");
        auto activity = ActivityModel::jsonPaserOneActivityWithData(sellerReply(c.tongji));
        ASSERT_TRUE(activity);
        // Asserted rather than expected, because the indexing below would run past the end of a
        // shorter array.
        ASSERT_EQ(activity->tj_array.size(), 8u);
        EXPECT_EQ(activity->jiafen_rank, c.rank);
        EXPECT_EQ(activity->ac_useful_time, c.duration);
        EXPECT_EQ(activity->ac_copy_count, c.copies);
        // The same three texts must appear both in their own fields and at positions 1 to 3 of the
        // array, so a change to one has to reach the other.
        EXPECT_EQ(activity->tj_array[1], c.rank);
        EXPECT_EQ(activity->tj_array[2], c.duration);
        EXPECT_EQ(activity->tj_array[3], c.copies);
    }
}

TEST(ActivityModelTest, AnActivityWithoutItsIdsOrSellerEssentialsIsNoRecord) {
    struct Case {
        const char* key;
        const char* value; // JSON, or nullptr to remove the key
        bool kept;
    };
    // An empty string, a JSON null and a missing key are three separate inputs. A null "ac_id"
    // rejects the activity, yet a null name or "ac_qun" keeps it, while an empty or missing name
    // does not. "hongbao_num" may be missing altogether.
    const Case cases[] = {
        {"zu_id", R"("")", false},          {"zu_id", nullptr, false},        {"ac_id", "null", false},
        {"ws_nick_name", R"("")", false},   {"ws_nick_name", nullptr, false}, {"ws_nick_name", "null", true},
        {"your_lumi_code", R"("")", false}, {"ws_no", nullptr, false},        {"ac_qun", R"("")", false},
        {"ac_qun", "null", true},           {"hongbao_num", nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + (c.value ? c.value : "(missing)"));
        // A fresh reply for each row keeps an erased or replaced key from leaking into the next
        // one.
        kit::Value reply = sellerReply(nullptr);
        if (c.value) {
            reply["huodong"][c.key] = kit::Value::parse(c.value);
        } else {
            reply["huodong"].erase(c.key);
        }
        EXPECT_EQ(ActivityModel::jsonPaserOneActivityWithData(reply) != nullptr, c.kept);
    }
    // A reply that is an object but has no "huodong" gives null, unlike the array in the next
    // test, which gives a blank record.
    EXPECT_FALSE(ActivityModel::jsonPaserOneActivityWithData(kit::Value::parse(R"({"errno": 0})")));
}

TEST(ActivityModelTest, ABlankActivityStartsWithPlaceholderStatistics) {
    // Both ways to a blank record must agree: the direct factory, and the parser when the reply is
    // an array instead of an object.
    for (const auto& blank :
         {ActivityModel::initWithTongJi(), ActivityModel::jsonPaserOneActivityWithData(kit::Value::parse("[1, 2]"))}) {
        ASSERT_TRUE(blank);
        EXPECT_EQ(blank->tj_array, (std::vector<std::string>{"我的", "_", "_", "_", "_", "_", "_", "_"}));
        EXPECT_EQ(blank->view_count, "_");
        EXPECT_TRUE(blank->zu_id.empty());
        EXPECT_EQ(blank->activity_money, 0);
    }
}

// The reply's names do not match the fields they fill: "id" goes to activity_id and "ac_ids" to
// zu_id. The distinct values 321 and 654 would expose an exchange.
TEST(WSActivityModelTest, AListEntryIsReadWithItsSwappedIds) {
    auto activity = WSActivityModel::jsonPaserWsActivityModelWithData(kit::Value::parse(R"({"id": 321,
        "ac_ids": "654", "zu_ws_uid": 77, "ws_nick_name": null, "start_time": "1765620000",
        "online_time": 1765616400, "full_time": 0, "total_money": "50", "hongbao_num": 10,
        "screen_count": 4, "avg_score": 3.5, "is_for_me": 0, "is_over": "0", "is_copy": false})"));
    ASSERT_TRUE(activity);
    EXPECT_EQ(activity->activity_id, "321") << "the group id comes from \"id\"";
    EXPECT_EQ(activity->zu_id, "654") << "the activity id comes from \"ac_ids\"";
    EXPECT_EQ(activity->zu_ws_uid, "77");
    EXPECT_EQ(activity->activity_name, "") << "a null name reads as empty";
    EXPECT_EQ(activity->startTime, 1765620000);
    EXPECT_EQ(activity->onlineTime, 1765616400);
    EXPECT_EQ(activity->activity_money, 50);
    EXPECT_EQ(activity->activity_count, 10);
    EXPECT_EQ(activity->screen_count, 4);
    EXPECT_DOUBLE_EQ(activity->avg_score, 3.5);
    // No flag is set and full_time is zero, which gives the open status. The same values with
    // is_copy set to 1 give status 6 in the table further down.
    EXPECT_EQ(activity->status, WSActivityModel::StatusOpen);
}

TEST(WSActivityModelTest, AnEntryWithoutItsIdsIsSkipped) {
    // Each of the three ids is left empty in one entry, and "id" is also missing in another. The
    // last two entries are not objects; here an array gives null, not a blank record.
    const char* entries[] = {
        R"({"id": "", "ac_ids": "654", "zu_ws_uid": 77})",
        R"({"ac_ids": "654", "zu_ws_uid": 77})",
        R"({"id": 321, "ac_ids": "", "zu_ws_uid": 77})",
        R"({"id": 321, "ac_ids": "654", "zu_ws_uid": ""})",
        R"(["id", 321])",
        "null",
    };
    for (const char* entry : entries) {
        SCOPED_TRACE(entry);
        EXPECT_FALSE(WSActivityModel::jsonPaserWsActivityModelWithData(kit::Value::parse(entry)));
    }
}

TEST(WSActivityModelTest, TheStatusComesFromTheFirstMatchingRow) {
    struct Case {
        const char* flags;
        int64_t status;
    };
    // The rows fix the precedence. is_over wins first: the opening row would otherwise match the
    // one that gives 4. With is_for_me at 1 and a full_time set, is_copy decides between 3 and 4;
    // with is_for_me at 2 or 3 the result is 5 with or without a full_time.
    const Case cases[] = {
        {R"("is_over": 1, "is_for_me": 1, "full_time": 1765620000, "is_copy": 0)", 2},
        {R"("is_over": true, "is_for_me": 0, "full_time": 0)", 2},
        {R"("is_over": 0, "is_for_me": 0, "full_time": 0, "is_copy": 1)", 6},
        {R"("is_over": 0, "is_for_me": 0, "full_time": 1765620000)", 3},
        {R"("is_over": 0, "is_for_me": 1, "full_time": 0, "is_copy": 1)", 1},
        {R"("is_over": 0, "is_for_me": 1, "full_time": 1765620000, "is_copy": 1)", 3},
        {R"("is_over": 0, "is_for_me": "1", "full_time": "1765620000", "is_copy": 0)", 4},
        {R"("is_over": 0, "is_for_me": 2, "full_time": 0)", 5},
        {R"("is_over": 0, "is_for_me": 3, "full_time": 1765620000, "is_copy": 0)", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        // The flags are spliced in after three valid ids, so a row must be a bare list of members
        // without braces or a leading comma. The ids are there because an entry lacking them gives
        // no record to check.
        auto activity = WSActivityModel::initWithDic(
            kit::Value::parse(std::string(R"({"id": 1, "ac_ids": 2, "zu_ws_uid": 3, )") + c.flags + "}"));
        ASSERT_TRUE(activity);
        EXPECT_EQ(activity->status, c.status);
    }
}

} // namespace

} // namespace activity_records_test
