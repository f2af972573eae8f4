#include "SearchRoutes.h"

#include "ApiReplies.h"
#include "DevServer.h"
#include "FixtureFiles.h"
#include "FixtureTimes.h"
#include "HotRemindRoutes.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace devserver {

namespace {

constexpr const char* SearchRoute = "Goods/getSearchKeywordsGoodsList_v2";
constexpr const char* HotKeywordsRoute = "GoodsAbout/getHotSearchKeywords";

// Search goods ids count up from here in steps of the pool's size, so that an id leaves the pool
// goods a goods item is drawn after as its remainder: the goods detail route answers that one.
constexpr int64_t FirstSearchId = 7600000;
// A named feed lists at most this many copies of one status, so that no two copies share an id.
constexpr int64_t MostCopies = 1000;

std::string lowered(std::string text) {
    for (char& letter : text) {
        if (letter >= 'A' && letter <= 'Z') {
            letter = static_cast<char>(letter - 'A' + 'a');
        }
    }
    return text;
}

int64_t startTime(const nlohmann::json& goods) {
    nlohmann::json value = goods.value("start_time", nlohmann::json());
    if (value.is_number_integer()) {
        return value.get<int64_t>();
    }
    return value.is_string() ? std::atoll(value.get_ref<const std::string&>().c_str()) : 0;
}

struct SearchGoods {
    // The pool's goods, then the fixture's own, with the ids and markers of the search; for each,
    // the pool goods it is drawn after and its status.
    std::vector<nlohmann::json> goods;
    std::vector<int64_t> likeOf;
    std::vector<int64_t> statusOf;
    nlohmann::json feeds;
    int64_t poolSize = 0;

    // `serial` numbers the goods and copies of the search apart.
    nlohmann::json numbered(nlohmann::json item, int64_t serial, int64_t like) const {
        std::string id = std::to_string(FirstSearchId - FirstSearchId % poolSize + serial * poolSize + like);
        item["feed_id"] = id;
        item["goods_id"] = id;
        item["last_create_time_gid"] = std::to_string(NewestMarker - serial);
        return item;
    }
    void add(const nlohmann::json& item, int64_t like, int64_t moment) {
        statusOf.push_back(startTime(item) > moment ? 2 : 1);
        likeOf.push_back(like);
        goods.push_back(numbered(item, static_cast<int64_t>(goods.size()), like));
    }

    // The goods a shopper finds by `word`: those whose names carry it, letters in any case.
    std::vector<size_t> carrying(const std::string& word) const {
        std::vector<size_t> found;
        if (word.empty()) {
            return found;
        }
        std::string wanted = lowered(word);
        for (size_t at = 0; at < goods.size(); ++at) {
            if (lowered(goods[at].value("goods_name", std::string())).find(wanted) != std::string::npos) {
                found.push_back(at);
            }
        }
        return found;
    }

    // The fixture's feed that names `word`, and its place in "feeds".
    std::optional<size_t> feedNaming(const std::string& word) const {
        for (size_t at = 0; at < feeds.size(); ++at) {
            const nlohmann::json& match = feeds[at].value("match", nlohmann::json());
            bool named = match.is_array() ? std::find(match.begin(), match.end(), word) != match.end() : match == word;
            if (named) {
                return at;
            }
        }
        return std::nullopt;
    }

    // A named feed's list of one status: copies of the word's goods of that status (of all of its
    // goods when it has none of that status), each with an id of its own.
    std::vector<nlohmann::json> copies(size_t feed, const std::vector<size_t>& found, int64_t status) const {
        std::vector<size_t> drawn;
        std::copy_if(found.begin(), found.end(), std::back_inserter(drawn),
                     [&](size_t at) { return statusOf[at] == status; });
        if (drawn.empty()) {
            drawn = found;
        }
        int64_t count = std::clamp<int64_t>(feeds[feed].value(status == 1 ? "on_sale" : "coming", int64_t{0}), 0,
                                            drawn.empty() ? 0 : MostCopies);
        std::vector<nlohmann::json> listed;
        int64_t firstSerial =
            static_cast<int64_t>(goods.size()) + (static_cast<int64_t>(feed) * 2 + status) * MostCopies;
        for (int64_t position = 0; position < count; ++position) {
            size_t at = drawn[static_cast<size_t>(position) % drawn.size()];
            listed.push_back(numbered(goods[at], firstSerial + position, likeOf[at]));
        }
        return listed;
    }

