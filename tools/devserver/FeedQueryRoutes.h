#pragma once
// The local API server's goods feeds of a tag, a footprint entry or a filter-panel category (the
// goods feed query: "Goods/getTagGoodsList_v1" requests carrying "is_yugao") and their tag lists
// ("Subscribe/getTagListByChannel", "Subscribe/getTagListByType"), from "feeds/feed_goods.json"
// and "feeds/feed_tags.json". A feed lists the goods its request asks for (those of the shelves of
// its channels, else of its tag's shelf, else those whose names carry its keyword; every goods item
// otherwise), each once: on sale in status 1 and coming in status 2, the recommended ones
// ("is_recommend" 1) first, each list as long as the feed counts at most (a request without
// "is_recommend" gets both of a status), ordered by "sort_type" and "sort_rule", paged by "page" and
// "limit"; a feed may answer chosen pages with broken JSON or HTTP 500. A feed marked "all_lists"
// also answers requests without "is_yugao" (the footprint and operation-tag pages), and a feed with
// "child_tags" sends them beside the envelope's keys (an operation tag's children).

#include "DevServer.h"
#include "HotRemindRoutes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace devserver {

class GoodsCatalogue;

// The page of a goods feed query; nothing for the route's other requests.
FeedPages goodsFeedQueryPages(const Options& options, const std::shared_ptr<GoodsCatalogue>& catalogue);
// How many goods the goods feed query lists over all its stages for a request with these pairs:
// what a category tile counts of the list it opens.
using FeedLength = std::function<int64_t(const Pairs&)>;
FeedLength goodsFeedQueryLength(const Options& options, const std::shared_ptr<GoodsCatalogue>& catalogue);
// The tag-list routes.
void addFeedQueryRoutes(DevServer& server, const Options& options);

} // namespace devserver
