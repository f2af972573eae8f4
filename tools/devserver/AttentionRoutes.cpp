#include "AttentionRoutes.h"

#include "ApiReplies.h"
#include "ArticleCatalogue.h"
#include "ArticleReader.h"
#include "CollectionBook.h"
#include "DevServer.h"
#include "FixtureFiles.h"
#include "FixtureTimes.h"
#include "JsonFields.h"
#include "ShopView.h"
#include "WatchBook.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace devserver {

namespace {

using Item = CollectionBook::Item;

enum ItemKind : int64_t { ShopGoods = 0, Article = 1, ArticleGoods = 2, Picture = 3, UnknownKind = 5 };

constexpr const char* TaobaoMall = "441981";
constexpr const char* TmallMall = "337590";
constexpr const char* OtherMall = "3";

const char* const Titles[] = {"加厚羊羔绒连帽卫衣", "冬季保暖内衣限时五折", "零食大礼包 9.9 元包邮", "羊毛围巾两条装"};

// The mall a shop goods item of the start was followed in: Tmall and Taobao in turn, now and then
// another mall, which the app leaves out.
std::string mallOf(int n) {
    if (n % 20 == 12) {
        return OtherMall;
    }
    return n % 8 == 0 ? TaobaoMall : TmallMall;
}

// Item n of the start: the four kinds in turn, with now and then one the app leaves out (a shop
// goods of another mall, an article without its article, an unknown kind).
Item startItem(const GoodsCatalogue& catalogue, int n) {
    if (n % 25 == 24) {
        return {UnknownKind, std::to_string(n)};
    }
    if (n % 25 == 23) {
        return {Article, std::to_string(8000 + n)};
    }
    switch (n % 4) {
    case 0: {
        // A goods item of the catalogue as the mall it was followed in sells it.
        std::optional<size_t> goods = catalogue.goodsInTurn(0, n);
        std::optional<int64_t> id = goods ? catalogue.mallListingId(*goods, mallOf(n)) : std::nullopt;
        return {ShopGoods, std::to_string(id.value_or(0))};
    }
    case 1:
        return {Article, std::to_string(8000 + n)};
    case 2:
        return {ArticleGoods, std::to_string(600000 + n)};
    default:
        return {Picture, std::to_string(9000 + n)};
    }
}

// The articles of the start (every fourth item) have none, one, two and three pictures in turn.
nlohmann::json startArticle(int n) {
    nlohmann::json content = nlohmann::json::array();
    for (int picture = 0; picture < n / 4 % 4; ++picture) {
        content.push_back(
            {{"type", 2}, {"image_min_url", "{{BASE}}/static/articles/" + std::to_string(picture + 1) + ".png"}});
    }
    return {
        {"article_id", std::to_string(8000 + n)},
        {"article_title", std::string("分享过的文章：") + Titles[n % 4]},
        {"read_num", "128"},
        {"create_time", std::to_string(fixtureTime(1797001200))},
        {"user_info", {{"user_name", "福利君"}}},
        {"channel_list", {{{"channel_id", n % 8 == 1 ? "33" : "7"}, {"channel_name", n % 8 == 1 ? "团购" : "福利"}}}},
        {"content", content},
        {"goods_name", Titles[n % 4]},
        {"goods_image", "{{BASE}}/static/goods/2.png"},
        {"price", "168.00"},
        {"new_price1", "59.00"},
        {"tg_user_count", "37"}};
}

nlohmann::json startArticleGoods(int n) {
    return {{"goods_id", std::to_string(600000 + n)},
            {"title", Titles[n % 4]},
            {"image_url", "{{BASE}}/static/goods/" + std::to_string(n % 6 + 1) + ".png"},
            {"url", "{{BASE}}/static/goods/1.html"},
            {"price", "39.90"},
            {"order_value", "3"},
            {"collection_status", "0"},
            {"shop", "天猫"}};
}

// What the list shows of its items: the start's own, and what the catalogues hold of the others.
struct ListedItems {
    const ShopView& view;
    const ArticleBooks& articles;
    const ArticleReader& reader;
    const std::map<Item, int>& startPlaces;

    nlohmann::json entryOf(const Item& item) const {
        auto start = startPlaces.find(item);
        return start != startPlaces.end() ? startEntry(item, start->second) : collectedEntry(item);
    }

    nlohmann::json startEntry(const Item& item, int n) const {
        nlohmann::json entry = {{"object_type", item.first}, {"object_id", item.second}};
        if (n % 25 == 24) {
            return entry;
        }
        if (n % 25 == 23) {
            entry["article_info"] = nullptr;
            return entry;
        }
        switch (item.first) {
        case ShopGoods:
            entry["goods_info"] = shopGoods(item.second).value_or(nlohmann::json());
            break;
        case Article:
            entry["article_info"] = reader.record(startArticle(n));
            break;
        case ArticleGoods:
            entry["goods_info"] = startArticleGoods(n);
            break;
        default:
            entry["article_id"] = std::to_string(8000 + n);
            entry["article_title"] = std::string("图片出自：") + Titles[n % 4];
            entry["image_path"] = "{{BASE}}/static/articles/" + std::to_string(n % 3 + 1) + ".png";
            entry["image_desc"] = "第 " + std::to_string(n) + " 张";
        }
        return entry;
    }

