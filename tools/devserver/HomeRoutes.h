#pragma once
// The local API server's home-page routes: the goods of a channel tab, paged by status, page and
// limit from "home/channel_goods.json" (each channel lists the goods of its tag's shelf in the goods
// catalogue, each once: those on sale in status 1, the coming ones in status 2, as many as the file
// counts at most; a channel marked "fail" answers HTTP 500), and the user's chosen tags.

#include <memory>

namespace devserver {

class DevServer;
class GoodsCatalogue;
struct Options;

// "Goods/getTagGoodsList_v1" requests without a "status" pair (the general feed) get the route's
// fixture file, whose goods name catalogue goods by their ids.
void addHomeRoutes(DevServer& server, const Options& options, const std::shared_ptr<GoodsCatalogue>& catalogue);

} // namespace devserver
