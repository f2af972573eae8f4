// Reading the flash-sale slots of the advance-notice reply into slot and shop notices.
#include "NoticeModel.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace notice_model_test {

namespace {

// The parser throws on malformed text, so a typing error in a test's JSON fails that test and
// never reaches the model.
std::shared_ptr<NoticeModel> slotFrom(const char* json) {
    return NoticeModel::noticeModelFromJsonDictionary(nlohmann::json::parse(json));
}

TEST(NoticeModelTest, ReadsTheSlotFields) {
    // Hour and status come as strings here and must still be read as a number and a flag.
    auto slot = slotFrom(R"({"hour":"9","title":"早场","daytime":20261212,"status":"1",
                             "start_time":1797000000,"stop_time":1797003600,"count":12})");
    EXPECT_EQ(slot->hour, 9);
    // The announced time is the hour followed by ":10", and the stamp below is the start time plus
    // 600 seconds: 1797000000 gives 1797000600.
    EXPECT_EQ(slot->nAnnounceTime, "9:10");
    EXPECT_EQ(slot->nAnnounceTitle, "早场");
    EXPECT_EQ(slot->dayTime, 20261212);
    EXPECT_TRUE(slot->start);
    EXPECT_EQ(slot->startTime, 1797000000);
    EXPECT_EQ(slot->stamp, 1797000600);
    EXPECT_EQ(slot->stopTime, 1797003600);
    EXPECT_EQ(slot->count, 12) << "without a shop list the count is the reply's";
    EXPECT_TRUE(slot->subsAnnounce.empty());
    EXPECT_EQ(slot->timeStatus, 0);
}

TEST(NoticeModelTest, MissingKeysCountAsZeroAndNullKeysKeepTheFreshValue) {
    auto missing = slotFrom("{}");
    EXPECT_EQ(missing->nAnnounceTime, "0:10");
    EXPECT_EQ(missing->stamp, 600);

    // A null also stops the values derived from it: the time stays empty and the stamp 0, where
    // missing keys gave "0:10" and 600.
    auto nulls = slotFrom(R"({"hour":null,"start_time":null,"title":null})");
    EXPECT_EQ(nulls->hour, 0);
    EXPECT_EQ(nulls->nAnnounceTime, "");
    EXPECT_EQ(nulls->stamp, 0);

    // An array is read like an object without keys, so a model still comes back.
    auto notAnObject = NoticeModel::noticeModelFromJsonDictionary(nlohmann::json::array({1, 2}));
    ASSERT_TRUE(notAnObject);
    EXPECT_EQ(notAnObject->nAnnounceTime, "0:10");
}

TEST(NoticeModelTest, ABegunSlotKeepsOnlyShopsWithGoodsAndSumsThem) {
    // Object members without the outer braces, so that the same shops can be put into a begun slot
    // and a coming one. The count of 99 differs from any sum of the goods.
    const char* shops = R"("activitys":[
        {"goods_num":3,"shop_id":7,"shop_name":"甲店","activity_name":"满减","activity_id":70,"avatar":{"big":"http://x/7.png"}},
        {"goods_num":0,"shop_id":8,"shop_name":"乙店"},
        {"goods_num":"5","shop_id":9,"shop_name":"丙店","avatar":"http://x/9.png"},
        "not a shop"],"count":99)";
    auto begun = slotFrom(
        (std::string(R"({"hour":10,"status":true,"start_time":1000,"stop_time":2000,)") + shops + "}").c_str());
    // Shop 8 has no goods and the string is no shop, which leaves shops 7 and 9. Their goods, 3
    // and the string "5", add up to 8, which replaces the reply's 99.
    ASSERT_EQ(begun->subsAnnounce.size(), 2U);
    EXPECT_EQ(begun->count, 8);
    const NoticeModel& first = *begun->subsAnnounce[0];
    EXPECT_EQ(first.shopID, 7);
    EXPECT_EQ(first.nAnnounceTitle, "甲店");
    EXPECT_EQ(first.activityName, "满减");
    EXPECT_EQ(first.activityid, 70);
    EXPECT_EQ(first.logo, "http://x/7.png");
    EXPECT_EQ(first.count, 3);
    // The shop entry has no hour or times of its own; these values come from the slot around it.
    EXPECT_EQ(first.hour, 10);
    EXPECT_EQ(first.nAnnounceTime, "10:10");
    EXPECT_EQ(first.stamp, 1600);
    EXPECT_EQ(first.stopTime, 2000);
    EXPECT_TRUE(first.start);
    EXPECT_TRUE(first.isSetRemind);
    EXPECT_EQ(begun->subsAnnounce[1]->logo, "") << "an avatar that is not an object gives no logo";

    // With status false shop 8 stays in the list too, and the slot's count is 0, not the reply's
    // 99.
    auto coming = slotFrom((std::string(R"({"hour":10,"status":false,)") + shops + "}").c_str());
    ASSERT_EQ(coming->subsAnnounce.size(), 3U) << "goods counts are read only once the slot has begun";
    EXPECT_EQ(coming->count, 0);
    for (const auto& shop : coming->subsAnnounce) {
        EXPECT_EQ(shop->count, 0);
    }
}

TEST(NoticeModelTest, ANullGoodsCountKeepsTheShopWithNoGoods) {
    // Null and missing differ here: the null leaves the count unread and keeps shop 1, while the
    // missing key reads as 0 and drops shop 2.
    auto slot = slotFrom(R"({"status":1,"activitys":[{"goods_num":null,"shop_id":1},{"shop_id":2}]})");
    ASSERT_EQ(slot->subsAnnounce.size(), 1U) << "a missing count is 0, so that shop is left out";
    EXPECT_EQ(slot->subsAnnounce[0]->shopID, 1);
    EXPECT_EQ(slot->count, 0);
}

TEST(NoticeModelTest, AShopListThatIsNotAListKeepsTheCount) {
    // Only a real list replaces the count with a sum, so the reply's 4 stands.
    auto slot = slotFrom(R"({"count":4,"activitys":{"goods_num":3}})");
    EXPECT_EQ(slot->count, 4);
    EXPECT_TRUE(slot->subsAnnounce.empty());
}

} // namespace

} // namespace notice_model_test
