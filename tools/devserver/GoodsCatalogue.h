#pragma once
// The local server's one catalogue of goods ("goods/catalogue.json"): each goods item with its own
// id, its kind, shop (and the mall the shop sells in), who it is for, tip, the editors' comment,
// picture, prices, sale times and sales (of the last 24 hours too). Every route that lists goods lists these, each
// goods item at most once in a list, under its own id, in its state at the moment the list is asked for; the shared
// list alone shows goods as a mall sells them (GoodsRecords.h makes every record a route sends). Routes ask the
// catalogue; the catalogue knows nothing of routes.

#include "FixtureFiles.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace devserver {

// The goods' paging keys count down from here in the catalogue's order.
inline constexpr int64_t NewestMarker = 1797000000;

// Where a goods item stands by its sale times at a moment.
enum class SaleState { OnSale, Coming, Ended };
// The goods a list's "status" asks for: 2 the coming goods (the advance notices), any other the goods
// on sale.
SaleState stateOfStatus(int64_t status);

// Who a goods item is for, as the lists' "sex" names them (0: no one in particular, every list).
enum class Audience : int64_t { Everyone = 0, Men = 1, Women = 2 };

// What a list asks of its goods beyond where they are: their state at the moment asked, who they are
// for, the malls they sell in. An empty filter passes every goods item.
struct GoodsFilter {
    std::optional<SaleState> state;
    // Seconds since 1970: the moment the state is read at.
    int64_t moment = 0;
    // Men or Women: goods for them and goods for everyone.
    Audience audience = Audience::Everyone;
    // The malls' ids; empty: every mall.
    std::vector<std::string> malls;
    // Only goods whose sale has not started (the lists' "is_yugao" 1, the advance notices).
    bool comingOnly = false;
    // Goods left out by their own ids (those the asking user does not like); none: no goods.
    const std::set<int64_t>* leftOut = nullptr;
};

// A shop or a mall as the records name it: its name, the mall a shop sells in (none for a mall) and
// its logo, a picture the server serves under "/static/" (empty: none).
struct Seller {
    std::string name;
    std::string mall;
    std::string logo;
};

class GoodsCatalogue {
public:
    // Ids at and above this are no goods' own ids: the shared list's goods of a mall are listed there.
    static constexpr int64_t ListingSpan = 1'000'000'000;
    // No list shows more goods than this; a fixture's larger count is cut to it.
    static constexpr int64_t MostPerList = 1000;
    // How many goods a list whose fixture counts `count` shows at most.
    static int64_t listLength(int64_t count) { return std::clamp<int64_t>(count, 0, MostPerList); }
    // The first of `goods`, as many as a list whose fixture counts `count` shows.
    static std::vector<size_t> firstOf(std::vector<size_t> goods, int64_t count);
    // Shelf 0 holds every goods item; the catalogue's shelves count from 1, at most this many.
    static constexpr int64_t MostShelves = 48;

    // Reads the catalogue the first time, noting the file in the fixture read log in force; each set
    // of routes made from it calls this while it is set up, so that each of them answers a 500 naming
    // the file when it is damaged. Throws as fixtureMember() does.
    void load(const std::filesystem::path& fixtures);

    size_t size() const { return m_goods.size(); }
    // The catalogue's own id of a goods item, and the goods item of an own id.
    int64_t ownId(size_t index) const { return m_ownIdOf[index]; }
    std::optional<size_t> goodsWithOwnId(int64_t id) const;
    // The goods item any route lists under `id` (its own id, or a mall's listing of it); nothing for
    // an id no route lists.
    std::optional<size_t> goodsItemOf(int64_t id) const;
    const nlohmann::json& item(size_t index) const { return m_goods[index]; }
    // The goods' price, name and picture as its records write them ("59.00").
    std::string priceOf(size_t index) const;
    double priceValueOf(size_t index) const { return m_prices[index]; }
    std::string nameOf(size_t index) const;
    std::string pictureOf(size_t index) const;
    // What the editors say of the goods item where the hot channel ranks it ("editor_comment", which
    // its row shows after "小编评语："); empty for goods they wrote nothing on.
    std::string editorCommentOf(size_t index) const;

