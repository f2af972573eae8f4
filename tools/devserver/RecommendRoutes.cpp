/*
 * Serves the recommended goods as a paged list. The feed's length is read from the fixtures once,
 * when the route is added, while the goods themselves are picked from the catalogue anew for each
 * request, through that request's view of the shop.
 */
#include "RecommendRoutes.h"

#include "ApiReplies.h"
#include "DevServer.h"
#include "FixtureFiles.h"
#include "ShopView.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace devserver {

namespace {

constexpr const char* RecommendRoute = "Goods/getTjGoodsList";
constexpr int64_t PageSize = 40;

// The feed pages by "page" alone, 40 goods to a page.
Reply recommendPage(const RecommendFeed& feed, const Shop& shop, const ReceivedRequest& received) {
    ShopView view(shop, received);
    std::vector<size_t> goods = feed.goods(view);
    return view.pageReply(ShopView::listedIn(goods, view.pageOfLength(goods, PageSize)));
}

} // namespace

std::vector<size_t> RecommendFeed::goods(const ShopView& view) const {
    // The sale state is filtered before the cut to m_count, so goods not on sale take up no places
    // in the feed.
    return GoodsCatalogue::firstOf(view.catalogue().goodsWhere(view.inState(SaleState::OnSale)), m_count);
}

std::shared_ptr<const RecommendFeed> readRecommendFeed(const Options& options) {
    nlohmann::json recommend =
        readJsonFile(options.fixtures / "home" / "recommend_goods.json", nlohmann::json::object());
    requireKind(recommend, nlohmann::json::object(), "the file");
    // An object without a "count" gives a feed of length 0.
    return std::make_shared<RecommendFeed>(recommend.value("count", int64_t(0)));
}

void addRecommendRoutes(DevServer& server, const Options& options, const std::shared_ptr<Shop>& shop) {
    shop->catalogue().load(options.fixtures);
    std::shared_ptr<const RecommendFeed> feed = readRecommendFeed(options);
    // The handler holds its own shared pointers, which keep the feed and the shop alive as long as
    // the route.
    server.addRoute(RecommendRoute,
                    [feed, shop](const ReceivedRequest& received) { return recommendPage(*feed, *shop, received); });
}

} // namespace devserver
