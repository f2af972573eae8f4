/*
 * Answers the detail of one goods item and the note that a user looked at one. The detail handler
 * builds a ShopView for the request, looks the id up in it and sends the single record found as
 * the data. The route holds the shop by shared pointer, so the shop lives as long as the handler.
 */
#include "GoodsDetailRoutes.h"

#include "ApiReplies.h"
#include "DevServer.h"
#include "DevServerErrnos.h"
#include "FixtureFiles.h"
#include "ShopView.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace devserver {

namespace {

Reply detailReply(const Shop& shop, const ReceivedRequest& request) {
    ShopView view(shop, request);
    std::optional<ListedGoods> goods = view.listedUnder(integerPair(request, "goods_id", 0));
    if (!goods) {
        return refused(NoGoods, NoGoodsMessage);
    }
    return view.reply({std::move(*goods)}, [](const GoodsRecords& records) { return success(records.record(0)); });
}

// Stores nothing: a positive id succeeds with null data, whether or not a list shows it.
Reply lookNoteReply(const ReceivedRequest& request) {
    if (integerPair(request, "goods_id", 0) <= 0) {
        return refused(NoGoods, NoGoodsMessage);
    }
    return success(nullptr);
}

} // namespace

void addGoodsDetailRoutes(DevServer& server, const Options& options, const std::shared_ptr<Shop>& shop) {
    shop->catalogue().load(options.fixtures);
    server.addRoute("Goods/getGoodsDetail",
                    [shop](const ReceivedRequest& request) { return detailReply(*shop, request); });
    server.addRoute("Goods/addGoodsLookNotes", lookNoteReply);
}

} // namespace devserver
