#pragma once
// "Goods/getTagGoodsList_v1": one route the app asks for six kinds of goods list, told apart by what
// a request carries. The feed query (the filtered feeds: "is_yugao"), the reminder channel (its tag
// with "is_recommend"), the tab pages of the footprint and operation-tag screens (a tab the tab feeds
// name, or "is_recommend" with any other tag), the general feed (no "status"), the hot channel (its
// tag) and the home channel tabs (any other tag).

#include <memory>

namespace devserver {

class DevServer;
class GoodsFeeds;
class Shop;
struct Options;

// The feed query and the tab pages are answered by `feeds`, the server's one set of goods feeds.
void addTagGoodsRoute(DevServer& server, const Options& options, const std::shared_ptr<Shop>& shop,
                      const std::shared_ptr<GoodsFeeds>& feeds);

} // namespace devserver
