/*
 * Sets up the least a screen needs, puts it on the running app's navigation controller and waits
 * for it with spinUntil. The article and the join page are made here and go through pushed(). The
 * shop page is made by NavUniPush from a goods item, so it is looked up afterwards as the top of
 * the stack. AppDelegate::current() is used without a check, so the app must have been launched
 * before.
 */
#include "PageScreens.h"

#include "DesktopTestSupport.h"

#include "AppDelegate.h"
#include "articles/DiscoverInfoVC.h"
#include "goods/GoodsLinkViewController.h"
#include "goods/NavUniPush.h"
#include "union/CheckViewController.h"

#include "store/ArticleModel.h"
#include "store/GoodsModel.h"
#include "store/ShopModel.h"

#include "kit/base/AppContext.h"
#include "kit/ui/NavigationController.h"

#include <cstdint>

namespace desktoptest {

namespace {

// Pushes `screen` and waits until its view has loaded.
template <class Screen> std::shared_ptr<Screen> pushed(std::shared_ptr<Screen> screen) {
    AppDelegate::current()->nav()->pushViewController(screen, false);
    return spinUntil([&] { return screen->isViewLoaded(); }) ? screen : nullptr;
}

} // namespace

std::shared_ptr<GoodsLinkViewController> openShopPage(const std::string& pageURL) {
    auto item = std::make_shared<GoodsModel>();
    item->feed_id = 5;
    item->has_wap = true;
    // Still on sale: an ended item opens the in-app detail instead.
    item->goods_endtime = int64_t(kit::AppContext::current().now()) + 3600;
    item->goods_url_for_ios = pageURL;
    item->shopModel = ShopModel::initShop();
    item->shopModel->shopName = "小鹿家";
    NavUniPush::sharedUniPush()->goodsListSelectGoods(item, nullptr, "A0461", "首页_热门_1");
    // Declared outside the wait so the last screen looked at can be returned. The cast gives null
    // while another kind of screen is on top.
    std::shared_ptr<GoodsLinkViewController> page;
    bool opened = spinUntil([&] {
        page = std::dynamic_pointer_cast<GoodsLinkViewController>(AppDelegate::current()->nav()->topViewController());
        return page && page->webView();
    });
    // The wait decides, not `page`: the right screen may be on top while its web view is still
    // missing.
    return opened ? page : nullptr;
}

std::shared_ptr<DiscoverInfoVC> openArticle() {
    auto article = std::make_shared<ArticleModel>();
    article->article_id = "7001";
    article->article_title = "双十二返场：错过的好价今天还有";
    article->article_url = DiscoverInfoVC::articleDetailURL();
    article->is_allow_comment = true;
    auto page = std::make_shared<DiscoverInfoVC>();
    page->setArtModel(article);
    page->setArticleChannel(1);
    return pushed(page);
}

std::shared_ptr<CheckViewController> openJoinPage() {
    auto page = std::make_shared<CheckViewController>();
    page->setCerStatus(0);
    return pushed(page);
}

} // namespace desktoptest
