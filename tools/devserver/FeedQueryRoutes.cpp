#include "FeedQueryRoutes.h"

#include "ApiReplies.h"
#include "DevServer.h"
#include "FixtureFiles.h"
#include "GoodsCatalogue.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace devserver {

namespace {

// A feed goods' number: its feed (the default one counts as one past the last), the shelf its
// request asked for, its status (1, 2), its list (is_recommend 1, 2) and its position.
constexpr std::array<int64_t, 5> FeedRadices = {0, GoodsCatalogue::MostShelves, 2, 2, GoodsCatalogue::MostPerList};

struct QueryFeeds {
    nlohmann::json fixture;
    GoodsListing listing = GoodsListing::FeedQuery;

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
    size_t feedOf(const ReceivedRequest& received) const {
        const nlohmann::json& feeds = fixture["feeds"];
        for (size_t at = 0; at < feeds.size(); ++at) {
            const nlohmann::json& match = feeds[at].value("match", nlohmann::json::object());
            bool matches = match.is_object() && std::all_of(match.items().begin(), match.items().end(), [&](auto item) {
                               return carries(received, item.key(), item.value());
                           });
            if (matches) {
                return at;
            }
        }
        return feeds.size();
    }
    const nlohmann::json& feedAt(size_t index) const {
        return index < fixture["feeds"].size() ? fixture["feeds"][index] : fixture["default"];
    }

    // The shelf a request lists: that of its first channel that has one, else its tag's, else the
    // shelf its keyword names; every goods item otherwise.
    static int64_t shelfOf(const GoodsCatalogue& catalogue, const ReceivedRequest& received) {
        std::string channels = received.pair("channels").value_or("");
        for (size_t start = 0; start <= channels.size();) {
            size_t end = std::min(channels.find(',', start), channels.size());
            if (int64_t shelf = catalogue.shelfOfChannel(channels.substr(start, end - start))) {
                return shelf;
            }
            start = end + 1;
        }
        if (int64_t shelf = catalogue.shelfOfTag(received.pair("tag_id").value_or(""))) {
            return shelf;
        }
        return catalogue.shelfNamed(received.pair("keyword_name").value_or(""));
    }

    int64_t count(size_t feed, int64_t status, int64_t recommend) const {
        const nlohmann::json& counts = feedAt(feed).value("stages", nlohmann::json::object());
        return GoodsCatalogue::listLength(
            counts.value(std::to_string(status) + "/" + std::to_string(recommend), int64_t{0}));
    }

    // The goods of a number: a goods item of the request's shelf with the paging marker of its place.
    std::optional<ListedGoods> goodsAt(const GoodsCatalogue& catalogue, int64_t number) const {
        std::vector<int64_t> parts = listingParts(number, FeedRadices);
        int64_t status = parts[2] + 1;
        int64_t recommend = parts[3] + 1;
        int64_t position = parts[4];
        auto goods = catalogue.goodsInTurn(parts[1], position + status * 5 + recommend * 3);
        if (parts[0] > static_cast<int64_t>(fixture["feeds"].size()) || !goods ||
            position >= count(static_cast<size_t>(parts[0]), status, recommend)) {
            return std::nullopt;
        }
        return ListedGoods{
            goods,
            {{"last_create_time_gid", std::to_string(NewestMarker - status * 100000 - recommend * 10000 - position)}}};
    }

    // Every goods item of a status (and of one recommend list, when asked), in the asked order.
    std::vector<nlohmann::json> listed(const GoodsCatalogue& catalogue, size_t feed, int64_t shelf, int64_t status,
                                       const std::optional<int64_t>& recommend) const {
        std::vector<nlohmann::json> goods;
        for (int64_t list : {int64_t{1}, int64_t{2}}) {
            if (recommend && *recommend != list) {
                continue;
            }
            for (int64_t at = 0; at < count(feed, status, list); ++at) {
                std::array<int64_t, 5> parts = {static_cast<int64_t>(feed), shelf, status - 1, list - 1, at};
                auto number = listingNumber(parts, FeedRadices);
                if (auto item = number ? catalogue.listed(listing, *number) : std::nullopt) {
                    goods.push_back(std::move(*item));
                }
            }
        }
        return goods;
    }

    std::optional<Reply> answer(const GoodsCatalogue& catalogue, const ReceivedRequest& received) const {
        size_t index = feedOf(received);
        const nlohmann::json& feed = feedAt(index);
        // The tab pages of the footprint and operation-tag screens send no "is_yugao": a feed
        // marked "all_lists" answers them too.
        bool named = index < fixture["feeds"].size() && feed.value("all_lists", false);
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
        if (auto failing = failingPage(feed, page)) {
            return failing;
        }
        std::vector<nlohmann::json> goods = listed(catalogue, index, shelfOf(catalogue, received), status, recommend);
        orderGoods(goods, integerPair(received, "sort_type", 1), integerPair(received, "sort_rule", 1));
        nlohmann::json data = pageOfGoods(static_cast<int64_t>(goods.size()), received,
                                          [&](int64_t at) { return goods[static_cast<size_t>(at)]; });
        auto children = feed.find("child_tags");
        if (children == feed.end()) {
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

FeedPages goodsFeedQueryPages(const Options& options, const std::shared_ptr<GoodsCatalogue>& catalogue) {
    FeedPages queryFeeds = goodsFeedPagesOf(options, catalogue, "feed_goods.json", GoodsListing::FeedQuery);
    // The tab pages of the footprint and operation-tag screens, in a file of their own.
    FeedPages tabFeeds = goodsFeedPagesOf(options, catalogue, "tab_goods.json", GoodsListing::TabFeed);
    return [queryFeeds, tabFeeds](const ReceivedRequest& received) {
        if (auto reply = queryFeeds(received)) {
            return reply;
        }
        return tabFeeds(received);
    };
}

FeedPages goodsFeedPagesOf(const Options& options, const std::shared_ptr<GoodsCatalogue>& catalogue,
                           const std::string& fixture, GoodsListing listing) {
    catalogue->load(options.fixtures);
    auto feeds = std::make_shared<QueryFeeds>();
    feeds->listing = listing;
    feeds->fixture = readJsonFile(options.fixtures / "feeds" / fixture, nlohmann::json::object());
    feeds->fixture["feeds"] = fixtureMember(feeds->fixture, "feeds", nlohmann::json::array());
    feeds->fixture["default"] = fixtureMember(feeds->fixture, "default", nlohmann::json::object());
    catalogue->addListing(
        listing, [feeds](const GoodsCatalogue& goods, int64_t number) { return feeds->goodsAt(goods, number); });
    return [feeds, catalogue](const ReceivedRequest& received) {
        return feeds->answer(*catalogue, received);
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
