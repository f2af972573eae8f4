#include "SearchRoutes.h"

#include "ApiReplies.h"
#include "DevServer.h"
#include "FixtureFiles.h"
#include "FixtureTimes.h"
#include "GoodsCatalogue.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace devserver {

namespace {

constexpr const char* SearchRoute = "Goods/getSearchKeywordsGoodsList_v2";
constexpr const char* HotKeywordsRoute = "GoodsAbout/getHotSearchKeywords";

// A copy's number in a named feed: the feed, which of its words was asked, the status (1, 2) and
// the position.
constexpr int64_t MostWords = 8;
constexpr std::array<int64_t, 4> CopyRadices = {0, MostWords, 2, GoodsCatalogue::MostPerList};
// The goods of this many words are kept at most (whatever shoppers type).
constexpr size_t MostKeptWords = 256;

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
    // The catalogue's goods names, lowered, and the status of each goods item: those whose sale
    // starts after the fixtures' moment are advance notices (2), the others are on sale (1).
    std::vector<std::string> names;
    std::vector<int64_t> statusOf;
    nlohmann::json feeds;
    mutable std::mutex mutex;
    mutable std::map<std::string, std::vector<size_t>> foundByWord;

    // The goods a shopper finds by `word`: those whose names carry it, letters in any case. The
    // copies of a named feed ask for the same words again and again: their goods are kept.
    std::vector<size_t> carrying(const std::string& word) const {
        std::vector<size_t> found;
        if (word.empty()) {
            return found;
        }
        std::string wanted = lowered(word);
        {
            std::lock_guard lock(mutex);
            if (auto known = foundByWord.find(wanted); known != foundByWord.end()) {
                return known->second;
            }
        }
        for (size_t at = 0; at < names.size(); ++at) {
            if (names[at].find(wanted) != std::string::npos) {
                found.push_back(at);
            }
        }
        std::lock_guard lock(mutex);
        if (foundByWord.size() < MostKeptWords) {
            foundByWord.emplace(wanted, found);
        }
        return found;
    }

    // The words of a feed's "match" (a word or a list of them).
    std::vector<std::string> wordsOf(size_t feed) const {
        std::vector<std::string> words;
        const nlohmann::json& match = feeds[feed].value("match", nlohmann::json());
        for (const auto& word : match.is_array() ? match : nlohmann::json::array({match})) {
            if (word.is_string() && static_cast<int64_t>(words.size()) < MostWords) {
                words.push_back(word.get<std::string>());
            }
        }
        return words;
    }

    // The fixture's feed that names `word`, and the word's place among its words.
    std::optional<std::pair<size_t, size_t>> feedNaming(const std::string& word) const {
        for (size_t at = 0; at < feeds.size(); ++at) {
            std::vector<std::string> words = wordsOf(at);
            if (auto found = std::find(words.begin(), words.end(), word); found != words.end()) {
                return std::pair<size_t, size_t>(at, static_cast<size_t>(found - words.begin()));
            }
        }
        return std::nullopt;
    }

    // A named feed's word's goods of one status (all of its goods when it has none of that status),
    // and how many copies of them the feed lists.
    std::pair<std::vector<size_t>, int64_t> drawn(size_t feed, const std::string& word, int64_t status) const {
        std::vector<size_t> found = carrying(word);
        std::vector<size_t> chosen;
        std::copy_if(found.begin(), found.end(), std::back_inserter(chosen),
                     [&](size_t at) { return statusOf[at] == status; });
        if (chosen.empty()) {
            chosen = found;
        }
        int64_t count = std::clamp<int64_t>(feeds[feed].value(status == 1 ? "on_sale" : "coming", int64_t{0}), 0,
                                            chosen.empty() ? 0 : GoodsCatalogue::MostPerList);
        return {chosen, count};
    }

