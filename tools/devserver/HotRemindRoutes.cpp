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
#include <vector>

namespace devserver {

namespace {

// A reminder goods' number: its status (1, 2), its list (is_recommend 1, 2) and its position.
constexpr std::array<int64_t, 3> ReminderRadices = {2, 2, GoodsCatalogue::MostPerList};

const nlohmann::json& member(const nlohmann::json& object, const char* key) {
    static const nlohmann::json none = nlohmann::json::object();
    auto found = object.find(key);
    return found != object.end() ? *found : none;
}

// The reminder channel's four feeds, in the order the list reads them (status, is_recommend).
constexpr std::array<std::array<int64_t, 2>, 4> ReminderFeeds = {{{1, 1}, {1, 2}, {2, 1}, {2, 2}}};

struct HotRemindFeeds {
    nlohmann::json fixture;

    // The hot channel's goods of a status: the catalogue's goods in the state the status asks for, as
    // many as its count at most.
    std::vector<size_t> hotGoods(const GoodsCatalogue& catalogue, int64_t status) const {
        return GoodsCatalogue::firstOf(catalogue.goodsIn(stateOfStatus(status)),
                                       member(fixture, "hot").value("count", int64_t{0}));
    }
    // A hot goods item at its rank, with the editors' words taken in turn.
    nlohmann::json hotRecord(const GoodsCatalogue& catalogue, size_t goods, int64_t position) const {
        nlohmann::json changes = {{"last_create_time_gid", std::to_string(NewestMarker - position)}};
        const nlohmann::json& words = member(member(fixture, "hot"), "words");
        if (words.is_array() && !words.empty()) {
            changes["words"] = words[static_cast<size_t>(position) % words.size()];
        }
        return catalogue.ownRecord(goods, changes);
    }

    int64_t fixtureCount(int64_t status, int64_t recommend) const {
        std::string feed = std::to_string(status) + "/" + std::to_string(recommend);
        return GoodsCatalogue::listLength(member(member(fixture, "reminder"), "feeds").value(feed, int64_t{0}));
    }
    // The place of a reminder feed's first goods item: the feeds take the catalogue's goods one after
    // the other, so that the list of the four shows each goods item once. Its count then is what
    // the catalogue has left for it, at most.
    int64_t reminderStart(const GoodsCatalogue& catalogue, int64_t status, int64_t recommend) const {
        int64_t start = 0;
        for (const auto& [feedStatus, feedRecommend] : ReminderFeeds) {
            if (feedStatus == status && feedRecommend == recommend) {
                break;
            }
            start += reminderCount(catalogue, feedStatus, feedRecommend);
        }
        return start;
    }
    int64_t reminderCount(const GoodsCatalogue& catalogue, int64_t status, int64_t recommend) const {
        int64_t left = static_cast<int64_t>(catalogue.size()) - reminderStart(catalogue, status, recommend);
        return std::clamp<int64_t>(fixtureCount(status, recommend), 0, std::max<int64_t>(left, 0));
    }

    // A reminder feed's goods: status 1 sales start one step apart from the feed's first start,
    // status 2 sales are running.
    std::optional<ListedGoods> reminderGoods(const GoodsCatalogue& catalogue, int64_t number) const {
        std::vector<int64_t> parts = listingParts(number, ReminderRadices);
        int64_t status = parts[0] + 1;
        int64_t recommend = parts[1] + 1;
        int64_t position = parts[2];
        if (status > 2 || position >= reminderCount(catalogue, status, recommend)) {
            return std::nullopt;
        }
        size_t goods =
            catalogue.shelfGoods(0)[static_cast<size_t>(reminderStart(catalogue, status, recommend) + position)];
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
            std::vector<size_t> ranked = hotGoods(catalogue, status);
            goods = pageOfGoods(static_cast<int64_t>(ranked.size()), received,
                                [&](int64_t at) { return hotRecord(catalogue, ranked[static_cast<size_t>(at)], at); });
        } else if (tagId == member(fixture, "reminder").value("tag_id", int64_t{-1}) && received.pair("is_recommend")) {
            int64_t recommend = integerPair(received, "is_recommend", 1) == 2 ? 2 : 1;
            goods = pageOfGoods(reminderCount(catalogue, status, recommend), received, [&](int64_t at) {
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
    catalogue->addListing(GoodsListing::Reminder, [feeds](const GoodsCatalogue& goods, int64_t number) {
        return feeds->reminderGoods(goods, number);
    });
    return [feeds, catalogue](const ReceivedRequest& received) {
        return feeds->answer(*catalogue, received);
    };
}

} // namespace devserver
