#include "FootprintTags.h"

#include "ApiReplies.h"
#include "FixtureFiles.h"
#include "GoodsFeeds.h"
#include "JsonFields.h"

#include <set>
#include <utility>

namespace devserver {

namespace {

constexpr const char* ShopType = "2";

// The pairs a footprint's tab pages send beside their tag, after the stage's own, by the "type" and
// "object" the footprint's tag list is asked with; nothing for a type that does not tell them: ""
// is a typed search, whose words the tag list does not carry, or an entry of no kind. A shop's tab
// pages name no shop: they list their tags' goods, the shop's own.
std::optional<Pairs> tabPairsOfType(const std::string& type, const std::string& object) {
    if (type == ShopType) {
        return Pairs{};
    }
    if (type == "3") {
        return Pairs{{"keyword_id", object}};
    }
    if (type == "4") {
        return Pairs{{"keyword_name", object}};
    }
    if (type == "5") {
        return Pairs{{"is_new", "1"}};
    }
    if (type == "6") {
        return Pairs{{"is_hot", "1"}};
    }
    if (type == "7") {
        return Pairs{{"is_recommend", "1"}};
    }
    if (type == "8") {
        return Pairs{{"activity_id", object}};
    }
    return std::nullopt;
}

// The request of the tab page of tag `id` as `received`'s user asks it, with the tag list's "shops"
// and `tabPairs`.
ReceivedRequest tabPage(const ReceivedRequest& received, const std::string& id, const Pairs& tabPairs) {
    ReceivedRequest tab;
    tab.headers = received.headers;
    tab.pairs = {{"tag_id", id}};
    if (std::optional<std::string> shops = received.pair("shops")) {
        tab.pairs.emplace_back("shops", *shops);
    }
    tab.pairs.insert(tab.pairs.end(), tabPairs.begin(), tabPairs.end());
    return tab;
}

std::string idOf(const nlohmann::json& tag) {
    return tag.is_object() ? textOf(tag, "tag_id") : std::string();
}

// A tag list with each tag's "valid_num" counting the goods its tab page lists over its four stages
// for the asking user at the moment asked, less the tags whose pages list nothing. Without `tabPairs`
// no tag carries a count, and the app shows no badge: any number would be a guess. Entries without
// an id are left as they are: the app passes over them.
nlohmann::json countedTags(const nlohmann::json& tags, const GoodsFeeds& feeds, const ReceivedRequest& received,
                           const std::optional<Pairs>& tabPairs) {
    if (!tags.is_array()) {
        return tags;
    }
    nlohmann::json counted = nlohmann::json::array();
    for (nlohmann::json tag : tags) {
        std::string id = idOf(tag);
        if (id.empty()) {
            counted.push_back(std::move(tag));
            continue;
        }
        if (!tabPairs) {
            tag.erase("valid_num");
            counted.push_back(std::move(tag));
            continue;
        }
        size_t listed = feeds.listedOverAllStages(tabPage(received, id, *tabPairs)).size();
        if (listed > 0) {
            tag["valid_num"] = std::to_string(listed);
            counted.push_back(std::move(tag));
        }
    }
    return counted;
}

// The tags of `group` ("channel", "type") under `key`, if the file names them.
const nlohmann::json* namedTags(const nlohmann::json& tags, const char* group, const std::string& key) {
    auto named = tags.find(group);
    if (named == tags.end() || !named->is_object()) {
        return nullptr;
    }
    auto found = named->find(key);
    return found == named->end() ? nullptr : &*found;
}

} // namespace

FootprintTags::FootprintTags(std::shared_ptr<GoodsFeeds> feeds) : m_feeds(std::move(feeds)) {}

void FootprintTags::load(const std::filesystem::path& fixtures) {
    m_feeds->load(fixtures);
    if (fixtures.empty()) {
        return;
    }
    std::filesystem::path file = fixtures / "feeds" / "feed_tags.json";
    m_readOnce.load({file, fixtures / "api" / "Subscribe" / "getTagListByType.json"}, [&] {
        m_tags = readJsonFile(file, nlohmann::json::object());
        requireKind(m_tags, nlohmann::json::object(), "the file");
        m_byTypeFixture = fixtureText(fixtures, "Subscribe/getTagListByType");
    });
}

// A channel's tab pages ask for the goods of their channel; a channel the file does not name has no
// tabs.
Reply FootprintTags::channelTags(const ReceivedRequest& received) const {
    std::string channel = received.pair("channel_id").value_or("");
    const nlohmann::json* tags = namedTags(m_tags, "channel", channel);
    return success(tags ? countedTags(*tags, *m_feeds, received, Pairs{{"channels", channel}})
                        : nlohmann::json::array());
}

// The tags the file names for the type and object; else, but for a shop, which has only tabs of its
// own, those of the route's fixture file (sent as it is when it holds no list).
Reply FootprintTags::typeTags(const ReceivedRequest& received) const {
    std::string type = received.pair("type").value_or("");
    std::string object = received.pair("object").value_or("");
    std::optional<Pairs> tabPairs = tabPairsOfType(type, object);
    if (const nlohmann::json* tags = namedTags(m_tags, "type", type + "/" + object)) {
        return success(countedTags(*tags, *m_feeds, received, tabPairs));
    }
    if (type == ShopType || !m_byTypeFixture) {
        return success(nlohmann::json::array());
    }
    nlohmann::json reply = nlohmann::json::parse(*m_byTypeFixture, nullptr, false);
    if (!reply.is_object() || !reply.contains("data")) {
        return jsonReply(*m_byTypeFixture);
    }
    reply["data"] = countedTags(reply["data"], *m_feeds, received, tabPairs);
    return jsonReply(reply.dump());
}

std::vector<size_t> FootprintTags::shopGoods(const ReceivedRequest& received, const std::string& shop) const {
    std::vector<size_t> goods;
    const nlohmann::json* tags = namedTags(m_tags, "type", std::string(ShopType) + "/" + shop);
    if (!tags || !tags->is_array()) {
        return goods;
    }
    std::set<size_t> seen;
    for (const nlohmann::json& tag : *tags) {
        std::string id = idOf(tag);
        if (id.empty()) {
            continue;
        }
        for (size_t one : m_feeds->listedOverAllStages(tabPage(received, id, {}))) {
            if (seen.insert(one).second) {
                goods.push_back(one);
            }
        }
    }
    return goods;
}

} // namespace devserver
