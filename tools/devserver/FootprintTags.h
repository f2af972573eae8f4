#pragma once
// The tabs of the footprint goods screens of the local API server: the tag lists of a channel
// ("Subscribe/getTagListByChannel", by "channel_id") and of any other footprint
// ("Subscribe/getTagListByType", by "type" and "object"), from "feeds/feed_tags.json", else the
// route's fixture file (a shop has no tabs but its own). Each tag counts ("valid_num") the goods its
// tab page lists over its four stages for the asking user at the moment asked, and a tag whose page
// would list nothing is left out, so no tab opens onto an empty page; a typed search's tags carry no
// count, its words unsent. The follow list asks here for what a shop's tabs list together: the tag
// routes and the follow list share one FootprintTags, and it the server's one GoodsFeeds.

#include "FixtureFiles.h"
#include "ServerMessages.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace devserver {

class GoodsFeeds;

class FootprintTags {
public:
    explicit FootprintTags(std::shared_ptr<GoodsFeeds> feeds);

    // Reads the tag lists, and the feeds they count with, the first time (FixtureReadOnce), noting
    // the files in the fixture read log in force; each set of routes made from them calls this while
    // it is set up. Throws as fixtureMember() does.
    void load(const std::filesystem::path& fixtures);

    Reply channelTags(const ReceivedRequest& received) const;
    Reply typeTags(const ReceivedRequest& received) const;
    // The goods a shop's tabs list together, each once, in the order of its tabs, as `received` (the
    // asking user at the moment asked) would see them; none for a shop without tabs.
    std::vector<size_t> shopGoods(const ReceivedRequest& received, const std::string& shop) const;

private:
    std::shared_ptr<GoodsFeeds> m_feeds;
    FixtureReadOnce m_readOnce;
    nlohmann::json m_tags = nlohmann::json::object();
    std::optional<std::string> m_byTypeFixture;
};

} // namespace devserver