    // The goods' sale times (seconds since 1970; no end: 0) and its state by them at `moment`.
    int64_t saleStart(size_t index) const { return m_starts[index]; }
    int64_t saleEnd(size_t index) const { return m_ends[index]; }
    SaleState stateAt(size_t index, int64_t moment) const;
    Audience audienceOf(size_t index) const { return m_audiences[index]; }
    // Whether goods item `index` is for `whom`, wherever goods are picked by who they are for (the
    // lists' "sex", a search's 女 or 男): goods for them and goods for everyone, those sold for both
    // (男女同款) among them; every goods item is for Everyone.
    bool isFor(size_t index, Audience whom) const;
    const std::string& mallOf(size_t index) const { return m_mallOfGoods[index]; }
    const std::string& shopOf(size_t index) const { return m_shopOfGoods[index]; }
    bool passes(size_t index, const GoodsFilter& filter) const;

    // Every goods item that passes the filter, in the catalogue's order.
    std::vector<size_t> goodsWhere(const GoodsFilter& filter) const;
    // The goods items of the shelves, each once, in the catalogue's order, that pass the filter.
    std::vector<size_t> goodsOn(std::span<const int64_t> shelves, const GoodsFilter& filter) const;
    // The goods items a search for `word` finds that pass the filter, in the catalogue's order: those
    // whose names carry it (letters in any case), and those of the kind it is or of the shelf of a
    // kind's goods it names (坚果 finds the nuts of every name, 美食 every food; a shop's, a mall's or a
    // sale's shelf names no kind); after a word of "audience_words" (女, 男), the goods the rest of it
    // names (markNamed) that are for them (isFor: 女鞋 the women's shoes, 男卫衣 the men's sweatshirts
    // and those sold for both).
    std::vector<size_t> goodsFoundBy(const std::string& word, const GoodsFilter& filter) const;
    // Whether goods item `left` stands before `right` in a list.
    using GoodsOrder = std::function<bool(size_t, size_t)>;
    // The order a search for `word` lists what it finds in, as a shop's search lists them: the goods the
    // word names first (包: the bags), then those whose names only carry it inside a word of their own
    // (面包服, a down jacket), each in the order "sort_type" and "sort_rule" ask for (orderOf), so a
    // sort by price lists the bags by price before the down jackets by price.
    GoodsOrder orderOfSearch(const std::string& word, int64_t sortType, int64_t sortRule) const;
    // The order a request's "sort_type" and "sort_rule" ask for: by price (2), by attention (5) or
    // the newest sale first (6), "sort_rule" 2 ascending and any other descending, goods of one value
    // in the catalogue's order; any other sort the catalogue's order. It orders every goods item of the
    // catalogue, so a goods item that has left a list still has its place there.
    GoodsOrder orderOf(int64_t sortType, int64_t sortRule) const;
    // The paging key ("last_create_time_gid") every record of goods item `index` carries: one of its
    // own on every list, so that a list can find the place of the last goods a page sent.
    static int64_t pagingKeyOf(size_t index) { return NewestMarker - static_cast<int64_t>(index); }
    // The goods item that carries a paging key; nothing for a key no goods item carries.
    std::optional<size_t> goodsWithPagingKey(int64_t key) const;
    // The goods item at `place` of a list that takes a shelf's goods in turn; nothing for a shelf
    // without goods or a place below 0.
    std::optional<size_t> goodsInTurn(int64_t shelf, int64_t place) const;

    // The goods items of a shelf, in the catalogue's order (shelf 0: all of them).
    const std::vector<size_t>& shelfGoods(int64_t shelf) const;
    int64_t shelfCount() const { return static_cast<int64_t>(m_shelves.size()); }
    // The shelf a home channel's or a tab's tag or a shelf's name stands for; 0 for none. A shelf holds
    // the goods of its kind, or of its shop, or of its mall's shops, or those whose names carry one of
    // its words (its name when it names neither kind, shop, mall nor words), within a kind, a shop, a
    // mall or another shelf when it names one.
    int64_t shelfOfTag(const std::string& tag) const;
    int64_t shelfNamed(const std::string& name) const;
    // The shelves a category page's channel stands for, together: a channel of channels is the shelves
    // of its channels. None for a channel no shelf names.
    const std::vector<int64_t>& shelvesOfChannel(const std::string& channel) const;
    // The shelf of a goods item's kind (0 when no shelf is named after it).
    int64_t shelfOfGoods(size_t index) const { return m_kindShelves[index]; }

