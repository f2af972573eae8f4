// The in-app goods detail as a shopper meets it: opened by the router for ended goods and goods
// without a mobile page, its picture (small or big by the network), the ended-sale question and
// the choices without a mobile page on the way to the shop, the countdown, the watch toggle, the
// share panel and leaving with the goods item handed back.
#include "goods/LocalDetailViewController.h"

#include "GoodsListHost.h"

#include "goods/AcroScreenViewController.h"
#include "goods/GoodsLinkViewController.h"
#include "goods/LoaclDetailShareView.h"
#include "goods/NavUniPush.h"

#include "net/state/MMUserInfoManager.h"
#include "net/state/ServerAppFixture.h"
#include "store/GoodsModel.h"
#include "store/MMJsonPaserManager.h"
#include "store/ShopModel.h"
#include "store/UserBrowseCache.h"
#include "widgets/MMTimer.h"
#include "widgets/NSString_Hashing.h"

#include "FileOpens.h"
#include "TestPictures.h"

#include "kit/base/AppContext.h"
#include "kit/base/Files.h"
#include "kit/base/Settings.h"
#include "kit/net/HttpClient.h"
#include "kit/net/ImageLoader.h"
#include "kit/services/AppURLOpener.h"
#include "kit/services/WeiboClient.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Renderer.h"
#include "kit/ui/ScrollView.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace local_detail_view_controller_test {

namespace {

class Opener : public GoodsLinkDelegate, public LocalDetailVCDelegate {
public:
    void goodsChanged(const std::shared_ptr<GoodsModel>& goods) override { changed.push_back(goods); }
    std::vector<std::shared_ptr<GoodsModel>> changed;
};

class LocalDetailViewControllerTest : public net_tests::ServerAppFixture {
protected:
    void SetUp() override {
        ServerAppFixture::SetUp();
        goods_testing::setNetwork(kit::NetworkStatus::WiFi);
    }
    double now() const { return host().clock().now(); }
    std::shared_ptr<GoodsModel> goods(int64_t id, double endsIn, bool hasWap) const {
        auto item = std::make_shared<GoodsModel>();
        item->feed_id = id;
        item->title = "韩版宽松加厚羊羔绒连帽卫衣";
        item->price = 59;
        item->publish_time = int64_t(now()) - 3600;
        item->goods_endtime = int64_t(now() + endsIn);
        item->has_wap = hasWap;
        item->goods_image = serverBase() + "/static/goods/1.png";
        item->goods_min_image = serverBase() + "/static/goods/2.png";
        item->goods_image_width = 400;
        item->goods_image_height = 300;
        item->goods_url_for_ios = serverBase() + "/static/goods/1.html";
        item->shopModel = ShopModel::initShop();
        item->shopModel->shopID = 441981;
        item->shopModel->shopName = "小鹿家";
        item->activityname = "冬装上新";
        return item;
    }
    std::shared_ptr<LocalDetailViewController> open(const std::shared_ptr<GoodsModel>& item) {
        NavUniPush::sharedUniPush()->goodsListSelectGoods(item, opener, "A0461", "首页_热门_3");
        transition();
        return top<LocalDetailViewController>();
    }
    template <class T> std::shared_ptr<T> top() const {
        return std::dynamic_pointer_cast<T>(appNav()->topViewController());
    }
    // The bottom bar's share button (the one 80 points wide).
    bool tapShareButton() {
        auto buttons = host().findAll([](const kit::ui::View& v) {
            auto* button = dynamic_cast<const kit::ui::Button*>(&v);
            return button && button->frame().width() == 80;
        });
        return !buttons.empty() && host().tap(buttons.front());
    }
    // The share panel's button above a caption.
    bool tapItem(const std::string& caption) {
        auto label = host().findText(caption);
        if (!label || !label->superview() || !label->superview()->superview()) {
            return false;
        }
        kit::ui::Rect panel = label->superview()->superview()->frame();
        host().tapAt({panel.x() + label->frame().x() + 30, panel.y() + label->frame().y() - 10 - 30});
        return true;
    }
    std::shared_ptr<kit::ui::AlertView> alert() const { return host().find<kit::ui::AlertView>(); }
    void logIn() {
        MMUserInfoManager::sharedPaser()->storeUserInfo({{"uid", "7"}, {"user_sign", "u-sign-7"}, {"isActived", true}});
    }

