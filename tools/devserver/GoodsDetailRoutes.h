#pragma once
// The local API server's goods detail and look notes: "Goods/getGoodsDetail" answers the goods of
// an id (a goods item of the pool in "home/channel_goods.json", with that id and the pool's sale
// times), "Goods/addGoodsLookNotes" takes the look at a goods id; both refuse a missing or zero id
// with errno 10002 "商品不存在", as the real server does.

namespace devserver {

class DevServer;
struct Options;

void addGoodsDetailRoutes(DevServer& server, const Options& options);

} // namespace devserver
