#pragma once
// The local API server's routes of the goods lists around the recommend header: the related goods
// of a goods item ("Goods/getRecommendGoods": the same goods at every call, none for the ids the
// fixture lists as having none; others of its shelf on sale in the goods catalogue) and the 24-hour
// best sellers ("Goods/getTaokeHotGoodsList": the catalogue's goods on sale by their sales of the
// last 24 hours, "24_hour_hot_count", the best sold first, paged by "page" until the fixture's count
// is used up), from "home/header_goods.json". The header's article reply is made by
// the article routes.

#include <memory>

namespace devserver {

class DevServer;
class Shop;
struct Options;

void addHeaderRoutes(DevServer& server, const Options& options, const std::shared_ptr<Shop>& shop);

} // namespace devserver