    std::shared_ptr<Opener> opener = std::make_shared<Opener>();
};

TEST_F(LocalDetailViewControllerTest, TheLargeFrameOfAPicture) {
    struct Case {
        const char* name;
        int64_t w;
        int64_t h;
        kit::ui::Rect frame;
    };
    const std::vector<Case> cases{
        {"landscape wider than the screen: screen width, scaled height + 20", 640, 320, {0, 0, 320, 180}},
        {"landscape narrower: its own size, centred, + 20", 200, 100, {60, 0, 200, 120}},
        {"portrait taller than the screen: a square of the screen", 300, 600, {0, 0, 320, 320}},
        {"portrait shorter: its own size, centred", 100, 200, {110, 0, 100, 200}},
        {"square wider than the screen: a square of the screen", 500, 500, {0, 0, 320, 320}},
        {"square narrower: 10 pt from the top", 200, 200, {60, 10, 200, 200}},
        {"no sizes: a square of the screen", 0, 0, {0, 0, 320, 320}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GoodsModel item;
        item.goods_image_width = c.w;
        item.goods_image_height = c.h;
        EXPECT_EQ(LocalDetailViewController::largeFrameFor(item, 320), c.frame);
    }
}

TEST_F(LocalDetailViewControllerTest, OnWiFiTheBigPictureFillsTheLargeFrame) {
    auto item = goods(1, 3600, false);
    auto detail = open(item);
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->title(), item->title);
    EXPECT_TRUE(isShowing("小鹿家 冬装上新"));
    EXPECT_TRUE(isShowing("韩版宽松加厚羊羔绒连帽卫衣"));
    EXPECT_TRUE(isShowing("1小时前发布"));
    EXPECT_TRUE(isShowing("去小鹿家购买"));
    ASSERT_TRUE(waitUntil(
        [&] { return detail->goodsImage()->frame() == detail->largeFrame() && detail->largeFrame().height() > 0; }));
    EXPECT_TRUE(detail->enlarged());
    EXPECT_EQ(detail->largeFrame(), (kit::ui::Rect{0, 0, 320, 260}));
    EXPECT_EQ(detail->goodsImage()->gestureRecognizers().size(), 1u);
    EXPECT_FALSE(isShowing(LocalDetailViewController::EnlargeTitle));
    EXPECT_EQ(detail->infoView()->frame().y(), 270);
    EXPECT_FALSE(detail->expiredImage());

    // The screen counts its page view and tells the server that the goods was looked at; the
    // history has it first.
    ASSERT_TRUE(waitForRequests("Goods/addGoodsLookNotes"));
    EXPECT_EQ(received("Goods/addGoodsLookNotes").back().pair("goods_id"), "1");
    EXPECT_EQ(UserBrowseCache::shareUserBrowseCache()->cacheArray().front(), item);
}

// A goods photo of fine vertical stripes, five pixels black, five white: drawn from a picture read
// for the large frame they stay black and white; read for the placeholder frame and enlarged, they
// blur into grey.
std::string stripedGoodsPicture(int width, int height) {
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    auto* words = reinterpret_cast<uint32_t*>(pixels.data());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            words[size_t(y) * width + x] = (x / 5) % 2 ? 0xFFFFFFFFu : 0xFF000000u;
        }
    }
    return *kit::ui::Image::fromARGB32(width, height, width * 4, pixels)->pngData();
}

