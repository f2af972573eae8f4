#include "GoodsRoutes.h"

#include "ApiReplies.h"
#include "DevServer.h"
#include "DevServerErrnos.h"
#include "FixtureTimes.h"
#include "GoodsCatalogue.h"
#include "JsonFields.h"
#include "KeptState.h"

#include <map>
#include <memory>
#include <string>

namespace devserver {

namespace {

constexpr int NotLoggedIn = 10001;
constexpr const char* NotLoggedInMessage = "请先登录";
constexpr const char* WatchKind = "watch";

Reply watchReply(WatchBook& watches, const ReceivedRequest& request, bool watch) {
    std::string sign = request.header("usersign").value_or("");
    if (sign.empty()) {
        return jsonReply(envelope(NotLoggedIn, NotLoggedInMessage));
    }
    std::string goods = request.pair("goods_id").value_or("");
    if (goods.empty() || goods == "0") {
        return jsonReply(envelope(NoGoods, NoGoodsMessage));
    }
    watches.set(sign, goods, watch, static_cast<int64_t>(appTimeOf(request)));
    return jsonReply(envelope(0, ""));
}

// The dislike reasons of "Goods/getDislike" (its fixture lists the same ids).
bool isDislikeReason(const std::string& id) {
    return id == "1" || id == "2" || id == "3" || id == "4";
}

// "Goods/addDislike" answers with "error" (not "errno"), as the real server does.
Reply dislikeReply(const ReceivedRequest& request) {
    std::string goods = request.pair("goods_id").value_or("");
    if (goods.empty() || goods == "0") {
        return jsonReply(R"({"error": 1, "msg": "商品不存在"})");
    }
    if (!isDislikeReason(request.pair("dis_id").value_or(""))) {
        return jsonReply(R"({"error": 2, "msg": "原因不存在"})");
    }
    return jsonReply(R"({"error": 0, "msg": ""})");
}

} // namespace

std::string WatchBook::ownIdOf(const std::string& goods) const {
    std::optional<int64_t> id = wholeNumberOfText(goods);
    std::optional<size_t> item = id ? m_catalogue->goodsItemOf(*id) : std::nullopt;
    return item ? std::to_string(m_catalogue->ownId(*item)) : goods;
}

void WatchBook::set(const std::string& sign, const std::string& goods, bool watched, int64_t now) {
    std::string own = ownIdOf(goods);
    KeptState::Change change(*m_kept);
    std::optional<nlohmann::json> kept = m_kept->get(WatchKind, sign, own);
    std::optional<Watch> before = kept ? read(own, *kept) : std::nullopt;
    bool watching = before ? before->watched : m_fromTheStart.contains(own);
    if (watched && watching) {
        return;
    }
    nlohmann::json watch = {{"watched", watched}};
    std::optional<int64_t> id = wholeNumberOfText(own);
    std::optional<size_t> item = id ? m_catalogue->goodsWithOwnId(*id) : std::nullopt;
    if (watched && item) {
        watch["price"] = m_catalogue->goodsOf(*item, *id).value("price", std::string());
        watch["since"] = now;
    }
    m_kept->put(WatchKind, sign, own, watch);
    change.commit();
}

// A record kept before the book kept prices is a plain true or false.
std::optional<WatchBook::Watch> WatchBook::read(const std::string& item, const nlohmann::json& value) const {
    Watch watch;
    watch.goods = ownIdOf(item);
    if (value.is_boolean()) {
        watch.watched = value.get<bool>();
        return watch;
    }
    if (!value.is_object()) {
        return std::nullopt;
    }
    watch.watched = value.value("watched", false);
    if (value.contains("price") && value["price"].is_string()) {
        watch.price = value["price"].get<std::string>();
        watch.since = value.value("since", int64_t{0});
    }
    return watch;
}

std::vector<WatchBook::Watch> WatchBook::all(const std::string& sign) const {
    // A record kept under another id of a goods item than its own (before the book kept them under
    // their own ids) gives way to one kept under its own.
    std::map<std::string, Watch> byGoods;
    for (const auto& record : m_kept->all(WatchKind, sign)) {
        std::optional<Watch> watch = read(record.item, record.value);
        if (!watch) {
            continue;
        }
        auto [known, added] = byGoods.emplace(watch->goods, *watch);
        if (!added && record.item == watch->goods) {
            known->second = *watch;
        }
    }
    std::vector<Watch> watches;
    for (auto& [goods, watch] : byGoods) {
        watches.push_back(std::move(watch));
    }
    return watches;
}

std::shared_ptr<WatchBook> addGoodsRoutes(DevServer& server, const Options& options,
                                          const std::shared_ptr<GoodsCatalogue>& catalogue) {
    catalogue->load(options.fixtures);
    server.addRoute("Goods/addDislike", dislikeReply);
    auto watches = std::make_shared<WatchBook>(server.keptState(), catalogue);
    server.addRoute("Goods/addCollection",
                    [watches](const ReceivedRequest& request) { return watchReply(*watches, request, true); });
    server.addRoute("Goods/removeCollection",
                    [watches](const ReceivedRequest& request) { return watchReply(*watches, request, false); });
    return watches;
}

} // namespace devserver
