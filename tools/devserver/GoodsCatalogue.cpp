#include "GoodsCatalogue.h"

#include "FixtureFiles.h"
#include "FixtureTimes.h"
#include "JsonFields.h"

#include <algorithm>
#include <stdexcept>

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
    return found->is_number() ? found->dump() : std::string();
}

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

std::string lowered(std::string text) {
    for (char& letter : text) {
        if (letter >= 'A' && letter <= 'Z') {
            letter = static_cast<char>(letter - 'A' + 'a');
        }
    }
    return text;
}

SaleState stateAt(const nlohmann::json& item, int64_t moment) {
    if (wholeNumberOfText(textIn(item, "start_time")).value_or(0) > moment) {
        return SaleState::Coming;
    }
    std::optional<int64_t> end = wholeNumberOfText(textIn(item, "stop_time"));
    return end && *end > 0 && *end <= moment ? SaleState::Ended : SaleState::OnSale;
}

} // namespace

SaleState stateOfStatus(int64_t status) {
    return status == 2 ? SaleState::Coming : SaleState::OnSale;
}

std::vector<size_t> GoodsCatalogue::firstOf(std::vector<size_t> goods, int64_t count) {
    goods.resize(std::min(goods.size(), static_cast<size_t>(listLength(count))));
    return goods;
}

std::optional<int64_t> listingNumber(std::span<const int64_t> parts, std::span<const int64_t> radices) {
    if (parts.empty() || parts.size() != radices.size() || parts[0] < 0) {
        return std::nullopt;
    }
    int64_t number = parts[0];
    for (size_t at = 1; at < parts.size(); ++at) {
        if (parts[at] < 0 || parts[at] >= radices[at] || number >= GoodsCatalogue::ListingSpan / radices[at]) {
            return std::nullopt;
        }
        number = number * radices[at] + parts[at];
    }
    return number < GoodsCatalogue::ListingSpan ? std::optional<int64_t>(number) : std::nullopt;
}

std::vector<int64_t> listingParts(int64_t number, std::span<const int64_t> radices) {
    std::vector<int64_t> parts(radices.size());
    for (size_t at = radices.size(); at-- > 1;) {
        parts[at] = number % radices[at];
        number /= radices[at];
    }
    if (!parts.empty()) {
        parts[0] = number;
    }
    return parts;
}

void GoodsCatalogue::load(const std::filesystem::path& fixtures) {
    FixtureReadLog* log = FixtureReadLog::current();
    if (fixtures.empty() || (log && log->readsNothing)) {
        return;
    }
    if (m_loaded) {
        if (log && !m_file.empty()) {
            log->noteRead(m_file, m_damaged);
        }
        if (m_failure) {
            throw std::runtime_error(*m_failure);
        }
        return;
    }
    m_loaded = true;
    std::filesystem::path file = fixtures / "goods" / "catalogue.json";
    nlohmann::json fixture = readJsonFile(file, nullptr);
    if (log && std::find(log->read.begin(), log->read.end(), file) != log->read.end()) {
        m_file = file;
        m_damaged = std::find(log->damaged.begin(), log->damaged.end(), file) != log->damaged.end();
    }
    try {
        m_shops = fixtureMember(fixture, "shops", nlohmann::json::object());
        m_pictures = fixtureMember(fixture, "pictures", nlohmann::json::object());
        nlohmann::json shelves = fixtureMember(fixture, "shelves", nlohmann::json::array());
        nlohmann::json goods = fixtureMember(fixture, "goods", nlohmann::json::array());
        m_shelves.push_back(nlohmann::json::object());
        for (const auto& shelf : shelves) {
            requireKind(shelf, nlohmann::json::object(), "a shelf");
            // A shelf named again is the one of that name.
            if (shelfNamed(textIn(shelf, "name")) > 0) {
                continue;
            }
            if (static_cast<int64_t>(m_shelves.size()) >= MostShelves) {
                throw std::runtime_error("more than " + std::to_string(MostShelves - 1) + " shelves");
            }
            auto index = static_cast<int64_t>(m_shelves.size());
            for (const std::string& tag : textsOf(shelf, "tags")) {
                m_tagShelves.emplace(tag, index);
            }
            for (const std::string& channel : textsOf(shelf, "channels")) {
                m_channelShelves.emplace(channel, index);
            }
            m_shelves.push_back(shelf);
        }
        for (auto& item : goods) {
            requireKind(item, nlohmann::json::object(), "a goods item of \"goods\"");
            std::optional<int64_t> id = wholeNumberOfText(textIn(item, "goods_id"));
            if (!id || *id <= 0 || *id >= ListingSpan) {
                throw std::runtime_error("the goods item \"" + textIn(item, "goods_name") + "\" has no id from 1 to " +
                                         std::to_string(ListingSpan - 1));
            }
            // A repeated id stays with the first goods item that has it.
            m_ownIds.emplace(*id, m_goods.size());
            m_goods.push_back(std::move(item));
        }
        // The goods' states at the fixtures' moment, as their times were moved when they were read.
        int64_t moment = fixtureTime(FixtureMoment);
        for (const auto& item : m_goods) {
            m_loweredNames.push_back(lowered(textIn(item, "goods_name")));
            m_states.push_back(stateAt(item, moment));
        }
        fillShelves();
    } catch (const std::exception& error) {
        m_failure = error.what();
        m_goods.clear();
        m_loweredNames.clear();
        m_states.clear();
        m_ownIds.clear();
        m_shelves.assign(1, nlohmann::json::object());
        m_shelfGoods.assign(1, {});
        m_tagShelves.clear();
        m_channelShelves.clear();
        throw;
    }
}

