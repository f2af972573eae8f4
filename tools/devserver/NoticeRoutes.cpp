#include "NoticeRoutes.h"

#include "ApiReplies.h"
#include "DevServer.h"
#include "FixtureFiles.h"
#include "FixtureTimes.h"
#include "GoodsCatalogue.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>

namespace devserver {

namespace {

constexpr int64_t HourSeconds = 3600;
constexpr int64_t NoonSeconds = 12 * HourSeconds;
// A slot opens ten minutes after its start.
constexpr int64_t OpeningDelay = 600;
constexpr int64_t DefaultLength = 2 * HourSeconds;

std::tm localTime(int64_t seconds) {
    std::time_t time = static_cast<std::time_t>(seconds);
    std::tm parts{};
    localtime_r(&time, &parts);
    return parts;
}

// Midnight of the local day that holds `seconds`.
int64_t dayStartOf(int64_t seconds) {
    std::tm parts = localTime(seconds);
    parts.tm_hour = 0;
    parts.tm_min = 0;
    parts.tm_sec = 0;
    parts.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&parts));
}

// A JSON number or numeric text as a whole number.
int64_t wholeNumberOr(const nlohmann::json& value, int64_t fallback) {
    if (value.is_number()) {
        return value.get<int64_t>();
    }
    if (value.is_string()) {
        try {
            return std::stoll(value.get<std::string>());
        } catch (...) {
            return fallback;
        }
    }
    return fallback;
}

// A notice goods' number: its slot's day (counted from FirstDay), the slot's hour, its status (1,
// 2) and its position.
constexpr std::array<int64_t, 4> NoticeRadices = {0, 24, 2, GoodsCatalogue::MostPerList};
// 2024-01-01: days before it have no notices.
constexpr int64_t FirstDay = 19723;
constexpr int64_t DaySeconds = 24 * HourSeconds;

// The local calendar day of a moment as a count of days since 1970, and the start of such a day.
int64_t dayNumberOf(int64_t seconds) {
    return (dayStartOf(seconds) + NoonSeconds) / DaySeconds;
}
int64_t startOfDayNumber(int64_t day) {
    return dayStartOf(day * DaySeconds + NoonSeconds);
}

struct Notices {
    nlohmann::json slots = nlohmann::json::array();
    nlohmann::json counts = nlohmann::json::object();

    // The template's slots on the day of `dayStart`, begun by the clock.
    Reply daySlots(const ReceivedRequest& received) const {
        double current = appTimeOf(received);
        int64_t noon = integerPair(received, "day_time", 0);
        int64_t dayStart =
            noon > 0 && noon < MostSeconds ? noon - NoonSeconds : dayStartOf(static_cast<int64_t>(current));
        nlohmann::json data = nlohmann::json::array();
        for (nlohmann::json slot : slots) {
            int64_t hour = wholeNumberOr(slot.value("hour", nlohmann::json()), 0);
            int64_t start = dayStart + std::clamp<int64_t>(hour, 0, 23) * HourSeconds;
            slot["daytime"] = std::to_string(dayStart);
            slot["start_time"] = std::to_string(start);
            slot["stop_time"] = std::to_string(start + lengthOf(slot));
            slot["status"] = current >= double(start + OpeningDelay) ? "1" : "0";
            data.push_back(std::move(slot));
        }
        Reply reply;
        reply.body = nlohmann::json{{"errno", 0}, {"errmsg", ""}, {"data", data}}.dump();
        return reply;
    }

