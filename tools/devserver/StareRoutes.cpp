#include "StareRoutes.h"

#include "DevServer.h"
#include "FixtureFiles.h"
#include "FixtureTimes.h"
#include "GoodsCatalogue.h"
#include "GoodsRoutes.h"
#include "JsonFields.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace devserver {

namespace {

// The price classes of "up_or_down"."flag" each tab lists (0: every class).
constexpr int64_t OffShelf = 1;
constexpr int64_t Preview = 2;
constexpr int64_t PriceUp = 3;
constexpr int64_t PriceDown = 4;
constexpr int64_t Steady = 5;
constexpr int64_t DaySeconds = 86400;
// A curve shows the prices of at most this many days.
constexpr int64_t CurveDays = 7;

int64_t flagOf(const nlohmann::json& item) {
    auto change = item.find("up_or_down");
    if (change == item.end() || !change->is_object()) {
        return 0;
    }
    auto flag = change->find("flag");
    return flag != change->end() && flag->is_number_integer() ? flag->get<int64_t>() : 0;
}

std::string goodsIdOf(const nlohmann::json& item) {
    auto info = item.find("goodsInfo");
    if (info == item.end() || !info->is_object()) {
        return {};
    }
    auto id = info->find("goods_id");
    return id != info->end() && id->is_string() ? id->get<std::string>() : std::string();
}

bool listedOnTab(int64_t tab, int64_t flag) {
    switch (tab) {
    case 1:
        return flag == PriceDown;
    case 2:
        return flag == PriceUp;
    case 3:
        return flag == OffShelf;
    default:
        return true;
    }
}

// The id of the catalogue goods a watch entry names.
std::optional<int64_t> watchedIdOf(const nlohmann::json& entry) {
    return wholeNumberOfText(goodsIdOf(entry));
}

// A watch entry names its goods by a catalogue id; throws for one that names none.
void checkWatchEntry(const nlohmann::json& entry, const GoodsCatalogue& catalogue) {
    requireKind(entry, nlohmann::json::object(), "a watched goods item");
    requireKind(entry.value("goodsInfo", nlohmann::json::object()), nlohmann::json::object(), "\"goodsInfo\"");
    std::optional<int64_t> id = watchedIdOf(entry);
    if (!id || !catalogue.goodsItemOf(*id)) {
        throw std::runtime_error("the watched goods \"" + goodsIdOf(entry) + "\" is no goods of the catalogue");
    }
}

// The entry with its goods as the catalogue has it, and what only the watch list says of it (the
// user's watching, the price flag, an activity) added.
nlohmann::json watchedGoods(nlohmann::json entry, const GoodsCatalogue& catalogue) {
    std::optional<nlohmann::json> goods = catalogue.goods(watchedIdOf(entry).value_or(0));
    if (!goods) {
        return nullptr;
    }
    for (const auto& [key, value] : entry["goodsInfo"].items()) {
        if (!goods->contains(key)) {
            (*goods)[key] = value;
        }
    }
    entry["goodsInfo"] = std::move(*goods);
    return entry;
}

// A price in yuan as the watch list writes it: "20", "2.5", "19.9".
std::string priceText(double price) {
    std::string text = std::to_string(std::round(price * 100) / 100);
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.') {
        text.pop_back();
    }
    return text;
}

double priceOf(const std::string& text) {
    return std::strtod(text.c_str(), nullptr);
}

// The entry of a goods item the user watched here: its price then and now, the price class from
// then to now, a curve of its prices over the days since (the catalogue keeps one price: each day
// the price of then until today's), and how long it has been watched.
nlohmann::json watchEntry(const GoodsCatalogue& catalogue, size_t item, const WatchBook::Watch& watch, int64_t now) {
    nlohmann::json goods = catalogue.ownRecord(item, {{"collection_status", "1"}});
    double then = priceOf(watch.price.value_or(goods.value("price", std::string())));
    double price = priceOf(goods.value("price", std::string()));
    int64_t days = watch.since > 0 ? std::max<int64_t>(0, (now - watch.since) / DaySeconds) : 0;
    int64_t flag = Steady;
    std::string word =
        days > 0 ? "最近" + std::to_string(std::min(days, CurveDays)) + "天价格没有变化" : "价格有变化会第一时间告诉你";
    if (catalogue.stateOf(item) == SaleState::Ended) {
        flag = OffShelf;
        word = "商品已下架，上架后会告诉你";
    } else if (catalogue.stateOf(item) == SaleState::Coming) {
        flag = Preview;
        word = "开抢前价格";
    } else if (std::round(price * 100) > std::round(then * 100)) {
        flag = PriceUp;
        word = "比被盯时涨了" + priceText(price - then) + "元";
    } else if (std::round(price * 100) < std::round(then * 100)) {
        flag = PriceDown;
        word = "比被盯时降了" + priceText(then - price) + "元";
    }
    nlohmann::json curve = nlohmann::json::array();
    int64_t points = std::clamp<int64_t>(days + 1, 2, CurveDays);
    for (int64_t point = 0; point + 1 < points; ++point) {
        curve.push_back(priceText(then));
    }
    curve.push_back(priceText(price));
    return {
        {"goodsInfo", std::move(goods)},
        {"up_or_down", {{"flag", flag}, {"price", priceText(std::abs(price - then))}, {"ding_price", priceText(then)}}},
        {"curve", curve},
        {"curve_word", {word}},
        {"ding", days > 0 ? "小助手已经帮你盯了" + std::to_string(days) + "天" : "小助手从今天开始帮你盯"}};
}

