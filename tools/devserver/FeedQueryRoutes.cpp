#include "FeedQueryRoutes.h"

#include "ApiReplies.h"
#include "DevServer.h"
#include "FixtureFiles.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace devserver {

namespace {

constexpr int64_t FirstGoodsId = 7000000;

struct QueryFeeds {
    nlohmann::json fixture;
    nlohmann::json pool;

    // Whether the request carries the pair `key` with the value `wanted`, or with one of the values
    // when `wanted` is a list.
    static bool carries(const ReceivedRequest& received, const std::string& key, const nlohmann::json& wanted) {
        std::optional<std::string> value = received.pair(key);
        if (!value) {
            return false;
        }
        if (wanted.is_string()) {
            return *value == wanted.get<std::string>();
        }
        return wanted.is_array() && std::any_of(wanted.begin(), wanted.end(), [&](const nlohmann::json& one) {
                   return one.is_string() && *value == one.get<std::string>();
               });
    }

    // The fixture's feed whose "match" pairs the request all carries, or the default one; its
    // index in "feeds" (the default counts as one past the last).
    std::pair<size_t, const nlohmann::json*> feedOf(const ReceivedRequest& received) const {
        const nlohmann::json& feeds = fixture["feeds"];
        for (size_t at = 0; at < feeds.size(); ++at) {
            const nlohmann::json& match = feeds[at].value("match", nlohmann::json::object());
            bool matches = match.is_object() && std::all_of(match.items().begin(), match.items().end(), [&](auto item) {
                               return carries(received, item.key(), item.value());
                           });
            if (matches) {
                return {at, &feeds[at]};
            }
        }
        return {feeds.size(), &fixture["default"]};
    }

    // The goods at a position of one (status, is_recommend) list of a feed: a pool goods item with
    // ids, paging marker, price and attention of its own.
    nlohmann::json goodsAt(size_t feed, int64_t status, int64_t recommend, int64_t position) const {
        nlohmann::json goods = pool[static_cast<size_t>(position + status * 5 + recommend * 3) % pool.size()];
        int64_t id = fixture.value("first_id", FirstGoodsId) + static_cast<int64_t>(feed) * 100000 + status * 10000 +
                     recommend * 1000 + position;
        goods["feed_id"] = std::to_string(id);
        goods["goods_id"] = std::to_string(id);
        goods["last_create_time_gid"] = std::to_string(NewestMarker - status * 100000 - recommend * 10000 - position);
        goods["price"] = std::to_string(9 + (position * 37 + recommend * 11) % 190) + ".00";
        goods["collection_count"] = std::to_string((position * 53 + status * 7) % 1000);
        return goods;
    }

    // Every goods item of a status (and of one recommend list, when asked), in the asked order.
    nlohmann::json listed(size_t feed, const nlohmann::json& counts, int64_t status,
                          const std::optional<int64_t>& recommend) const {
        std::vector<nlohmann::json> goods;
        for (int64_t list : {int64_t{1}, int64_t{2}}) {
            if (recommend && *recommend != list) {
                continue;
            }
            int64_t count = counts.value(std::to_string(status) + "/" + std::to_string(list), int64_t{0});
            for (int64_t at = 0; at < count; ++at) {
                goods.push_back(goodsAt(feed, status, list, at));
            }
        }
        return goods;
    }

    std::optional<Reply> answer(const ReceivedRequest& received) const {
        if (pool.empty()) {
            return std::nullopt;
        }
        auto [index, feed] = feedOf(received);
        // The tab pages of the footprint and operation-tag screens send no "is_yugao": a feed
        // marked "all_lists" answers them too.
        bool named = index < fixture["feeds"].size() && feed->value("all_lists", false);
        if (!received.pair("is_yugao") && !named) {
            return std::nullopt;
        }
        int64_t status = integerPair(received, "status", 1) == 2 ? 2 : 1;
        std::optional<int64_t> recommend;
        if (received.pair("is_recommend")) {
            recommend = integerPair(received, "is_recommend", 1) == 2 ? 2 : 1;
        }
        std::string page = std::to_string(status) + "/" + std::to_string(recommend.value_or(0)) + "/" +
                           std::to_string(std::max<int64_t>(1, integerPair(received, "page", 1)));
        if (auto failing = failingPage(*feed, page)) {
            return failing;
        }
        std::vector<nlohmann::json> goods =
            listed(index, feed->value("stages", nlohmann::json::object()), status, recommend);
        orderGoods(goods, integerPair(received, "sort_type", 1), integerPair(received, "sort_rule", 1));
        nlohmann::json data = pageOfGoods(static_cast<int64_t>(goods.size()), received,
                                          [&](int64_t at) { return goods[static_cast<size_t>(at)]; });
        auto children = feed->find("child_tags");
        if (children == feed->end()) {
            return success(data);
        }
        // An operation tag's child tags ride beside the envelope's keys.
        nlohmann::json reply = {{"errno", 0}, {"errmsg", ""}, {"data", data}, {"child_tags", *children}};
        return replyOf(200, reply.dump());
    }
};

// The tags of a channel or of a footprint's type and object; the route's fixture file (or none)
// for others.
Reply tagList(const nlohmann::json& tags, const std::string& group, const std::string& key,
              const std::optional<std::string>& fallback) {
    const nlohmann::json& listed = tags.value(group, nlohmann::json::object());
    auto found = listed.find(key);
    if (found != listed.end()) {
        return success(*found);
    }
    Reply reply;
    reply.body = fallback.value_or(envelope(0, "", "[]"));
    return reply;
}

} // namespace

FeedPages goodsFeedQueryPages(const Options& options) {
    FeedPages queryFeeds = goodsFeedPagesOf(options, "feed_goods.json");
    // The tab pages of the footprint and operation-tag screens, in a file of their own.
    FeedPages tabFeeds = goodsFeedPagesOf(options, "tab_goods.json");
    return [queryFeeds, tabFeeds](const ReceivedRequest& received) {
        if (auto reply = queryFeeds(received)) {
            return reply;
        }
        return tabFeeds(received);
    };
}

FeedPages goodsFeedPagesOf(const Options& options, const std::string& fixture) {
    auto feeds = std::make_shared<QueryFeeds>();
    feeds->fixture = readJsonFile(options.fixtures / "feeds" / fixture, nlohmann::json::object());
    feeds->fixture["feeds"] = fixtureMember(feeds->fixture, "feeds", nlohmann::json::array());
    feeds->fixture["default"] = fixtureMember(feeds->fixture, "default", nlohmann::json::object());
    feeds->pool = goodsPool(options.fixtures);
    return [feeds](const ReceivedRequest& received) {
        return feeds->answer(received);
    };
}

void addFeedQueryRoutes(DevServer& server, const Options& options) {
    auto tags = std::make_shared<nlohmann::json>(
        readJsonFile(options.fixtures / "feeds" / "feed_tags.json", nlohmann::json::object()));
    requireKind(*tags, nlohmann::json::object(), "the file");
    server.addRoute("Subscribe/getTagListByChannel", [tags](const ReceivedRequest& received) {
        return tagList(*tags, "channel", received.pair("channel_id").value_or(""), std::nullopt);
    });
    auto byType =
        std::make_shared<std::optional<std::string>>(fixtureText(options.fixtures, "Subscribe/getTagListByType"));
    server.addRoute("Subscribe/getTagListByType", [tags, byType](const ReceivedRequest& received) {
        std::string key = received.pair("type").value_or("") + "/" + received.pair("object").value_or("");
        return tagList(*tags, "type", key, *byType);
    });
}

} // namespace devserver
