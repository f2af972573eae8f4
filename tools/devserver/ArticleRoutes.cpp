#include "ArticleRoutes.h"

#include "ApiReplies.h"
#include "DevServer.h"
#include "FixtureFiles.h"
#include "FixtureTimes.h"
#include "JsonFields.h"
#include "RecommendRoutes.h"
#include "ShopView.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>

namespace devserver {

namespace {

constexpr const char* HeaderRoute = "Fx/getArticleList_v1";
constexpr int64_t AllChannels = 0;
constexpr int64_t AllChannelsBase = 500000;
// Tags by position: hot, recommended, plain, plain, none.
constexpr int64_t Tags[] = {1, 2, 0, 0, -1};
constexpr int PictureCounts[] = {0, 1, 3};
// An article's pictures in turn: plain ones, and two as phones' cameras and editors send them.
constexpr const char* ArticlePictures[] = {"1.png", "2.png", "3.png", "turned-8.jpg", "progressive.jpg"};

struct ArticleFeed {
    nlohmann::json settings;
    nlohmann::json titles;
    nlohmann::json authors;
    nlohmann::json texts;

    static std::string textAt(const nlohmann::json& list, int64_t index) {
        if (!list.is_array() || list.empty()) {
            return {};
        }
        return list[static_cast<size_t>(index) % list.size()].get<std::string>();
    }

    nlohmann::json channels(bool seller) const {
        nlohmann::json list = nlohmann::json::array();
        for (const char* key : {"channels", "seller_channels"}) {
            if (std::string(key) == "seller_channels" && !seller) {
                continue;
            }
            for (const auto& channel : settings.value(key, nlohmann::json::array())) {
                list.push_back({{"channel_id", channel.value("channel_id", "0")},
                                {"channel_name", channel.value("channel_name", "")}});
            }
        }
        return list;
    }

    // The channel's entry of the fixture; null for an unknown channel.
    nlohmann::json channel(int64_t channelId) const {
        for (const char* key : {"channels", "seller_channels"}) {
            for (const auto& entry : settings.value(key, nlohmann::json::array())) {
                if (entry.value("channel_id", "") == std::to_string(channelId)) {
                    return entry;
                }
            }
        }
        return nullptr;
    }

    nlohmann::json article(int64_t channelId, const nlohmann::json& channelEntry, int64_t count,
                           int64_t position) const {
        int64_t number = count - position;
        int64_t base = channelId == AllChannels ? AllChannelsBase : channelId * 1000;
        nlohmann::json content = nlohmann::json::array();
        content.push_back({{"type", 1}, {"text", textAt(texts, number)}});
        for (int picture = 0; picture < PictureCounts[position % 3]; ++picture) {
            content.push_back(
                {{"type", 2},
                 {"image_min_url", "{{BASE}}/static/articles/" +
                                       std::string(ArticlePictures[(number + picture) % std::size(ArticlePictures)])}});
        }
        nlohmann::json channelList = nlohmann::json::array();
        if (channelEntry.is_object()) {
            channelList.push_back({{"channel_id", channelEntry.value("channel_id", "")},
                                   {"channel_name", channelEntry.value("channel_name", "")}});
        }
        auto newest = settings.value("newest_time", fixtureTime(1797001200));
        auto apart = int64_t(settings.value("hours_apart", 1.5) * 3600);
        std::string id = std::to_string(base + number);
        return {{"article_id", id},
                {"article_title",
                 textAt(titles, number) + (number >= int64_t(titles.size()) ? " · " + std::to_string(number) : "")},
                {"comment_num", std::to_string(number * 3 % 40)},
                {"read_num", std::to_string((number * 7919) % 24000 + 36)},
                {"collection_num", std::to_string(number * 11 % 300)},
                {"collection_status", "0"},
                {"create_time", std::to_string(newest - position * apart)},
                {"user_info", {{"user_name", textAt(authors, number)}}},
                {"attr", {{"attr_id", std::to_string(Tags[position % 5])}, {"attr_name", ""}}},
                {"channel_list", channelList},
                {"content", content},
                {"article_url", "{{BASE}}/static/articles/5501.html"},
                {"article_share_url", "{{BASE}}/static/articles/5501.html"},
                {"is_allow_comment", "1"}};
    }

