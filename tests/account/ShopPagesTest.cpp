// The Mine page's shop screens as a person uses them: the marketplaces for orders, trials or the
// cart, a marketplace's page in the web view with its login tip (in under the bar, out at the first
// drag or when the page goes), the join-us page, and what they tell the Mine page and count.
#include "account/OrderTryViewController.h"
#include "account/RecuritViewController.h"
#include "account/WebSiteViewController.h"

#include "net/state/ServerAppFixture.h"

#include "store/MMDBManager.h"
#include "store/MMJsonPaserManager.h"
#include "store/PVModel.h"
#include "store/RealShopModel.h"
#include "widgets/HasNotNewGoodsView.h"

#include "kit/net/UrlCache.h"

namespace shop_pages_test {

namespace {

using namespace kit::ui;

// Stores two marketplaces, opens a list for orders, trials or the cart, and follows a tapped row
// into the web page it loads from the local server. Only Taobao has a trial centre, which is why
// the trial list is one row shorter than the others. Screens are pushed one on another and reached
// through top(), so a test waits for the push to finish before asking for the new page. The stored
// shops must be in place before a list is opened.
class ShopPagesTest : public testing_support::ScreenTest {
protected:
    void SetUp() override {
        headless::HostOptions options;
        // The recruiting page takes its site from the configuration, so the local server's address
        // has to be in the options before the app is launched.
        options.configuration[RecuritViewController::SiteKey] = serverBase();
        launchWith([] { return std::make_shared<net_tests::PlainAppDelegate>(); }, options);
        MMJsonPaserManager::sharedPaser()->keyedArchiverShopProArray(
            {mall(441981, "淘宝", "taobao", true), mall(337590, "天猫", "tmall", false)});
    }
    // An empty tryCenterUrl is how a marketplace without trials is expressed, and the trial list
    // then leaves it out.
    std::shared_ptr<RealShopModel> mall(int64_t id, const std::string& name, const std::string& path, bool trials) {
        auto shop = RealShopModel::initRealShopModel();
        shop->shopID = id;
        shop->shopName = name;
        std::string base = serverBase() + "/shops/" + path;
        shop->loginUrl = base + "/orders.html";
        shop->tryCenterUrl = trials ? base + "/try.html" : std::string();
        shop->shopping_cart = base + "/cart.html";
        return shop;
    }
    static std::shared_ptr<NavigationController> appNav() { return AppDelegate::current()->nav(); }
    // Null when the screen on top is of another class, so callers check the result before using
    // it.
    template <class Screen> std::shared_ptr<Screen> top() const {
        return std::dynamic_pointer_cast<Screen>(appNav()->topViewController());
    }
    void open(const std::shared_ptr<ViewController>& screen) {
        appNav()->pushViewController(screen, false);
        host().settle();
    }
    std::shared_ptr<OrderTryViewController> openList(int64_t purpose) {
        auto list = std::make_shared<OrderTryViewController>();
        list->setViewType(purpose);
        open(list);
        return list;
    }
    // A row without a cell becomes "?", so the comparison reports it as a wrong text and the test
    // does not stop on a null pointer.
    std::vector<std::string> rowTexts(const OrderTryViewController& list) const {
        std::vector<std::string> texts;
        for (int row = 0; row < list.tableView()->numberOfRows(0); ++row) {
            auto cell = list.tableView()->cellForRow({0, row});
            texts.push_back(cell ? cell->textLabel()->text() : "?");
        }
        return texts;
    }
    // Adds up the counts of the rows stored under this id, giving 0 when there are none.
    static int64_t pageViews(const std::string& id) {
        int64_t count = 0;
        for (const auto& page : MMDBManager::sharedManager()->getComPVArray()) {
            count += page->pvID == id ? page->pvCnt : 0;
        }
        return count;
    }
};

TEST_F(ShopPagesTest, EachPurposeListsItsMarketplacesUnderItsTitle) {
    struct Case {
        int64_t purpose;
        const char* title;
        std::vector<std::string> rows;
    } cases[] = {{OrderTryViewController::Orders, "我的订单", {"淘宝订单", "天猫订单"}},
                 {OrderTryViewController::Trials, "我的试用", {"淘宝试用"}},
                 {OrderTryViewController::Cart, "我的购物车", {"淘宝购物车", "天猫购物车"}}};
    for (const Case& c : cases) {
        auto list = openList(c.purpose);
        EXPECT_EQ(list->title(), c.title);
        EXPECT_EQ(rowTexts(*list), c.rows) << c.title;
        EXPECT_DOUBLE_EQ(list->tableView()->rectForRow({0, 0}).height(), 50);
        EXPECT_EQ(list->view()->backgroundColor(), Color::fromRGB(239, 239, 244));
    }
    // Three lists were opened one on another, and each adds a view under the shared id of the Mine
    // page.
    EXPECT_EQ(pageViews(MinePageScreen::PageID), 3);

    // No marketplace with a trial centre: an empty trial list.
    MMJsonPaserManager::sharedPaser()->keyedArchiverShopProArray(
        {mall(441981, "淘宝", "taobao", false), mall(337590, "天猫", "tmall", false)});
    // The shops are stored again without any trial address, and a newly opened list must show no
    // row instead of a row leading nowhere.
    EXPECT_TRUE(rowTexts(*openList(OrderTryViewController::Trials)).empty());
}

TEST_F(ShopPagesTest, AMarketplacesPageOpensWithTheLoginTipWhichGoesAtTheFirstDrag) {
    openList(OrderTryViewController::Cart);
    ASSERT_TRUE(tapText("淘宝购物车"));
    // After this second the push and the tip's entrance are over, so the position and opacity
    // checked below are the resting ones.
    advance(1);
    auto page = top<WebSiteViewController>();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->title(), "淘宝订单") << "every purpose's page carries the order title";
    ASSERT_TRUE(waitForRequests("/shops/taobao/cart.html"));
    // The request's arrival does not mean the page is loaded. The HTML is read only after loading
    // ends.
    ASSERT_TRUE(waitUntil([&] { return !page->webView()->isLoading(); }));
    EXPECT_NE(page->webView()->pageHTML().find("淘宝购物车"), std::string::npos);

