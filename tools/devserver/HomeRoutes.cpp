#include "HomeRoutes.h"

#include "DevServer.h"
#include "FixtureFiles.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace devserver {

namespace {

constexpr const char* GoodsRoute = "Goods/getTagGoodsList_v1";
// Paging markers count down from here: newer goods have larger markers.
constexpr int64_t NewestMarker = 1797000000;

int64_t integerPair(const ReceivedRequest& received, const std::string& key, int64_t fallback) {
    std::string text = received.pair(key).value_or("");
    char* end = nullptr;
    long long value = std::strtoll(text.c_str(), &end, 10);
    return text.empty() || *end != '\0' ? fallback : value;
}

Reply success(const nlohmann::json& data) {
    Reply reply;
    reply.body = envelope(0, "", data.dump());
    return reply;
}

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
        int64_t pageNumber = std::max<int64_t>(1, integerPair(received, "page", 1));
        int64_t limit = std::clamp<int64_t>(integerPair(received, "limit", 40), 1, 100);
        int64_t count = listed.value(status == 2 ? "status2" : "status1", 0);
        nlohmann::json goods = nlohmann::json::array();
        if (!fixture["goods"].empty()) {
            for (int64_t at = (pageNumber - 1) * limit; at < std::min(count, pageNumber * limit); ++at) {
                goods.push_back(goodsAt(tagId, status, at));
            }
        }
        return success(goods);
    }
};

} // namespace

void addHomeRoutes(DevServer& server, const Options& options) {
    auto channels = std::make_shared<Channels>();
    channels->fixture = readJsonFile(options.fixtures / "home" / "channel_goods.json", nlohmann::json::object());
    for (const char* key : {"channels", "default"}) {
        if (!channels->fixture[key].is_object()) {
            channels->fixture[key] = nlohmann::json::object();
        }
    }
    if (!channels->fixture["goods"].is_array()) {
        channels->fixture["goods"] = nlohmann::json::array();
    }
    channels->generalFeed = fixtureText(options.fixtures, GoodsRoute).value_or(envelope(0, "", "[]"));
    server.addRoute(GoodsRoute, [channels](const ReceivedRequest& received) { return channels->page(received); });
}

} // namespace devserver
