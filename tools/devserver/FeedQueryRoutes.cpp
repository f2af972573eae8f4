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

struct QueryFeeds {
    nlohmann::json fixture;

    // Whether the request carries the pair `key` with the value `wanted`, with one of the values
    // when `wanted` is a list, or with any value when it is true.
    static bool carries(const ReceivedRequest& received, const std::string& key, const nlohmann::json& wanted) {
        std::optional<std::string> value = received.pair(key);
        if (!value) {
            return false;
        }
        if (wanted.is_boolean()) {
            return wanted.get<bool>();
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

    // The goods a request asks for: those of the shelves of its channels that have one, else its
    // tag's, else those whose names carry its keyword; every goods item otherwise.
    static std::vector<size_t> asked(const GoodsCatalogue& catalogue, const ReceivedRequest& received,
                                     SaleState state) {
        std::vector<int64_t> shelves;
        std::string channels = received.pair("channels").value_or("");
        for (size_t start = 0; start <= channels.size();) {
            size_t end = std::min(channels.find(',', start), channels.size());
            if (int64_t shelf = catalogue.shelfOfChannel(channels.substr(start, end - start))) {
                shelves.push_back(shelf);
            }
            start = end + 1;
        }
        if (shelves.empty()) {
            shelves.push_back(catalogue.shelfOfTag(received.pair("tag_id").value_or("")));
        }
        std::string keyword = received.pair("keyword_name").value_or("");
        if (shelves.front() == 0 && !keyword.empty()) {
            return catalogue.goodsCarrying(keyword, state);
        }
        return catalogue.goodsOn(shelves, state);
    }

    int64_t count(size_t feed, int64_t status, int64_t recommend) const {
        const nlohmann::json& counts = feedAt(feed).value("stages", nlohmann::json::object());
        return counts.value(std::to_string(status) + "/" + std::to_string(recommend), int64_t{0});
    }

    // The two lists of a status (is_recommend 1, then 2): the asked goods in that state, the
    // recommended ones first, each list as long as the feed counts at most, so that no goods item
    // shows in both lists.
    std::array<std::vector<size_t>, 2> lists(const GoodsCatalogue& catalogue, const ReceivedRequest& received,
                                             size_t feed, int64_t status) const {
        std::vector<size_t> goods = asked(catalogue, received, stateOfStatus(status));
        std::array<std::vector<size_t>, 2> lists;
        size_t first = 0;
        for (int64_t list : {int64_t{1}, int64_t{2}}) {
            std::vector<size_t>& ofList = lists[static_cast<size_t>(list - 1)];
            ofList = GoodsCatalogue::firstOf(
                std::vector<size_t>(goods.begin() + static_cast<std::ptrdiff_t>(first), goods.end()),
                count(feed, status, list));
            first += ofList.size();
        }
        return lists;
    }

    // The goods of a status (of one recommend list, when asked), in the feed's order.
    std::vector<nlohmann::json> listed(const GoodsCatalogue& catalogue, const ReceivedRequest& received, size_t feed,
                                       int64_t status, const std::optional<int64_t>& recommend) const {
        std::array<std::vector<size_t>, 2> goods = lists(catalogue, received, feed, status);
        std::vector<nlohmann::json> records;
        for (int64_t list : {int64_t{1}, int64_t{2}}) {
            if (recommend && *recommend != list) {
                continue;
            }
            const std::vector<size_t>& ofList = goods[static_cast<size_t>(list - 1)];
            for (size_t at = 0; at < ofList.size(); ++at) {
                int64_t marker = NewestMarker - status * 100000 - list * 10000 - static_cast<int64_t>(at);
                records.push_back(catalogue.ownRecord(ofList[at], {{"last_create_time_gid", std::to_string(marker)}}));
            }
        }
        return records;
    }

    // How many goods the feed of a request lists over all its stages, counted without making them.
    int64_t length(const GoodsCatalogue& catalogue, const ReceivedRequest& received) const {
        size_t feed = feedOf(received);
        size_t total = 0;
        for (int64_t status : {int64_t{1}, int64_t{2}}) {
            for (const std::vector<size_t>& list : lists(catalogue, received, feed, status)) {
                total += list.size();
            }
        }
        return static_cast<int64_t>(total);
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
        std::vector<nlohmann::json> goods = listed(catalogue, received, index, status, recommend);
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

std::shared_ptr<QueryFeeds> readQueryFeeds(const Options& options, GoodsCatalogue& catalogue,
                                           const std::string& fixture) {
    catalogue.load(options.fixtures);
    auto feeds = std::make_shared<QueryFeeds>();
    feeds->fixture = readJsonFile(options.fixtures / "feeds" / fixture, nlohmann::json::object());
    feeds->fixture["feeds"] = fixtureMember(feeds->fixture, "feeds", nlohmann::json::array());
    feeds->fixture["default"] = fixtureMember(feeds->fixture, "default", nlohmann::json::object());
    return feeds;
}

constexpr const char* QueryFeedsFile = "feed_goods.json";
// The tab pages of the footprint and operation-tag screens, in a file of their own.
constexpr const char* TabFeedsFile = "tab_goods.json";

} // namespace

FeedPages goodsFeedQueryPages(const Options& options, const std::shared_ptr<GoodsCatalogue>& catalogue) {
    std::shared_ptr<QueryFeeds> queryFeeds = readQueryFeeds(options, *catalogue, QueryFeedsFile);
    std::shared_ptr<QueryFeeds> tabFeeds = readQueryFeeds(options, *catalogue, TabFeedsFile);
    return [queryFeeds, tabFeeds, catalogue](const ReceivedRequest& received) {
        if (auto reply = queryFeeds->answer(*catalogue, received)) {
            return reply;
        }
        return tabFeeds->answer(*catalogue, received);
    };
}

FeedLength goodsFeedQueryLength(const Options& options, const std::shared_ptr<GoodsCatalogue>& catalogue) {
    std::shared_ptr<QueryFeeds> feeds = readQueryFeeds(options, *catalogue, QueryFeedsFile);
    return [feeds, catalogue](const Pairs& pairs) {
        ReceivedRequest received;
        received.pairs = pairs;
        return feeds->length(*catalogue, received);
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