TEST_F(LocalDetailViewControllerTest, OnWiFiTheBigPictureIsDrawnSharpInItsLargeFrame) {
    setReply("/static/goods/1.png", devserver::Reply{200, stripedGoodsPicture(1600, 1200), "image/png", {}, false});
    auto item = goods(1, 3600, false);
    item->goods_image_width = 1600;
    item->goods_image_height = 1200;
    auto loader = kit::ImageLoader::shared();
    testing_support::FileOpens copies(loader->folder());
    ASSERT_TRUE(copies.isWatching());
    auto detail = open(item);
    ASSERT_TRUE(detail);
    ASSERT_TRUE(waitUntil([&] { return detail->goodsImage()->frame() == (kit::ui::Rect{0, 0, 320, 260}); }));
    // The picture is read again for its large frame once that frame has held a moment.
    advance(1);
    ASSERT_TRUE(waitForQuiet());
    // Laid out before its load starts, the picture is read once, at the large frame's size.
    EXPECT_EQ(received("/static/goods/1.png").size(), 1u);
    EXPECT_EQ(copies.of(loader->diskPath(item->goods_image).filename()), 0) << "read again from its disk copy";

    auto drawn = kit::ui::Renderer::snapshot(*detail->goodsImage(), 2);
    ASSERT_TRUE(drawn);
    int row = drawn->pixelHeight() / 2;
    int grey = 0;
    for (int x = 0; x < drawn->pixelWidth(); ++x) {
        double level = drawn->pixel(x, row).red;
        grey += level > 0.2 && level < 0.8;
    }
    EXPECT_LT(grey, drawn->pixelWidth() / 20)
        << "pixels of the middle row neither black nor white, of " << drawn->pixelWidth();
    EXPECT_EQ(detail->goodsImage()->image()->pixelWidth(), 640);
}

TEST_F(LocalDetailViewControllerTest, OnACellularNetworkTheSmallPictureOffersTheBigOne) {
    goods_testing::setNetwork(kit::NetworkStatus::Cellular);
    kit::AppContext::current().settings().setBool("kSwitchStatus", false);
    auto detail = open(goods(2, 3600, false));
    ASSERT_TRUE(detail);
    ASSERT_TRUE(waitUntil([&] { return detail->btnEnlarge() != nullptr; }));
    EXPECT_FALSE(detail->enlarged());
    EXPECT_TRUE(isShowing(LocalDetailViewController::EnlargeTitle));
    EXPECT_EQ(detail->goodsImage()->frame(), (kit::ui::Rect{90, 60, 140, 140}));
    EXPECT_EQ(detail->btnEnlarge()->frame(), (kit::ui::Rect{90, 205, 140, 20}));
    EXPECT_EQ(detail->goodsImage()->gestureRecognizers().size(), 2u);
    ASSERT_TRUE(waitForRequests("/static/goods/2.png"));

    detail->enlargeAction();
    EXPECT_FALSE(isShowing(LocalDetailViewController::EnlargeTitle));
    EXPECT_EQ(detail->goodsImage()->frame(), detail->largeFrame());
    ASSERT_TRUE(waitForRequests("/static/goods/1.png"));

    // Big pictures allowed on every network: the big one at once.
    {
        kit::AppContext::current().settings().setBool("kSwitchStatus", true);
        detail->navLeftButtonAction();
        transition();
        auto again = open(goods(3, 3600, false));
        ASSERT_TRUE(again);
        EXPECT_TRUE(again->enlarged());
    }
}

TEST_F(LocalDetailViewControllerTest, EndedGoodsAskFirstAndThenGoToTheShop) {
    auto item = goods(4, -7200, true);
    auto detail = open(item);
    ASSERT_TRUE(detail);
    ASSERT_TRUE(detail->expiredImage());
    EXPECT_TRUE(host().isVisible(*detail->expiredImage()));
    EXPECT_DOUBLE_EQ(detail->goodsImage()->alpha(), 0.6);
    EXPECT_FALSE(detail->countdownLabel());
    EXPECT_FALSE(isShowing("仅剩"));

    ASSERT_TRUE(tapText("去小鹿家购买"));
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->title(), "温馨提示");
    EXPECT_EQ(alert()->message().rfind("该商品已于", 0), 0u) << alert()->message();
    ASSERT_TRUE(tapText("不看了"));
    EXPECT_FALSE(alert());
    EXPECT_EQ(top<LocalDetailViewController>(), detail);

    // "去看看" goes on: with a mobile page straight to the buy-link page, this screen its opener.
    ASSERT_TRUE(tapText("去小鹿家购买"));
    ASSERT_TRUE(tapText("去看看"));
    transition();
    auto page = top<GoodsLinkViewController>();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->curModel(), item);
    EXPECT_EQ(page->typeString(), "list_goods");
    EXPECT_EQ(page->delegate(), detail);
    // Closing the page hands the (changed) goods item back to the detail.
    item->collection_status = 1;
    page->closeButtonAction();
    transition();
    EXPECT_EQ(top<LocalDetailViewController>(), detail);
    EXPECT_TRUE(isShowing("已添加盯"));
}

