#include "NoticeRoutes.h"

#include "ApiReplies.h"
#include "DevServer.h"
#include "FixtureFiles.h"
#include "FixtureTimes.h"
#include "Seconds.h"
#include "ShopTime.h"
#include "ShopView.h"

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

// A slot opens ten minutes after its start.
constexpr int64_t OpeningDelay = 600;
constexpr int64_t DefaultLength = 2 * HourSeconds;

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

// The goods whose sale starts from `start` up to `stop`, in the state a slot's status asks for:
// status 1 those not ended at the moment asked, status 2 the ended ones.
std::vector<size_t> slotGoods(const ShopView& view, const GoodsFilter& filter, int64_t start, int64_t stop,
                              int64_t status) {
    const GoodsCatalogue& catalogue = view.catalogue();
    std::vector<size_t> goods;
    for (size_t index : catalogue.goodsWhere(filter)) {
        bool ended = view.stateOf(index) == SaleState::Ended;
        if (catalogue.saleStart(index) >= start && catalogue.saleStart(index) < stop && ended == (status == 2)) {
            goods.push_back(index);
        }
    }
    return goods;
}

struct Notices {
    nlohmann::json slots = nlohmann::json::array();
    std::shared_ptr<Shop> shop;

    // The template's slots at their hours of the shop's day asked ("day_time", a moment of it: the
    // app sends its noon; the day of the moment asked without one), begun by the clock, each
    // counting its goods.
    Reply daySlots(const ReceivedRequest& received) const {
        ShopView view(*shop, received);
        auto current = static_cast<double>(view.moment());
        int64_t dayTime = integerPair(received, "day_time", 0);
        int64_t dayStart = shopMidnightOf(dayTime > 0 && dayTime < MostSeconds ? dayTime : view.moment());
        nlohmann::json data = nlohmann::json::array();
        for (nlohmann::json slot : slots) {
            int64_t hour = wholeNumberOr(slot.value("hour", nlohmann::json()), 0);
            int64_t start = dayStart + std::clamp<int64_t>(hour, 0, 23) * HourSeconds;
            int64_t stop = start + lengthOf(slot);
            slot["daytime"] = std::to_string(dayStart);
            slot["start_time"] = std::to_string(start);
            slot["stop_time"] = std::to_string(stop);
            slot["status"] = current >= double(start + OpeningDelay) ? "1" : "0";
            countGoods(view, slot, start, stop);
            data.push_back(std::move(slot));
        }
        Reply reply;
        reply.body = nlohmann::json{{"errno", 0}, {"errmsg", ""}, {"data", data}}.dump();
        return reply;
    }

    // A slot counts its goods, and each of its shop sales those of its shop (a mall's: of its shops).
    static void countGoods(const ShopView& view, nlohmann::json& slot, int64_t start, int64_t stop) {
        const GoodsCatalogue& catalogue = view.catalogue();
        // The slot's two statuses together: its goods, ended or not.
        std::vector<size_t> goods = catalogue.goodsWhere(view.inState(std::nullopt));
        std::erase_if(goods, [&](size_t index) {
            return catalogue.saleStart(index) < start || catalogue.saleStart(index) >= stop;
        });
        slot["count"] = std::to_string(goods.size());
        auto sales = slot.find("activitys");
        if (sales == slot.end() || !sales->is_array()) {
            return;
        }
        for (auto& sale : *sales) {
            if (!sale.is_object()) {
                continue;
            }
            std::string seller = sale.value("shop_id", std::string());
            sale["goods_num"] = std::to_string(std::count_if(goods.begin(), goods.end(), [&](size_t index) {
                return !seller.empty() && (catalogue.shopOf(index) == seller || catalogue.mallOf(index) == seller);
            }));
        }
    }

    static int64_t lengthOf(const nlohmann::json& slot) {
        int64_t length = wholeNumberOr(slot.value("stop_time", nlohmann::json()), 0) -
                         wholeNumberOr(slot.value("start_time", nlohmann::json()), 0);
        return length > 0 && length < DaySeconds ? length : DefaultLength;
    }

    // The goods of one status of the slot from "start_time" to "stop_time".
    Reply goodsPage(const ReceivedRequest& received) const {
        ShopView view(*shop, received);
        int64_t start = integerPair(received, "start_time", 0);
        int64_t stop = integerPair(received, "stop_time", 0);
        int64_t status = integerPair(received, "status", 1) == 2 ? 2 : 1;
        if (start <= 0 || start >= MostSeconds || stop <= start || stop - start > DaySeconds) {
            return success(nlohmann::json::array());
        }
        std::vector<size_t> goods = slotGoods(view, view.askedFilter(std::nullopt), start, stop, status);
        std::vector<ListedGoods> page = ShopView::listedIn(goods, view.pageOf(goods));
        for (ListedGoods& one : page) {
            one.changes["template"] = "9";
        }
        return view.pageReply(std::move(page));
    }
};

} // namespace

void addNoticeRoutes(DevServer& server, const Options& options, const std::shared_ptr<Shop>& shop) {
    shop->catalogue().load(options.fixtures);
    auto notices = std::make_shared<Notices>();
    notices->slots = fixtureMember(readJsonFile(options.fixtures / "api" / "Basis" / "getPredictionList.json", nullptr),
                                   "data", nlohmann::json::array());
    notices->shop = shop;
    server.addRoute("Basis/getPredictionList",
                    [notices](const ReceivedRequest& received) { return notices->daySlots(received); });
    server.addRoute("Goods/getPridictionGoodsList",
                    [notices](const ReceivedRequest& received) { return notices->goodsPage(received); });
}

} // namespace devserver
