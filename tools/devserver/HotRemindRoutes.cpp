#include "HotRemindRoutes.h"

#include "ApiReplies.h"
#include "DevServer.h"
#include "FixtureFiles.h"
#include "GoodsCatalogue.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace devserver {

namespace {

// A reminder goods' number: its status (1, 2), its list (is_recommend 1, 2) and its position.
constexpr std::array<int64_t, 3> ReminderRadices = {2, 2, GoodsCatalogue::MostPerList};

const nlohmann::json& member(const nlohmann::json& object, const char* key) {
    static const nlohmann::json none = nlohmann::json::object();
    auto found = object.find(key);
    return found != object.end() ? *found : none;
}

struct HotRemindFeeds {
    nlohmann::json fixture;

    int64_t hotCount() const { return GoodsCatalogue::listLength(member(fixture, "hot").value("count", int64_t{0})); }
    int64_t reminderCount(int64_t status, int64_t recommend) const {
        std::string feed = std::to_string(status) + "/" + std::to_string(recommend);
        return GoodsCatalogue::listLength(member(member(fixture, "reminder"), "feeds").value(feed, int64_t{0}));
    }
    // The hot channel's goods at a rank, with the editor's words taken in turn.
    std::optional<ListedGoods> hotGoods(const GoodsCatalogue& catalogue, int64_t position) const {
        auto goods = catalogue.goodsInTurn(0, position);
        if (position >= hotCount() || !goods) {
            return std::nullopt;
        }
        ListedGoods listed{goods, {{"last_create_time_gid", std::to_string(NewestMarker - position)}}};
        const nlohmann::json& words = member(member(fixture, "hot"), "words");
        if (words.is_array() && !words.empty()) {
            listed.changes["words"] = words[static_cast<size_t>(position) % words.size()];
        }
        return listed;
    }

    // A reminder feed's goods: status 1 sales start one step apart from the feed's first start,
    // status 2 sales are running.
    std::optional<ListedGoods> reminderGoods(const GoodsCatalogue& catalogue, int64_t number) const {
        std::vector<int64_t> parts = listingParts(number, ReminderRadices);
        int64_t status = parts[0] + 1;
        int64_t recommend = parts[1] + 1;
        int64_t position = parts[2];
        auto goods = catalogue.goodsInTurn(0, position + status * 5 + recommend * 3);
        if (status > 2 || position >= reminderCount(status, recommend) || !goods) {
            return std::nullopt;
        }
        const nlohmann::json& reminder = member(fixture, "reminder");
        int64_t start = reminder.value("first_start", int64_t{0}) + recommend * 600;
        int64_t step = reminder.value("step", int64_t{1800});
        int64_t begins = status == 1 ? start + position * step : start - 86400 + position * step;
        std::string ends = std::to_string(begins + 86400 * 2);
        return ListedGoods{
            goods,
            {{"last_create_time_gid", std::to_string(NewestMarker - status * 100000 - recommend * 10000 - position)},
             {"start_time", std::to_string(begins)},
             {"stop_time", ends},
             {"goods_endtime", ends}}};
    }

    std::optional<Reply> answer(const GoodsCatalogue& catalogue, const ReceivedRequest& received) const {
        if (!received.pair("status")) {
            return std::nullopt;
        }
        int64_t tagId = integerPair(received, "tag_id", 0);
        int64_t status = integerPair(received, "status", 1) == 2 ? 2 : 1;
        nlohmann::json goods;
        if (tagId == member(fixture, "hot").value("tag_id", int64_t{-1})) {
            goods = pageOfGoods(hotCount(), received, [&](int64_t at) {
                return catalogue.listed(GoodsListing::Hot, at).value_or(nlohmann::json());
            });
        } else if (tagId == member(fixture, "reminder").value("tag_id", int64_t{-1}) && received.pair("is_recommend")) {
            int64_t recommend = integerPair(received, "is_recommend", 1) == 2 ? 2 : 1;
            goods = pageOfGoods(reminderCount(status, recommend), received, [&](int64_t at) {
                std::array<int64_t, 3> parts = {status - 1, recommend - 1, at};
                auto number = listingNumber(parts, ReminderRadices);
                return catalogue.listed(GoodsListing::Reminder, number.value_or(-1)).value_or(nlohmann::json());
            });
        } else {
            return std::nullopt;
        }
        return success(goods);
    }
};

} // namespace

FeedPages hotAndReminderFeeds(const Options& options, const std::shared_ptr<GoodsCatalogue>& catalogue) {
    catalogue->load(options.fixtures);
    auto feeds = std::make_shared<HotRemindFeeds>();
    feeds->fixture = readJsonFile(options.fixtures / "home" / "hot_remind_goods.json", nlohmann::json::object());
    requireKind(feeds->fixture, nlohmann::json::object(), "the file");
    catalogue->addListing(GoodsListing::Hot, [feeds](const GoodsCatalogue& goods, int64_t number) {
        return feeds->hotGoods(goods, number);
    });
    catalogue->addListing(GoodsListing::Reminder, [feeds](const GoodsCatalogue& goods, int64_t number) {
        return feeds->reminderGoods(goods, number);
    });
    return [feeds, catalogue](const ReceivedRequest& received) {
        return feeds->answer(*catalogue, received);
    };
}

} // namespace devserver
