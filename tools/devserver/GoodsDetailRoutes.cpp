#include "GoodsDetailRoutes.h"

#include "ApiReplies.h"
#include "DevServer.h"
#include "DevServerErrnos.h"
#include "FixtureFiles.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace devserver {

namespace {

Reply detailReply(const nlohmann::json& pool, const ReceivedRequest& request) {
    int64_t id = integerPair(request, "goods_id", 0);
    if (id <= 0 || pool.empty()) {
        return jsonReply(envelope(NoGoods, NoGoodsMessage));
    }
    nlohmann::json goods = pool[static_cast<size_t>(id % static_cast<int64_t>(pool.size()))];
    goods["feed_id"] = std::to_string(id);
    goods["goods_id"] = std::to_string(id);
    return jsonReply(envelope(0, "", goods.dump()));
}

Reply lookNoteReply(const ReceivedRequest& request) {
    if (integerPair(request, "goods_id", 0) <= 0) {
        return jsonReply(envelope(NoGoods, NoGoodsMessage));
    }
    return jsonReply(envelope(0, ""));
}

} // namespace

void addGoodsDetailRoutes(DevServer& server, const Options& options) {
    auto pool = std::make_shared<nlohmann::json>(goodsPool(options.fixtures));
    server.addRoute("Goods/getGoodsDetail",
                    [pool](const ReceivedRequest& request) { return detailReply(*pool, request); });
    server.addRoute("Goods/addGoodsLookNotes", lookNoteReply);
}

} // namespace devserver
