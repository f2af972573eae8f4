#include "ShopPageRoutes.h"

#include "DevServer.h"
#include "WebPages.h"

#include <string>

namespace devserver {

namespace {

Reply htmlPage(const std::string& title, const std::string& body) {
    return webPage(title, "<h1>" + htmlText(title) + "</h1>" + body);
}

} // namespace

void addShopPageRoutes(DevServer& server) {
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
            server.addRoute(std::string("/shops/") + shop.path + "/" + purpose.path + ".html",
                            [title](const ReceivedRequest&) { return htmlPage(title, "<p>登录后查看</p>"); });
        }
    }
    server.addRoute("/hr.html", [](const ReceivedRequest&) {
        return htmlPage("加入我们", "<p>我们在招：客户端工程师、产品编辑、运营专员。简历请寄 hr@zorva.com</p>");
    });
}

} // namespace devserver
