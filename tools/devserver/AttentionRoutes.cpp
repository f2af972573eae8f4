#include "AttentionRoutes.h"

#include "ApiReplies.h"
#include "ArticleCatalogue.h"
#include "ArticleReader.h"
#include "CollectionBook.h"
#include "DevServer.h"
#include "FixtureFiles.h"
#include "JsonFields.h"
#include "ShopView.h"
#include "WatchBook.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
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

// The mall a shop goods item of the start was followed in: Tmall and Taobao in turn, now and then
// another mall, which the app leaves out.
std::string mallOf(int n) {
    if (n % 20 == 12) {
        return OtherMall;
    }
    return n % 8 == 0 ? TaobaoMall : TmallMall;
}

// Item n of the start: the four kinds in turn, each naming what the shops hold (shop goods of the
// catalogue as the mall it was followed in sells them, the catalogue's articles and now and then a
// group buy, goods of the catalogue out of an article, pictures out of the catalogue's articles), with
// now and then one the app leaves out (a shop goods item of another mall, an unknown kind).
Item startItem(const GoodsCatalogue& goods, const ArticleCatalogue& articles, int n) {
    if (n % 25 == 24) {
        return {UnknownKind, std::to_string(n)};
    }
    switch (n % 4) {
    case 0: {
        std::optional<size_t> item = goods.goodsInTurn(0, n);
        std::optional<int64_t> id = item ? goods.mallListingId(*item, mallOf(n)) : std::nullopt;
        return {ShopGoods, std::to_string(id.value_or(0))};
    }
    case 1:
        return {Article, n % 8 == 1 ? articles.groupBuyInTurn(n / 8) : articles.articleInTurn(n / 8, false)};
    case 2: {
        std::optional<size_t> item = goods.goodsInTurn(0, n);
        return {ArticleGoods, item ? std::to_string(goods.ownId(*item)) : std::string()};
    }
    default:
        return {Picture, std::to_string(9000 + n)};
    }
}

// A picture of the start (every fourth item) is out of an article of the catalogue that shows
// pictures: its first one, named by the article's title.
nlohmann::json startPicture(const ArticleCatalogue& articles, const Item& item, int n) {
    nlohmann::json entry = {{"object_type", item.first}, {"object_id", item.second}};
    nlohmann::json article = articles.articleOf(articles.articleInTurn(n / 4, true));
    std::string picture;
    for (const auto& block : article.value("content", nlohmann::json::array())) {
        if (picture.empty() && block.value("type", 0) == 2) {
            picture = block.value("image_min_url", "");
        }
    }
    entry["article_id"] = article.value("article_id", "");
    entry["article_title"] = article.value("article_title", "");
    entry["image_path"] = picture;
    entry["image_desc"] = "第 " + std::to_string(n) + " 张";
    return entry;
}

// What the list shows of its items: the start's own, and what the catalogues hold of the others.
struct ListedItems {
    const ShopView& view;
    const ArticleBooks& articles;
    const ArticleReader& reader;
    const std::map<Item, int>& startPlaces;

    // The start's pictures and items of unknown kinds are its own; the catalogues hold the others.
    nlohmann::json entryOf(const Item& item) const {
        auto start = startPlaces.find(item);
        if (start == startPlaces.end() || item.first == ShopGoods || item.first == Article ||
            item.first == ArticleGoods) {
            return collectedEntry(item);
        }
        if (item.first == Picture) {
            return startPicture(*articles.catalogue, item, start->second);
        }
        return {{"object_type", item.first}, {"object_id", item.second}};
    }

    // An item collected here; null for one the shop has nothing of to show (an article the catalogue
    // does not hold, a picture of the start no more, goods it does not sell).
    nlohmann::json collectedEntry(const Item& item) const {
        nlohmann::json entry = {{"object_type", item.first}, {"object_id", item.second}};
        if (item.first == Article) {
            nlohmann::json article = articles.catalogue->articleOf(item.second);
            if (article.is_null()) {
                return nullptr;
            }
            entry["article_info"] = reader.record(std::move(article));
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
            start.push_back(startItem(m_shop->catalogue(), *m_articles.catalogue, n));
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
        std::vector<size_t> numbers;
        for (const Item& item : m_articles.collections->held(collector)) {
            nlohmann::json entry = listed.entryOf(item);
            if (!entry.is_null() && (item.first != ShopGoods || showsShopGoods(item.second, malls, unwatched))) {
                kept.push_back(std::move(entry));
                numbers.push_back(numberOf(item));
            }
        }
        // Paged as every list of goods is, so that an item taken out or unwatched meanwhile moves no
        // other into the pages the collector was served already.
        nlohmann::json data = nlohmann::json::array();
        for (size_t place : view.pageOf(numbers)) {
            data.push_back(kept[place]);
        }
        return jsonReply(envelope(0, "", data.dump()));
    }

    // An item the collector holds is taken out whatever it is; one the shops hold nothing of (an
    // article the catalogue does not hold, goods no list shows, a picture or kind the list never had)
    // is refused, and nothing is kept of it.
    Reply toggle(const ReceivedRequest& request) const {
        Item item{integerPair(request, "object_type", -1), request.pair("object_id").value_or("")};
        CollectionBook::Collector collector = collectorOf(request);
        if (item.first < 0 || item.second.empty() || collector.owner().empty()) {
            return jsonReply(envelope(1, "参数错误"));
        }
        std::vector<Item> held = m_articles.collections->held(collector);
        if (std::find(held.begin(), held.end(), item) == held.end() && !shopsHold(request, item)) {
            return jsonReply(envelope(1, "收藏的内容不存在"));
        }
        if (!m_articles.collections->toggle(collector, item).has_value()) {
            return jsonReply(envelope(1, "参数错误"));
        }
        return jsonReply(envelope(0, ""));
    }

private:
    // The same number for an item in every list and at every request.
    static size_t numberOf(const Item& item) {
        return std::hash<std::string>{}(std::to_string(item.first) + "/" + item.second);
    }

    bool shopsHold(const ReceivedRequest& request, const Item& item) const {
        ShopView view(*m_shop, request);
        ArticleReader reader = m_articles.readerOf(collectorOf(request));
        return !ListedItems{view, m_articles, reader, m_startPlaces}.entryOf(item).is_null();
    }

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