    auto tip = page->tipView();
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->titleLabel()->attributedText()->text(), "请用 淘宝 账号登录购物车");
    // Counted in characters, 请 is 0, 用 is 1 and the space is 2, so position 3 is the first
    // character of the shop's name.
    EXPECT_EQ(tip->titleLabel()->attributedText()->attributesAt(3).font, Font::system(15)) << "the framed shop name";
    EXPECT_DOUBLE_EQ(tip->frame().y(), WebSiteViewController::TipOriginY);
    EXPECT_DOUBLE_EQ(tip->alpha(), 1);
    EXPECT_TRUE(host().isVisible(*tip));

    ASSERT_TRUE(host().drag(page->webView(), {0, -120}));
    // The end values, opacity 0 and top 0, can be read as soon as the drag is done, while the page
    // still holds the tip. It lets go of it only after TipDuration.
    EXPECT_DOUBLE_EQ(tip->alpha(), 0);
    EXPECT_DOUBLE_EQ(tip->frame().y(), 0);
    advance(WebSiteViewController::TipDuration);
    EXPECT_FALSE(page->tipView());
    // The test's own pointer keeps the tip alive, so it can still be asked whether it has left the
    // view tree.
    EXPECT_FALSE(tip->superview());
    EXPECT_EQ(top<WebSiteViewController>(), page) << "dragging the page leaves it open";
}

