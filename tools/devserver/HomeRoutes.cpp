#include "HomeRoutes.h"

#include "ApiReplies.h"
#include "DevServer.h"
#include "FeedQueryRoutes.h"
#include "FixtureFiles.h"
#include "GoodsCatalogue.h"
#include "HotRemindRoutes.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace devserver {

namespace {

constexpr const char* GoodsRoute = "Goods/getTagGoodsList_v1";

struct Channels {
    nlohmann::json fixture;
    nlohmann::json generalFeed;

    const nlohmann::json& channel(int64_t tagId) const {
        const nlohmann::json& channels = fixture["channels"];
        auto found = channels.find(std::to_string(tagId));
        return found != channels.end() ? *found : fixture["default"];
    }
    // A channel's goods of a status: those of its tag's shelf (every goods item for a tag without one)
    // in the state the status asks for, as many as its fixture counts at most.
    std::vector<size_t> goods(const GoodsCatalogue& catalogue, int64_t tagId, int64_t status) const {
        int64_t shelf = catalogue.shelfOfTag(std::to_string(tagId));
        return GoodsCatalogue::firstOf(catalogue.goodsOn({&shelf, 1}, stateOfStatus(status)),
                                       channel(tagId).value(status == 2 ? "status2" : "status1", int64_t{0}));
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
        std::vector<size_t> listed = goods(catalogue, tagId, status);
        return success(pageOfGoods(static_cast<int64_t>(listed.size()), received, [&](int64_t at) {
            return catalogue.ownRecord(listed[static_cast<size_t>(at)],
                                       {{"last_create_time_gid", std::to_string(NewestMarker - status * 100000 - at)}});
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
