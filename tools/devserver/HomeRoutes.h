#pragma once
// The local API server's home-page routes: the goods of a channel tab, paged by status, page and
// limit from "home/channel_goods.json" (each channel lists its status 1 goods, then its status 2
// goods; a channel marked "fail" answers HTTP 500), and the user's chosen tags.

namespace devserver {

class DevServer;
struct Options;

// "Goods/getTagGoodsList_v1" requests without a "status" pair (the general feed) get the route's
// fixture file as before.
void addHomeRoutes(DevServer& server, const Options& options);

} // namespace devserver