void GoodsCatalogue::fillShelves() {
    m_shelfGoods.assign(m_shelves.size(), {});
    for (size_t index = 0; index < m_goods.size(); ++index) {
        m_shelfGoods[0].push_back(index);
    }
    for (size_t shelf = 1; shelf < m_shelves.size(); ++shelf) {
        std::string name = textIn(m_shelves[shelf], "name");
        std::string within = textIn(m_shelves[shelf], "kind");
        std::vector<std::string> words = textsOf(m_shelves[shelf], "words");
        auto ofKind = [&](size_t index, const std::string& kind) {
            return textIn(m_goods[index], "kind") == kind;
        };
        bool isKind = within.empty() && words.empty() &&
                      std::any_of(m_goods.begin(), m_goods.end(),
                                  [&](const nlohmann::json& item) { return textIn(item, "kind") == name; });
        if (words.empty()) {
            words.push_back(name);
        }
        for (size_t index = 0; index < m_goods.size() && !name.empty(); ++index) {
            bool carries = std::any_of(words.begin(), words.end(), [&](const std::string& word) {
                return !word.empty() && m_loweredNames[index].find(lowered(word)) != std::string::npos;
            });
            if (isKind ? ofKind(index, name) : carries && (within.empty() || ofKind(index, within))) {
                m_shelfGoods[shelf].push_back(index);
            }
        }
    }
}

nlohmann::json GoodsCatalogue::ownRecord(size_t index, const nlohmann::json& changes) const {
    nlohmann::json record = goodsOf(index, ownId(index));
    for (const auto& [key, value] : changes.items()) {
        record[key] = value;
    }
    return record;
}

int64_t GoodsCatalogue::ownId(size_t index) const {
    return wholeNumberOfText(textIn(m_goods[index], "goods_id")).value_or(0);
}

std::optional<size_t> GoodsCatalogue::goodsWithOwnId(int64_t id) const {
    auto found = m_ownIds.find(id);
    return found == m_ownIds.end() ? std::nullopt : std::optional<size_t>(found->second);
}

const std::vector<size_t>& GoodsCatalogue::shelfGoods(int64_t shelf) const {
    static const std::vector<size_t> none;
    return shelf >= 0 && shelf < static_cast<int64_t>(m_shelfGoods.size()) ? m_shelfGoods[static_cast<size_t>(shelf)]
                                                                           : none;
}

std::vector<size_t> GoodsCatalogue::goodsOn(std::span<const int64_t> shelves, std::optional<SaleState> state) const {
    std::vector<bool> onShelves(m_goods.size(), false);
    for (int64_t shelf : shelves) {
        for (size_t index : shelfGoods(shelf)) {
            onShelves[index] = true;
        }
    }
    std::vector<size_t> goods;
    for (size_t index = 0; index < m_goods.size(); ++index) {
        if (onShelves[index] && (!state || m_states[index] == *state)) {
            goods.push_back(index);
        }
    }
    return goods;
}

std::vector<size_t> GoodsCatalogue::goodsIn(SaleState state) const {
    std::vector<size_t> goods;
    for (size_t index = 0; index < m_goods.size(); ++index) {
        if (m_states[index] == state) {
            goods.push_back(index);
        }
    }
    return goods;
}

std::vector<size_t> GoodsCatalogue::goodsCarrying(const std::string& word, std::optional<SaleState> state) const {
    std::vector<size_t> goods;
    std::string wanted = lowered(word);
    for (size_t index = 0; index < m_goods.size() && !wanted.empty(); ++index) {
        if (m_loweredNames[index].find(wanted) != std::string::npos && (!state || m_states[index] == *state)) {
            goods.push_back(index);
        }
    }
    return goods;
}

std::optional<size_t> GoodsCatalogue::goodsInTurn(int64_t shelf, int64_t place) const {
    const std::vector<size_t>& goods = shelfGoods(shelf);
    if (goods.empty() || place < 0) {
        return std::nullopt;
    }
    return goods[static_cast<size_t>(place % static_cast<int64_t>(goods.size()))];
}

int64_t GoodsCatalogue::shelfOfTag(const std::string& tag) const {
    auto found = m_tagShelves.find(tag);
    return found == m_tagShelves.end() ? 0 : found->second;
}

int64_t GoodsCatalogue::shelfOfChannel(const std::string& channel) const {
    auto found = m_channelShelves.find(channel);
    return found == m_channelShelves.end() ? 0 : found->second;
}