    // The group-buy channel lists goods on offer instead of articles: each goods of the catalogue its
    // "goods" name once, at its group price, with the time left of its list taken in turn (counted
    // from "ends_from"), so some end within the hour, after a day and in the past; ids are the
    // channel id × 1000 plus the number. The group-buy item of a number; null for none.
    nlohmann::json groupBuyItem(const GoodsCatalogue& catalogue, int64_t number) const {
        nlohmann::json group = settings.value("group_buy", nlohmann::json::object());
        auto goods = group.value("goods", nlohmann::json::array());
        auto left = group.value("seconds_left", nlohmann::json::array());
        if (number < 1 || number > static_cast<int64_t>(goods.size())) {
            return nullptr;
        }
        int64_t at = number - 1;
        const nlohmann::json& offer = goods[static_cast<size_t>(at)];
        std::optional<size_t> item = catalogue.goodsItemOf(wholeNumber(offer, "goods_id"));
        if (!item) {
            return nullptr;
        }
        const nlohmann::json& secondsLeft =
            left.empty() ? nlohmann::json(0) : left[static_cast<size_t>(at) % left.size()];
        int64_t end =
            group.value("ends_from", int64_t(0)) + (secondsLeft.is_number_integer() ? secondsLeft.get<int64_t>() : 0);
        // Bought alone, the goods cost their price: the group buy's market price.
        double market = std::strtod(catalogue.priceOf(*item).c_str(), nullptr);
        return {
            {"article_id", std::to_string(groupBuyBase() + number)},
            {"goods_name", catalogue.nameOf(*item)},
            {"goods_image", catalogue.pictureOf(*item)},
            {"price", market},
            {"new_price1", offer.value("group_price", nlohmann::json(0))},
            {"new_price2", market},
            {"tg_start_time", std::to_string(end - 7 * 24 * 3600)},
            {"tg_end_time", std::to_string(end)},
            {"tg_user_count", std::to_string(number * 37 % 500 + 3)},
            {"shop",
             {{"shop_id", "7"},
              {"shop_name", "露米小店"},
              {"intro", "团购好货"},
              {"avatar", {{"big", "{{BASE}}/static/tags/beauty.png"}, {"tiny", "{{BASE}}/static/tags/beauty.png"}}}}}};
    }
    int64_t groupBuyBase() const {
        std::string channel = settings.value("group_buy", nlohmann::json::object()).value("channel_id", "0");
        return std::atoll(channel.c_str()) % 1000000 * 1000;
    }
    int64_t groupBuyCount() const {
        return static_cast<int64_t>(
            settings.value("group_buy", nlohmann::json::object()).value("goods", nlohmann::json::array()).size());
    }

    // How many articles of all the channels were published after `time` (seconds since 1970): the
    // feed publishes one every "hours_apart" back from "newest_time".
    int64_t publishedAfter(int64_t time) const {
        int64_t count = settings.value("all_channels_articles", int64_t(0));
        auto newest = settings.value("newest_time", fixtureTime(1797001200));
        auto apart = std::max<int64_t>(1, int64_t(settings.value("hours_apart", 1.5) * 3600));
        if (time >= newest) {
            return 0;
        }
        return std::min(count, (newest - time + apart - 1) / apart);
    }

    bool isGroupBuyChannel(int64_t channelId) const {
        nlohmann::json group = settings.value("group_buy", nlohmann::json::object());
        return group.value("channel_id", "") == std::to_string(channelId);
    }

