#pragma once
// The local API server's search: the goods of a keyword ("Goods/getSearchKeywordsGoodsList_v2"):
// the goods whose names carry it, of the goods pool and of "feeds/search_goods.json", those on sale
// in status 1 and the advance notices in status 2, ordered by "sort_type" and "sort_rule" and paged
// by "page" and "limit" (a keyword the fixture names lists that many copies of its goods, for
// lists long enough to page); and the search screen's hot keywords (the requests of
// "GoodsAbout/getHotSearchKeywords" with "is_hot_only" 0, from "feeds/search_keywords.json"; the
// home page's hot words keep their fixture file).

namespace devserver {

class DevServer;
struct Options;

void addSearchRoutes(DevServer& server, const Options& options);

} // namespace devserver
