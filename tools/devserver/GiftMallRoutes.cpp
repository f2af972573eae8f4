#include "GiftMallRoutes.h"

#include "ApiReplies.h"
#include "CreditLedger.h"
#include "DevServer.h"
#include "DevServerErrnos.h"
#include "FixtureFiles.h"
#include "JsonFields.h"

#include "kit/base/Digest.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <mutex>

namespace devserver {

namespace {

constexpr int NoSuchGiftErrno = 4001;
constexpr int SoldOutErrno = 4002;
constexpr int TooFewCreditsErrno = 4003;
constexpr int VirtualLevel = 1;

// The gifts with their stock; every handler holds the mutex.
struct GiftMall {
    GiftMall(const Options& options, std::shared_ptr<CreditLedger> ledger);

    Reply list();
    Reply exchange(const ReceivedRequest& received);
    nlohmann::json* giftWithId(int64_t id);
    std::string codeFor(const std::string& sign, int64_t giftID);

    std::mutex mutex;
    nlohmann::json gifts = nlohmann::json::array();
    std::shared_ptr<CreditLedger> ledger;
    int64_t codesIssued = 0;
};

GiftMall::GiftMall(const Options& options, std::shared_ptr<CreditLedger> creditLedger)
    : ledger(std::move(creditLedger)) {
    if (options.fixtures.empty()) {
        return;
    }
    nlohmann::json fixture = readJsonFile(options.fixtures / "api/ScoreTask/getRewardGiftList.json", nullptr);
    gifts = fixtureMember(fixture, "data", nlohmann::json::array());
}

Reply GiftMall::list() {
    std::lock_guard lock(mutex);
    return success(gifts);
}

nlohmann::json* GiftMall::giftWithId(int64_t id) {
    auto found = std::find_if(gifts.begin(), gifts.end(), [id](const nlohmann::json& gift) {
        return id != 0 && wholeNumber(gift, "gift_id") == id;
    });
    return found == gifts.end() ? nullptr : &*found;
}

// A code nobody can guess from the gift or the user alone, the same for the same exchange in
// every run.
std::string GiftMall::codeFor(const std::string& sign, int64_t giftID) {
    std::string digest =
        kit::sha1Hex("gift:" + sign + ":" + std::to_string(giftID) + ":" + std::to_string(++codesIssued));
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
    std::lock_guard lock(mutex);
    nlohmann::json* gift = giftWithId(std::atoll(id.c_str()));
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
    if (!ledger->spend(sign, wholeNumber(*gift, "score"), requestTime(received), std::move(note))) {
        return refused(TooFewCreditsErrno, "积分不足");
    }
    (*gift)["total_num"] = std::to_string(stock - 1);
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
    auto mall = std::make_shared<GiftMall>(options, std::move(ledger));
    server.addRoute("ScoreTask/getRewardGiftList", [mall](const ReceivedRequest&) { return mall->list(); });
    server.addRoute("ScoreTask/doRewardGiftToMobileCard",
                    [mall](const ReceivedRequest& received) { return mall->exchange(received); });
    GiftShelf shelf;
    shelf.find = [mall](int64_t giftID) -> std::optional<nlohmann::json> {
        std::lock_guard lock(mall->mutex);
        const nlohmann::json* gift = mall->giftWithId(giftID);
        return gift ? std::optional<nlohmann::json>(*gift) : std::nullopt;
    };
    shelf.takeOne = [mall](int64_t giftID) {
        std::lock_guard lock(mall->mutex);
        nlohmann::json* gift = mall->giftWithId(giftID);
        int64_t stock = gift ? wholeNumber(*gift, "total_num") : 0;
        if (stock < 1) {
            return false;
        }
        (*gift)["total_num"] = std::to_string(stock - 1);
        return true;
    };
    return shelf;
}

} // namespace devserver
