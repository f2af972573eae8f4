#include "NoticeRoutes.h"

#include "DevServer.h"
#include "FixtureFiles.h"

#include <nlohmann/json.hpp>

#include <chrono>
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

// The app's time: every API request carries it in its signed "timestamp" header (the manual clock
// of a test); the system's time for a request without one.
double timeOf(const ReceivedRequest& received) {
    if (std::optional<std::string> stamp = received.header("timestamp")) {
        try {
            return std::stod(*stamp);
        } catch (...) {
        }
    }
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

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

struct Notices {
    nlohmann::json slots = nlohmann::json::array();
    nlohmann::json counts = nlohmann::json::object();
    nlohmann::json pool = nlohmann::json::array();

    // The template's slots on the day of `dayStart`, begun by the clock.
    Reply daySlots(const ReceivedRequest& received) const {
        double current = timeOf(received);
        int64_t noon = integerPair(received, "day_time", 0);
        int64_t dayStart = noon > 0 ? noon - NoonSeconds : dayStartOf(static_cast<int64_t>(current));
        nlohmann::json data = nlohmann::json::array();
        for (nlohmann::json slot : slots) {
            int64_t hour = wholeNumberOr(slot.value("hour", nlohmann::json()), 0);
            int64_t length = wholeNumberOr(slot.value("stop_time", nlohmann::json()), 0) -
                             wholeNumberOr(slot.value("start_time", nlohmann::json()), 0);
            int64_t start = dayStart + hour * HourSeconds;
            slot["daytime"] = std::to_string(dayStart);
            slot["start_time"] = std::to_string(start);
            slot["stop_time"] = std::to_string(start + (length > 0 ? length : DefaultLength));
            slot["status"] = current >= double(start + OpeningDelay) ? "1" : "0";
            data.push_back(std::move(slot));
        }
        Reply reply;
        reply.body = nlohmann::json{{"errno", 0}, {"errmsg", ""}, {"data", data}}.dump();
        return reply;
    }

    // The goods of one status of the slot that starts at "start_time".
    Reply slotGoods(const ReceivedRequest& received) const {
        int64_t start = integerPair(received, "start_time", 0);
        int64_t status = integerPair(received, "status", 1) == 2 ? 2 : 1;
        nlohmann::json goods = nlohmann::json::array();
        std::string hour = std::to_string(localTime(start).tm_hour);
        if (start > 0 && !pool.empty() && counts.contains(hour) && counts[hour].is_array() &&
            counts[hour].size() == 2) {
            int64_t count = wholeNumberOr(counts[hour][static_cast<size_t>(status - 1)], 0);
            int64_t stop = integerPair(received, "stop_time", start + DefaultLength);
            goods = pageOfGoods(count, received, [&](int64_t at) {
                nlohmann::json item = pool[static_cast<size_t>(at) % pool.size()];
                std::string id = std::to_string(localTime(start).tm_hour * 100000 + status * 10000 + at + 1);
                item["goods_id"] = id;
                item["feed_id"] = id;
                item["start_time"] = std::to_string(start + OpeningDelay);
                item["stop_time"] = std::to_string(stop);
                item["goods_endtime"] = item["stop_time"];
                item["template"] = "9";
                return item;
            });
        }
        Reply reply;
        reply.body = envelope(0, "", goods.dump());
        return reply;
    }
};

} // namespace

void addNoticeRoutes(DevServer& server, const Options& options) {
    auto notices = std::make_shared<Notices>();
    notices->slots = fixtureMember(readJsonFile(options.fixtures / "api" / "Basis" / "getPredictionList.json", nullptr),
                                   "data", nlohmann::json::array());
    notices->counts = fixtureMember(readJsonFile(options.fixtures / "watch" / "notice_goods.json", nullptr), "slots",
                                    nlohmann::json::object());
    notices->pool = goodsPool(options.fixtures);
    server.addRoute("Basis/getPredictionList",
                    [notices](const ReceivedRequest& received) { return notices->daySlots(received); });
    server.addRoute("Goods/getPridictionGoodsList",
                    [notices](const ReceivedRequest& received) { return notices->slotGoods(received); });
}

} // namespace devserver
