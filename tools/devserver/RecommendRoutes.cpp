#include "RecommendRoutes.h"

#include "ApiReplies.h"
#include "DevServer.h"
#include "FixtureFiles.h"
#include "GoodsCatalogue.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

namespace devserver {

namespace {

constexpr const char* RecommendRoute = "Goods/getTjGoodsList";
constexpr int64_t PageSize = 40;

struct RecommendFeed {
    int64_t count = 0;

    std::optional<ListedGoods> goodsAt(const GoodsCatalogue& catalogue, int64_t position) const {
        auto goods = catalogue.goodsInTurn(0, position);
        if (position >= count || !goods) {
            return std::nullopt;
        }
        return ListedGoods{goods, {}};
    }

    // The feed pages by "page" alone, 40 goods to a page.
    Reply page(const GoodsCatalogue& catalogue, const ReceivedRequest& received) const {
        PageSpan span = pageSpan(wholeNumberPair(received, "page", 1), PageSize, count);
        nlohmann::json goods = nlohmann::json::array();
        for (int64_t at = span.first; at < span.end; ++at) {
            if (auto listed = catalogue.listed(GoodsListing::Recommend, at)) {
                goods.push_back(std::move(*listed));
            }
        }
        return success(goods);
    }
};

} // namespace

void addRecommendRoutes(DevServer& server, const Options& options, const std::shared_ptr<GoodsCatalogue>& catalogue) {
    catalogue->load(options.fixtures);
    auto feed = std::make_shared<RecommendFeed>();
    nlohmann::json recommend =
        readJsonFile(options.fixtures / "home" / "recommend_goods.json", nlohmann::json::object());
    requireKind(recommend, nlohmann::json::object(), "the file");
    feed->count = GoodsCatalogue::listLength(recommend.value("count", int64_t(0)));
    catalogue->addListing(GoodsListing::Recommend,
                          [feed](const GoodsCatalogue& goods, int64_t number) { return feed->goodsAt(goods, number); });
    server.addRoute(RecommendRoute,
                    [feed, catalogue](const ReceivedRequest& received) { return feed->page(*catalogue, received); });
}

} // namespace devserver
