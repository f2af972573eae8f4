/*
 * Lists the gifts of a fixture and exchanges virtual ones for a code paid with credits. The
 * fixture gives each gift and its starting stock; the kept state holds the stock that exchanges
 * left, and each lookup lays it over the gift. exchange() checks the sign, the gift and the stock,
 * then spends the credits and takes one from the stock. The routes and the returned shelf share
 * one GiftMall.
 */
#include "GiftMallRoutes.h"

#include "ApiReplies.h"
#include "CreditLedger.h"
#include "DevServer.h"
#include "DevServerErrnos.h"
#include "FixtureFiles.h"
#include "JsonFields.h"
#include "KeptState.h"

#include "kit/base/Digest.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>

namespace devserver {

namespace {

constexpr int NoSuchGiftErrno = 4001;
constexpr int SoldOutErrno = 4002;
constexpr int TooFewCreditsErrno = 4003;
// exchange() gives codes for gifts of this level alone and answers for the others as if they did
// not exist.
constexpr int VirtualLevel = 1;
// A gift's stock as exchanges left it, by gift id.
constexpr const char* GiftStockKind = "gift stock";

// The gifts of the fixture, with their stock as kept.
struct GiftMall {
    GiftMall(const Options& options, std::shared_ptr<KeptState> kept, std::shared_ptr<CreditLedger> ledger);

    Reply list();
    Reply exchange(const ReceivedRequest& received);
    // The gift with its stock as it stands; nullopt for an id the mall does not have.
    std::optional<nlohmann::json> giftWithId(int64_t id);
    nlohmann::json withStock(nlohmann::json gift);
    // Takes one from the gift's stock; false when none is left.
    bool takeOne(int64_t id);
    std::string codeFor(const std::string& sign, int64_t giftID);

    // The fixture's entries, unchanged after construction: a new stock goes to the kept state, and
    // withStock() writes it into a copy.
    nlohmann::json gifts = nlohmann::json::array();
    std::shared_ptr<KeptState> kept;
    std::shared_ptr<CreditLedger> ledger;
};

GiftMall::GiftMall(const Options& options, std::shared_ptr<KeptState> keptState,
                   std::shared_ptr<CreditLedger> creditLedger)
    : kept(std::move(keptState)), ledger(std::move(creditLedger)) {
    // Without a fixtures folder the mall stays empty: the list is an empty array and every id is
    // unknown.
    if (options.fixtures.empty()) {
        return;
    }
    nlohmann::json fixture = readJsonFile(options.fixtures / "api/ScoreTask/getRewardGiftList.json", nullptr);
    gifts = fixtureMember(fixture, "data", nlohmann::json::array());
}

nlohmann::json GiftMall::withStock(nlohmann::json gift) {
    if (std::optional<nlohmann::json> stock = kept->get(GiftStockKind, std::to_string(wholeNumber(gift, "gift_id")))) {
        gift["total_num"] = *stock;
    }
    return gift;
}

Reply GiftMall::list() {
    nlohmann::json listed = nlohmann::json::array();
    for (const auto& gift : gifts) {
        listed.push_back(withStock(gift));
    }
    return success(listed);
}

std::optional<nlohmann::json> GiftMall::giftWithId(int64_t id) {
    auto found = std::find_if(gifts.begin(), gifts.end(), [id](const nlohmann::json& gift) {
        // An id of 0 matches no gift, not even an entry whose own id reads as 0; of entries with
        // the same id the first is taken.
        return id != 0 && wholeNumber(gift, "gift_id") == id;
    });
    return found == gifts.end() ? std::nullopt : std::optional(withStock(*found));
}

bool GiftMall::takeOne(int64_t id) {
    std::optional<nlohmann::json> gift = giftWithId(id);
    // An unknown id counts as a stock of 0 and so gives false too. The stock is looked up at each
    // call: a fixture stock of 5 with nothing kept is put as 4, and the next call finds 4 and puts
    // 3.
    int64_t stock = gift ? wholeNumber(*gift, "total_num") : 0;
    if (stock < 1) {
        return false;
    }
    kept->put(GiftStockKind, std::to_string(id), std::to_string(stock - 1));
    return true;
}

// A code nobody can guess from the gift or the user alone, the same for the same exchange in
// every run.
std::string GiftMall::codeFor(const std::string& sign, int64_t giftID) {
    // For one user and one gift the digested text differs only by the number drawn from the kept
    // state, so that number is what can give a second exchange a code of its own.
    std::string digest =
        kit::sha1Hex("gift:" + sign + ":" + std::to_string(giftID) + ":" + std::to_string(kept->next("gift code", 1)));
    std::string code = digest.substr(0, 12);
    std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) { return std::toupper(c); });
    return code;
}

Reply GiftMall::exchange(const ReceivedRequest& received) {
    std::string sign = received.header("usersign").value_or("");
    if (sign.empty()) {
        return refused(NotLoggedInErrno, "请先登录");
    }
    std::string id = received.pair("gift_id").value_or("");
    // atoll() makes 0 of empty or non-numeric text, and giftWithId() finds nothing for 0.
    std::optional<nlohmann::json> gift = giftWithId(std::atoll(id.c_str()));
    if (!gift || wholeNumber(*gift, "level") != VirtualLevel) {
        return refused(NoSuchGiftErrno, "礼品不存在");
    }
    int64_t stock = wholeNumber(*gift, "total_num");
    if (stock < 1) {
        return refused(SoldOutErrno, "礼品已兑完");
    }
    std::string code = codeFor(sign, wholeNumber(*gift, "gift_id"));
    std::string takeDesc = gift->value("take_desc", "");
    nlohmann::json note{{"detail", gift->value("gift_title", "")},
                        {"level", VirtualLevel},
                        {"image", gift->value("gift_image", "")},
                        {"code", code},
                        {"take_desc", takeDesc}};
    // Spending comes before the stock is touched, so a user short of credits leaves the stock as
    // it was; the code made for the note is then dropped.
    if (!ledger->spend(sign, wholeNumber(*gift, "score"), requestTime(received), std::move(note))) {
        return refused(TooFewCreditsErrno, "积分不足");
    }
    takeOne(wholeNumber(*gift, "gift_id"));
    // The exchange's reply carries "message" and "use_desc" beside the envelope's keys.
    Reply reply;
    reply.body =
        nlohmann::json{
            {"errno", 0}, {"errmsg", ""}, {"data", {{"code", code}}}, {"message", ""}, {"use_desc", takeDesc}}
            .dump();
    return reply;
}

} // namespace

GiftShelf addGiftMallRoutes(DevServer& server, const Options& options, std::shared_ptr<CreditLedger> ledger) {
    auto mall = std::make_shared<GiftMall>(options, server.keptState(), std::move(ledger));
    server.addRoute("ScoreTask/getRewardGiftList", [mall](const ReceivedRequest&) { return mall->list(); });
    server.addRoute("ScoreTask/doRewardGiftToMobileCard",
                    [mall](const ReceivedRequest& received) { return mall->exchange(received); });
    // Both functions hold the routes' own mall, which keeps it alive as long as the shelf is and
    // has shipped gifts drawn from the same stock record.
    GiftShelf shelf;
    shelf.find = [mall](int64_t giftID) {
        return mall->giftWithId(giftID);
    };
    shelf.takeOne = [mall](int64_t giftID) {
        return mall->takeOne(giftID);
    };
    return shelf;
}

} // namespace devserver
