#pragma once
// The tabs of the footprint goods screens of the local API server: the tag lists of a channel
// ("Subscribe/getTagListByChannel", by "channel_id") and of any other footprint
// ("Subscribe/getTagListByType", by "type" and "object"), from "feeds/feed_tags.json", else the
// route's fixture file (a shop has no tabs but its own). Each tag counts ("valid_num") the goods its
// tab page lists over its four stages for the asking user at the moment asked, and a tag whose page
// would list nothing is left out, so no tab opens onto an empty page; a typed search's tags carry no
// count, its words unsent. The follow list asks here for what a shop's tabs list together.

#include "DevServer.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace devserver {

class GoodsFeeds;

class FootprintTags {
public:
    FootprintTags(const Options& options, std::shared_ptr<const GoodsFeeds> feeds);

    Reply channelTags(const ReceivedRequest& received) const;
    Reply typeTags(const ReceivedRequest& received) const;
    // The goods a shop's tabs list together, each once, in the order of its tabs, as `received` (the
    // asking user at the moment asked) would see them; none for a shop without tabs.
    std::vector<size_t> shopGoods(const ReceivedRequest& received, const std::string& shop) const;

private:
    nlohmann::json m_tags;
    std::optional<std::string> m_byTypeFixture;
    std::shared_ptr<const GoodsFeeds> m_feeds;
};

} // namespace devserver
