/*
 * Keeps what a user watches and dislikes, each change going to the book its route shares. Handlers
 * check the request in a fixed order and return at the first failure, so a book changes only after
 * every check has passed. Adding and removing a watch run through one handler, told apart by a
 * flag.
 */
#include "GoodsRoutes.h"

#include "ApiReplies.h"
#include "DevServer.h"
#include "DevServerErrnos.h"
#include "DislikeBook.h"
#include "FixtureTimes.h"
#include "WatchBook.h"

#include <memory>
#include <string>

namespace devserver {

namespace {

constexpr int NotLoggedIn = 10001;
constexpr const char* NotLoggedInMessage = "请先登录";

// The sign is checked before the goods id, so a request lacking both gets errno 10001, not the one
// for missing goods.
Reply watchReply(WatchBook& watches, const ReceivedRequest& request, bool watch) {
    std::string sign = request.header("usersign").value_or("");
    if (sign.empty()) {
        return jsonReply(envelope(NotLoggedIn, NotLoggedInMessage));
    }
    std::string goods = request.pair("goods_id").value_or("");
    if (goods.empty() || goods == "0") {
        return jsonReply(envelope(NoGoods, NoGoodsMessage));
    }
    // The watch is set at the app time of the request, cut to a whole number.
    watches.set(sign, goods, watch, static_cast<int64_t>(appTimeOf(request)));
    return jsonReply(envelope(0, ""));
}

// The dislike reasons of "Goods/getDislike" (its fixture lists the same ids).
bool isDislikeReason(const std::string& id) {
    // Compares text, so "01" is no reason, nor is the empty string that stands for a missing
    // "dis_id".
    return id == "1" || id == "2" || id == "3" || id == "4";
}

// "Goods/addDislike" answers with "error" (not "errno"), as the real server does.
Reply dislikeReply(DislikeBook& dislikes, const ReceivedRequest& request) {
    std::string goods = request.pair("goods_id").value_or("");
    if (goods.empty() || goods == "0") {
        return jsonReply(R"({"error": 1, "msg": "商品不存在"})");
    }
    if (!isDislikeReason(request.pair("dis_id").value_or(""))) {
        return jsonReply(R"({"error": 2, "msg": "原因不存在"})");
    }
    // No login is needed here: without a "usersign" header the dislike is passed on under an empty
    // sign.
    dislikes.keep(request.header("usersign").value_or(""), goods, request.pair("dis_id").value_or(""));
    return jsonReply(R"({"error": 0, "msg": ""})");
}

} // namespace

void addGoodsRoutes(DevServer& server, const std::shared_ptr<WatchBook>& watches,
                    const std::shared_ptr<DislikeBook>& dislikes) {
    server.addRoute("Goods/addDislike",
                    [dislikes](const ReceivedRequest& request) { return dislikeReply(*dislikes, request); });
    server.addRoute("Goods/addCollection",
                    [watches](const ReceivedRequest& request) { return watchReply(*watches, request, true); });
    server.addRoute("Goods/removeCollection",
                    [watches](const ReceivedRequest& request) { return watchReply(*watches, request, false); });
}

} // namespace devserver
