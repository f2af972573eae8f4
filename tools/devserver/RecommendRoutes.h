#pragma once
// The local API server's recommend feed of the home page: "Goods/getTjGoodsList" answers the day's
// recommended goods 40 to a page ("page" path pair, from 1) up to the count of
// "home/recommend_goods.json", made from the goods pool of "home/channel_goods.json" with ids of
// their own.

namespace devserver {

class DevServer;
struct Options;

void addRecommendRoutes(DevServer& server, const Options& options);

} // namespace devserver
