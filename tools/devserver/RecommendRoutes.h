#pragma once
// The local API server's recommend feed of the home page: "Goods/getTjGoodsList" answers the day's
// recommended goods 40 to a page ("page" path pair, from 1): the catalogue's goods on sale, each
// once, as many as "home/recommend_goods.json" counts at most. The home header's "recommend_count"
// says how many there are.

#include <cstddef>
#include <memory>
#include <vector>

namespace devserver {

class DevServer;
class GoodsCatalogue;
struct Options;

// The day's recommended goods (for the routes being set up).
std::vector<size_t> recommendedGoods(const Options& options, const GoodsCatalogue& catalogue);

void addRecommendRoutes(DevServer& server, const Options& options, const std::shared_ptr<GoodsCatalogue>& catalogue);

} // namespace devserver
