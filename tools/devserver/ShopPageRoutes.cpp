/*
 * Serves the shops' web pages: a goods page filled from the catalogue, and fixed pages that need
 * no kept state. A goods request goes from the id in its query through a ShopView to a record, and
 * its HTML is made only when the view's reply is completed. An id that is malformed or unlisted
 * ends in a 404 page instead.
 */
#include "ShopPageRoutes.h"

#include "DevServer.h"
#include "ShopView.h"
#include "WebPages.h"

#include "kit/base/Text.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

namespace devserver {

namespace {

Reply htmlPage(const std::string& title, const std::string& body) {
    return webPage(title, "<h1>" + htmlText(title) + "</h1>" + body);
}

constexpr const char* GoodsPageHead =
    "<meta name=\"viewport\" content=\"width=device-width\"><style>body{margin:0;font-family:sans-serif} "
    ".price{color:#e42c31;font-size:22px;font-weight:bold} .old{color:#999;text-decoration:line-through} "
    "p{margin:8px 12px}</style>";

// The goods' page on its shop, or the shop's "not found" page for an id no list shows.
Reply goodsPage(const Shop& shop, const ReceivedRequest& request) {
    std::string id = kit::queryValueOfURL(request.target, "id");
    char* end = nullptr;
    long long number = std::strtoll(id.c_str(), &end, 10);
    ShopView view(shop, request);
    // The whole id must be a number: "12x" leaves end at the "x" and gives the 404 page. The empty
    // id is tested on its own, since strtoll would leave end at its terminator and report 0.
    std::optional<ListedGoods> goods =
        id.empty() || *end != '\0' ? std::nullopt : view.listedUnder(static_cast<int64_t>(number));
    if (!goods) {
        Reply missing = webPage("商品不存在", "<p>这件商品不存在或已下架。</p>");
        missing.status = 404;
        return missing;
    }
    // Runs after this function has returned, so it captures none of its locals; the one goods item
    // passed is record 0.
    return view.reply({std::move(*goods)}, [](const GoodsRecords& records) {
        nlohmann::json goods = records.record(0);
        auto text = [&](const char* key) {
            return htmlText(goods.value(key, std::string()));
        };
        std::string body = "<img src=\"" + text("goods_image") + "\" width=\"100%\"><p>" + text("goods_name") +
                           "</p><p><span class=\"price\">¥" + text("price") + "</span> <span class=\"old\">¥" +
                           text("market_price") + "</span></p><p>" + text("shop_name") + "</p><p>" + text("intro") +
                           "</p>";
        return webPage(goods.value("goods_name", std::string()), body, {}, GoodsPageHead);
    });
}

} // namespace

void addShopPageRoutes(DevServer& server, const Options& options, const std::shared_ptr<Shop>& shop) {
    shop->catalogue().load(options.fixtures);
    server.addRoute("/item.htm", [shop](const ReceivedRequest& request) { return goodsPage(*shop, request); });
    // From here on Shop means this local struct, not the class whose pointer the route above
    // holds.
    struct Shop {
        const char* path;
        const char* name;
    };
    struct Purpose {
        const char* path;
        const char* name;
    };
    for (const Shop& shop : {Shop{"taobao", "淘宝"}, Shop{"tmall", "天猫"}}) {
        for (const Purpose& purpose :
             {Purpose{"orders", "我的订单"}, Purpose{"try", "试用中心"}, Purpose{"cart", "购物车"}}) {
            std::string title = std::string(shop.name) + purpose.name;
            // The title is captured by value because the route outlives the loop; "tmall" with
            // "cart" gives /shops/tmall/cart.html titled "天猫购物车".
            server.addRoute(std::string("/shops/") + shop.path + "/" + purpose.path + ".html",
                            [title](const ReceivedRequest&) { return htmlPage(title, "<p>登录后查看</p>"); });
        }
    }
    server.addRoute("/hr.html", [](const ReceivedRequest&) {
        return htmlPage("加入我们", "<p>我们在招：客户端工程师、产品编辑、运营专员。简历请寄 hr@zorva.com</p>");
    });
}

} // namespace devserver
