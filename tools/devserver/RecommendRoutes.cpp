#include "RecommendRoutes.h"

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

constexpr const char* RecommendRoute = "Goods/getTjGoodsList";
constexpr int64_t PageSize = 40;
// Recommended goods have feed ids from here on.
constexpr int64_t FirstFeedId = 6600001;

struct RecommendFeed {
    nlohmann::json pool = nlohmann::json::array();
    int64_t count = 0;

    Reply page(const ReceivedRequest& received) const {
        std::string text = received.pair("page").value_or("1");
        char* end = nullptr;
        long long number = std::strtoll(text.c_str(), &end, 10);
        int64_t page = text.empty() || *end != '\0' ? 1 : std::max<int64_t>(1, number);
        nlohmann::json goods = nlohmann::json::array();
        for (int64_t at = (page - 1) * PageSize; !pool.empty() && at < std::min(count, page * PageSize); ++at) {
            nlohmann::json item = pool[static_cast<size_t>(at) % pool.size()];
            item["feed_id"] = std::to_string(FirstFeedId + at);
            item["goods_id"] = "6" + std::to_string(FirstFeedId + at);
            goods.push_back(std::move(item));
        }
        Reply reply;
        reply.body = envelope(0, "", goods.dump());
        return reply;
    }
};

} // namespace

void addRecommendRoutes(DevServer& server, const Options& options) {
    auto feed = std::make_shared<RecommendFeed>();
    feed->pool = goodsPool(options.fixtures);
    nlohmann::json recommend =
        readJsonFile(options.fixtures / "home" / "recommend_goods.json", nlohmann::json::object());
    requireKind(recommend, nlohmann::json::object(), "the file");
    feed->count = std::max<int64_t>(0, recommend.value("count", int64_t(0)));
    server.addRoute(RecommendRoute, [feed](const ReceivedRequest& received) { return feed->page(received); });
}

} // namespace devserver
