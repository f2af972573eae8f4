#pragma once
// The local API server's goods feeds of a tag, a footprint entry or a filter-panel category (the
// goods feed query: "Goods/getTagGoodsList_v1" requests carrying "is_yugao") and their tag lists
// ("Subscribe/getTagListByChannel", "Subscribe/getTagListByType"), from "feeds/feed_goods.json"
// and "feeds/feed_tags.json". A feed lists goods of the catalogue's shelf its request names (its
// first channel that has one, else its tag's, else its keyword's; every goods item otherwise) by
// "status" and "is_recommend" (a request without "is_recommend" gets both of a status), ordered by
// "sort_type" and "sort_rule", paged by "page" and "limit"; a feed may answer chosen pages with
// broken JSON or HTTP 500. A feed marked "all_lists" also answers requests without "is_yugao" (the
// footprint and operation-tag pages), and a feed with "child_tags" sends them beside the
// envelope's keys (an operation tag's children).

#include "GoodsCatalogue.h"
#include "HotRemindRoutes.h"

#include <memory>
#include <string>

namespace devserver {

class DevServer;
struct Options;

// The page of a goods feed query; nothing for the route's other requests. The feeds' listings are
// added to `catalogue`.
FeedPages goodsFeedQueryPages(const Options& options, const std::shared_ptr<GoodsCatalogue>& catalogue);
// The same paging over the feeds of another fixture file of "feeds/", listed as `listing`.
FeedPages goodsFeedPagesOf(const Options& options, const std::shared_ptr<GoodsCatalogue>& catalogue,
                           const std::string& fixture, GoodsListing listing);
// The tag-list routes.
void addFeedQueryRoutes(DevServer& server, const Options& options);

} // namespace devserver