    Reply articles(const GoodsCatalogue& catalogue, const ReceivedRequest& received) const {
        int64_t channelId = integerPair(received, "channel_id", AllChannels);
        if (isGroupBuyChannel(channelId)) {
            PageSpan span = pageSpanOf(received, groupBuyCount(), 30);
            nlohmann::json list = nlohmann::json::array();
            for (int64_t at = span.first; at < span.end; ++at) {
                if (nlohmann::json item = groupBuyItem(catalogue, at + 1); !item.is_null()) {
                    list.push_back(std::move(item));
                }
            }
            return success(list);
        }
        nlohmann::json entry = channel(channelId);
        int64_t count = channelId == AllChannels ? settings.value("all_channels_articles", int64_t(0))
                        : entry.is_object()      ? entry.value("articles", int64_t(0))
                                                 : 0;
        PageSpan span = pageSpanOf(received, count, 30);
        nlohmann::json list = nlohmann::json::array();
        for (int64_t at = span.first; at < span.end; ++at) {
            // The feed of all channels shows each article under one of the channels in turn.
            nlohmann::json shownIn = entry;
            if (channelId == AllChannels) {
                nlohmann::json all = settings.value("channels", nlohmann::json::array());
                shownIn = all.empty() ? nlohmann::json() : all[static_cast<size_t>(at) % all.size()];
            }
            list.push_back(article(channelId, shownIn, count, at));
        }
        Reply reply;
        reply.body = envelope(0, "", list.dump());
        return reply;
    }
};

// The home header's reply ("api/Fx/getArticleList_v1.json"): its group buys ("tuangou") name
// items of the group-buy channel by their ids and show them as the channel does; its
// "recommend_count" says how many goods the recommend feed holds.
nlohmann::json headerReply(const ArticleFeed& feed, const GoodsCatalogue& catalogue, nlohmann::json reply,
                           size_t recommended) {
    if (reply.is_object() && reply.contains("recommend_count")) {
        reply["recommend_count"] = std::to_string(recommended);
    }
    auto offers = reply.find("tuangou");
    if (offers == reply.end() || !offers->is_array()) {
        return reply;
    }
    for (auto& offer : *offers) {
        int64_t number = (offer.is_object() ? wholeNumber(offer, "article_id") : 0) - feed.groupBuyBase();
        if (nlohmann::json item = feed.groupBuyItem(catalogue, number); !item.is_null()) {
            offer = std::move(item);
        }
    }
    return reply;
}

} // namespace

void addArticleRoutes(DevServer& server, const Options& options, const std::shared_ptr<Shop>& shop) {
    shop->catalogue().load(options.fixtures);
    std::shared_ptr<GoodsCatalogue> catalogue = shop->sharedCatalogue();
    auto feed = std::make_shared<ArticleFeed>();
    feed->settings = readJsonFile(options.fixtures / "articles" / "article_feed.json", nlohmann::json::object());
    for (const char* key : {"channels", "seller_channels", "titles", "authors", "texts"}) {
        feed->settings[key] = fixtureMember(feed->settings, key, nlohmann::json::array());
    }
    feed->settings["group_buy"] = fixtureMember(feed->settings, "group_buy", nlohmann::json::object());
    feed->titles = feed->settings["titles"];
    feed->authors = feed->settings["authors"];
    feed->texts = feed->settings["texts"];
    auto header = std::make_shared<nlohmann::json>(
        readJsonFile(options.fixtures / "api" / (std::string(HeaderRoute) + ".json"), nullptr));
    if (!header->is_null()) {
        std::shared_ptr<const RecommendFeed> recommend = readRecommendFeed(options);
        server.addRoute(HeaderRoute, [feed, shop, header, recommend](const ReceivedRequest& received) {
            size_t recommended = recommend->goods(ShopView(*shop, received)).size();
            return jsonReply(headerReply(*feed, shop->catalogue(), *header, recommended).dump());
        });
    }
    server.addRoute("WsApp/getArticleChannelList", [feed](const ReceivedRequest& received) {
        Reply reply;
        reply.body = envelope(0, "", feed->channels(received.pair("is_ws").value_or("") == "1").dump());
        return reply;
    });
    // The articles tab's mark: how many articles this phone has not seen, those published after it
    // last opened the tab.
    server.addRoute("Device/getDeviceInfo", [feed](const ReceivedRequest& received) {
        int64_t seen = std::max<int64_t>(0, integerPair(received, "articleLastCTime", 0));
        return success({{"article_new_count", feed->publishedAfter(seen)}});
    });
    server.addRoute("Fx/getArticleList", [feed, catalogue](const ReceivedRequest& received) {
        return feed->articles(*catalogue, received);
    });
}

} // namespace devserver
