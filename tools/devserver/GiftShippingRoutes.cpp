/*
 * Exchanges a user's credits for a gift sent by post. exchange() checks the sign, the address, the
 * gift and its stock in turn, and refuses at the first that fails, before any credits are spent.
 * Then the ledger takes the credits and notes the gift, and the shelf gives up one of its stock.
 * The note starts as not shipped, which is what shipDueGifts() looks for later.
 */
#include "GiftShippingRoutes.h"

#include "ApiReplies.h"
#include "CreditLedger.h"
#include "DevServer.h"
#include "DevServerErrnos.h"
#include "FixtureFiles.h"
#include "GiftDispatch.h"
#include "JsonFields.h"

namespace devserver {

namespace {

// The address as the note keeps it: the six texts, without the book's id.
nlohmann::json shippingAddress(const nlohmann::json& address) {
    nlohmann::json kept = nlohmann::json::object();
    for (const char* key : {"name", "phone_number", "qq_number", "postmail", "area", "street"}) {
        kept[key] = textOf(address, key);
    }
    return kept;
}

// "level" and "status" are the constants isDue() compares with, not values of the gift: without
// them the note would not be found for shipping. The address is copied in, so the note does not
// depend on a later lookup.
nlohmann::json exchangeNote(const nlohmann::json& gift, const nlohmann::json& address) {
    return {{"detail", textOf(gift, "gift_title")},
            {"image", textOf(gift, "gift_image")},
            {"take_desc", textOf(gift, "take_desc")},
            {"gift_id", wholeNumber(gift, "gift_id")},
            {"gift_info", textOf(gift, "gift_info")},
            {"exchange_rule", textOf(gift, "exchange_desc")},
            {"level", ShippedGiftLevel},
            {"status", NotShippedStatus},
            {"transmit", nullptr},
            {"address", shippingAddress(address)}};
}

struct GiftShipping {
    std::shared_ptr<CreditLedger> ledger;
    AddressLookup addresses;
    // The stock is checked, paid for and taken in the one change of the kept state the server
    // answers a request in.
    GiftShelf shelf;

    Reply exchange(const ReceivedRequest& received);
};

Reply GiftShipping::exchange(const ReceivedRequest& received) {
    std::string sign = received.header("usersign").value_or("");
    if (sign.empty()) {
        return apiReply(NotLoggedInErrno, "请先登录");
    }
    std::optional<nlohmann::json> address = addresses(sign, received.pair("address_id").value_or(""));
    if (!address) {
        return apiReply(RefusedErrno, "地址不存在");
    }
    int64_t giftID = integerPair(received, "gift_id", 0);
    std::optional<nlohmann::json> gift = giftID > 0 ? shelf.find(giftID) : std::nullopt;
    // Gifts of level 1 are exchanged for a code by the gift mall's own route, so here they count
    // as unknown.
    if (!gift || wholeNumber(*gift, "level") == 1) {
        return apiReply(RefusedErrno, "礼品不存在");
    }
    if (wholeNumber(*gift, "total_num") < 1) {
        return apiReply(RefusedErrno, "礼品已兑完");
    }
    int64_t score = wholeNumber(*gift, "score");
    std::optional<nlohmann::json> note =
        ledger->spend(sign, score, requestTime(received), exchangeNote(*gift, *address));
    if (!note) {
        return apiReply(RefusedErrno, "积分不足");
    }
    // takeOne() looks the stock up again and can still say no once the credits are spent; the
    // refund, made by the note's id, comes before the refusal.
    if (!shelf.takeOne(giftID)) {
        ledger->refund(sign, note->value("id", int64_t(0)), {{"status", 3}});
        return apiReply(RefusedErrno, "礼品已兑完");
    }
    // The balance is read after the spending, so "total_score" is what the user has left.
    return apiReply(0, "兑换成功",
                    {{"gift_id", giftID},
                     {"address_id", address->value("address_id", "")},
                     {"score", score},
                     {"total_score", ledger->balance(sign)}});
}

} // namespace

// Both functions of the shelf must be set, since calling an empty std::function throws; the shelf
// from addGiftMallRoutes() works on the stock the mall lists.
void addGiftShippingRoutes(DevServer& server, std::shared_ptr<CreditLedger> ledger, AddressLookup addresses,
                           GiftShelf shelf) {
    auto shipping = std::make_shared<GiftShipping>();
    shipping->ledger = std::move(ledger);
    shipping->addresses = std::move(addresses);
    shipping->shelf = std::move(shelf);
    server.addRoute("ScoreTask/doRewardGiftToGoods",
                    [shipping](const ReceivedRequest& received) { return shipping->exchange(received); });
}

} // namespace devserver