TEST_F(LocalDetailViewControllerTest, WithoutAMobilePageFourChoices) {
    logIn();
    auto item = goods(5, 3600, false);
    auto detail = open(item);
    ASSERT_TRUE(detail);
    auto choose = [&](const char* choice) {
        EXPECT_TRUE(tapText("去小鹿家购买"));
        EXPECT_TRUE(alert());
        if (alert()) {
            EXPECT_EQ(alert()->title(), "跨屏提示");
            EXPECT_EQ(alert()->message(), LocalDetailViewController::NoWapMessage);
        }
        EXPECT_TRUE(tapText(choice));
        transition();
    };
    choose("关闭");
    EXPECT_EQ(top<LocalDetailViewController>(), detail);

    choose("转向电脑浏览");
    ASSERT_TRUE(top<AcroScreenViewController>());
    EXPECT_EQ(top<AcroScreenViewController>()->curGoods(), item);
    appNav()->popViewController(false);

    // Watch for later: only while not watched.
    choose("收藏（稍后再看）");
    ASSERT_TRUE(waitForRequests("Goods/addCollection"));
    EXPECT_EQ(item->collection_status, 1);
    EXPECT_TRUE(isShowing("已添加盯"));
    choose("收藏（稍后再看）");
    advance(1);
    EXPECT_EQ(received("Goods/addCollection").size(), 1u);
    EXPECT_TRUE(received("Goods/removeCollection").empty());

    choose("手机继续浏览");
    ASSERT_TRUE(top<GoodsLinkViewController>());
    EXPECT_EQ(top<GoodsLinkViewController>()->curModel(), item);
}

// The local server's goods lead to their own page on their shop, a host that is not the app's own:
// the page loads, and the user's sign stays with the app.
TEST_F(LocalDetailViewControllerTest, AServersGoodsWithoutAMobilePageShowsItsShopsPageWithoutTheUsersSign) {
    logIn();
    std::string general = fixtureReply("Goods/getTagGoodsList_v1");
    for (const auto& [placeholder, address] :
         {std::pair<std::string, std::string>("{{BASE}}", serverBase()), {"{{SHOPS}}", server().shopsUrl()}}) {
        for (size_t at = general.find(placeholder); at != std::string::npos; at = general.find(placeholder, at)) {
            general.replace(at, placeholder.size(), address);
        }
    }
    kit::Value mask = nlohmann::json::parse(general)["data"][4];
    ASSERT_EQ(mask.value("goods_name", ""), "保湿补水面膜 玻尿酸精华 20片装");
    auto item = MMJsonPaserManager::sharedPaser()->jsonPaserOneGoodsWithDictionary(mask);
    ASSERT_TRUE(item);
    ASSERT_FALSE(item->has_wap);
    ASSERT_TRUE(open(item));

    EXPECT_TRUE(tapText("去水润肌美妆专营店购买"));
    EXPECT_TRUE(tapText("手机继续浏览"));
    transition();
    auto page = top<GoodsLinkViewController>();
    ASSERT_TRUE(page);
    ASSERT_TRUE(waitUntil([&] { return page->webView() && !page->webView()->isLoading() && !page->jumpView(); }))
        << "the page loads and the loading overlay goes";
    EXPECT_EQ(page->webView()->currentURL(), server().shopsUrl() + "/item.htm?id=" + std::to_string(item->feed_id));
    EXPECT_NE(page->webView()->pageHTML().find("保湿补水面膜 玻尿酸精华 20片装"), std::string::npos);
    EXPECT_NE(page->webView()->pageHTML().find("水润肌美妆专营店"), std::string::npos);
    ASSERT_EQ(received("/item.htm").size(), 1u);
    EXPECT_EQ(received("/item.htm").front().header("usersign").value_or(""), "") << "no sign for a shop's host";
}

