#include "HomeRoutes.h"

#include "ApiReplies.h"
#include "DevServer.h"
#include "FeedQueryRoutes.h"
#include "FixtureFiles.h"
#include "GoodsCatalogue.h"
#include "HotRemindRoutes.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace devserver {

namespace {

constexpr const char* GoodsRoute = "Goods/getTagGoodsList_v1";
// A channel goods' number: its channel's tag, its status (1, 2) and its position.
constexpr std::array<int64_t, 3> ChannelRadices = {0, 2, GoodsCatalogue::MostPerList};

struct Channels {
    nlohmann::json fixture;
    nlohmann::json generalFeed;

    const nlohmann::json& channel(int64_t tagId) const {
        const nlohmann::json& channels = fixture["channels"];
        auto found = channels.find(std::to_string(tagId));
        return found != channels.end() ? *found : fixture["default"];
    }
    int64_t count(int64_t tagId, int64_t status) const {
        return GoodsCatalogue::listLength(channel(tagId).value(status == 2 ? "status2" : "status1", int64_t{0}));
    }

    // One goods item of a channel's stage at a position: a goods item of the channel's shelf with its
    // paging marker.
    std::optional<ListedGoods> goodsAt(const GoodsCatalogue& catalogue, int64_t number) const {
        std::vector<int64_t> parts = listingParts(number, ChannelRadices);
        int64_t tagId = parts[0];
        int64_t status = parts[1] + 1;
        int64_t position = parts[2];
        auto goods =
            catalogue.goodsInTurn(catalogue.shelfOfTag(std::to_string(tagId)), tagId * 7 + status * 3 + position);
        if (position >= count(tagId, status) || !goods) {
            return std::nullopt;
        }
        return ListedGoods{goods,
                           {{"last_create_time_gid", std::to_string(NewestMarker - status * 100000 - position)}}};
    }

    // The general feed's goods, each named by the id of a catalogue goods item (others as they are);
    // like every list, no more than a page's most.
    nlohmann::json general(const GoodsCatalogue& catalogue) const {
        nlohmann::json reply = generalFeed;
        auto data = reply.find("data");
        if (data == reply.end() || !data->is_array()) {
            return reply;
        }
        if (static_cast<int64_t>(data->size()) > MostPerPage) {
            data->erase(data->begin() + MostPerPage, data->end());
        }
        for (auto& entry : *data) {
            auto id = entry.is_object() ? goodsIdOf(entry) : std::nullopt;
            if (auto goods = id ? catalogue.goods(*id) : std::nullopt) {
                entry = std::move(*goods);
            }
        }
        return reply;
    }
    static std::optional<int64_t> goodsIdOf(const nlohmann::json& entry) {
        auto id = entry.find("goods_id");
        if (id == entry.end() || !id->is_string()) {
            return std::nullopt;
        }
        char* end = nullptr;
        long long value = std::strtoll(id->get_ref<const std::string&>().c_str(), &end, 10);
        return *end == '\0' ? std::optional<int64_t>(value) : std::nullopt;
    }

    Reply page(const GoodsCatalogue& catalogue, const ReceivedRequest& received) const {
        if (!received.pair("status")) {
            return jsonReply(generalFeed.is_null() ? envelope(0, "", "[]") : general(catalogue).dump());
        }
        int64_t tagId = integerPair(received, "tag_id", 0);
        if (channel(tagId).value("fail", false)) {
            return replyOf(500, "<html><body>Internal Server Error</body></html>", "text/html");
        }
        int64_t status = integerPair(received, "status", 1) == 2 ? 2 : 1;
        return success(pageOfGoods(count(tagId, status), received, [&](int64_t at) {
            std::array<int64_t, 3> parts = {tagId, status - 1, at};
            auto number = listingNumber(parts, ChannelRadices);
            return catalogue.listed(GoodsListing::Channel, number.value_or(-1)).value_or(nlohmann::json());
        }));
    }
};

} // namespace

void addHomeRoutes(DevServer& server, const Options& options, const std::shared_ptr<GoodsCatalogue>& catalogue) {
    catalogue->load(options.fixtures);
    auto channels = std::make_shared<Channels>();
    nlohmann::json fixture = readJsonFile(options.fixtures / "home" / "channel_goods.json", nlohmann::json::object());
    for (const char* key : {"channels", "default"}) {
        channels->fixture[key] = fixtureMember(fixture, key, nlohmann::json::object());
    }
    channels->generalFeed = readJsonFile(options.fixtures / "api" / (std::string(GoodsRoute) + ".json"), nullptr);
    catalogue->addListing(GoodsListing::Channel, [channels](const GoodsCatalogue& goods, int64_t number) {
        return channels->goodsAt(goods, number);
    });
    // The hot and reminder channels page their own feeds.
    FeedPages ownFeeds = hotAndReminderFeeds(options, catalogue);
    // The feeds of a tag, footprint or category page by the goods feed query.
    FeedPages queryFeeds = goodsFeedQueryPages(options, catalogue);
    server.addRoute(GoodsRoute, [channels, ownFeeds, queryFeeds, catalogue](const ReceivedRequest& received) {
        if (auto reply = queryFeeds(received)) {
            return *reply;
        }
        if (auto reply = ownFeeds(received)) {
            return *reply;
        }
        return channels->page(*catalogue, received);
    });
}

} // namespace devserver
