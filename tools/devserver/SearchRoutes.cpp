/*
 * Registers two routes: the search of the catalogue for a word, and the hot search words. A search
 * filters the goods by the state asked, sorts them and answers one page through a view of the shop
 * made for that request. The catalogue and both word lists are loaded once, while the routes are
 * set up, and the handlers share them by pointer.
 */
#include "SearchRoutes.h"

#include "ApiReplies.h"
#include "DevServer.h"
#include "FixtureFiles.h"
#include "ShopView.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace devserver {

namespace {

constexpr const char* SearchRoute = "Goods/getSearchKeywordsGoodsList_v2";
constexpr const char* HotKeywordsRoute = "GoodsAbout/getHotSearchKeywords";

struct SearchGoods {
    // The goods a search for the word finds, on sale in status 1 and coming in status 2, for whom and
    // in the malls the request asks, only the coming ones for the advance notices ("is_yugao" 1).
    Reply answer(const Shop& shop, const ReceivedRequest& received) const {
        std::string word = received.pair("keyword_name").value_or("");
        // A status other than 2 is taken as 1, so 0 and 3 both ask for the goods on sale.
        int64_t status = integerPair(received, "status", 1) == 2 ? 2 : 1;
        ShopView view(shop, received);
        std::vector<size_t> listed = view.catalogue().goodsFoundBy(word, view.askedFilter(stateOfStatus(status)));
        // Sorted before the page is cut, so that the order runs on from one page to the next.
        std::sort(listed.begin(), listed.end(),
                  view.catalogue().orderOfSearch(word, integerPair(received, "sort_type", 1),
                                                 integerPair(received, "sort_rule", 1)));
        return view.pageReply(ShopView::listedIn(listed, view.pageOf(listed)));
    }
};

// Loads the catalogue the searches read; SearchGoods itself holds no state.
std::shared_ptr<SearchGoods> readSearchGoods(const Options& options, GoodsCatalogue& catalogue) {
    catalogue.load(options.fixtures);
    return std::make_shared<SearchGoods>();
}

// The page of hot words a request asks for ("page" and "limit"; all of them without a limit).
nlohmann::json pageOfWords(const nlohmann::json& words, const ReceivedRequest& received) {
    PageSpan span = pageSpanOf(received, static_cast<int64_t>(words.size()), MostPerPage);
    nlohmann::json page = nlohmann::json::array();
    for (int64_t at = span.first; at < span.end; ++at) {
        page.push_back(words[static_cast<size_t>(at)]);
    }
    return page;
}

} // namespace

void addSearchRoutes(DevServer& server, const Options& options, const std::shared_ptr<Shop>& shop) {
    auto search = readSearchGoods(options, shop->catalogue());
    server.addRoute(SearchRoute,
                    [search, shop](const ReceivedRequest& received) { return search->answer(*shop, received); });

    auto keywords = std::make_shared<nlohmann::json>(
        readJsonFile(options.fixtures / "feeds" / "search_keywords.json", nlohmann::json::array()));
    requireKind(*keywords, nlohmann::json::array(), "the file");
    // An absent fixture is parsed as "null" and bad JSON gives a discarded value instead of
    // throwing, so setup goes on and the handler settles the answer.
    auto homeWords = std::make_shared<nlohmann::json>(
        nlohmann::json::parse(fixtureText(options.fixtures, HotKeywordsRoute).value_or("null"), nullptr, false));
    server.addRoute(HotKeywordsRoute, [keywords, homeWords](const ReceivedRequest& received) {
        // Only exactly "0" asks for the search screen's words; a request without the pair gets the
        // home page's.
        if (received.pair("is_hot_only").value_or("") == "0") {
            return success(pageOfWords(*keywords, received));
        }
        // The object test comes first because indexing a JSON array by a text key throws.
        if (!homeWords->is_object() || !(*homeWords)["data"].is_array()) {
            return jsonReply(homeWords->is_discarded() || homeWords->is_null() ? envelope(0, "", "[]")
                                                                               : homeWords->dump());
        }
        // A copy, so that cutting the page does not shorten the list kept for later requests.
        nlohmann::json reply = *homeWords;
        reply["data"] = pageOfWords((*homeWords)["data"], received);
        return jsonReply(reply.dump());
    });
}

} // namespace devserver