int64_t GoodsCatalogue::shelfNamed(const std::string& name) const {
    for (size_t shelf = 1; shelf < m_shelves.size() && !name.empty(); ++shelf) {
        if (textIn(m_shelves[shelf], "name") == name) {
            return static_cast<int64_t>(shelf);
        }
    }
    return 0;
}

int64_t GoodsCatalogue::shelfOfGoods(size_t index) const {
    return shelfNamed(textIn(m_goods[index], "kind"));
}

nlohmann::json GoodsCatalogue::goodsOf(size_t index, int64_t id) const {
    const nlohmann::json& item = m_goods[index];
    std::string idText = std::to_string(id);
    std::string picture = textIn(item, "picture");
    nlohmann::json size = m_pictures.value(picture, nlohmann::json::array());
    auto side = [&](size_t at) {
        return size.is_array() && size.size() > at ? size[at].dump() : std::string();
    };
    std::string page = "{{SHOPS}}/item.htm?id=" + idText;
    std::string shopId = textIn(item, "shop_id");
    std::string shopName = m_shops.contains(shopId) ? textIn(m_shops, shopId.c_str()) : std::string();
    std::string tip = textIn(item, "tip");
    std::string endTime = textIn(item, "stop_time");
    std::string hotCount = textIn(item, "24_hour_hot_count");
    nlohmann::json record = {{"goods_id", idText},
                             {"feed_id", idText},
                             {"goods_name", textIn(item, "goods_name")},
                             {"goods_image", "{{BASE}}/static/goods/" + picture},
                             {"goods_min_image", "{{BASE}}/static/goods/" + picture},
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
                             {"start_time", textIn(item, "start_time")},
                             {"stop_time", endTime},
                             {"goods_endtime", endTime},
                             {"is_baoyou", textIn(item, "is_baoyou")},
                             {"is_hot", textIn(item, "is_hot")},
                             {"is_recommend", "0"},
                             {"template", "1"},
                             {"shop_id", shopId},
                             {"shop_name", shopName},
                             {"shop", {{"shop_id", shopId}, {"shop_name", shopName}}},
                             {"intro", tip},
                             {"details_words", tip},
                             {"last_create_time_gid", std::to_string(NewestMarker - static_cast<int64_t>(index))}};
    nlohmann::json tags = nlohmann::json::array();
    if (int64_t shelf = shelfOfGoods(index); shelf > 0) {
        std::vector<std::string> shelfTags = textsOf(m_shelves[static_cast<size_t>(shelf)], "tags");
        if (!shelfTags.empty()) {
            tags.push_back({{"tag_id", shelfTags.front()}, {"tag_name", textIn(item, "kind")}});
        }
    }
    record["goods_tag"] = tags;
    return record;
}

void GoodsCatalogue::addListing(GoodsListing listing, ListingGoods goodsAt) {
    m_listings[static_cast<int64_t>(listing)] = std::move(goodsAt);
}

std::optional<int64_t> GoodsCatalogue::idOf(GoodsListing listing, int64_t number) {
    if (number < 0 || number >= ListingSpan) {
        return std::nullopt;
    }
    return static_cast<int64_t>(listing) * ListingSpan + number;
}

std::optional<ListedGoods> GoodsCatalogue::listedGoods(int64_t id) const {
    if (id <= 0) {
        return std::nullopt;
    }
    if (id < ListingSpan) {
        auto own = goodsWithOwnId(id);
        return own ? std::optional<ListedGoods>(ListedGoods{*own, nlohmann::json::object()}) : std::nullopt;
    }
    auto listing = m_listings.find(id / ListingSpan);
    if (listing == m_listings.end()) {
        return std::nullopt;
    }
    std::optional<ListedGoods> listed = listing->second(*this, id % ListingSpan);
    if (listed && listed->goods && *listed->goods >= m_goods.size()) {
        return std::nullopt;
    }
    return listed;
}

nlohmann::json GoodsCatalogue::recordOf(const ListedGoods& listed, int64_t id) const {
    nlohmann::json record = listed.goods ? goodsOf(*listed.goods, id) : nlohmann::json::object();
    for (const auto& [key, value] : listed.changes.items()) {
        record[key] = value;
    }
    record["goods_id"] = std::to_string(id);
    record["feed_id"] = std::to_string(id);
    return record;
}

std::optional<nlohmann::json> GoodsCatalogue::goods(int64_t id) const {
    std::optional<ListedGoods> listed = listedGoods(id);
    return listed ? std::optional<nlohmann::json>(recordOf(*listed, id)) : std::nullopt;
}

std::optional<size_t> GoodsCatalogue::goodsItemOf(int64_t id) const {
    std::optional<ListedGoods> listed = listedGoods(id);
    return listed ? listed->goods : std::nullopt;
}

std::optional<nlohmann::json> GoodsCatalogue::listed(GoodsListing listing, int64_t number) const {
    std::optional<int64_t> id = idOf(listing, number);
    return id ? goods(*id) : std::nullopt;
}

} // namespace devserver
