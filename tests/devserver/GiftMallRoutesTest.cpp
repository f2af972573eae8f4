// The local server's gift mall: the stock it lists, and the exchanges it grants or refuses by the
// user's credits and the stock.
#include "LocalServerTest.h"

#include "kit/base/Digest.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

namespace gift_mall_routes_test {

namespace {

const devserver::SigningKeys Keys{"pre1", "suf2"};
// A user of the fixtures with 120 credits.
constexpr const char* RichUser = "a3f1c9d27e4b8f60";
constexpr const char* Timestamp = "1797037200";

class GiftMallRoutesTest : public devserver_tests::LocalServerTest {
protected:
    void SetUp() override {
        devserver::Options options;
        options.keys = Keys;
        startServer(options);
    }

    // The exchange of a gift, signed as the app signs it (gift_id, timestamp, user_sign).
    nlohmann::json exchange(const std::string& giftID, const std::string& userSign = RichUser) {
        std::string sign = kit::sha1Hex(Keys.prefix + giftID + Timestamp + userSign + Keys.suffix);
        httplib::Headers headers{{"timestamp", Timestamp}, {"usersign", userSign}, {"sign", sign}};
        auto result = m_client->Post("/index.php/Mobile/ScoreTask/doRewardGiftToMobileCard/gift_id/" + giftID, headers,
                                     "gift_id=" + giftID, "application/x-www-form-urlencoded");
        return json(result);
    }
    // The stock the list shows for a gift.
    std::string stockOf(const std::string& giftID) {
        std::string sign = kit::sha1Hex(Keys.prefix + std::string(Timestamp) + Keys.suffix);
        auto result =
            m_client->Get("/index.php/Mobile/ScoreTask/getRewardGiftList", {{"timestamp", Timestamp}, {"sign", sign}});
        nlohmann::json reply = json(result);
        for (const auto& gift : reply.value("data", nlohmann::json::array())) {
            if (gift.value("gift_id", "") == giftID) {
                return gift.value("total_num", "");
            }
        }
        return "none";
    }
};

TEST_F(GiftMallRoutesTest, AnExchangeTakesOneFromTheStockAndGivesACode) {
    EXPECT_EQ(stockOf("304"), "1");
    nlohmann::json granted = exchange("304");
    EXPECT_EQ(granted["errno"], 0);
    std::string code = granted["data"].value("code", "");
    EXPECT_EQ(code.size(), 12u);
    EXPECT_FALSE(granted.value("use_desc", "").empty());
    EXPECT_EQ(stockOf("304"), "0");

    nlohmann::json soldOut = exchange("304");
    EXPECT_EQ(soldOut["errmsg"], "礼品已兑完");
}

TEST_F(GiftMallRoutesTest, ExchangesBeyondTheCreditsOrOfUnknownGiftsAreRefused) {
    struct Case {
        const char* giftID;
        const char* userSign;
        const char* errmsg;
    } cases[] = {
        {"301", RichUser, "积分不足"},   // costs 1000
        {"302", RichUser, "礼品不存在"}, // a physical gift is not exchanged for a code
        {"999", RichUser, "礼品不存在"},
        {"304", "", "请先登录"},
    };
    for (const Case& c : cases) {
        nlohmann::json refused = exchange(c.giftID, c.userSign);
        EXPECT_NE(refused["errno"], 0) << c.giftID;
        EXPECT_EQ(refused["errmsg"], c.errmsg) << c.giftID;
    }
    EXPECT_EQ(stockOf("301"), "500");
    EXPECT_EQ(stockOf("304"), "1");
}

} // namespace

} // namespace gift_mall_routes_test