    // The shop or mall of an id; nothing for one the catalogue does not know.
    std::optional<Seller> sellerOf(const std::string& id) const;
    // The logo of a shop or mall as a record sends it ("{{BASE}}/static/..."); empty without one.
    std::string logoOf(const std::string& id) const;

    // The malls' ids, in the catalogue's order.
    std::vector<std::string> mallIds() const;
    // The mall of a "shops" id, and the id the shared list lists goods item `index` under as `mall`
    // sells it; nothing for a mall the catalogue does not know.
    bool isMall(const std::string& mall) const;
    std::optional<int64_t> mallListingId(size_t index, const std::string& mall) const;
    // The mall a route lists goods under `id` as: a listing's mall, else the goods' own; nothing for
    // an id no route lists.
    std::optional<std::string> mallListedAs(int64_t id) const;

private:
    friend class GoodsRecords;
    // The record every route serves of goods item `index` under `id`: ids, texts, picture, shop,
    // links to its page on the shops' host ("{{SHOPS}}"), prices and times. GoodsRecords adds what
    // the asking user's own state says of it.
    nlohmann::json recordOf(size_t index, int64_t id) const;

    void readShops(const nlohmann::json& fixture);
    void readShelves(const nlohmann::json& fixture);
    void readGoods(const nlohmann::json& fixture);
    void fillShelves();
    void forget();
    // How a search for a word meets each goods item.
    enum class Found { No, Carried, Named };
    std::vector<Found> foundBy(const std::string& word) const;
    // Marks Named the goods items `wanted` (in lower case) names, of those for `whom` (isFor) only when
    // given: those of the kind it is or the shelf of a kind's goods it names (坚果: the nuts of every
    // name, 美食: every food; a shop's, a mall's or a sale's shelf names no kind), and those whose name's
    // first word, which says what the goods item is, ends with it (包: 托特包 and 大礼包, not 面包服).
    void markNamed(std::vector<Found>& found, const std::string& wanted, std::optional<Audience> whom) const;
    static bool sortsByValue(int64_t sortType) { return sortType == 2 || sortType == 5 || sortType == 6; }

    FixtureReadOnce m_readOnce;
    std::vector<nlohmann::json> m_goods;
    std::vector<std::string> m_loweredNames;
    // The first word of each goods item's name, in lower case.
    std::vector<std::string> m_heads;
    std::vector<int64_t> m_ownIdOf;
    std::vector<double> m_prices;
    std::vector<int64_t> m_starts;
    std::vector<int64_t> m_ends;
    std::vector<Audience> m_audiences;
    std::vector<std::string> m_shopOfGoods;
    std::vector<std::string> m_mallOfGoods;
    // Each goods item's kind's shelf, read once: every record names its tag.
    std::vector<int64_t> m_kindShelves;
    // The shelves a search of their names finds the goods of, by their names in lower case: the kinds
    // and the shelves of a kind's goods.
    std::map<std::string, int64_t> m_shelvesOfKinds;
    std::map<int64_t, size_t> m_ownIds;
    // The shops by id.
    std::map<std::string, Seller> m_shops;
    // The malls in the order their listings count them, by id.
    std::vector<std::pair<std::string, Seller>> m_malls;
    // Words a goods item's name carries that say who it is for.
    std::vector<std::pair<std::string, Audience>> m_audienceWords;
    nlohmann::json m_pictures = nlohmann::json::object();
    // Shelf 0 first; each shelf's name, tags and channels, and its goods items.
    std::vector<nlohmann::json> m_shelves;
    std::vector<std::vector<size_t>> m_shelfGoods;
    std::map<std::string, int64_t> m_tagShelves;
    std::map<std::string, std::vector<int64_t>> m_channelShelves;
};

} // namespace devserver
