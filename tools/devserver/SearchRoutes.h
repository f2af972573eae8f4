#pragma once
// The local API server's search: the goods of a keyword ("Goods/getSearchKeywordsGoodsList_v2"):
// the goods of the catalogue a search for it finds (those whose names carry it, and those it names,
// listed first at every sort: GoodsCatalogue::goodsFoundBy, orderOfSearch), each once under its own
// id, those on sale in status 1 and the advance notices in status 2 (only those with "is_yugao" 1),
// for whom "sex" asks (1 men, 2 women: their goods and those for everyone) and of the malls "shops"
// names, in their state at the moment asked, each part ordered by "sort_type" and "sort_rule", and
// paged by "page" and "limit"; and the search screen's hot keywords (the requests of
// "GoodsAbout/getHotSearchKeywords" with "is_hot_only" 0, from "feeds/search_keywords.json"; the
// home page's hot words keep their fixture file).

#include <memory>

namespace devserver {

class DevServer;
class Shop;
struct Options;

void addSearchRoutes(DevServer& server, const Options& options, const std::shared_ptr<Shop>& shop);

} // namespace devserver
