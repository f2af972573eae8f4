#include "NoticeRoutes.h"

#include "ApiReplies.h"
#include "DevServer.h"
#include "FixtureFiles.h"
#include "FixtureTimes.h"
#include "JsonFields.h"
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
// The sale of a mall's own line, for its goods no line of the fixture covers.
constexpr const char* OwnLineName = "限时抢购";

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

    // A slot counts its goods, and its lines ("activitys", the shops selling in it) cover them, each
    // goods once: a line of the fixture covers the slot's goods of its shop, a mall's line those of the
    // mall's shops no shop's line of the slot covers, and every mall with goods no line covers gets a
    // line of its own. Each line counts what it covers and shows its shop's or mall's logo; a line
    // that covers nothing is left out, so the lines' counts add up to what the slot lists.
    static void countGoods(const ShopView& view, nlohmann::json& slot, int64_t start, int64_t stop) {
        const GoodsCatalogue& catalogue = view.catalogue();
        // The slot's two statuses together: its goods, ended or not.
        std::vector<size_t> goods = catalogue.goodsWhere(view.inState(std::nullopt));
        std::erase_if(goods, [&](size_t index) {
            return catalogue.saleStart(index) < start || catalogue.saleStart(index) >= stop;
        });
        slot["count"] = std::to_string(goods.size());
        nlohmann::json sales = slot.value("activitys", nlohmann::json());
        if (!sales.is_array()) {
            return;
        }
        std::vector<bool> covered(goods.size(), false);
        // What a line of `seller` covers of the goods no line covered before it.
        auto cover = [&](const std::string& seller) {
            int64_t count = 0;
            for (size_t at = 0; at < goods.size(); ++at) {
                bool ofSeller = catalogue.isMall(seller) ? catalogue.mallOf(goods[at]) == seller
                                                         : catalogue.shopOf(goods[at]) == seller;
                if (!covered[at] && ofSeller) {
                    covered[at] = true;
                    ++count;
                }
            }
            return count;
        };
        // The shops' lines cover their goods before the malls' lines take the rest.
        std::vector<int64_t> counts(sales.size(), 0);
        for (bool malls : {false, true}) {
            for (size_t at = 0; at < sales.size(); ++at) {
                std::string seller = sales[at].is_object() ? textOf(sales[at], "shop_id") : "";
                if (!seller.empty() && catalogue.isMall(seller) == malls) {
                    counts[at] = cover(seller);
                }
            }
        }
        nlohmann::json lines = nlohmann::json::array();
        for (size_t at = 0; at < sales.size(); ++at) {
            if (counts[at] > 0) {
                lines.push_back(lineOf(catalogue, sales[at], counts[at]));
            }
        }
        for (const std::string& mall : catalogue.mallIds()) {
            if (int64_t count = cover(mall); count > 0) {
                nlohmann::json sale = {{"activity_id", "0"}, {"activity_name", OwnLineName}, {"shop_id", mall}};
                lines.push_back(lineOf(catalogue, sale, count));
            }
        }
        slot["activitys"] = std::move(lines);
    }

    // A line of the slot: its sale, named and shown as its shop or mall, counting `count` goods.
    static nlohmann::json lineOf(const GoodsCatalogue& catalogue, nlohmann::json sale, int64_t count) {
        std::string seller = textOf(sale, "shop_id");
        sale["goods_num"] = std::to_string(count);
        if (std::optional<Seller> known = catalogue.sellerOf(seller)) {
            sale["shop_name"] = known->name;
        }
        sale["avatar"] = {{"big", catalogue.logoOf(seller)}};
        return sale;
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
