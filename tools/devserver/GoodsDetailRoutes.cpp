#include "GoodsDetailRoutes.h"

#include "DevServer.h"
#include "FixtureFiles.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace devserver {

namespace {

constexpr int NoGoods = 10002;
constexpr const char* NoGoodsMessage = "商品不存在";

Reply json(std::string body) {
    Reply reply;
    reply.body = std::move(body);
    return reply;
}

Reply detailReply(const nlohmann::json& pool, const ReceivedRequest& request) {
    int64_t id = integerPair(request, "goods_id", 0);
    if (id <= 0 || pool.empty()) {
        return json(envelope(NoGoods, NoGoodsMessage));
    }
    nlohmann::json goods = pool[static_cast<size_t>(id % static_cast<int64_t>(pool.size()))];
    goods["feed_id"] = std::to_string(id);
    goods["goods_id"] = std::to_string(id);
    return json(envelope(0, "", goods.dump()));
}

Reply lookNoteReply(const ReceivedRequest& request) {
    if (integerPair(request, "goods_id", 0) <= 0) {
        return json(envelope(NoGoods, NoGoodsMessage));
    }
    return json(envelope(0, ""));
}

} // namespace

void addGoodsDetailRoutes(DevServer& server, const Options& options) {
    auto pool = std::make_shared<nlohmann::json>(
        readJsonFile(options.fixtures / "home" / "channel_goods.json", nlohmann::json::object())["goods"]);
    if (!pool->is_array()) {
        *pool = nlohmann::json::array();
    }
    server.addRoute("Goods/getGoodsDetail",
                    [pool](const ReceivedRequest& request) { return detailReply(*pool, request); });
    server.addRoute("Goods/addGoodsLookNotes", lookNoteReply);
}

} // namespace devserver
