#include "StareRoutes.h"

#include "DevServer.h"
#include "FixtureFiles.h"
#include "FixtureTimes.h"
#include "JsonFields.h"
#include "Seconds.h"
#include "ShopView.h"
#include "WatchBook.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <set>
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
// The helper checks each watched goods item this often.
constexpr int64_t CheckSeconds = 3600;
// A curve shows the prices of at most this many days.
constexpr int64_t CurveDays = 7;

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
        throw FixtureFault("the watched goods \"" + goodsIdOf(entry) + "\" is no goods of the catalogue");
    }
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

// One goods item of the list: one the user watched here, or one of the fixture's watched from the
// start; its price when it was watched, since when (0: from the start), and the class of its price
// from then to its state and price now.
struct Watched {
    size_t goods;
    const nlohmann::json* fromTheStart = nullptr;
    double then = 0;
    int64_t since = 0;
    int64_t flag = Steady;

    int64_t daysWatched(int64_t now) const { return since > 0 ? std::max<int64_t>(0, (now - since) / DaySeconds) : 0; }
};

int64_t priceFlagOf(const ShopView& view, size_t item, double then) {
    double price = view.catalogue().priceValueOf(item);
    if (view.stateOf(item) == SaleState::Ended) {
        return OffShelf;
    }
    if (view.stateOf(item) == SaleState::Coming) {
        return Preview;
    }
    if (std::round(price * 100) > std::round(then * 100)) {
        return PriceUp;
    }
    return std::round(price * 100) < std::round(then * 100) ? PriceDown : Steady;
}

// The price of a day of a curve: its number, or its text less the "n" that marks a day the helper did
// not check itself (as the app reads it); nothing for a day without a price (null).
std::optional<double> priceOfDay(const nlohmann::json& point) {
    if (point.is_number()) {
        return point.get<double>();
    }
    if (!point.is_string()) {
        return std::nullopt;
    }
    std::string text = point.get<std::string>();
    if (size_t mark = text.find('n'); mark != std::string::npos) {
        text.erase(mark, 1);
    }
    char* end = nullptr;
    double price = std::strtod(text.c_str(), &end);
    return !text.empty() && *end == '\0' ? std::optional<double>(price) : std::nullopt;
}

// How the curve's prices went over the days it shows, counted from each day's price to the next day
// that has one: "最近7天降价4次", "最近5天涨价2次", both, or "最近3天价格没有变化".
std::string changesOf(const nlohmann::json& curve) {
    int64_t falls = 0;
    int64_t rises = 0;
    std::optional<int64_t> before;
    for (const auto& point : curve) {
        std::optional<double> price = priceOfDay(point);
        if (!price) {
            continue;
        }
        auto cents = static_cast<int64_t>(std::llround(*price * 100));
        falls += before && cents < *before ? 1 : 0;
        rises += before && cents > *before ? 1 : 0;
        before = cents;
    }
    std::string words = "最近" + std::to_string(curve.size()) + "天";
    if (falls == 0 && rises == 0) {
        return words + "价格没有变化";
    }
    std::string fell = falls > 0 ? "降价" + std::to_string(falls) + "次" : "";
    std::string rose = rises > 0 ? "涨价" + std::to_string(rises) + "次" : "";
    return words + fell + (falls > 0 && rises > 0 ? "，" : "") + rose;
}

// The words under a watched goods item's curve: what its price class says of the curve (the prices
// before a sale begins, a goods taken off), then how its prices went over the days it shows; a curve
// of one day (a goods watched today) has no changes to count yet.
nlohmann::json curveWordsOf(int64_t flag, const nlohmann::json& curve, bool spansDays) {
    nlohmann::json words = nlohmann::json::array();
    if (flag == Preview) {
        words.push_back("开抢前价格");
    }
    if (flag == OffShelf) {
        words.push_back("商品已下架，上架后会告诉你");
    }
    if (spansDays && curve.is_array() && curve.size() > 1) {
        words.push_back(changesOf(curve));
    } else if (words.empty()) {
        words.push_back("价格有变化会第一时间告诉你");
    }
    return words;
}

