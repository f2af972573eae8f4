#include "HotRemindRoutes.h"

#include "DevServer.h"
#include "FixtureFiles.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace devserver {

namespace {

const nlohmann::json& member(const nlohmann::json& object, const char* key) {
    static const nlohmann::json none = nlohmann::json::object();
    auto found = object.find(key);
    return found != object.end() ? *found : none;
}

struct HotRemindFeeds {
    nlohmann::json fixture;
    nlohmann::json pool;

    nlohmann::json poolGoods(int64_t position) const {
        return pool[static_cast<size_t>(position % static_cast<int64_t>(pool.size()))];
    }

    // The hot channel's goods at a rank: its own ids, the editor's words and tags taken in turn.
    nlohmann::json hotGoods(int64_t tagId, int64_t position) const {
        const nlohmann::json& hot = member(fixture, "hot");
        nlohmann::json goods = poolGoods(position);
        int64_t feedId = tagId * 100000 + 10000 + position + 1;
        goods["goods_id"] = std::to_string(feedId);
        goods["feed_id"] = std::to_string(feedId);
        goods["last_create_time_gid"] = std::to_string(NewestMarker - position);
        const nlohmann::json& words = member(hot, "words");
        if (words.is_array() && !words.empty()) {
            goods["words"] = words[static_cast<size_t>(position) % words.size()];
        }
        const nlohmann::json& tags = member(hot, "tags");
        if (tags.is_array() && !tags.empty()) {
            goods["goods_tag"] = tags[static_cast<size_t>(position) % tags.size()];
        }
        return goods;
    }

    // A reminder feed's goods: status 1 sales start one step apart from the feed's first start,
    // status 2 sales are running.
    nlohmann::json reminderGoods(int64_t tagId, int64_t status, int64_t recommend, int64_t position) const {
        const nlohmann::json& reminder = member(fixture, "reminder");
        nlohmann::json goods = poolGoods(position + status * 5 + recommend * 3);
        int64_t feedId = tagId * 100000 + status * 10000 + recommend * 1000 + position + 1;
        goods["goods_id"] = std::to_string(feedId);
        goods["feed_id"] = std::to_string(feedId);
        goods["last_create_time_gid"] = std::to_string(NewestMarker - status * 100000 - recommend * 10000 - position);
        int64_t start = reminder.value("first_start", int64_t{0}) + recommend * 600;
        int64_t step = reminder.value("step", int64_t{1800});
        int64_t begins = status == 1 ? start + position * step : start - 86400 + position * step;
        goods["start_time"] = std::to_string(begins);
        goods["stop_time"] = std::to_string(begins + 86400 * 2);
        goods["goods_endtime"] = goods["stop_time"];
        return goods;
    }

    std::optional<Reply> answer(const ReceivedRequest& received) const {
        if (!received.pair("status") || pool.empty()) {
            return std::nullopt;
        }
        int64_t tagId = integerPair(received, "tag_id", 0);
        int64_t status = integerPair(received, "status", 1) == 2 ? 2 : 1;
        nlohmann::json goods;
        const nlohmann::json& hot = member(fixture, "hot");
        const nlohmann::json& reminder = member(fixture, "reminder");
        if (tagId == hot.value("tag_id", int64_t{-1})) {
            goods =
                pageOfGoods(hot.value("count", int64_t{0}), received, [&](int64_t at) { return hotGoods(tagId, at); });
        } else if (tagId == reminder.value("tag_id", int64_t{-1}) && received.pair("is_recommend")) {
            int64_t recommend = integerPair(received, "is_recommend", 1) == 2 ? 2 : 1;
            std::string feed = std::to_string(status) + "/" + std::to_string(recommend);
            int64_t count = member(reminder, "feeds").value(feed, int64_t{0});
            goods =
                pageOfGoods(count, received, [&](int64_t at) { return reminderGoods(tagId, status, recommend, at); });
        } else {
            return std::nullopt;
        }
        Reply reply;
        reply.body = envelope(0, "", goods.dump());
        return reply;
    }
};

} // namespace

FeedPages hotAndReminderFeeds(const Options& options) {
    auto feeds = std::make_shared<HotRemindFeeds>();
    feeds->fixture = readJsonFile(options.fixtures / "home" / "hot_remind_goods.json", nlohmann::json::object());
    requireKind(feeds->fixture, nlohmann::json::object(), "the file");
    feeds->pool = goodsPool(options.fixtures);
    return [feeds](const ReceivedRequest& received) {
        return feeds->answer(received);
    };
}

} // namespace devserver