    // An item collected here; null for one the shop has nothing of to show (a picture of no article
    // it knows, goods it does not sell).
    nlohmann::json collectedEntry(const Item& item) const {
        nlohmann::json entry = {{"object_type", item.first}, {"object_id", item.second}};
        if (item.first == Article) {
            entry["article_info"] = reader.record(articles.catalogue->articleOf(item.second));
            return entry;
        }
        std::optional<nlohmann::json> goods =
            item.first == ShopGoods || item.first == ArticleGoods ? shopGoods(item.second) : std::nullopt;
        if (!goods) {
            return nullptr;
        }
        entry["goods_info"] = item.first == ShopGoods ? *goods : articleGoodsOf(*goods);
        return entry;
    }

    std::optional<nlohmann::json> shopGoods(const std::string& id) const {
        std::optional<int64_t> number = wholeNumberOfText(id);
        std::optional<ListedGoods> goods = number ? view.listedUnder(*number) : std::nullopt;
        return goods ? std::optional(view.records({std::move(*goods)}).record(0)) : std::nullopt;
    }

    // A goods item out of an article, as such items are listed.
    static nlohmann::json articleGoodsOf(const nlohmann::json& goods) {
        return {{"goods_id", goods.value("goods_id", "")},
                {"title", goods.value("goods_name", "")},
                {"image_url", goods.value("goods_image", "")},
                {"url", goods.value("goods_short_url", "")},
                {"price", goods.value("price", "")},
                {"order_value", goods.value("collection_num", "0")},
                {"collection_status", "1"},
                {"shop", goods.value("shop_name", "")}};
    }
};

// The own ids of the goods the user unwatched: their shop goods items leave the list.
std::set<int64_t> unwatchedGoods(const Shop& shop, const std::string& sign) {
    std::set<int64_t> unwatched;
    if (!shop.watches() || sign.empty()) {
        return unwatched;
    }
    for (const WatchBook::Watch& watch : shop.watches()->all(sign)) {
        if (std::optional<int64_t> own = wholeNumberOfText(watch.goods); own && !watch.watched) {
            unwatched.insert(*own);
        }
    }
    return unwatched;
}

class SharedList {
public:
    SharedList(std::shared_ptr<Shop> shop, ArticleBooks articles)
        : m_shop(std::move(shop)), m_articles(std::move(articles)) {
        std::vector<Item> start;
        for (int n = 0; n < AttentionItemCount; ++n) {
            start.push_back(startItem(m_shop->catalogue(), n));
            m_startPlaces.emplace(start.back(), n);
        }
        m_articles.collections->holdFromTheStart(std::move(start));
    }

    Reply list(const ReceivedRequest& request) const {
        ShopView view(*m_shop, request);
        CollectionBook::Collector collector = collectorOf(request);
        ArticleReader reader = m_articles.readerOf(collector);
        ListedItems listed{view, m_articles, reader, m_startPlaces};
        std::vector<std::string> malls = view.askedFilter(std::nullopt).malls;
        std::set<int64_t> unwatched = unwatchedGoods(*m_shop, collector.sign);
        nlohmann::json kept = nlohmann::json::array();
        for (const Item& item : m_articles.collections->held(collector)) {
            nlohmann::json entry = listed.entryOf(item);
            if (!entry.is_null() && (item.first != ShopGoods || showsShopGoods(item.second, malls, unwatched))) {
                kept.push_back(std::move(entry));
            }
        }
        PageSpan span = pageSpanOf(request, static_cast<int64_t>(kept.size()), 40);
        nlohmann::json data = nlohmann::json::array();
        for (int64_t index = span.first; index < span.end; ++index) {
            data.push_back(kept[size_t(index)]);
        }
        return jsonReply(envelope(0, "", data.dump()));
    }

    Reply toggle(const ReceivedRequest& request) const {
        Item item{integerPair(request, "object_type", -1), request.pair("object_id").value_or("")};
        if (item.first < 0 || item.second.empty() ||
            !m_articles.collections->toggle(collectorOf(request), item).has_value()) {
            return jsonReply(envelope(1, "参数错误"));
        }
        return jsonReply(envelope(0, ""));
    }

private:
    // A shop goods item shows when its mall is among those asked (all when none is) and the user has
    // not unwatched it.
    bool showsShopGoods(const std::string& id, const std::vector<std::string>& malls,
                        const std::set<int64_t>& unwatched) const {
        const GoodsCatalogue& catalogue = m_shop->catalogue();
        std::optional<int64_t> number = wholeNumberOfText(id);
        std::optional<size_t> goods = number ? catalogue.goodsItemOf(*number) : std::nullopt;
        if (!goods) {
            return true;
        }
        std::string mall = catalogue.mallListedAs(*number).value_or("");
        bool mallAsked = malls.empty() || std::find(malls.begin(), malls.end(), mall) != malls.end();
        return mallAsked && !unwatched.contains(catalogue.ownId(*goods));
    }

    std::shared_ptr<Shop> m_shop;
    ArticleBooks m_articles;
    std::map<Item, int> m_startPlaces;
};

} // namespace

void addAttentionRoutes(DevServer& server, const Options& options, const std::shared_ptr<Shop>& shop,
                        const ArticleBooks& articles) {
    shop->catalogue().load(options.fixtures);
    articles.catalogue->load(options.fixtures);
    auto list = std::make_shared<SharedList>(shop, articles);
    server.addRoute("Fx/getUserAttention", [list](const ReceivedRequest& request) { return list->list(request); });
    server.addRoute("Fx/doAttention", [list](const ReceivedRequest& request) { return list->toggle(request); });
}

} // namespace devserver