    // A copy of a named feed: a goods item of its word under an id of its own.
    std::optional<ListedGoods> copyAt(const GoodsCatalogue& catalogue, int64_t number) const {
        std::vector<int64_t> parts = listingParts(number, CopyRadices);
        if (parts[0] >= static_cast<int64_t>(feeds.size())) {
            return std::nullopt;
        }
        auto feed = static_cast<size_t>(parts[0]);
        std::vector<std::string> words = wordsOf(feed);
        if (parts[1] >= static_cast<int64_t>(words.size())) {
            return std::nullopt;
        }
        auto [chosen, count] = drawn(feed, words[static_cast<size_t>(parts[1])], parts[2] + 1);
        if (parts[3] >= count || chosen.empty()) {
            return std::nullopt;
        }
        return ListedGoods{
            chosen[static_cast<size_t>(parts[3]) % chosen.size()],
            {{"last_create_time_gid", std::to_string(NewestMarker - static_cast<int64_t>(catalogue.size()) - number)}}};
    }

    std::vector<nlohmann::json> copies(const GoodsCatalogue& catalogue, size_t feed, size_t word,
                                       int64_t status) const {
        std::vector<nlohmann::json> listed;
        int64_t count = drawn(feed, wordsOf(feed)[word], status).second;
        for (int64_t position = 0; position < count; ++position) {
            std::array<int64_t, 4> parts = {static_cast<int64_t>(feed), static_cast<int64_t>(word), status - 1,
                                            position};
            auto number = listingNumber(parts, CopyRadices);
            if (auto item = number ? catalogue.listed(GoodsListing::Search, *number) : std::nullopt) {
                listed.push_back(std::move(*item));
            }
        }
        return listed;
    }

    Reply answer(const GoodsCatalogue& catalogue, const ReceivedRequest& received) const {
        std::string word = received.pair("keyword_name").value_or("");
        int64_t status = integerPair(received, "status", 1) == 2 ? 2 : 1;
        std::vector<nlohmann::json> listed;
        if (auto named = feedNaming(word)) {
            std::string page =
                std::to_string(status) + "/" + std::to_string(std::max<int64_t>(1, integerPair(received, "page", 1)));
            if (auto failing = failingPage(feeds[named->first], page)) {
                return *failing;
            }
            listed = copies(catalogue, named->first, named->second, status);
        } else {
            for (size_t at : carrying(word)) {
                if (statusOf[at] == status) {
                    listed.push_back(catalogue.goodsOf(at, catalogue.ownId(at)));
                }
            }
        }
        orderGoods(listed, integerPair(received, "sort_type", 1), integerPair(received, "sort_rule", 1));
        return success(pageOfGoods(static_cast<int64_t>(listed.size()), received,
                                   [&](int64_t at) { return listed[static_cast<size_t>(at)]; }));
    }
};

std::shared_ptr<SearchGoods> readSearchGoods(const Options& options, GoodsCatalogue& catalogue) {
    catalogue.load(options.fixtures);
    auto search = std::make_shared<SearchGoods>();
    nlohmann::json fixture = readJsonFile(options.fixtures / "feeds" / "search_goods.json", nullptr);
    search->feeds = fixtureMember(fixture, "feeds", nlohmann::json::array());
    for (const auto& feed : search->feeds) {
        requireKind(feed, nlohmann::json::object(), "a feed of \"feeds\"");
    }
    int64_t moment = fixtureTime(FixtureMoment);
    for (size_t at = 0; at < catalogue.size(); ++at) {
        const nlohmann::json& item = catalogue.item(at);
        search->names.push_back(lowered(item.value("goods_name", std::string())));
        search->statusOf.push_back(startTime(item) > moment ? 2 : 1);
    }
    return search;
}

} // namespace

void addSearchRoutes(DevServer& server, const Options& options, const std::shared_ptr<GoodsCatalogue>& catalogue) {
    auto search = readSearchGoods(options, *catalogue);
    catalogue->addListing(GoodsListing::Search, [search](const GoodsCatalogue& goods, int64_t number) {
        return search->copyAt(goods, number);
    });
    server.addRoute(SearchRoute, [search, catalogue](const ReceivedRequest& received) {
        return search->answer(*catalogue, received);
    });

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
