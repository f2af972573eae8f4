#include "AttentionRoutes.h"

#include "ApiReplies.h"
#include "DevServer.h"
#include "FixtureFiles.h"
#include "FixtureTimes.h"
#include "KeptState.h"
#include "ShopView.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <set>
#include <string>
#include <utility>

namespace devserver {

namespace {

using ItemKey = std::pair<int64_t, std::string>;

// What each device (by "device_id") has taken out of its list, by "<object_type>/<object_id>".
constexpr const char* AttentionRemovedKind = "attention removed";

std::string keptItemOf(const ItemKey& key) {
    return std::to_string(key.first) + "/" + key.second;
}

constexpr const char* TaobaoMall = "441981";
constexpr const char* TmallMall = "337590";
constexpr const char* OtherMall = "3";

const char* const Titles[] = {"加厚羊羔绒连帽卫衣", "冬季保暖内衣限时五折", "零食大礼包 9.9 元包邮", "羊毛围巾两条装"};

// The mall a shop goods item of the list was followed in: Tmall and Taobao in turn, now and then
// another mall, which the app leaves out.
std::string mallOf(int n) {
    if (n % 20 == 12) {
        return OtherMall;
    }
    return n % 8 == 0 ? TaobaoMall : TmallMall;
}

// The articles of the list (every fourth item) have none, one, two and three pictures in turn.
nlohmann::json article(int n) {
    nlohmann::json content = nlohmann::json::array();
    for (int picture = 0; picture < n / 4 % 4; ++picture) {
        content.push_back(
            {{"type", 2}, {"image_min_url", "{{BASE}}/static/articles/" + std::to_string(picture + 1) + ".png"}});
    }
    return {
        {"article_id", std::to_string(8000 + n)},
        {"article_title", std::string("分享过的文章：") + Titles[n % 4]},
        {"read_num", "128"},
        {"create_time", std::to_string(fixtureTime(1797001200))},
        {"user_info", {{"user_name", "福利君"}}},
        {"channel_list", {{{"channel_id", n % 8 == 1 ? "33" : "7"}, {"channel_name", n % 8 == 1 ? "团购" : "福利"}}}},
        {"content", content},
        {"goods_name", Titles[n % 4]},
        {"goods_image", "{{BASE}}/static/goods/2.png"},
        {"price", "168.00"},
        {"new_price1", "59.00"},
        {"tg_user_count", "37"}};
}

nlohmann::json articleGoods(int n) {
    return {{"goods_id", std::to_string(600000 + n)},
            {"title", Titles[n % 4]},
            {"image_url", "{{BASE}}/static/goods/" + std::to_string(n % 6 + 1) + ".png"},
            {"url", "{{BASE}}/static/goods/1.html"},
            {"price", "39.90"},
            {"order_value", "3"},
            {"collection_status", "0"},
            {"shop", "天猫"}};
}

// Item n of every device's list: the four kinds in turn, with now and then one the app leaves
// out (a shop goods of another shop, an article without its article, an unknown kind).
nlohmann::json item(const ShopView& view, int n) {
    if (n % 25 == 24) {
        return {{"object_type", 5}, {"object_id", std::to_string(n)}};
    }
    if (n % 25 == 23) {
        return {{"object_type", 1}, {"object_id", std::to_string(8000 + n)}, {"article_info", nullptr}};
    }
    switch (n % 4) {
    case 0: {
        // A goods item of the catalogue as the mall it was followed in sells it.
        std::optional<size_t> goods = view.catalogue().goodsInTurn(0, n);
        int64_t id = goods ? view.catalogue().mallListingId(*goods, mallOf(n)).value_or(0) : 0;
        return {{"object_type", 0},
                {"object_id", std::to_string(id)},
                {"goods_info", view.recordOf(id).value_or(nlohmann::json())}};
    }
    case 1:
        return {{"object_type", 1}, {"object_id", std::to_string(8000 + n)}, {"article_info", article(n)}};
    case 2:
        return {{"object_type", 2}, {"object_id", std::to_string(600000 + n)}, {"goods_info", articleGoods(n)}};
    default:
        return {{"object_type", 3},
                {"object_id", std::to_string(9000 + n)},
                {"article_id", std::to_string(8000 + n)},
                {"article_title", std::string("图片出自：") + Titles[n % 4]},
                {"image_path", "{{BASE}}/static/articles/" + std::to_string(n % 3 + 1) + ".png"},
                {"image_desc", "第 " + std::to_string(n) + " 张"}};
    }
}

ItemKey keyOf(const nlohmann::json& entry) {
    return {entry.value("object_type", int64_t(-1)), entry.value("object_id", std::string())};
}

Reply listReply(const Shop& shop, KeptState& state, const ReceivedRequest& request) {
    ShopView view(shop, request);
    std::set<std::string> removed;
    for (const auto& record : state.all(AttentionRemovedKind, request.pair("device_id").value_or(""))) {
        removed.insert(record.item);
    }
    nlohmann::json kept = nlohmann::json::array();
    for (int n = 0; n < AttentionItemCount; ++n) {
        nlohmann::json entry = item(view, n);
        if (!removed.contains(keptItemOf(keyOf(entry)))) {
            kept.push_back(std::move(entry));
        }
    }
    PageSpan span = pageSpanOf(request, static_cast<int64_t>(kept.size()), 40);
    nlohmann::json data = nlohmann::json::array();
    for (int64_t index = span.first; index < span.end; ++index) {
        data.push_back(kept[size_t(index)]);
    }
    return jsonReply(envelope(0, "", data.dump()));
}

Reply toggleReply(KeptState& kept, const ReceivedRequest& request) {
    ItemKey key{integerPair(request, "object_type", -1), request.pair("object_id").value_or("")};
    if (key.first < 0 || key.second.empty()) {
        return jsonReply(envelope(1, "参数错误"));
    }
    std::string device = request.pair("device_id").value_or("");
    if (kept.get(AttentionRemovedKind, device, keptItemOf(key))) {
        kept.erase(AttentionRemovedKind, device, keptItemOf(key));
    } else {
        kept.put(AttentionRemovedKind, device, keptItemOf(key), true);
    }
    return jsonReply(envelope(0, ""));
}

} // namespace

void addAttentionRoutes(DevServer& server, const Options& options, const std::shared_ptr<Shop>& shop) {
    shop->catalogue().load(options.fixtures);
    std::shared_ptr<KeptState> kept = server.keptState();
    server.addRoute("Fx/getUserAttention",
                    [kept, shop](const ReceivedRequest& request) { return listReply(*shop, *kept, request); });
    server.addRoute("Fx/doAttention", [kept](const ReceivedRequest& request) { return toggleReply(*kept, request); });
}

} // namespace devserver
