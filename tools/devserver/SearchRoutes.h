#pragma once
// The local API server's search: the goods of a keyword ("Goods/getSearchKeywordsGoodsList_v2",
// paged like the goods feed query from "feeds/search_goods.json": each keyword's goods on sale in
// status 1 and its advance notices in status 2) and the search screen's hot keywords (the
// requests of "GoodsAbout/getHotSearchKeywords" with "is_hot_only" 0, from
// "feeds/search_keywords.json"; the home page's hot words keep their fixture file).

namespace devserver {

class DevServer;
struct Options;

void addSearchRoutes(DevServer& server, const Options& options);

} // namespace devserver
