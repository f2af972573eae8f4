/*
 * Reads the fixture of goods, shops, malls and shelves into memory once, then answers lookups,
 * filters, searches, sort orders and record building from it. A goods item is known by its index,
 * its place in the fixture, which all the per-goods vectors share and which doubles as the default
 * order of lists. Loading goes in a fixed order: malls and shops, then shelves, then goods, then
 * the goods of each shelf, each step using the ones before it. After that the data is only read,
 * so list queries walk the goods by rising index and return indices, which recordOf turns into
 * JSON.
 */
#include "GoodsCatalogue.h"

#include "FixtureFiles.h"
#include "JsonFields.h"

#include <algorithm>
#include <cstdlib>
#include <exception>

namespace devserver {

namespace {

// A member written as text or as a number, as text; empty otherwise.
std::string textIn(const nlohmann::json& item, const char* key) {
    auto found = item.find(key);
    if (found == item.end()) {
        return {};
    }
    if (found->is_string()) {
        return found->get<std::string>();
    }
    // A number is written as the JSON library prints it, so 59.00 given as a number comes out as
    // "59.0"; a price that has to keep both decimals is written as text. True, null, arrays and
    // objects count as absent.
    return found->is_number() ? found->dump() : std::string();
}

// A missing key gives an empty list, while a key of the wrong kind, or an entry that is not text,
// goes to requireKind with words that name the key.
std::vector<std::string> textsOf(const nlohmann::json& shelf, const char* key) {
    std::vector<std::string> texts;
    auto found = shelf.find(key);
    if (found == shelf.end()) {
        return texts;
    }
    requireKind(*found, nlohmann::json::array(), std::string("\"") + key + "\" of a shelf");
    for (const auto& text : *found) {
        requireKind(text, nlohmann::json(""), std::string("an entry of \"") + key + "\"");
        texts.push_back(text.get<std::string>());
    }
    return texts;
}

// Changes only the ASCII capitals. The bytes of a Chinese character in UTF-8 all lie above that
// range, so such names pass through unchanged and the length in bytes stays the same.
std::string lowered(std::string text) {
    for (char& letter : text) {
        if (letter >= 'A' && letter <= 'Z') {
            letter = static_cast<char>(letter - 'A' + 'a');
        }
    }
    return text;
}

// "0" and an unreadable text differ on purpose: "0" gives Everyone and ends the search for an
// audience in readGoods, while nothing lets it go on to the name and then the shelf.
std::optional<Audience> audienceOfText(const std::string& text) {
    if (text == "1") {
        return Audience::Men;
    }
    if (text == "2") {
        return Audience::Women;
    }
    return text == "0" ? std::optional<Audience>(Audience::Everyone) : std::nullopt;
}

// Each goods item sells in one of at most this many malls' listings.
constexpr int64_t MostMalls = 4;
// The shared list's goods of a mall are listed under ids of this number times the listing span.
// (Numbers up to 13 named listings given up: an id a phone kept from them finds no goods.)
constexpr int64_t MallListing = 14;

} // namespace

SaleState stateOfStatus(int64_t status) {
    return status == 2 ? SaleState::Coming : SaleState::OnSale;
}

// Only ever shortens the list: with 1200 goods a count of 5000 is cut to 1000, a count of 20 gives
// 20, and a negative count gives none.
std::vector<size_t> GoodsCatalogue::firstOf(std::vector<size_t> goods, int64_t count) {
    goods.resize(std::min(goods.size(), static_cast<size_t>(listLength(count))));
    return goods;
}

void GoodsCatalogue::load(const std::filesystem::path& fixtures) {
    if (fixtures.empty()) {
        return;
    }
    std::filesystem::path file = fixtures / "goods" / "catalogue.json";
    // The order of the readers matters: shelves and shops are checked against the malls, goods
    // look up their shop, the audience words and their kind's shelf, and fillShelves needs all of
    // it.
    m_readOnce.load({file}, [&] {
        nlohmann::json fixture = readJsonFile(file, nullptr);
        try {
            readShops(fixture);
            m_pictures = fixtureMember(fixture, "pictures", nlohmann::json::object());
            readShelves(fixture);
            readGoods(fixture);
            fillShelves();
        } catch (const std::exception&) {
            // The readers append as they go, so a fault halfway would leave goods without shelves
            // or vectors of unequal length. What was read is dropped before the fault goes on to
            // the caller.
            forget();
            throw;
        }
    });
}

// The vectors with one entry per goods item are emptied together, because one index is used for
// all of them. A new vector of that sort has to be cleared here too.
void GoodsCatalogue::forget() {
    m_goods.clear();
    m_loweredNames.clear();
    m_heads.clear();
    m_ownIdOf.clear();
    m_prices.clear();
    m_starts.clear();
    m_ends.clear();
    m_audiences.clear();
    m_shopOfGoods.clear();
    m_mallOfGoods.clear();
    m_kindShelves.clear();
    m_shelvesOfKinds.clear();
    m_ownIds.clear();
    m_shops.clear();
    m_malls.clear();
    m_audienceWords.clear();
    m_shelves.assign(1, nlohmann::json::object());
    m_shelfGoods.assign(1, {});
    m_tagShelves.clear();
    m_channelShelves.clear();
}

void GoodsCatalogue::readShops(const nlohmann::json& fixture) {
    nlohmann::json malls = fixtureMember(fixture, "malls", nlohmann::json::array());
    for (const auto& mall : malls) {
        requireKind(mall, nlohmann::json::object(), "a mall");
        // Checked before adding, so the fourth mall is taken and a fifth is refused. The bound
        // matters because mallListingId packs a mall's place in this list into the remainder of an
        // id by MostMalls.
        if (static_cast<int64_t>(m_malls.size()) >= MostMalls) {
            throw FixtureFault("more than " + std::to_string(MostMalls) + " malls");
        }
        m_malls.emplace_back(textIn(mall, "mall_id"), Seller{textIn(mall, "name"), "", textIn(mall, "logo")});
    }
    nlohmann::json shops = fixtureMember(fixture, "shops", nlohmann::json::object());
    for (const auto& [id, shop] : shops.items()) {
        requireKind(shop, nlohmann::json::object(), "the shop " + id);
        std::string mall = textIn(shop, "mall");
        // A shop may name no mall at all, but one it names must already be in m_malls, which is
        // why the malls are read first.
        if (!mall.empty() && !isMall(mall)) {
            throw FixtureFault("the shop " + id + " sells in no mall of \"malls\"");
        }
        m_shops[id] = {textIn(shop, "name"), mall, textIn(shop, "logo")};
    }
    nlohmann::json words = fixtureMember(fixture, "audience_words", nlohmann::json::object());
    for (const auto& [audience, texts] : words.items()) {
        std::optional<Audience> whom = audienceOfText(audience);
        requireKind(texts, nlohmann::json::array(), "the words of audience " + audience);
        for (const auto& text : texts) {
            requireKind(text, nlohmann::json(""), "a word of audience " + audience);
            // Words under a key other than "0", "1" or "2" are still checked to be text, then
            // passed over.
            if (whom) {
                m_audienceWords.emplace_back(text.get<std::string>(), *whom);
            }
        }
    }
}

void GoodsCatalogue::readShelves(const nlohmann::json& fixture) {
    nlohmann::json shelves = fixtureMember(fixture, "shelves", nlohmann::json::array());
    m_shelves.push_back(nlohmann::json::object());
    for (const auto& shelf : shelves) {
        requireKind(shelf, nlohmann::json::object(), "a shelf");
        // A shelf named again is the one of that name.
        if (shelfNamed(textIn(shelf, "name")) > 0) {
            continue;
        }
        // m_shelves counts shelf 0 as well, so with a limit of 48 the fixture can define 47
        // shelves of its own.
        if (static_cast<int64_t>(m_shelves.size()) >= MostShelves) {
            throw FixtureFault("more than " + std::to_string(MostShelves - 1) + " shelves");
        }
        std::string within = textIn(shelf, "within");
        // The shelf being read is not in m_shelves yet, so it can name neither itself nor a later
        // one. This rules out circles and lets fillShelves work through the shelves in one pass.
        if (!within.empty() && shelfNamed(within) == 0) {
            throw FixtureFault("the shelf \"" + textIn(shelf, "name") + "\" is within no shelf before it");
        }
        auto index = static_cast<int64_t>(m_shelves.size());
        for (const std::string& tag : textsOf(shelf, "tags")) {
            // A tag given to several shelves stays with the first, since emplace keeps an existing
            // entry. A channel instead gathers every shelf that names it, in the order of the
            // fixture.
            m_tagShelves.emplace(tag, index);
        }
        for (const std::string& channel : textsOf(shelf, "channels")) {
            m_channelShelves[channel].push_back(index);
        }
        if (std::string mall = textIn(shelf, "mall"); !mall.empty() && !isMall(mall)) {
            throw FixtureFault("the shelf \"" + textIn(shelf, "name") + "\" is of no mall of \"malls\"");
        }
        // Called for its checks alone: the result is dropped, and fillShelves reads the words
        // again.
        textsOf(shelf, "words");
        m_shelves.push_back(shelf);
    }
}

void GoodsCatalogue::readGoods(const nlohmann::json& fixture) {
    nlohmann::json goods = fixtureMember(fixture, "goods", nlohmann::json::array());
    for (auto& item : goods) {
        requireKind(item, nlohmann::json::object(), "a goods item of \"goods\"");
        std::optional<int64_t> id = wholeNumberOfText(textIn(item, "goods_id"));
        // The bound keeps mall listings inside one span: the largest own id, 249999999, times 4
        // plus the last mall place 3 is 999999999, just below ListingSpan. A larger id would spill
        // into the next listing number.
        if (!id || *id <= 0 || *id >= ListingSpan / MostMalls) {
            throw FixtureFault("the goods item \"" + textIn(item, "goods_name") + "\" has no id from 1 to " +
                               std::to_string(ListingSpan / MostMalls - 1));
        }
        // A repeated id stays with the first goods item that has it.
        m_ownIds.emplace(*id, m_goods.size());
        m_ownIdOf.push_back(*id);
        std::string name = textIn(item, "goods_name");
        m_loweredNames.push_back(lowered(name));
        // A name without a space is its own head, since find then gives npos and substr takes
        // everything. Only the plain ASCII space ends the first word.
        m_heads.push_back(m_loweredNames.back().substr(0, m_loweredNames.back().find(' ')));
        // The times as they were moved when they were read: the goods stand around the server's now
        // as they stand around the fixtures' moment.
        m_prices.push_back(std::strtod(textIn(item, "price").c_str(), nullptr));
        m_starts.push_back(wholeNumberOfText(textIn(item, "start_time")).value_or(0));
        // 0 stands for a sale without an end, so a missing, unreadable or negative stop time is
        // brought to 0 and stateAt never reports such goods as Ended.
        m_ends.push_back(std::max<int64_t>(0, wholeNumberOfText(textIn(item, "stop_time")).value_or(0)));
        m_kindShelves.push_back(shelfNamed(textIn(item, "kind")));
        std::string shop = textIn(item, "shop_id");
        auto known = m_shops.find(shop);
        m_shopOfGoods.push_back(shop);
        // Goods of a shop the fixture does not define keep their shop id but get an empty mall, so
        // a filter that names malls leaves them out.
        m_mallOfGoods.push_back(known == m_shops.end() ? std::string() : known->second.mall);
        // Moved last, because the lines above still read from the item and use m_goods.size() as
        // the index it is about to get.
        m_goods.push_back(std::move(item));
    }
    // Who each goods item is for: its own "sex", else the one word of its name that says so, else its
    // kind's shelf's "sex".
    for (size_t index = 0; index < m_goods.size(); ++index) {
        std::optional<Audience> whom = audienceOfText(textIn(m_goods[index], "sex"));
        if (!whom) {
            std::vector<Audience> named;
            for (const auto& [word, audience] : m_audienceWords) {
                if (m_loweredNames[index].find(word) != std::string::npos &&
                    std::find(named.begin(), named.end(), audience) == named.end()) {
                    // Gathers the different audiences, not the words: two words for women count
                    // once and give Women, while one for women and one for men give two entries
                    // and so Everyone.
                    named.push_back(audience);
                }
            }
            if (named.size() == 1) {
                whom = named.front();
            } else if (named.size() > 1) {
                whom = Audience::Everyone;
            }
        }
        // Reached with no audience only when neither "sex" nor the name decided. Shelf 0 is left
        // out because here it means that no shelf bears the kind's name.
        if (int64_t shelf = m_kindShelves[index]; !whom && shelf > 0) {
            whom = audienceOfText(textIn(m_shelves[static_cast<size_t>(shelf)], "sex"));
        }
        m_audiences.push_back(whom.value_or(Audience::Everyone));
    }
}

namespace {

// What puts a goods item on a shelf, read once for all the goods.
struct ShelfRule {
    std::string name;
    std::string kind;
    std::string shop;
    std::string mall;
    // Points into m_shelfGoods, or is null for a shelf within no other. It stays valid because
    // fillShelves gives the outer vector its full size first and then only the inner lists grow.
    const std::vector<size_t>* within = nullptr;
    std::vector<std::string> words;
    // A shelf named after a kind, and nothing else, holds the goods of that kind.
    bool isKind = false;
};

} // namespace

// Turns each shelf's definition into a rule and tests every goods item against it. Goods are added
// by rising index, so each list is sorted, which the binary searches here and in markNamed rely
// on.
void GoodsCatalogue::fillShelves() {
    m_shelfGoods.assign(m_shelves.size(), {});
    for (size_t index = 0; index < m_goods.size(); ++index) {
        m_shelfGoods[0].push_back(index);
    }
    // A shelf within another comes after it, so the other's goods are known.
    for (size_t shelf = 1; shelf < m_shelves.size(); ++shelf) {
        const nlohmann::json& definition = m_shelves[shelf];
        ShelfRule rule{textIn(definition, "name"),
                       textIn(definition, "kind"),
                       textIn(definition, "shop"),
                       textIn(definition, "mall"),
                       nullptr,
                       textsOf(definition, "words")};
        std::string within = textIn(definition, "within");
        if (!within.empty()) {
            // shelfNamed cannot give 0 here, as readShelves has refused a shelf whose "within"
            // names no earlier one.
            rule.within = &m_shelfGoods[static_cast<size_t>(shelfNamed(within))];
        }
        bool ofSeller = !rule.shop.empty() || !rule.mall.empty();
        // For example, a shelf that has only the name "shoes" is a kind if some goods item has the
        // kind "shoes". If none has, the shelf falls back to looking for its name in the goods'
        // names.
        rule.isKind = rule.kind.empty() && !rule.within && rule.words.empty() && !ofSeller &&
                      std::any_of(m_goods.begin(), m_goods.end(),
                                  [&](const nlohmann::json& item) { return textIn(item, "kind") == rule.name; });
        // A kind, or a shelf of a kind's goods, is what a search of its name asks for; a shop's or a
        // mall's shelf, or a sale's of goods of every kind, is where goods sell, not what they are.
        if (!ofSeller && !rule.name.empty() &&
            (rule.isKind || !rule.kind.empty() || m_shelvesOfKinds.contains(lowered(within)))) {
            // Membership passes down a chain: a shelf within a kind's shelf is entered here, so a
            // later shelf within that one qualifies too. Of names that differ only in ASCII case,
            // the first shelf is kept.
            m_shelvesOfKinds.emplace(lowered(rule.name), static_cast<int64_t>(shelf));
        }
        // A shop's or a mall's shelf holds its goods; any other names goods by its words, else its name.
        if (rule.words.empty() && !ofSeller) {
            // So a shelf "boots" of kind "shoes" without words holds the shoes whose names contain
            // "boots", not all shoes.
            rule.words.push_back(rule.name);
        }
        // A shelf without a name gets no goods, though its tags and channels still lead to it.
        for (size_t index = 0; index < m_goods.size() && !rule.name.empty(); ++index) {
            std::string kind = textIn(m_goods[index], "kind");
            bool listed = false;
            if (rule.isKind) {
                listed = kind == rule.name;
            } else {
                // The conditions all have to hold, and one the shelf does not state passes. Among
                // the words one match is enough; an empty word is skipped because find would
                // report it in every name.
                listed =
                    (rule.kind.empty() || kind == rule.kind) &&
                    (rule.shop.empty() || m_shopOfGoods[index] == rule.shop) &&
                    (rule.mall.empty() || m_mallOfGoods[index] == rule.mall) &&
                    (!rule.within || std::binary_search(rule.within->begin(), rule.within->end(), index)) &&
                    (rule.words.empty() || std::any_of(rule.words.begin(), rule.words.end(), [&](const auto& word) {
                         return !word.empty() && m_loweredNames[index].find(lowered(word)) != std::string::npos;
                     }));
            }
            if (listed) {
                m_shelfGoods[shelf].push_back(index);
            }
        }
    }
}

std::optional<size_t> GoodsCatalogue::goodsWithOwnId(int64_t id) const {
    auto found = m_ownIds.find(id);
    return found == m_ownIds.end() ? std::nullopt : std::optional<size_t>(found->second);
}

std::string GoodsCatalogue::priceOf(size_t index) const {
    return textIn(m_goods[index], "price");
}

std::string GoodsCatalogue::nameOf(size_t index) const {
    return textIn(m_goods[index], "goods_name");
}

std::string GoodsCatalogue::editorCommentOf(size_t index) const {
    return textIn(m_goods[index], "editor_comment");
}

std::string GoodsCatalogue::pictureOf(size_t index) const {
    return "{{BASE}}/static/goods/" + textIn(m_goods[index], "picture");
}

bool GoodsCatalogue::isFor(size_t index, Audience whom) const {
    return whom == Audience::Everyone || m_audiences[index] == Audience::Everyone || m_audiences[index] == whom;
}

// The start belongs to the sale and the end does not: for a sale from 100 to 200, moment 99 is
// Coming, 100 and 199 are OnSale, and 200 is Ended. The start is tested first, so goods not yet
// begun are Coming whatever their end.
SaleState GoodsCatalogue::stateAt(size_t index, int64_t moment) const {
    if (m_starts[index] > moment) {
        return SaleState::Coming;
    }
    return m_ends[index] > 0 && m_ends[index] <= moment ? SaleState::Ended : SaleState::OnSale;
}

// Every condition narrows the list further, so comingOnly together with a state of OnSale passes
// nothing. The goods left out are compared by own id, not by index or by a mall's listing id.
bool GoodsCatalogue::passes(size_t index, const GoodsFilter& filter) const {
    if (filter.leftOut && filter.leftOut->contains(m_ownIdOf[index])) {
        return false;
    }
    if (filter.state && stateAt(index, filter.moment) != *filter.state) {
        return false;
    }
    if (filter.comingOnly && stateAt(index, filter.moment) != SaleState::Coming) {
        return false;
    }
    if (!isFor(index, filter.audience)) {
        return false;
    }
    return filter.malls.empty() ||
           std::find(filter.malls.begin(), filter.malls.end(), m_mallOfGoods[index]) != filter.malls.end();
}

std::vector<size_t> GoodsCatalogue::goodsWhere(const GoodsFilter& filter) const {
    std::vector<size_t> goods;
    for (size_t index = 0; index < m_goods.size(); ++index) {
        if (passes(index, filter)) {
            goods.push_back(index);
        }
    }
    return goods;
}

const std::vector<size_t>& GoodsCatalogue::shelfGoods(int64_t shelf) const {
    // A shelf out of range, such as the -1 markNamed passes for an unknown word, gives this empty
    // list, which lives on after the call so that a reference to it can be returned.
    static const std::vector<size_t> none;
    return shelf >= 0 && shelf < static_cast<int64_t>(m_shelfGoods.size()) ? m_shelfGoods[static_cast<size_t>(shelf)]
                                                                           : none;
}

std::vector<size_t> GoodsCatalogue::goodsOn(std::span<const int64_t> shelves, const GoodsFilter& filter) const {
    // Marking goods first and collecting them afterwards removes duplicates and restores the
    // catalogue's order: shelves holding 3, 4 and 0, 3 give 0, 3, 4, whichever is asked for first.
    std::vector<bool> onShelves(m_goods.size(), false);
    for (int64_t shelf : shelves) {
        for (size_t index : shelfGoods(shelf)) {
            onShelves[index] = true;
        }
    }
    std::vector<size_t> goods;
    for (size_t index = 0; index < m_goods.size(); ++index) {
        if (onShelves[index] && passes(index, filter)) {
            goods.push_back(index);
        }
    }
    return goods;
}

std::vector<GoodsCatalogue::Found> GoodsCatalogue::foundBy(const std::string& word) const {
    std::string wanted = lowered(word);
    std::vector<Found> found(m_goods.size(), Found::No);
    // Without this an empty word would count as carried by every name, since find reports an empty
    // text at position 0.
    if (wanted.empty()) {
        return found;
    }
    for (size_t index = 0; index < m_goods.size(); ++index) {
        if (m_loweredNames[index].find(wanted) != std::string::npos) {
            found[index] = Found::Carried;
        }
    }
    // Runs after the pass over the names so that Named replaces Carried. Goods of the right kind
    // become Named even when their names do not contain the word.
    markNamed(found, wanted, std::nullopt);
    // A shopper's word for a kind of goods for someone (女鞋, 男毛衣): the goods of that kind for them.
    for (const auto& [whomWord, whom] : m_audienceWords) {
        std::string before = lowered(whomWord);
        // The word must be longer than the audience word, so 女 alone is not cut down to nothing;
        // every head ends with an empty text, and all the goods for women would be marked Named.
        // 女鞋 leaves 鞋, looked up for Women.
        if (!before.empty() && wanted.size() > before.size() && wanted.starts_with(before)) {
            markNamed(found, wanted.substr(before.size()), whom);
        }
    }
    return found;
}

void GoodsCatalogue::markNamed(std::vector<Found>& found, const std::string& wanted,
                               std::optional<Audience> whom) const {
    auto kind = m_shelvesOfKinds.find(wanted);
    // An unknown word turns into shelf -1 and so an empty list, which leaves only the test on the
    // heads.
    const std::vector<size_t>& ofKind = shelfGoods(kind == m_shelvesOfKinds.end() ? -1 : kind->second);
    for (size_t index = 0; index < m_goods.size(); ++index) {
        bool named = m_heads[index].ends_with(wanted) || std::binary_search(ofKind.begin(), ofKind.end(), index);
        if (named && (!whom || isFor(index, *whom))) {
            found[index] = Found::Named;
        }
    }
}

std::vector<size_t> GoodsCatalogue::goodsFoundBy(const std::string& word, const GoodsFilter& filter) const {
    std::vector<Found> found = foundBy(word);
    std::vector<size_t> goods;
    for (size_t index = 0; index < m_goods.size(); ++index) {
        if (found[index] != Found::No && passes(index, filter)) {
            goods.push_back(index);
        }
    }
    return goods;
}

GoodsCatalogue::GoodsOrder GoodsCatalogue::orderOfSearch(const std::string& word, int64_t sortType,
                                                         int64_t sortRule) const {
    // The search result is copied into the order, with one entry per goods item, so the function
    // takes any index of the catalogue. Goods the word does not find rank with those that merely
    // carry it; the caller's list decides whether they appear.
    return [found = foundBy(word), sorted = orderOf(sortType, sortRule)](size_t left, size_t right) {
        bool leftNamed = found[left] == Found::Named;
        bool rightNamed = found[right] == Found::Named;
        return leftNamed != rightNamed ? leftNamed : sorted(left, right);
    };
}

GoodsCatalogue::GoodsOrder GoodsCatalogue::orderOf(int64_t sortType, int64_t sortRule) const {
    if (!sortsByValue(sortType)) {
        return std::less<size_t>();
    }
    // Keeps a pointer to the catalogue, so an order by value must not outlive it. A missing or
    // unreadable price or count reads as 0.
    auto number = [this, sortType](size_t index) -> double {
        if (sortType == 6) {
            return static_cast<double>(m_starts[index]);
        }
        return std::strtod(textIn(m_goods[index], sortType == 2 ? "price" : "collection_count").c_str(), nullptr);
    };
    // Equal values fall back to the lower index in both directions, so the order has no ties.
    // Prices 59, 30, 59 sorted descending give the indices 0, 2, 1, and ascending 1, 0, 2.
    return [number, ascending = sortRule == 2](size_t left, size_t right) {
        double leftValue = number(left);
        double rightValue = number(right);
        if (leftValue != rightValue) {
            return ascending ? leftValue < rightValue : leftValue > rightValue;
        }
        return left < right;
    };
}

std::optional<size_t> GoodsCatalogue::goodsWithPagingKey(int64_t key) const {
    // With three goods the valid keys are 1797000000, 1796999999 and 1796999998. The next one down
    // equals NewestMarker minus 3 and is refused, so the index returned is below size().
    if (key > NewestMarker || key <= NewestMarker - static_cast<int64_t>(m_goods.size())) {
        return std::nullopt;
    }
    return static_cast<size_t>(NewestMarker - key);
}

std::optional<size_t> GoodsCatalogue::goodsInTurn(int64_t shelf, int64_t place) const {
    const std::vector<size_t>& goods = shelfGoods(shelf);
    if (goods.empty() || place < 0) {
        return std::nullopt;
    }
    // The place wraps around: on a shelf of three goods, place 7 gives 7 % 3 = 1, the second of
    // them. The empty shelf is turned away above, which also avoids a division by zero.
    return goods[static_cast<size_t>(place % static_cast<int64_t>(goods.size()))];
}

int64_t GoodsCatalogue::shelfOfTag(const std::string& tag) const {
    auto found = m_tagShelves.find(tag);
    return found == m_tagShelves.end() ? 0 : found->second;
}

const std::vector<int64_t>& GoodsCatalogue::shelvesOfChannel(const std::string& channel) const {
    static const std::vector<int64_t> none;
    auto found = m_channelShelves.find(channel);
    return found == m_channelShelves.end() ? none : found->second;
}

// Compares names exactly, capitals included. 0 means not found; since shelf 0 is never looked at
// and an empty name matches nothing, the answer is unambiguous.
int64_t GoodsCatalogue::shelfNamed(const std::string& name) const {
    for (size_t shelf = 1; shelf < m_shelves.size() && !name.empty(); ++shelf) {
        if (textIn(m_shelves[shelf], "name") == name) {
            return static_cast<int64_t>(shelf);
        }
    }
    return 0;
}

// Shops are looked up before malls, so if a shop and a mall share an id, the shop is returned.
std::optional<Seller> GoodsCatalogue::sellerOf(const std::string& id) const {
    if (auto shop = m_shops.find(id); shop != m_shops.end()) {
        return shop->second;
    }
    for (const auto& [mallId, mall] : m_malls) {
        if (mallId == id) {
            return mall;
        }
    }
    return std::nullopt;
}

std::string GoodsCatalogue::logoOf(const std::string& id) const {
    std::optional<Seller> seller = sellerOf(id);
    return seller && !seller->logo.empty() ? "{{BASE}}/static/" + seller->logo : std::string();
}

std::vector<std::string> GoodsCatalogue::mallIds() const {
    std::vector<std::string> ids;
    for (const auto& mall : m_malls) {
        ids.push_back(mall.first);
    }
    return ids;
}

bool GoodsCatalogue::isMall(const std::string& mall) const {
    return std::any_of(m_malls.begin(), m_malls.end(), [&](const auto& known) { return known.first == mall; });
}

std::optional<int64_t> GoodsCatalogue::mallListingId(size_t index, const std::string& mall) const {
    for (size_t at = 0; at < m_malls.size(); ++at) {
        if (m_malls[at].first == mall) {
            // The mall's place goes into the remainder by 4. Own id 1234 in the third mall (place
            // 2) gives 14 * 1000000000 + 1234 * 4 + 2 = 14000004938. Reordering the malls in the
            // fixture therefore changes what existing listing ids mean.
            return MallListing * ListingSpan + ownId(index) * MostMalls + static_cast<int64_t>(at);
        }
    }
    return std::nullopt;
}

std::optional<std::string> GoodsCatalogue::mallListedAs(int64_t id) const {
    std::optional<size_t> index = goodsItemOf(id);
    if (!index) {
        return std::nullopt;
    }
    // goodsItemOf has already checked that the remainder is a known mall's place, so the access
    // stays in range. For an own id the text can be empty, when the goods' shop is in no mall;
    // that differs from the nothing given for an unknown id.
    return id >= ListingSpan ? m_malls[static_cast<size_t>(id % ListingSpan % MostMalls)].first : m_mallOfGoods[*index];
}

// Undoes mallListingId: 14000004938 has the listing number 14 and the rest 4938, which gives place
// 4938 % 4 = 2 and own id 4938 / 4 = 1234. Zero, negative ids and other listing numbers find
// nothing.
std::optional<size_t> GoodsCatalogue::goodsItemOf(int64_t id) const {
    if (id > 0 && id < ListingSpan) {
        return goodsWithOwnId(id);
    }
    if (id / ListingSpan != MallListing) {
        return std::nullopt;
    }
    int64_t number = id % ListingSpan;
    // With two malls the places 2 and 3 are refused here, which is what allows mallListedAs to
    // index m_malls without a check of its own.
    if (number % MostMalls >= static_cast<int64_t>(m_malls.size())) {
        return std::nullopt;
    }
    return goodsWithOwnId(number / MostMalls);
}

// Expects an id that goodsItemOf resolves to this index. The two are not compared here, and an id
// from ListingSpan up picks its mall directly from m_malls.
nlohmann::json GoodsCatalogue::recordOf(size_t index, int64_t id) const {
    const nlohmann::json& item = m_goods[index];
    std::string idText = std::to_string(id);
    std::string picture = textIn(item, "picture");
    nlohmann::json size = m_pictures.value(picture, nlohmann::json::array());
    // The size is a pair of width and height: [750, 1000] gives "750" and "1000". A picture
    // without an entry, or an entry too short, gives empty texts.
    auto side = [&](size_t at) {
        return size.is_array() && size.size() > at ? size[at].dump() : std::string();
    };
    std::string page = "{{SHOPS}}/item.htm?id=" + idText;
    // A mall's listing shows the goods as that mall sells it.
    std::string shopId =
        id >= ListingSpan ? m_malls[static_cast<size_t>(id % ListingSpan % MostMalls)].first : m_shopOfGoods[index];
    std::optional<Seller> seller = sellerOf(shopId);
    std::string shopName = seller ? seller->name : std::string();
    nlohmann::json shop = {{"shop_id", shopId}, {"shop_name", shopName}};
    // The avatar is left out altogether when the seller has no logo, so no record carries an empty
    // link there.
    if (std::string logo = logoOf(shopId); !logo.empty()) {
        shop["avatar"] = {{"tiny", logo}, {"big", logo}};
    }
    std::string tip = textIn(item, "tip");
    // Only this count falls back to "0" when the fixture has none; the sale and collection counts
    // stay empty texts.
    std::string hotCount = textIn(item, "24_hour_hot_count");
    std::string startTime = std::to_string(m_starts[index]);
    std::string endTime = std::to_string(m_ends[index]);
    nlohmann::json record = {{"goods_id", idText},
                             {"feed_id", idText},
                             {"goods_name", textIn(item, "goods_name")},
                             {"goods_image", pictureOf(index)},
                             {"goods_min_image", pictureOf(index)},
                             {"goods_image_width", side(0)},
                             {"goods_image_height", side(1)},
                             {"goods_url", page},
                             {"goods_url_for_ios", page},
                             {"goods_new_url", page},
                             {"goods_short_url", page},
                             {"has_wap", textIn(item, "has_wap") == "1" ? "1" : "0"},
                             {"price", textIn(item, "price")},
                             {"market_price", textIn(item, "market_price")},
                             {"lprice", textIn(item, "lprice")},
                             {"mprice", textIn(item, "mprice")},
                             {"sale_count", textIn(item, "sale_count")},
                             {"24_hour_hot_count", hotCount.empty() ? "0" : hotCount},
                             {"collection_count", textIn(item, "collection_count")},
                             {"collection_num", textIn(item, "collection_count")},
                             {"start_time", startTime},
                             {"stop_time", endTime},
                             {"goods_endtime", endTime},
                             {"is_baoyou", textIn(item, "is_baoyou")},
                             {"is_hot", textIn(item, "is_hot")},
                             {"is_recommend", "0"},
                             {"template", "1"},
                             {"shop_id", shopId},
                             {"shop_name", shopName},
                             {"shop", shop},
                             {"intro", tip},
                             {"details_words", tip},
                             {"last_create_time_gid", std::to_string(pagingKeyOf(index))}};
    nlohmann::json tags = nlohmann::json::array();
    // The kind's shelf was found by its exact name, so the kind serves as the tag's name. Only the
    // shelf's first tag is sent, and goods without a kind's shelf, or on one without tags, get an
    // empty array.
    if (int64_t shelf = shelfOfGoods(index); shelf > 0) {
        std::vector<std::string> shelfTags = textsOf(m_shelves[static_cast<size_t>(shelf)], "tags");
        if (!shelfTags.empty()) {
            tags.push_back({{"tag_id", shelfTags.front()}, {"tag_name", textIn(item, "kind")}});
        }
    }
    record["goods_tag"] = tags;
    return record;
}

} // namespace devserver
