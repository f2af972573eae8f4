#include "HomeRoutes.h"

#include "ApiReplies.h"
#include "DevServer.h"
#include "FeedQueryRoutes.h"
#include "FixtureFiles.h"
#include "HotRemindRoutes.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace devserver {

namespace {

constexpr const char* GoodsRoute = "Goods/getTagGoodsList_v1";
struct Channels {
    nlohmann::json fixture;
    std::string generalFeed;

    const nlohmann::json& channel(int64_t tagId) const {
        const nlohmann::json& channels = fixture["channels"];
        auto found = channels.find(std::to_string(tagId));
        return found != channels.end() ? *found : fixture["default"];
    }

    // One goods object of a channel's stage at a position: a goods item of the pool with its own
    // ids and paging marker.
    nlohmann::json goodsAt(int64_t tagId, int64_t status, int64_t position) const {
        const nlohmann::json& pool = fixture["goods"];
        auto size = static_cast<int64_t>(pool.size());
        nlohmann::json goods = pool[static_cast<size_t>((std::abs(tagId) * 7 + status * 3 + position) % size)];
        int64_t feedId = std::abs(tagId) * 100000 + status * 10000 + position + 1;
        goods["feed_id"] = std::to_string(feedId);
        goods["goods_id"] = "5" + std::to_string(feedId);
        goods["last_create_time_gid"] = std::to_string(NewestMarker - status * 100000 - position);
        return goods;
    }

    Reply page(const ReceivedRequest& received) const {
        if (!received.pair("status")) {
            Reply reply;
            reply.body = generalFeed;
            return reply;
        }
        int64_t tagId = integerPair(received, "tag_id", 0);
        const nlohmann::json& listed = channel(tagId);
        if (listed.value("fail", false)) {
            return replyOf(500, "<html><body>Internal Server Error</body></html>", "text/html");
        }
        int64_t status = integerPair(received, "status", 1) == 2 ? 2 : 1;
        int64_t count = fixture["goods"].empty() ? 0 : listed.value(status == 2 ? "status2" : "status1", 0);
        return success(pageOfGoods(count, received, [&](int64_t at) { return goodsAt(tagId, status, at); }));
    }
};

} // namespace

void addHomeRoutes(DevServer& server, const Options& options) {
    auto channels = std::make_shared<Channels>();
    nlohmann::json fixture = readJsonFile(options.fixtures / "home" / "channel_goods.json", nlohmann::json::object());
    for (const char* key : {"channels", "default"}) {
        channels->fixture[key] = fixtureMember(fixture, key, nlohmann::json::object());
    }
    channels->fixture["goods"] = fixtureMember(fixture, "goods", nlohmann::json::array());
    channels->generalFeed = fixtureText(options.fixtures, GoodsRoute).value_or(envelope(0, "", "[]"));
    // The hot and reminder channels page their own feeds.
    FeedPages ownFeeds = hotAndReminderFeeds(options);
    // The feeds of a tag, footprint or category page by the goods feed query.
    FeedPages queryFeeds = goodsFeedQueryPages(options);
    server.addRoute(GoodsRoute, [channels, ownFeeds, queryFeeds](const ReceivedRequest& received) {
        if (auto reply = queryFeeds(received)) {
            return *reply;
        }
        if (auto reply = ownFeeds(received)) {
            return *reply;
        }
        return channels->page(received);
    });
}

} // namespace devserver