    static int64_t lengthOf(const nlohmann::json& slot) {
        int64_t length = wholeNumberOr(slot.value("stop_time", nlohmann::json()), 0) -
                         wholeNumberOr(slot.value("start_time", nlohmann::json()), 0);
        return length > 0 && length < DaySeconds ? length : DefaultLength;
    }
    // The length of the template's slot of an hour.
    int64_t lengthAt(int64_t hour) const {
        for (const auto& slot : slots) {
            if (wholeNumberOr(slot.value("hour", nlohmann::json()), -1) == hour) {
                return lengthOf(slot);
            }
        }
        return DefaultLength;
    }
    int64_t fixtureCount(int64_t hour, int64_t status) const {
        const nlohmann::json& hourCounts = counts.value(std::to_string(hour), nlohmann::json());
        if (!hourCounts.is_array() || hourCounts.size() != 2) {
            return 0;
        }
        return GoodsCatalogue::listLength(wholeNumberOr(hourCounts[static_cast<size_t>(status - 1)], 0));
    }
    // The place of a slot's first goods item of a status: the status 2 goods follow those of status
    // 1 in the catalogue, so that the slot's list shows each goods item once. Its count then is what
    // the catalogue has left for it, at most.
    int64_t start(const GoodsCatalogue& catalogue, int64_t hour, int64_t status) const {
        return status == 2 ? count(catalogue, hour, 1) : 0;
    }
    int64_t count(const GoodsCatalogue& catalogue, int64_t hour, int64_t status) const {
        int64_t left = static_cast<int64_t>(catalogue.size()) - start(catalogue, hour, status);
        return std::clamp<int64_t>(fixtureCount(hour, status), 0, std::max<int64_t>(left, 0));
    }

    // A slot's goods: a goods item of the catalogue on sale from ten past the slot's start to its end.
    std::optional<ListedGoods> goodsAt(const GoodsCatalogue& catalogue, int64_t number) const {
        std::vector<int64_t> parts = listingParts(number, NoticeRadices);
        int64_t hour = parts[1];
        int64_t status = parts[2] + 1;
        int64_t position = parts[3];
        if (position >= count(catalogue, hour, status)) {
            return std::nullopt;
        }
        size_t goods = catalogue.shelfGoods(0)[static_cast<size_t>(start(catalogue, hour, status) + position)];
        int64_t slotStart = startOfDayNumber(FirstDay + parts[0]) + hour * HourSeconds;
        std::string stop = std::to_string(slotStart + lengthAt(hour));
        return ListedGoods{goods,
                           {{"start_time", std::to_string(slotStart + OpeningDelay)},
                            {"stop_time", stop},
                            {"goods_endtime", stop},
                            {"template", "9"}}};
    }

    // The goods of one status of the slot that starts at "start_time".
    Reply slotGoods(const GoodsCatalogue& catalogue, const ReceivedRequest& received) const {
        int64_t start = integerPair(received, "start_time", 0);
        int64_t status = integerPair(received, "status", 1) == 2 ? 2 : 1;
        nlohmann::json goods = nlohmann::json::array();
        if (start > 0 && start < MostSeconds) {
            int64_t hour = localTime(start).tm_hour;
            goods = pageOfGoods(count(catalogue, hour, status), received, [&](int64_t at) {
                std::array<int64_t, 4> parts = {dayNumberOf(start) - FirstDay, hour, status - 1, at};
                auto number = listingNumber(parts, NoticeRadices);
                return catalogue.listed(GoodsListing::Notice, number.value_or(-1)).value_or(nlohmann::json());
            });
        }
        return success(goods);
    }
};

} // namespace

void addNoticeRoutes(DevServer& server, const Options& options, const std::shared_ptr<GoodsCatalogue>& catalogue) {
    catalogue->load(options.fixtures);
    auto notices = std::make_shared<Notices>();
    notices->slots = fixtureMember(readJsonFile(options.fixtures / "api" / "Basis" / "getPredictionList.json", nullptr),
                                   "data", nlohmann::json::array());
    notices->counts = fixtureMember(readJsonFile(options.fixtures / "watch" / "notice_goods.json", nullptr), "slots",
                                    nlohmann::json::object());
    catalogue->addListing(GoodsListing::Notice, [notices](const GoodsCatalogue& goods, int64_t number) {
        return notices->goodsAt(goods, number);
    });
    server.addRoute("Basis/getPredictionList",
                    [notices](const ReceivedRequest& received) { return notices->daySlots(received); });
    server.addRoute("Goods/getPridictionGoodsList", [notices, catalogue](const ReceivedRequest& received) {
        return notices->slotGoods(*catalogue, received);
    });
}

} // namespace devserver