nlohmann::json upOrDown(const ShopView& view, const Watched& watched) {
    double price = view.catalogue().priceValueOf(watched.goods);
    return {{"flag", watched.flag},
            {"price", priceText(std::abs(price - watched.then))},
            {"ding_price", priceText(watched.then)}};
}

// The entry of a goods item the user watched here: its price then and now, the price class from
// then to now, a curve of its prices over the days since, today's included (the catalogue keeps one
// price: each day the price of then until today's; a goods watched today shows the two), its words,
// and how long it has been watched.
nlohmann::json watchEntry(const ShopView& view, const Watched& watched, nlohmann::json goods) {
    int64_t days = watched.daysWatched(view.moment());
    nlohmann::json curve = nlohmann::json::array();
    int64_t points = std::clamp<int64_t>(days + 1, 2, CurveDays);
    for (int64_t point = 0; point + 1 < points; ++point) {
        curve.push_back(priceText(watched.then));
    }
    curve.push_back(priceText(view.catalogue().priceValueOf(watched.goods)));
    nlohmann::json words = curveWordsOf(watched.flag, curve, days > 0);
    return {{"goodsInfo", std::move(goods)},
            {"up_or_down", upOrDown(view, watched)},
            {"curve", std::move(curve)},
            {"curve_word", std::move(words)},
            {"ding", days > 0 ? "小助手已经帮你盯了" + std::to_string(days) + "天" : "小助手从今天开始帮你盯"}};
}

// A fixture's entry with its goods as the catalogue has it and what only the watch list says of it
// (an activity) added: its price class is the goods' own now against the fixture's price when
// watched, and its words are those of that class and of the fixture's curve.
nlohmann::json fixtureEntry(const ShopView& view, const Watched& watched, nlohmann::json goods) {
    nlohmann::json entry = *watched.fromTheStart;
    for (const auto& [key, value] : entry["goodsInfo"].items()) {
        if (!goods.contains(key)) {
            goods[key] = value;
        }
    }
    entry["goodsInfo"] = std::move(goods);
    entry["up_or_down"] = upOrDown(view, watched);
    entry["curve_word"] = curveWordsOf(watched.flag, entry.value("curve", nlohmann::json::array()), true);
    return entry;
}

struct AttentionList {
    nlohmann::json fixture;
    std::shared_ptr<Shop> shop;
    // The fixtures' moment, as the server's times stand: the fixture's count of checks is as of then.
    int64_t checkedUntil = 0;

    // The checks of the user's goods: the helper checks each watched goods item once an hour, so the
    // fixture's count of checks (as of the fixtures' moment) grows by every whole hour each goods
    // item has been watched since then, or since it was watched here.
    int64_t checks(const std::vector<Watched>& entries, int64_t moment) const {
        int64_t count = fixture.value("check_goods_count", int64_t{0});
        for (const Watched& entry : entries) {
            int64_t since = std::max(checkedUntil, entry.since);
            count += std::max<int64_t>(0, (moment - since) / CheckSeconds);
        }
        return count;
    }

    // The user's watched goods: those watched here, the latest first, then the fixture's that the
    // user has neither unwatched nor watched anew; each with its price class now. A watch of a
    // fixture's goods kept before the book kept prices leaves the fixture's entry in place.
    std::vector<Watched> watched(const ShopView& view, const std::vector<WatchBook::Watch>& kept) const {
        const GoodsCatalogue& catalogue = view.catalogue();
        const WatchBook& watches = *shop->watches();
        std::vector<Watched> all;
        std::set<std::string> fixtureLeft;
        for (const auto& watch : kept) {
            bool inFixture = watches.watchedFromTheStart(watch.goods);
            if (inFixture && (!watch.watched || watch.price)) {
                fixtureLeft.insert(watch.goods);
            }
            std::optional<int64_t> id = wholeNumberOfText(watch.goods);
            std::optional<size_t> item = id ? catalogue.goodsWithOwnId(*id) : std::nullopt;
            if (watch.watched && item && (watch.price || !inFixture)) {
                double then = watch.price ? priceOf(*watch.price) : catalogue.priceValueOf(*item);
                all.push_back({*item, nullptr, then, watch.since});
            }
        }
        std::stable_sort(all.begin(), all.end(),
                         [](const auto& left, const auto& right) { return left.since > right.since; });
        for (const nlohmann::json& item : fixture["goods"]) {
            std::optional<size_t> goods = catalogue.goodsItemOf(watchedIdOf(item).value_or(0));
            if (goods && !fixtureLeft.contains(goodsIdOf(item))) {
                double then = priceOf(textOf(item.value("up_or_down", nlohmann::json::object()), "ding_price"));
                all.push_back({*goods, &item, then, 0});
            }
        }
        for (Watched& one : all) {
            one.flag = priceFlagOf(view, one.goods, one.then);
        }
        return all;
    }

