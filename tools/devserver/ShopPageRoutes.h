#pragma once
// The local API server's web pages of the shops: each goods' page on its shop ("/item.htm?id=<goods
// id>": its picture, name, prices, shop and tip, as every list shows the goods of that id), the
// order centre, trial centre and cart of the two supported marketplaces
// ("/shops/<taobao|tmall>/<orders|try|cart>.html", the addresses "Shop/getShopAttributeList"
// gives), and the maker's recruiting page "/hr.html". The goods' links point at the goods pages
// on the shops' host ("{{SHOPS}}"), which is not one of the app's own.

#include <memory>

namespace devserver {

class DevServer;
class Shop;
struct Options;

void addShopPageRoutes(DevServer& server, const Options& options, const std::shared_ptr<Shop>& shop);

} // namespace devserver
