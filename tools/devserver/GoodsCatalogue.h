#pragma once
// The local server's one catalogue of goods ("goods/catalogue.json"): each goods item with its own
// id, its kind, shop, tip, picture, prices, sale times and sales (of the last 24 hours too). Every
// route that lists goods lists these, each goods item at most once in a list, under its own id with
// the list's paging marker; a list that shows goods otherwise than the catalogue does (the reminder
// and notice feeds with the sale times of their places, the shared list with another shop) lists
// them under ids of its own listing. A listing tells the catalogue how the goods of each of its ids
// is made, so the goods detail, the shop page and every list give one record per id.

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace devserver {

// The goods feeds' paging markers count down from here: newer goods have larger markers.
inline constexpr int64_t NewestMarker = 1797000000;

// The routes' own listings. A listed id is the listing's number times ListingSpan plus the goods'
// number in the listing, so the ids of no two listings meet and a goods' own id (below ListingSpan)
// meets none of them. The numbers of listings given up (1 to 10, whose places held goods again and
// again) are not given again: an id a phone kept from one of them finds no goods rather than another.
enum class GoodsListing : int64_t {
    Attention = 11,
    Reminder = 12,
    Notice = 13,
};

// Where a goods item stands by its sale times at the fixtures' moment (FixtureTimes.h).
enum class SaleState { OnSale, Coming, Ended };
// The goods a list's "status" asks for: 2 the coming goods (the advance notices), any other the goods
// on sale.
SaleState stateOfStatus(int64_t status);

// A goods item of a listing: the catalogue's goods item (none: `changes` is the whole record) and
// what the listing sets on it (its paging marker, sale times of its own, the editors' words).
struct ListedGoods {
    std::optional<size_t> goods;
    nlohmann::json changes = nlohmann::json::object();
};

class GoodsCatalogue {
public:
    static constexpr int64_t ListingSpan = 1'000'000'000;
    // No list shows more goods than this; a fixture's larger count is cut to it.
    static constexpr int64_t MostPerList = 1000;
    // How many goods a list whose fixture counts `count` shows at most.
    static int64_t listLength(int64_t count) { return std::clamp<int64_t>(count, 0, MostPerList); }
    // The first of `goods`, as many as a list whose fixture counts `count` shows.
    static std::vector<size_t> firstOf(std::vector<size_t> goods, int64_t count);
    // Shelf 0 holds every goods item; the catalogue's shelves count from 1, at most this many.
    static constexpr int64_t MostShelves = 32;

    // Reads the catalogue the first time, noting the file in the fixture read log in force; each set
    // of routes made from it calls this while it is set up, so that each of them answers a 500 naming
    // the file when it is damaged. Throws as fixtureMember() does.
    void load(const std::filesystem::path& fixtures);

    size_t size() const { return m_goods.size(); }
    // The record every route serves of goods item `index` under `id`: ids, texts, picture, shop,
    // links to its page on the shops' host ("{{SHOPS}}"), prices and times.
    nlohmann::json goodsOf(size_t index, int64_t id) const;
    // The record of goods item `index` under its own id, with what a list sets on it (its paging
    // marker, the editors' words) added.
    nlohmann::json ownRecord(size_t index, const nlohmann::json& changes = nlohmann::json::object()) const;
    // The catalogue's own id of a goods item, and the goods item of an own id.
    int64_t ownId(size_t index) const;
    std::optional<size_t> goodsWithOwnId(int64_t id) const;
    const nlohmann::json& item(size_t index) const { return m_goods[index]; }

    SaleState stateOf(size_t index) const { return m_states[index]; }
    // The goods items of a shelf, in the catalogue's order (shelf 0: all of them).
    const std::vector<size_t>& shelfGoods(int64_t shelf) const;
    // The goods items of the shelves, each once, in the catalogue's order; those in `state` when one
    // is given.
    std::vector<size_t> goodsOn(std::span<const int64_t> shelves, std::optional<SaleState> state = std::nullopt) const;
    // Every goods item in `state`, in the catalogue's order.
    std::vector<size_t> goodsIn(SaleState state) const;
    // The goods items whose names carry `word`, letters in any case; those in `state` when given.
    std::vector<size_t> goodsCarrying(const std::string& word, std::optional<SaleState> state = std::nullopt) const;
    // The goods item at `place` of a list that takes a shelf's goods in turn; nothing for a shelf
    // without goods or a place below 0.
    std::optional<size_t> goodsInTurn(int64_t shelf, int64_t place) const;
    int64_t shelfCount() const { return static_cast<int64_t>(m_shelves.size()); }
    // The shelf a home channel's tag, a category page's channel or a shelf's name stands for; 0 for
    // none. A shelf holds the goods of its kind, or (a shelf of words, within a kind when it names
    // one) those whose names carry one of its words (its name when it has none).
    int64_t shelfOfTag(const std::string& tag) const;
    int64_t shelfOfChannel(const std::string& channel) const;
    int64_t shelfNamed(const std::string& name) const;
    // The shelf of a goods item's kind (0 when no shelf is named after it).
    int64_t shelfOfGoods(size_t index) const;

    // Makes `goodsAt` answer the goods of each number of `listing` (nothing for a number it does not
    // list). Listings are added while the routes are set up, before the server serves.
    using ListingGoods = std::function<std::optional<ListedGoods>(const GoodsCatalogue&, int64_t number)>;
    void addListing(GoodsListing listing, ListingGoods goodsAt);
    // The id of a number of a listing; nothing for a number outside its span.
    static std::optional<int64_t> idOf(GoodsListing listing, int64_t number);
    // The goods any route lists under `id`, and the catalogue's goods item it shows; nothing for an id
    // no route lists.
    std::optional<nlohmann::json> goods(int64_t id) const;
    std::optional<size_t> goodsItemOf(int64_t id) const;
    // The goods of a listing's number, under the id it is listed with; nothing when it lists none.
    std::optional<nlohmann::json> listed(GoodsListing listing, int64_t number) const;

private:
    void fillShelves();
    std::optional<ListedGoods> listedGoods(int64_t id) const;
    nlohmann::json recordOf(const ListedGoods& listed, int64_t id) const;

    bool m_loaded = false;
    std::filesystem::path m_file;
    bool m_damaged = false;
    std::optional<std::string> m_failure;
    std::vector<nlohmann::json> m_goods;
    std::vector<std::string> m_loweredNames;
    std::vector<SaleState> m_states;
    std::map<int64_t, size_t> m_ownIds;
    nlohmann::json m_shops = nlohmann::json::object();
    nlohmann::json m_pictures = nlohmann::json::object();
    // Shelf 0 first; each shelf's name, tags and channels, and its goods items.
    std::vector<nlohmann::json> m_shelves;
    std::vector<std::vector<size_t>> m_shelfGoods;
    std::map<std::string, int64_t> m_tagShelves;
    std::map<std::string, int64_t> m_channelShelves;
    std::map<int64_t, ListingGoods> m_listings;
};

// A listing's number made of parts, the first part counting the largest steps: each part i > 0 is
// below radices[i] (radices[0] is not used); nothing when a part is out of range or the number leaves
// the listing's span.
std::optional<int64_t> listingNumber(std::span<const int64_t> parts, std::span<const int64_t> radices);
// The parts of a listing's number, as listingNumber() made them.
std::vector<int64_t> listingParts(int64_t number, std::span<const int64_t> radices);

} // namespace devserver