TEST_F(LocalDetailViewControllerTest, TheCountdownTicksWithTheSharedTimerAndStopsAtTheEnd) {
    auto detail = open(goods(6, 150, false));
    ASSERT_TRUE(detail);
    ASSERT_TRUE(detail->countdownLabel());
    EXPECT_TRUE(host().isVisible(*detail->countdownLabel()));
    std::string first = detail->countdownLabel()->text();
    EXPECT_EQ(first.rfind("仅剩 ", 0), 0u) << first;
    EXPECT_TRUE(MMTimer::sharedTimer()->isScheduled());
    // The look note's answer is in before the clock moves: a request that times out would show
    // the no-network tip, which takes the shared timer.
    ASSERT_TRUE(waitForRequests("Goods/addGoodsLookNotes"));
    ASSERT_TRUE(waitUntil([] { return kit::HttpClient::shared()->runningCount() == 0; }));
    advance(60);
    EXPECT_NE(detail->countdownLabel()->text(), first);
    advance(120);
    EXPECT_FALSE(host().isVisible(*detail->countdownLabel()));
    EXPECT_FALSE(MMTimer::sharedTimer()->isScheduled());

    // An ended goods item leaves the lists' timer alone.
    detail->navLeftButtonAction();
    transition();
    bool ticked = false;
    auto owner = std::make_shared<int>(0);
    MMTimer::sharedTimer()->setTargetAction(owner, [&] { ticked = true; });
    open(goods(7, -10, false));
    ASSERT_TRUE(waitForRequests("Goods/addGoodsLookNotes", 2));
    ASSERT_TRUE(waitUntil([] { return kit::HttpClient::shared()->runningCount() == 0; }));
    advance(61);
    EXPECT_TRUE(ticked);
}

TEST_F(LocalDetailViewControllerTest, TheWatchToggleAsksForALoginAndPutsARefusalBack) {
    auto item = goods(8, 3600, false);
    item->collection_status = 1;
    item->collection_count = 0;
    auto detail = open(item);
    ASSERT_TRUE(detail);
    // A watched item never shows a count of 0.
    EXPECT_EQ(item->collection_count, 1);
    EXPECT_TRUE(isShowing("已添加盯"));

    // Logged out: the login prompt, nothing changes.
    ASSERT_TRUE(tapText("已添加盯"));
    EXPECT_EQ(item->collection_status, 1);
    advance(1);
    EXPECT_TRUE(received("Goods/removeCollection").empty());
    ASSERT_TRUE(tapText("关闭"));
    advance(0.5);

    logIn();
    int removed = 0;
    detail->setRemoveBlock([&] { ++removed; });
    ASSERT_TRUE(tapText("已添加盯"));
    EXPECT_TRUE(isShowing("添加盯"));
    EXPECT_EQ(item->collection_count, 0);
    EXPECT_EQ(removed, 1);
    ASSERT_TRUE(waitForRequests("Goods/removeCollection"));
    auto sent = received("Goods/removeCollection").back();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.pair("goods_id"), "8");

    // The server refuses the watch: the button and the goods item go back, and the user is told.
    setApiReply("Goods/addCollection", devserver::envelope(1, "商品已下架", "null"));
    holdReply("Goods/addCollection");
    ASSERT_TRUE(tapText("添加盯"));
    EXPECT_TRUE(isShowing("已添加盯"));
    ASSERT_TRUE(waitForRequests("Goods/addCollection"));
    releaseReplies();
    ASSERT_TRUE(waitUntil([&] { return isShowing("商品已下架"); }));
    EXPECT_TRUE(isShowing("添加盯"));
    EXPECT_EQ(item->collection_status, 0);
    EXPECT_EQ(item->collection_count, 0);
}

