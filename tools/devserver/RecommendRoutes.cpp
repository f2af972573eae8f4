#include "RecommendRoutes.h"

#include "ApiReplies.h"
#include "DevServer.h"
#include "FixtureFiles.h"
#include "GoodsCatalogue.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace devserver {

namespace {

constexpr const char* RecommendRoute = "Goods/getTjGoodsList";
constexpr int64_t PageSize = 40;

struct RecommendFeed {
    std::vector<size_t> goods;

    // The feed pages by "page" alone, 40 goods to a page.
    Reply page(const GoodsCatalogue& catalogue, const ReceivedRequest& received) const {
        PageSpan span = pageSpan(wholeNumberPair(received, "page", 1), PageSize, static_cast<int64_t>(goods.size()));
        nlohmann::json page = nlohmann::json::array();
        for (int64_t at = span.first; at < span.end; ++at) {
            page.push_back(catalogue.ownRecord(goods[static_cast<size_t>(at)]));
        }
        return success(page);
    }
};

} // namespace

std::vector<size_t> recommendedGoods(const Options& options, const GoodsCatalogue& catalogue) {
    nlohmann::json recommend =
        readJsonFile(options.fixtures / "home" / "recommend_goods.json", nlohmann::json::object());
    requireKind(recommend, nlohmann::json::object(), "the file");
    return GoodsCatalogue::firstOf(catalogue.goodsIn(SaleState::OnSale), recommend.value("count", int64_t(0)));
}

void addRecommendRoutes(DevServer& server, const Options& options, const std::shared_ptr<GoodsCatalogue>& catalogue) {
    catalogue->load(options.fixtures);
    auto feed = std::make_shared<RecommendFeed>();
    feed->goods = recommendedGoods(options, *catalogue);
    server.addRoute(RecommendRoute,
                    [feed, catalogue](const ReceivedRequest& received) { return feed->page(*catalogue, received); });
}

} // namespace devserver
