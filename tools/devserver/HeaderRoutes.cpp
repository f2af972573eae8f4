#include "HeaderRoutes.h"

#include "DevServer.h"
#include "FixtureFiles.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace devserver {

namespace {

struct HeaderGoods {
    nlohmann::json settings;
    nlohmann::json pool;

    // The goods at a position of a list, with ids of their own: `base` keeps lists apart.
    nlohmann::json goodsAt(int64_t base, int64_t position) const {
        nlohmann::json goods = pool[static_cast<size_t>(position) % pool.size()];
        int64_t feedId = base + position + 1;
        goods["feed_id"] = std::to_string(feedId);
        goods["goods_id"] = "7" + std::to_string(feedId);
        return goods;
    }

    Reply list(int64_t base, int64_t from, int64_t to) const {
        nlohmann::json goods = nlohmann::json::array();
        for (int64_t at = from; !pool.empty() && at < to; ++at) {
            goods.push_back(goodsAt(base, at));
        }
        Reply reply;
        reply.body = envelope(0, "", goods.dump());
        return reply;
    }

    Reply related(const ReceivedRequest& received) const {
        std::string goodsId = received.pair("goods_id").value_or("");
        const nlohmann::json& none = settings["related_none"];
        bool hasNone = none.is_array() && std::find(none.begin(), none.end(), goodsId) != none.end();
        int64_t count = hasNone ? 0 : settings.value("related_count", 6);
        return list(900000 + integerPair(received, "goods_id", 0) % 1000 * 100, 0, count);
    }

    Reply bestSellers(const ReceivedRequest& received) const {
        int64_t total = settings.value("best_sellers", 50);
        int64_t pageSize = std::max<int64_t>(1, settings.value("best_sellers_page", 20));
        int64_t page = std::max<int64_t>(1, integerPair(received, "page", 1));
        int64_t from = (page - 1) * pageSize;
        return list(800000, std::min(from, total), std::min(from + pageSize, total));
    }
};

} // namespace

void addHeaderRoutes(DevServer& server, const Options& options) {
    auto goods = std::make_shared<HeaderGoods>();
    goods->settings = readJsonFile(options.fixtures / "home" / "header_goods.json", nlohmann::json::object());
    requireKind(goods->settings, nlohmann::json::object(), "the file");
    goods->pool = goodsPool(options.fixtures);
    server.addRoute("Goods/getRecommendGoods",
                    [goods](const ReceivedRequest& received) { return goods->related(received); });
    server.addRoute("Goods/getTaokeHotGoodsList",
                    [goods](const ReceivedRequest& received) { return goods->bestSellers(received); });
}

} // namespace devserver
