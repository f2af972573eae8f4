#pragma once
// The local API server's routes of the goods lists around the recommend header: the related goods
// of a goods item ("Goods/getRecommendGoods": the same goods at every call, none for the ids the
// fixture lists as having none) and the 24-hour best sellers ("Goods/getTaokeHotGoodsList", paged
// by "page" until the fixture's count is used up), from "home/header_goods.json" with goods of the
// pool of "home/channel_goods.json". The header's article reply is the fixture file
// "api/Fx/getArticleList_v1.json".

namespace devserver {

class DevServer;
struct Options;

void addHeaderRoutes(DevServer& server, const Options& options);

} // namespace devserver