    // The kept state is read first and let go; the page's entries, all that costs, are made after.
    Reply reply(const ReceivedRequest& request) const {
        std::string sign = request.header("usersign").value_or("");
        auto read = std::make_shared<Read>();
        if (const WatchBook* watches = shop->watches()) {
            read->watches = sign.empty() ? std::vector<WatchBook::Watch>() : watches->all(sign);
        }
        Reply answer;
        answer.makeAfterKeeping = [this, read, &request](Reply& made) {
            made.body = page(request, *read);
        };
        return answer;
    }

    // What a page reads of the kept state.
    struct Read {
        std::vector<WatchBook::Watch> watches;
    };

    std::string page(const ReceivedRequest& request, const Read& read) const {
        ShopView view(*shop, request);
        const std::vector<WatchBook::Watch>& kept = read.watches;
        if (shop->watches()) {
            view.knowWatched(shop->watches()->watchedAmong(kept));
        }
        int64_t tab = integerPair(request, "type", 0);
        std::vector<Watched> entries = watched(view, kept);
        std::vector<const Watched*> listed;
        std::vector<size_t> listedGoods;
        int64_t down = 0;
        int64_t up = 0;
        for (const Watched& entry : entries) {
            down += entry.flag == PriceDown ? 1 : 0;
            up += entry.flag == PriceUp ? 1 : 0;
            if (listedOnTab(tab, entry.flag)) {
                listed.push_back(&entry);
                listedGoods.push_back(entry.goods);
            }
        }
        PagePlaces places = view.pageOf(listedGoods);
        GoodsRecords records = view.records(ShopView::listedIn(listedGoods, places));
        nlohmann::json page = nlohmann::json::array();
        for (size_t at = 0; at < places.size(); ++at) {
            const Watched& one = *listed[places[at]];
            nlohmann::json record = records.record(at);
            page.push_back(one.fromTheStart ? fixtureEntry(view, one, std::move(record))
                                            : watchEntry(view, one, std::move(record)));
        }
        nlohmann::json body = {{"errno", 0},
                               {"errmsg", ""},
                               {"number",
                                {{"check_goods_count", checks(entries, view.moment())},
                                 {"total_count", entries.size()},
                                 {"down_price_count", down},
                                 {"up_price_count", up}}},
                               {"data", page}};
        return body.dump();
    }
};

} // namespace

void addStareRoutes(DevServer& server, const Options& options, const std::shared_ptr<Shop>& shop,
                    const std::shared_ptr<WatchBook>& watches) {
    shop->catalogue().load(options.fixtures);
    auto list = std::make_shared<AttentionList>();
    list->fixture = readJsonFile(options.fixtures / "watch" / "attention_goods.json", nlohmann::json::object());
    list->fixture["goods"] = fixtureMember(list->fixture, "goods", nlohmann::json::array());
    std::set<std::string> fromTheStart;
    for (const auto& entry : list->fixture["goods"]) {
        checkWatchEntry(entry, shop->catalogue());
        fromTheStart.insert(goodsIdOf(entry));
    }
    watches->watchFromTheStart(std::move(fromTheStart));
    list->shop = shop;
    list->checkedUntil = fixtureTime(FixtureMoment);
    server.addRoute("Goods/getUserAttentionGoods",
                    [list](const ReceivedRequest& request) { return list->reply(request); });
}

} // namespace devserver