TEST_F(LocalDetailViewControllerTest, TheSharePanelReportsItsCodesToTheScreen) {
    struct Case {
        int64_t tag;
        int64_t code;
    };
    for (const Case& c : std::vector<Case>{{0, 206}, {1, 201}, {2, 200}, {3, 205}, {4, 203}, {5, 200}, {9, 200}}) {
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(LoaclDetailShareView::shareCode(c.tag), c.code);
    }
    auto item = goods(9, 3600, false);
    auto detail = open(item);
    ASSERT_TRUE(detail);
    ASSERT_TRUE(tapShareButton());
    advance(0.5);
    auto panel = detail->shareView();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->frame(), (kit::ui::Rect{0, 568 - 260, 320, 260}));
    // Columns on a 320-point screen.
    std::vector<double> xs;
    for (const char* caption : {"电脑打开", "新浪微博", "微信朋友圈", "微信好友", "QQ好友"}) {
        auto label = host().findText(caption);
        ASSERT_TRUE(label) << caption;
        xs.push_back(label->frame().x());
    }
    EXPECT_EQ(xs, (std::vector<double>{16, 92, 16, 92, 168}));
    EXPECT_EQ(host().findText("QQ好友")->frame().y(), 120 + 60 + 10);

    // A touch on the panel outside its buttons closes it, as does the cancel bar.
    host().tapAt({300, 568 - 260 + 100});
    advance(0.5);
    EXPECT_FALSE(detail->shareView());
    EXPECT_FALSE(isShowing("电脑打开"));

    // Open on computer: the panel closes first, then the computer screen opens.
    detail->shareAction();
    advance(0.5);
    ASSERT_TRUE(tapItem("电脑打开"));
    advance(0.5);
    transition();
    ASSERT_TRUE(top<AcroScreenViewController>());
    EXPECT_EQ(top<AcroScreenViewController>()->curGoods(), item);
    EXPECT_FALSE(isShowing("新浪微博"));
    EXPECT_TRUE(opener->changed.empty());
}

TEST_F(LocalDetailViewControllerTest, LeavingHandsTheGoodsBack) {
    auto item = goods(10, -60, false);
    auto detail = open(item);
    ASSERT_TRUE(detail);
    detail->navLeftButtonAction();
    transition();
    ASSERT_EQ(opener->changed.size(), 1u);
    EXPECT_EQ(opener->changed[0], item);
    EXPECT_EQ(appNav()->viewControllers().size(), 1u);

    // A rightward swipe of more than 20 points leaves too; a shorter one stays.
    detail = open(item);
    ASSERT_TRUE(detail);
    host().drag({100, 400}, {115, 400});
    transition();
    EXPECT_EQ(top<LocalDetailViewController>(), detail);
    host().drag({100, 400}, {160, 400});
    transition();
    EXPECT_EQ(appNav()->viewControllers().size(), 1u);
    EXPECT_EQ(opener->changed.size(), 2u);
}

