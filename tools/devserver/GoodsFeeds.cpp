#include "GoodsFeeds.h"

#include "ApiReplies.h"
#include "FixtureFiles.h"
#include "JsonFields.h"
#include "ShopTime.h"
#include "ShopView.h"
#include "SubscriptionBook.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace devserver {

namespace {

constexpr const char* QueryFeedsFile = "feed_goods.json";
// The tab pages of the footprint and operation-tag screens, in a file of their own.
constexpr const char* TabFeedsFile = "tab_goods.json";

// Whether the request carries the pair `key` with the value `wanted`, with one of the values when
// `wanted` is a list, or with any value when it is true.
bool carries(const ReceivedRequest& received, const std::string& key, const nlohmann::json& wanted) {
    std::optional<std::string> value = received.pair(key);
    if (!value) {
        return false;
    }
    if (wanted.is_boolean()) {
        return wanted.get<bool>();
    }
    if (wanted.is_string()) {
        return *value == wanted.get<std::string>();
    }
    return wanted.is_array() && std::any_of(wanted.begin(), wanted.end(), [&](const nlohmann::json& one) {
               return one.is_string() && *value == one.get<std::string>();
           });
}

// Keeps those of `goods` for which `keep` holds.
template <typename Keep> void keepOnly(std::vector<size_t>& goods, Keep keep) {
    std::erase_if(goods, [&](size_t index) { return !keep(index); });
}

// The state a feed request asks for: 1 on sale, 2 coming.
int64_t statusOf(const ReceivedRequest& received) {
    return integerPair(received, "status", 1) == 2 ? 2 : 1;
}

// The list of the state a feed request asks for: "is_recommend" 1 and 2 one list; 0 (a sorted list) or
// none, both.
int64_t recommendOf(const ReceivedRequest& received) {
    return std::clamp<int64_t>(integerPair(received, "is_recommend", 0), 0, 2);
}

nlohmann::json readFeeds(const std::filesystem::path& file) {
    nlohmann::json fixture = readJsonFile(file, nlohmann::json::object());
    fixture["feeds"] = fixtureMember(fixture, "feeds", nlohmann::json::array());
    fixture["default"] = fixtureMember(fixture, "default", nlohmann::json::object());
    return fixture;
}

} // namespace

std::optional<size_t> GoodsFeeds::Feeds::feedOf(const ReceivedRequest& received) const {
    const nlohmann::json& feeds = fixture["feeds"];
    for (size_t at = 0; at < feeds.size(); ++at) {
        const nlohmann::json& match = feeds[at].value("match", nlohmann::json::object());
        bool matches = match.is_object() && std::all_of(match.items().begin(), match.items().end(), [&](auto item) {
                           return carries(received, item.key(), item.value());
                       });
        if (matches) {
            return at;
        }
    }
    return std::nullopt;
}

const nlohmann::json& GoodsFeeds::Feeds::feedAt(std::optional<size_t> index) const {
    return index ? fixture["feeds"][*index] : fixture["default"];
}

GoodsFeeds::GoodsFeeds(std::shared_ptr<Shop> shop, std::shared_ptr<const SubscriptionBook> follows)
    : m_shop(std::move(shop)), m_follows(std::move(follows)) {}

void GoodsFeeds::load(const std::filesystem::path& fixtures) {
    m_shop->catalogue().load(fixtures);
    if (fixtures.empty()) {
        return;
    }
    std::filesystem::path folder = fixtures / "feeds";
    m_readOnce.load({folder / QueryFeedsFile, folder / TabFeedsFile}, [&] {
        m_queries.fixture = readFeeds(folder / QueryFeedsFile);
        m_tabs.fixture = readFeeds(folder / TabFeedsFile);
    });
}

bool GoodsFeeds::namesTab(const ReceivedRequest& received) const {
    std::optional<size_t> feed = m_tabs.feedOf(received);
    return feed && m_tabs.feedAt(feed).value("all_lists", false);
}

// A keyword asked for by the id of a followed keyword is asked for by its name too, so that the feed
// of that name answers it.
ReceivedRequest GoodsFeeds::withKeywordNamed(const ReceivedRequest& received) const {
    std::optional<std::string> id = received.pair("keyword_id");
    if (!id || received.pair("keyword_name") || !m_follows) {
        return received;
    }
    ReceivedRequest named = received;
    if (auto name = m_follows->keywordNamed(received.header("usersign").value_or(""), *id)) {
        named.pairs.emplace_back("keyword_name", *name);
    }
    return named;
}

