// The local server's exchange of a shipped gift: what it refuses with nothing taken, and what one
// granted exchange takes (the credits, one of the stock) and keeps (the note with the address).
#include "LocalServerTest.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

namespace gift_shipping_routes_test {

namespace {

// 林小满: 120 credits, addresses 501 and 502. 周大宇: 35 credits, no address.
constexpr const char* Xiaoman = "a3f1c9d27e4b8f60";
constexpr const char* Dayu = "7b52e0aa91cd3f48";
// The clock each call sends unless it passes another. The shipping test adds seconds to it, so two
// days go by without any waiting.
constexpr const char* Timestamp = "1797037200";

class GiftShippingRoutesTest : public devserver_tests::LocalServerTest {
protected:
    void SetUp() override {
        devserver::Options options;
        // The calls below send no sign header, so the server is told not to check one; the
        // usersign header alone says who is asking.
        options.verifySignatures = false;
        startServer(options);
    }
    // Posts to a route, lists included, and returns the parsed reply. An empty user leaves the
    // usersign header out altogether, which is how a test asks as a person who is not logged in.
    nlohmann::json call(const std::string& route, const std::string& user, const std::string& body = "",
                        const std::string& timestamp = Timestamp) {
        httplib::Headers headers{{"timestamp", timestamp}};
        if (!user.empty()) {
            headers.emplace("usersign", user);
        }
        auto result = m_client->Post("/index.php/Mobile/" + route, headers, body, "application/x-www-form-urlencoded");
        return json(result);
    }
    nlohmann::json exchange(const std::string& gift, const std::string& address, const std::string& user = Xiaoman) {
        return call("ScoreTask/doRewardGiftToGoods", user, "gift_id=" + gift + "&address_id=" + address);
    }
    // A reply without a score gives -1, which matches no balance the tests expect.
    int64_t credits(const std::string& user) {
        return call("User/getUserInfo", user).value("data", nlohmann::json::object()).value("score", int64_t(-1));
    }
    // Asks without a user. A gift the list lacks gives "none", which stays apart from "0", a
    // listed gift that is sold out.
    std::string stockOf(const std::string& gift) {
        for (const auto& entry : call("ScoreTask/getRewardGiftList", "").value("data", nlohmann::json::array())) {
            if (entry.value("gift_id", "") == gift) {
                return entry.value("total_num", "");
            }
        }
        return "none";
    }
};

TEST_F(GiftShippingRoutesTest, RefusalsTakeNothing) {
    struct Case {
        const char* gift;
        const char* address;
        const char* user;
        const char* errmsg;
    };
    // Each row leaves one ground for refusal. Gift 302 goes to the user's own address and is in
    // stock, so only its price, above her 120 credits, can refuse it.
    const Case cases[] = {
        {"305", "501", "", "请先登录"},        {"305", "999", Xiaoman, "地址不存在"},
        {"305", "501", Dayu, "地址不存在"},    // 林小满's address
        {"301", "501", Xiaoman, "礼品不存在"}, // virtual: exchanged for a code
        {"999", "501", Xiaoman, "礼品不存在"}, {"302", "501", Xiaoman, "积分不足"},
    };
    for (const Case& c : cases) {
        nlohmann::json reply = exchange(c.gift, c.address, c.user);
        // The default of 0 makes a reply without an errno fail here; the granted exchange below
        // defaults to -1 for the same reason.
        EXPECT_NE(reply.value("errno", 0), 0) << c.errmsg;
        EXPECT_EQ(reply.value("errmsg", ""), c.errmsg);
        EXPECT_TRUE(reply["data"].is_null()) << c.errmsg;
    }
    // All six refusals ran against the same server, so the full balance and the untouched stocks
    // hold for them together.
    EXPECT_EQ(credits(Xiaoman), 120);
    EXPECT_EQ(stockOf("305"), "1");
    EXPECT_EQ(stockOf("302"), "120");
}

TEST_F(GiftShippingRoutesTest, AGrantedExchangeSpendsTheCreditsAndTakesTheLastOne) {
    nlohmann::json granted = exchange("305", "502");
    ASSERT_EQ(granted.value("errno", -1), 0) << granted.dump();
    ASSERT_TRUE(granted["data"].is_object());
    EXPECT_EQ(granted["data"].value("address_id", ""), "502");
    // The gift costs 30 credits: 120 - 30 = 90. Its stock was 1, so this exchange also empties it.
    EXPECT_EQ(credits(Xiaoman), 90);
    EXPECT_EQ(stockOf("305"), "0");
    nlohmann::json notes = call("ScoreTask/getUserScoreNotesList", Xiaoman, "type=3").value("data", nlohmann::json());
    ASSERT_TRUE(notes.is_array() && !notes.empty()) << notes.dump();
    const nlohmann::json note = notes.front();
    EXPECT_EQ(note.value("level", 0), 2);
    EXPECT_EQ(note.value("status", 0), 1) << "not shipped yet";
    EXPECT_EQ(note.value("score", 0), 30);
    EXPECT_EQ(note.value("detail", ""), "帆布收纳袋");
    EXPECT_EQ(note["address"].value("name", ""), "林大满") << "the address the gift ships to";
    EXPECT_EQ(note["address"].value("street", ""), "文三路398号东信大厦5楼");

    // Address 501 is hers too and 90 credits still cover the 30, so the empty stock is the only
    // thing left to refuse this one. The balance must stay at 90.
    nlohmann::json soldOut = exchange("305", "501");
    EXPECT_EQ(soldOut.value("errmsg", ""), "礼品已兑完");
    EXPECT_EQ(credits(Xiaoman), 90);
}

// The shop ships the gift two days after the exchange, by the app's clock: its note then says
// shipped, with the carrier and a tracking number that stay.
TEST_F(GiftShippingRoutesTest, AnExchangedGiftShipsTwoDaysLaterWithItsCarrierAndTrackingNumber) {
    ASSERT_EQ(exchange("305", "502").value("errno", -1), 0);
    // Reads the newest state of the note as an app whose clock is that many seconds past the
    // exchange would see it; only the timestamp header changes between calls.
    auto noteAt = [&](int64_t secondsLater) {
        nlohmann::json notes = call("ScoreTask/getUserScoreNotesList", Xiaoman, "type=3",
                                    std::to_string(std::stoll(Timestamp) + secondsLater))
                                   .value("data", nlohmann::json());
        return notes.is_array() && !notes.empty() ? notes.front() : nlohmann::json();
    };
    constexpr int64_t TwoDays = 2 * 86400;
    // Both sides of the limit are tried: at 172799 seconds the gift still waits, at 172800 it has
    // shipped.
    for (int64_t later : {int64_t(0), TwoDays - 1}) {
        nlohmann::json waiting = noteAt(later);
        EXPECT_EQ(waiting.value("status", 0), 1) << later;
        EXPECT_TRUE(waiting["transmit"].is_null()) << later;
    }
    nlohmann::json shipped = noteAt(TwoDays);
    EXPECT_EQ(shipped.value("status", 0), 2);
    EXPECT_EQ(shipped["transmit"].value("transmit_company", ""), "顺丰速运");
    std::string tracking = shipped["transmit"].value("transmit_numbers", "");
    EXPECT_EQ(tracking.size(), 12u);
    // Asked again a day later, the number must be the same, so it cannot depend on the moment of
    // the request.
    EXPECT_EQ(noteAt(TwoDays + 86400)["transmit"].value("transmit_numbers", ""), tracking) << "it stays";
    EXPECT_EQ(shipped["address"].value("name", ""), "林大满") << "the rest of the note stays";
}

} // namespace

} // namespace gift_shipping_routes_test
