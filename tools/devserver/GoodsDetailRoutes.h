#pragma once
// The local API server's goods detail and look notes: "Goods/getGoodsDetail" answers the goods of
// an id as every list of the server shows it (GoodsCatalogue.h), and "商品不存在" (errno 10002) for
// an id no list shows; "Goods/addGoodsLookNotes" takes the look at a goods id. Both refuse a
// missing or zero id with errno 10002 "商品不存在", as the real server does.

#include <memory>

namespace devserver {

class DevServer;
class Shop;
struct Options;

void addGoodsDetailRoutes(DevServer& server, const Options& options, const std::shared_ptr<Shop>& shop);

} // namespace devserver
