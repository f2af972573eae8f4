/*
 * Registers the article routes and builds their replies from the catalogue. The catalogues are
 * loaded first, while routes are being added, and the handlers share ownership of what they
 * capture, so it lives as long as they do. Where a reply carries article records, the request's
 * collector makes one ArticleReader, and the records pass through it on their way out. The banner
 * only borrows titles from the catalogue and needs no reader.
 */
#include "ArticleRoutes.h"

#include "ApiReplies.h"
#include "ArticleCatalogue.h"
#include "ArticleReader.h"
#include "DevServer.h"
#include "FixtureFiles.h"
#include "JsonFields.h"
#include "RecommendRoutes.h"
#include "ShopView.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

namespace devserver {

namespace {

// The count and the reads by position must use the same channel, since the span is worked out from
// that count. The span's end is exclusive: first 30 and end 60 read positions 30 to 59. A position
// that gives null is skipped, which leaves the page shorter.
Reply articleList(const ArticleBooks& articles, const ReceivedRequest& received) {
    int64_t channel = integerPair(received, "channel_id", ArticleCatalogue::AllChannels);
    PageSpan span = pageSpanOf(received, articles.catalogue->countOf(channel), 30);
    ArticleReader reader = articles.readerOf(collectorOf(received));
    nlohmann::json list = nlohmann::json::array();
    for (int64_t at = span.first; at < span.end; ++at) {
        if (nlohmann::json article = articles.catalogue->articleAt(channel, at); !article.is_null()) {
            list.push_back(reader.record(std::move(article)));
        }
    }
    return jsonReply(envelope(0, "", list.dump()));
}

// The header's articles and group buys with the reader's own fields; its "recommend_count" says how
// many goods the recommend feed holds.
Reply headerReply(const ArticleBooks& articles, nlohmann::json header, size_t recommended,
                  const ReceivedRequest& received) {
    // Replaced only where the header already has the field, and written as a text: 42 goods give
    // "42".
    if (header.contains("recommend_count")) {
        header["recommend_count"] = std::to_string(recommended);
    }
    ArticleReader reader = articles.readerOf(collectorOf(received));
    for (const char* key : {"data", "tuangou"}) {
        if (auto list = header.find(key); list != header.end() && list->is_array()) {
            // The header was taken by value, so records are rewritten in place in this reply's own
            // copy.
            for (auto& article : *list) {
                article = reader.record(std::move(article));
            }
        }
    }
    return jsonReply(header.dump());
}

// The banner's pictures ("Fx/getLoopPictureList"): its fixture file, each picture of an article
// ("type" 1) titled as the catalogue titles the article.
Reply bannerReply(const ArticleCatalogue& catalogue, nlohmann::json banner) {
    // A null banner becomes an empty list in the envelope; any other value without a "data" array
    // is sent as it stands.
    if (!banner.is_object() || !banner.contains("data") || !banner["data"].is_array()) {
        return jsonReply(banner.is_null() ? envelope(0, "", "[]") : banner.dump());
    }
    for (auto& picture : banner["data"]) {
        if (!picture.is_object() || textOf(picture, "type") != "1") {
            continue;
        }
        // An article the catalogue does not hold leaves the picture with the title from its file.
        if (nlohmann::json article = catalogue.articleOf(textOf(picture, "article_id")); !article.is_null()) {
            picture["article_title"] = article.value("article_title", "");
        }
    }
    return jsonReply(banner.dump());
}

} // namespace

void addArticleRoutes(DevServer& server, const Options& options, const std::shared_ptr<Shop>& shop,
                      const ArticleBooks& articles) {
    shop->catalogue().load(options.fixtures);
    articles.catalogue->load(options.fixtures);
    // This must follow the load above, because the header decides here, once, whether the route is
    // added.
    if (articles.catalogue->header().is_object()) {
        std::shared_ptr<const RecommendFeed> recommend = readRecommendFeed(options);
        server.addRoute("Fx/getArticleList_v1", [articles, shop, recommend](const ReceivedRequest& received) {
            // Counted at each request, through the view made for that request.
            size_t recommended = recommend->goods(ShopView(*shop, received)).size();
            return headerReply(articles, articles.catalogue->header(), recommended, received);
        });
    }
    server.addRoute("WsApp/getArticleChannelList", [articles](const ReceivedRequest& received) {
        return jsonReply(
            envelope(0, "", articles.catalogue->channels(received.pair("is_ws").value_or("") == "1").dump()));
    });
    // The articles tab's mark: how many articles this phone has not seen, those published after it
    // last opened the tab.
    server.addRoute("Device/getDeviceInfo", [articles](const ReceivedRequest& received) {
        // A negative time counts as 0, so -5 asks for the articles published after 0.
        int64_t seen = std::max<int64_t>(0, integerPair(received, "articleLastCTime", 0));
        return success({{"article_new_count", articles.catalogue->publishedAfter(seen)}});
    });
    server.addRoute("Fx/getArticleList",
                    [articles](const ReceivedRequest& received) { return articleList(articles, received); });
    // Read once and shared as const; bannerReply takes its banner by value, so each request puts
    // titles into a copy.
    auto banner = std::make_shared<const nlohmann::json>(
        readJsonFile(options.fixtures / "api" / "Fx" / "getLoopPictureList.json", nullptr));
    server.addRoute("Fx/getLoopPictureList",
                    [articles, banner](const ReceivedRequest&) { return bannerReply(*articles.catalogue, *banner); });
}

} // namespace devserver