TEST_F(ShopPagesTest, EachPurposeOpensItsOwnAddressAndTipWord) {
    struct Case {
        // The trial case has to use Taobao, the only marketplace with a trial address. The other
        // two use Tmall, so an address taken from the first shop in the list would show up as
        // wrong.
        int64_t purpose;
        const char* row;
        const char* path;
        const char* tip;
    } cases[] = {{OrderTryViewController::Orders, "天猫订单", "/shops/tmall/orders.html", "请用 天猫 账号登录订单中心"},
                 {OrderTryViewController::Trials, "淘宝试用", "/shops/taobao/try.html", "请用 淘宝 账号登录试用中心"},
                 {OrderTryViewController::Cart, "天猫购物车", "/shops/tmall/cart.html", "请用 天猫 账号登录购物车"}};
    for (const Case& c : cases) {
        openList(c.purpose);
        ASSERT_TRUE(tapText(c.row));
        advance(1);
        auto page = top<WebSiteViewController>();
        ASSERT_TRUE(page && page->tipView());
        EXPECT_EQ(page->tipView()->titleLabel()->attributedText()->text(), c.tip);
        EXPECT_TRUE(waitForRequests(c.path)) << c.path;
    }
}

TEST_F(ShopPagesTest, LeavingAPageTakesItsTipAtOnceAndTellsTheMinePageFirst) {
    auto list = openList(OrderTryViewController::Orders);
    ASSERT_TRUE(tapText("淘宝订单"));
    advance(1);
    auto page = top<WebSiteViewController>();
    ASSERT_TRUE(page && page->tipView());
    auto tip = page->tipView();
    ASSERT_TRUE(waitForRequests("/shops/taobao/orders.html"));
    ASSERT_TRUE(waitUntil([&] { return !page->webView()->isLoading(); }));

    // Class names are stored, not pointers to the screens. A kept pointer would hold the page and
    // spoil the check at the end that it is released.
    std::vector<std::string> topsWhenTold;
    auto token = kit::AppContext::current().notifications().addObserver(
        MinePageScreen::MineViewStatPVNotification,
        [&](const kit::Notification&) { topsWhenTold.push_back(appNav()->topViewController()->className()); });
    page->navLeftButtonAction();
    // No time is advanced between the back button and this check, so a tip that is still animating
    // out would be found here.
    EXPECT_FALSE(page->tipView());
    EXPECT_FALSE(tip->superview()) << "gone at once, not after its animation";
    advance(1);
    EXPECT_EQ(appNav()->topViewController(), list);
    list->navLeftButtonAction();
    advance(1);
    // Each screen must still be on top when its notification goes out, so the page's name comes
    // first and the list's second. Sent after the pop, the first entry would name the list.
    EXPECT_EQ(topsWhenTold, (std::vector<std::string>{page->className(), list->className()}));
    EXPECT_EQ(pageViews(MinePageScreen::PageID), 3) << "the list, the page, the list again";

    std::weak_ptr<WebSiteViewController> gone = page;
    // This was the test's last owning pointer to the page. If anything else still owned it, the
    // weak pointer would not expire.
    page.reset();
    EXPECT_TRUE(gone.expired()) << "the closed page is not kept";
}

TEST_F(ShopPagesTest, TheJoinUsPageShowsTheRecruitingPage) {
    auto page = std::make_shared<RecuritViewController>();
    open(page);
    EXPECT_EQ(page->title(), "加入我们");
    ASSERT_TRUE(waitForRequests("/hr.html"));
    ASSERT_TRUE(waitUntil([&] { return !page->webView()->isLoading(); }));
    // The address is the configured site followed by /hr.html, and the static recruitURL() must
    // give the same one without a screen.
    EXPECT_EQ(page->webView()->currentURL(), serverBase() + "/hr.html");
    EXPECT_NE(page->webView()->pageHTML().find("加入我们"), std::string::npos);
    EXPECT_FALSE(page->webView()->delegate());
    EXPECT_EQ(RecuritViewController::recruitURL(), serverBase() + "/hr.html");
}

} // namespace

} // namespace shop_pages_test