// The goods a request asks for in the state of `status`: all it names at once.
std::vector<size_t> GoodsFeeds::asked(const ReceivedRequest& received, int64_t status) const {
    ShopView view(*m_shop, received);
    const GoodsCatalogue& catalogue = view.catalogue();
    std::vector<size_t> goods = catalogue.goodsWhere(view.askedFilter(stateOfStatus(status)));
    auto onShelves = [&](const std::vector<int64_t>& shelves) {
        std::vector<size_t> onThem = catalogue.goodsOn(shelves, {});
        keepOnly(goods, [&](size_t index) { return std::binary_search(onThem.begin(), onThem.end(), index); });
    };
    if (int64_t shelf = catalogue.shelfOfTag(received.pair("tag_id").value_or(""))) {
        onShelves({shelf});
    }
    // Channels name their shelves together; a channel no shelf stands for names no goods.
    std::vector<std::string> channels = listPair(received, "channels");
    if (!channels.empty()) {
        std::vector<int64_t> channelShelves;
        for (const std::string& channel : channels) {
            const std::vector<int64_t>& shelves = catalogue.shelvesOfChannel(channel);
            channelShelves.insert(channelShelves.end(), shelves.begin(), shelves.end());
        }
        onShelves(channelShelves);
    }
    if (std::optional<std::string> keyword = received.pair("keyword_name")) {
        std::vector<size_t> carrying = catalogue.goodsFoundBy(*keyword, {});
        keepOnly(goods, [&](size_t index) { return std::binary_search(carrying.begin(), carrying.end(), index); });
    } else if (received.pair("keyword_id")) {
        // A keyword id the user follows no keyword by names no goods.
        goods.clear();
    }
    if (received.pair("is_hot").value_or("") == "1") {
        keepOnly(goods, [&](size_t index) { return textOf(catalogue.item(index), "is_hot") == "1"; });
    }
    if (received.pair("is_new").value_or("") == "1") {
        // New today: begun on the shop's day, by the moment asked.
        int64_t today = shopMidnightOf(view.moment());
        keepOnly(goods, [&](size_t index) {
            return catalogue.saleStart(index) <= view.moment() && catalogue.saleStart(index) >= today;
        });
    }
    return goods;
}

// The two lists of a status (is_recommend 1, then 2) of the asked goods: the recommended ones first,
// as many as the feed counts (none when it counts none), then the others, every goods left unless the
// feed counts fewer; no goods item shows in both lists.
std::vector<std::vector<size_t>> GoodsFeeds::lists(const Feeds& feeds, const ReceivedRequest& received,
                                                   int64_t status) const {
    const nlohmann::json& counts = feeds.feedAt(feeds.feedOf(received)).value("stages", nlohmann::json::object());
    std::vector<size_t> goods = asked(received, status);
    std::vector<std::vector<size_t>> lists;
    auto first = goods.begin();
    for (int64_t list : {int64_t{1}, int64_t{2}}) {
        std::string stage = std::to_string(status) + "/" + std::to_string(list);
        std::ptrdiff_t left = goods.end() - first;
        std::ptrdiff_t length = left;
        if (counts.contains(stage) || list == 1) {
            length = std::min<std::ptrdiff_t>(left, GoodsCatalogue::listLength(counts.value(stage, int64_t{0})));
        }
        lists.emplace_back(first, first + length);
        first += length;
    }
    return lists;
}

std::vector<size_t> GoodsFeeds::listedOverAllStages(const ReceivedRequest& received) const {
    const Feeds& feeds = received.pair("is_yugao") ? m_queries : m_tabs;
    std::vector<size_t> listed;
    std::vector<bool> seen(m_shop->catalogue().size(), false);
    for (const char* status : {"1", "2"}) {
        for (const char* list : {"1", "2"}) {
            // The stage's pairs go first, as a list sends them, so that a pair of the list's own wins (the
            // second "is_recommend" of a footprint of recommended goods).
            ReceivedRequest stage = received;
            stage.pairs.insert(stage.pairs.begin(), {{"status", status}, {"is_recommend", list}});
            for (size_t goods : listedBy(feeds, withKeywordNamed(stage))) {
                if (!seen[goods]) {
                    seen[goods] = true;
                    listed.push_back(goods);
                }
            }
        }
    }
    return listed;
}

Reply GoodsFeeds::answer(const ReceivedRequest& received) const {
    return page(received.pair("is_yugao") ? m_queries : m_tabs, withKeywordNamed(received));
}

std::vector<size_t> GoodsFeeds::listedBy(const Feeds& feeds, const ReceivedRequest& received) const {
    int64_t status = statusOf(received);
    int64_t recommend = recommendOf(received);
    std::vector<std::vector<size_t>> listsOfStatus = lists(feeds, received, status);
    std::vector<size_t> listed;
    for (int64_t list : {int64_t{1}, int64_t{2}}) {
        if (recommend == 0 || recommend == list) {
            const std::vector<size_t>& ofList = listsOfStatus[static_cast<size_t>(list - 1)];
            listed.insert(listed.end(), ofList.begin(), ofList.end());
        }
    }
    return listed;
}

Reply GoodsFeeds::page(const Feeds& feeds, const ReceivedRequest& received) const {
    const nlohmann::json& feed = feeds.feedAt(feeds.feedOf(received));
    std::vector<size_t> listed = listedBy(feeds, received);
    ShopView view(*m_shop, received);
    GoodsCatalogue::GoodsOrder order =
        view.catalogue().orderOf(integerPair(received, "sort_type", 1), integerPair(received, "sort_rule", 1));
    std::sort(listed.begin(), listed.end(), order);
    std::vector<ListedGoods> onPage = ShopView::listedIn(listed, view.pageOf(listed, order));
    auto children = feed.find("child_tags");
    if (children == feed.end()) {
        return view.pageReply(std::move(onPage));
    }
    // An operation tag's child tags ride beside the envelope's keys.
    return view.reply(std::move(onPage), [children = *children](const GoodsRecords& records) {
        nlohmann::json reply = {{"errno", 0}, {"errmsg", ""}, {"data", records.all()}, {"child_tags", children}};
        return replyOf(200, reply.dump());
    });
}

} // namespace devserver
