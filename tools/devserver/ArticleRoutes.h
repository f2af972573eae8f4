#pragma once
// The local API server's article feed, from "articles/article_feed.json": the article channels
// ("WsApp/getArticleChannelList", the seller union's own channels added for "is_ws" 1) and each
// channel's articles ("Fx/getArticleList", paged by "page" and "limit", newest first; channel 0
// is the feed of all channels). An article's id is its channel's id times 1000 plus its number in
// the channel, counted from the oldest; articles in turn have no picture, one, or three, carry the
// hot, recommended, plain or no tag, and read counts below and above ten thousand. An unknown
// channel has no articles. The group-buy channel ("group_buy", channel 33) lists goods of the
// catalogue on offer instead, with group and market prices, end times and buyer counts; the home
// header's reply ("Fx/getArticleList_v1", its fixture file) shows the group buys it names as the
// channel does.

#include <memory>

namespace devserver {

class DevServer;
class Shop;
struct Options;

void addArticleRoutes(DevServer& server, const Options& options, const std::shared_ptr<Shop>& shop);

} // namespace devserver