// The picture the detail showed is kept where the goods share looks for it, so a share sends the
// goods shown without fetching it again, offline too. A logout's clearing of the caches takes the
// kept picture with it, and a picture that never arrived is fetched by the share as before: both
// then ask the server again.
TEST_F(LocalDetailViewControllerTest, AGoodsShareSendsThePictureTheDetailShowedWithoutFetchingItAgain) {
    kit::AppURLOpener::shared()->setInstalled("sinaweibo", true);
    auto weibo = kit::WeiboClient::shared();
    weibo->registerApp(kit::WeiboClient::configuredAppKey());
    // Red along its edges, blue within: nothing like the app's own banner.
    const std::string picture = testing_support::framedPng(400, 300, 20);
    struct Case {
        const char* name;
        bool arrives;
        bool clearedAtLogout;
        bool offlineAtShare;
        // How often the server was asked for the picture in all, when it answers the share.
        size_t asked;
        bool sendsGoodsPicture;
        // The cache's folder cannot be made: nothing is kept on disk, and the picture shows all the same.
        bool noRoomOnDisk = false;
    } cases[] = {
        {"kept", true, false, true, 0, true},
        {"cleared at a logout", true, true, false, 2, true},
        {"never arrived", false, false, false, 2, false},
        {"no room on disk", true, false, false, 2, true, true},
    };
    const auto cacheFolder = kit::ImageLoader::shared()->folder();
    int64_t id = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto item = goods(++id, 3600, false);
        std::string path = "/static/goods/share" + std::to_string(id) + ".png";
        item->goods_image = serverBase() + path;
        setReply(path, c.arrives ? devserver::Reply{200, picture, "image/png", {}, false}
                                 : devserver::Reply{404, "", "text/plain", {}, false});
        if (c.noRoomOnDisk) {
            std::filesystem::remove_all(cacheFolder);
            ASSERT_TRUE(kit::writeFileAtomically(cacheFolder, "not a folder"));
        }
        auto detail = open(item);
        ASSERT_TRUE(detail);
        ASSERT_TRUE(waitForRequests(path));
        ASSERT_TRUE(waitForQuiet());
        if (c.arrives) {
            ASSERT_EQ(detail->goodsImage()->image()->pixelWidth(), 400);
        }
        ASSERT_EQ(received(path).size(), 1u);
        if (c.clearedAtLogout) {
            auto loader = kit::ImageLoader::shared();
            loader->clearDisk();
            loader->clearMemory();
        }
        if (c.offlineAtShare) {
            stopServer();
        }
        size_t sent = weibo->sentMessages().size();
        ASSERT_TRUE(tapShareButton());
        advance(0.5);
        ASSERT_TRUE(tapItem("新浪微博"));
        transition();
        ASSERT_TRUE(waitUntil([&] { return weibo->sentMessages().size() > sent; }));
        auto shared = kit::ui::Image::fromData(weibo->sentMessages().back().imageData);
        ASSERT_TRUE(shared);
        if (c.sendsGoodsPicture) {
            EXPECT_EQ(shared->pixelWidth(), 400);
            EXPECT_EQ(shared->pixelHeight(), 300);
            EXPECT_GT(shared->pixel(200, 150).blue, 0.8) << "the goods picture, not the app's banner";
        } else {
            EXPECT_NE(shared->pixelWidth(), 400) << "the app's banner in place of a picture that never came";
        }
        if (c.offlineAtShare) {
            restartServer();
        } else {
            EXPECT_EQ(received(path).size(), c.asked);
        }
    }
}

// A detail opened again finds its picture kept for the share already: the copy is not encoded and
// written anew on each visit (a new write is renamed into place, a new file where the old one was).
TEST_F(LocalDetailViewControllerTest, ADetailOpenedAgainWritesNoNewCopyForTheShare) {
    auto item = goods(40, 3600, false);
    const std::string path = "/static/goods/kept40.png";
    item->goods_image = serverBase() + path;
    setReply(path, {200, testing_support::framedPng(400, 300, 20), "image/png", {}, false});
    auto loader = kit::ImageLoader::shared();
    auto keptFile = [&] {
        return loader->diskPath(MD5Hash(item->goods_image));
    };
    auto inodeOfKept = [&]() -> ino_t {
        struct stat found {};
        return ::lstat(keptFile().c_str(), &found) == 0 ? found.st_ino : 0;
    };
    ASSERT_TRUE(open(item));
    ASSERT_TRUE(waitForQuiet());
    const ino_t first = inodeOfKept();
    ASSERT_NE(first, 0u);
    for (int visit = 0; visit < 2; ++visit) {
        appNav()->popToRootViewController(false);
        ASSERT_TRUE(open(item));
        ASSERT_TRUE(waitForQuiet());
        EXPECT_EQ(inodeOfKept(), first) << "visit " << visit + 2;
    }
    EXPECT_EQ(received(path).size(), 1u);
}

} // namespace

} // namespace local_detail_view_controller_test