    Reply answer(const ReceivedRequest& received) const {
        std::string word = received.pair("keyword_name").value_or("");
        int64_t status = integerPair(received, "status", 1) == 2 ? 2 : 1;
        std::vector<size_t> found = carrying(word);
        std::vector<nlohmann::json> listed;
        if (auto feed = feedNaming(word)) {
            std::string page =
                std::to_string(status) + "/" + std::to_string(std::max<int64_t>(1, integerPair(received, "page", 1)));
            if (auto failing = failingPage(feeds[*feed], page)) {
                return *failing;
            }
            listed = copies(*feed, found, status);
        } else {
            for (size_t at : found) {
                if (statusOf[at] == status) {
                    listed.push_back(goods[at]);
                }
            }
        }
        orderGoods(listed, integerPair(received, "sort_type", 1), integerPair(received, "sort_rule", 1));
        return success(pageOfGoods(static_cast<int64_t>(listed.size()), received,
                                   [&](int64_t at) { return listed[static_cast<size_t>(at)]; }));
    }
};

std::shared_ptr<SearchGoods> readSearchGoods(const Options& options) {
    auto search = std::make_shared<SearchGoods>();
    nlohmann::json fixture = readJsonFile(options.fixtures / "feeds" / "search_goods.json", nullptr);
    nlohmann::json own = fixtureMember(fixture, "goods", nlohmann::json::array());
    search->feeds = fixtureMember(fixture, "feeds", nlohmann::json::array());
    nlohmann::json pool = goodsPool(options.fixtures);
    search->poolSize = static_cast<int64_t>(pool.size());
    if (pool.empty()) {
        return search; // nothing to draw the goods after: no search finds any
    }
    int64_t moment = fixtureTime(FixtureMoment);
    for (size_t at = 0; at < pool.size(); ++at) {
        search->add(pool[at], static_cast<int64_t>(at), moment);
    }
    for (const nlohmann::json& entry : own) {
        requireKind(entry, nlohmann::json::object(), "a goods item of \"goods\"");
        int64_t like = entry.value("like", int64_t{-1});
        if (like < 0 || like >= search->poolSize) {
            throw std::runtime_error("\"like\" of " + entry.value("goods_name", std::string()) +
                                     " names no goods of the pool");
        }
        nlohmann::json item = pool[static_cast<size_t>(like)];
        item.update(entry);
        item.erase("like");
        search->add(item, like, moment);
    }
    return search;
}

} // namespace

void addSearchRoutes(DevServer& server, const Options& options) {
    auto search = readSearchGoods(options);
    server.addRoute(SearchRoute, [search](const ReceivedRequest& received) { return search->answer(received); });

    nlohmann::json keywords =
        readJsonFile(options.fixtures / "feeds" / "search_keywords.json", nlohmann::json::array());
    requireKind(keywords, nlohmann::json::array(), "the file");
    auto searchKeywords = std::make_shared<std::string>(envelope(0, "", keywords.dump()));
    auto homeWords = std::make_shared<std::optional<std::string>>(fixtureText(options.fixtures, HotKeywordsRoute));
    server.addRoute(HotKeywordsRoute, [searchKeywords, homeWords](const ReceivedRequest& received) {
        if (received.pair("is_hot_only").value_or("") == "0") {
            return jsonReply(*searchKeywords);
        }
        return jsonReply(homeWords->value_or(envelope(0, "", "[]")));
    });
}

} // namespace devserver
