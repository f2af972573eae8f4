#include "SearchRoutes.h"

#include "ApiReplies.h"
#include "DevServer.h"
#include "FeedQueryRoutes.h"
#include "FixtureFiles.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>

namespace devserver {

namespace {

constexpr const char* SearchRoute = "Goods/getSearchKeywordsGoodsList_v2";
constexpr const char* HotKeywordsRoute = "GoodsAbout/getHotSearchKeywords";

} // namespace

void addSearchRoutes(DevServer& server, const Options& options) {
    FeedPages searchFeeds = goodsFeedPagesOf(options, "search_goods.json");
    server.addRoute(SearchRoute, [searchFeeds](const ReceivedRequest& received) {
        if (auto reply = searchFeeds(received)) {
            return *reply;
        }
        return jsonReply(envelope(0, "", "[]"));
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
