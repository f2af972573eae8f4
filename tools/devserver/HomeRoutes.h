#pragma once
// The local API server's home channel tabs: the goods of a channel's tag, by status, paged as every
// goods list is (ShopView::pageOf), from "home/channel_goods.json" (each channel lists the goods of its tag's shelf in
// the goods catalogue, each once, for whom "sex" asks and of the malls "shops" names: those on sale in status 1, the
// coming ones in status 2 at the moment asked, as many as the file counts at most); and the general feed (requests
// without "status": the route's fixture file, whose goods name catalogue goods by their ids).

#include <nlohmann/json.hpp>

#include <memory>

namespace devserver {

class Shop;
struct Options;
struct Reply;
struct ReceivedRequest;

class ChannelFeeds {
public:
    ChannelFeeds(const Options& options, std::shared_ptr<Shop> shop);
    Reply channelPage(const ReceivedRequest& received) const;
    Reply generalFeed(const ReceivedRequest& received) const;

private:
    const nlohmann::json& channel(int64_t tagId) const;

    std::shared_ptr<Shop> m_shop;
    nlohmann::json m_fixture;
    nlohmann::json m_generalFeed;
};

} // namespace devserver
