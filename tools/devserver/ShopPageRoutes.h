#pragma once
// The local API server's web pages of the Mine page's shop screens: the order centre, trial centre
// and cart of the two supported marketplaces ("/shops/<taobao|tmall>/<orders|try|cart>.html", the
// addresses "Shop/getShopAttributeList" gives), and the maker's recruiting page "/hr.html".

namespace devserver {

class DevServer;

void addShopPageRoutes(DevServer& server);

} // namespace devserver