struct AttentionList {
    nlohmann::json fixture;
    std::shared_ptr<const WatchBook> watches;

    // The user's watched goods: those watched here, the latest first, then the fixture's that the
    // user has neither unwatched nor watched anew.
    std::vector<nlohmann::json> watched(const GoodsCatalogue& catalogue, const ReceivedRequest& request) const {
        std::string sign = request.header("usersign").value_or("");
        std::vector<WatchBook::Watch> kept =
            watches && !sign.empty() ? watches->all(sign) : std::vector<WatchBook::Watch>();
        std::map<std::string, const WatchBook::Watch*> byGoods;
        for (const auto& watch : kept) {
            byGoods[watch.goods] = &watch;
        }
        std::vector<nlohmann::json> entries;
        for (const nlohmann::json& item : fixture["goods"]) {
            auto watch = byGoods.find(goodsIdOf(item));
            if (watch == byGoods.end() || (watch->second->watched && !watch->second->price)) {
                entries.push_back(watchedGoods(item, catalogue));
            }
        }
        std::stable_sort(kept.begin(), kept.end(),
                         [](const auto& left, const auto& right) { return left.since > right.since; });
        std::vector<nlohmann::json> watchedHere;
        int64_t now = static_cast<int64_t>(appTimeOf(request));
        for (const auto& watch : kept) {
            std::optional<int64_t> id = wholeNumberOfText(watch.goods);
            std::optional<size_t> item = id ? catalogue.goodsWithOwnId(*id) : std::nullopt;
            bool inFixture = std::any_of(fixture["goods"].begin(), fixture["goods"].end(),
                                         [&](const nlohmann::json& entry) { return goodsIdOf(entry) == watch.goods; });
            if (watch.watched && item && (watch.price || !inFixture)) {
                watchedHere.push_back(watchEntry(catalogue, *item, watch, now));
            }
        }
        entries.insert(entries.begin(), watchedHere.begin(), watchedHere.end());
        std::erase_if(entries, [](const nlohmann::json& entry) { return entry.is_null(); });
        return entries;
    }

    Reply reply(const GoodsCatalogue& catalogue, const ReceivedRequest& request) const {
        int64_t tab = integerPair(request, "type", 0);
        std::vector<nlohmann::json> entries = watched(catalogue, request);
        std::vector<const nlohmann::json*> listed;
        int64_t down = 0;
        int64_t up = 0;
        for (const nlohmann::json& entry : entries) {
            int64_t flag = flagOf(entry);
            down += flag == PriceDown ? 1 : 0;
            up += flag == PriceUp ? 1 : 0;
            if (listedOnTab(tab, flag)) {
                listed.push_back(&entry);
            }
        }
        nlohmann::json page =
            pageOfGoods(int64_t(listed.size()), request, [&](int64_t position) { return *listed[size_t(position)]; });
        nlohmann::json body = {{"errno", 0},
                               {"errmsg", ""},
                               {"number",
                                {{"check_goods_count", fixture.value("check_goods_count", 0)},
                                 {"total_count", entries.size()},
                                 {"down_price_count", down},
                                 {"up_price_count", up}}},
                               {"data", page}};
        Reply answer;
        answer.body = body.dump();
        return answer;
    }
};

} // namespace

void addStareRoutes(DevServer& server, const Options& options, std::shared_ptr<WatchBook> watches,
                    const std::shared_ptr<GoodsCatalogue>& catalogue) {
    catalogue->load(options.fixtures);
    auto list = std::make_shared<AttentionList>();
    list->fixture = readJsonFile(options.fixtures / "watch" / "attention_goods.json", nlohmann::json::object());
    list->fixture["goods"] = fixtureMember(list->fixture, "goods", nlohmann::json::array());
    std::set<std::string> fromTheStart;
    for (const auto& entry : list->fixture["goods"]) {
        checkWatchEntry(entry, *catalogue);
        fromTheStart.insert(goodsIdOf(entry));
    }
    if (watches) {
        watches->watchFromTheStart(std::move(fromTheStart));
    }
    list->watches = std::move(watches);
    server.addRoute("Goods/getUserAttentionGoods",
                    [list, catalogue](const ReceivedRequest& request) { return list->reply(*catalogue, request); });
}

} // namespace devserver
