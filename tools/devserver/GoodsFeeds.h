#pragma once
// The local API server's goods feeds of a tag, a footprint entry or a filter-panel category (the
// goods feed query: "Goods/getTagGoodsList_v1" requests carrying "is_yugao") and their tab pages
// (the footprint and operation-tag pages, without "is_yugao"), from "feeds/feed_goods.json" and
// "feeds/tab_goods.json". The tag route answers their pages; the footprints' tag lists and the
// follow list count what they list (FootprintTags.h), all through the one set of feeds.
//
// A feed lists the goods its request asks for, each once: those of its tag's shelf, of the shelves
// of its channels (none for a channel no shelf stands for), that a search for its keyword finds (by name,
// or by the id of a followed keyword), the hot ones ("is_hot") or those new today ("is_new"), all of
// these it names together (every goods item when it names none); for whom "sex" asks (1 men, 2
// women: theirs and those for everyone); of the malls "shops" names; on sale in status 1 and coming
// in status 2 at the moment asked (only the coming ones with "is_yugao" 1). Each status is listed
// in two stages, as the app pages them: the recommended goods ("is_recommend" 1), as many as the
// feed counts, then the others ("is_recommend" 2), every one left unless the feed counts fewer (a
// promotion of so many goods), so no goods of the feed is lost between its stages ("is_recommend" 0
// or none: both); ordered by "sort_type" and "sort_rule", paged as every goods list is
// (ShopView::pageOf). A feed with "child_tags" sends them beside the envelope's keys (an operation
// tag's children).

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

class Shop;
class SubscriptionBook;

class GoodsFeeds {
public:
    GoodsFeeds(std::shared_ptr<Shop> shop, std::shared_ptr<const SubscriptionBook> follows);

    // Reads the feeds and the catalogue the first time, noting the files in the fixture read log in
    // force; each set of routes made from the feeds calls this while it is set up, so that each of
    // them answers a 500 naming a damaged file (FixtureReadOnce). Throws as fixtureMember() does.
    void load(const std::filesystem::path& fixtures);

    // Whether a request without "is_yugao" asks for a tab page the tab feeds name.
    bool namesTab(const ReceivedRequest& received) const;
    // The page a feed query or tab page request asks for.
    Reply answer(const ReceivedRequest& received) const;
    // The goods a list asked with the request's pairs lists over its four stages (status 1 and 2, each
    // with "is_recommend" 1 and 2, as the app's lists ask them), each once, in order, for the request's
    // user at its moment: what a tile or a tab counts of the list it opens.
    std::vector<size_t> listedOverAllStages(const ReceivedRequest& received) const;

private:
    struct Feeds {
        // No feeds until they are read: every request gets a default that recommends no goods.
        nlohmann::json fixture = {{"feeds", nlohmann::json::array()}, {"default", nlohmann::json::object()}};
        std::optional<size_t> feedOf(const ReceivedRequest& received) const;
        const nlohmann::json& feedAt(std::optional<size_t> index) const;
    };
    ReceivedRequest withKeywordNamed(const ReceivedRequest& received) const;
    std::vector<size_t> asked(const ReceivedRequest& received, int64_t status) const;
    std::vector<std::vector<size_t>> lists(const Feeds& feeds, const ReceivedRequest& received, int64_t status) const;
    // The goods a request lists over all its pages, in the order of its lists.
    std::vector<size_t> listedBy(const Feeds& feeds, const ReceivedRequest& received) const;
    Reply page(const Feeds& feeds, const ReceivedRequest& received) const;

    std::shared_ptr<Shop> m_shop;
    std::shared_ptr<const SubscriptionBook> m_follows;
    FixtureReadOnce m_readOnce;
    Feeds m_queries;
    Feeds m_tabs;
};

} // namespace devserver
