#pragma once
// The local API server's recommend feed of the home page: "Goods/getTjGoodsList" answers the day's
// recommended goods 40 to a page ("page" path pair, from 1) up to the count of
// "home/recommend_goods.json": the goods of the catalogue in turn, with ids of the feed's own.

#include <memory>

namespace devserver {

class DevServer;
class GoodsCatalogue;
struct Options;

void addRecommendRoutes(DevServer& server, const Options& options, const std::shared_ptr<GoodsCatalogue>& catalogue);

} // namespace devserver
