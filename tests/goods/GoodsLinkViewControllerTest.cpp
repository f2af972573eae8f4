// The buy-link page as a shopper meets it: a goods item tapped in a list opens its shop page with
// the loading overlay until the page is there, the server hears of the click and the look, a tip
// may hand over to the Taobao app or the computer, and closing hands the goods item back.
#include "goods/GoodsLinkViewController.h"

#include "goods/AcroScreenViewController.h"
#include "goods/JumpView.h"
#include "goods/NavUniPush.h"

#include "BundlePicture.h"
#include "ReferencePicture.h"

#include "net/state/MMUserInfoManager.h"
#include "net/state/ServerAppFixture.h"
#include "store/GoodsModel.h"
#include "store/ShopModel.h"
#include "store/TagModel.h"

#include "kit/base/AppContext.h"
#include "kit/base/Digest.h"
#include "kit/services/AppURLOpener.h"
#include "kit/ui/Button.h"
#include "kit/ui/ProgressBar.h"
#include "kit/ui/Renderer.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace goods_link_view_controller_test {

namespace {

// The value of a key in a form body the statistics endpoint received.
std::optional<std::string> formValue(const std::string& body, const std::string& key) {
    // Walks the body one field at a time, each ending at the next "&" or at the end of the body.
    // For key "b" in "a=1&b=2" the first field ends at 3 and does not match, start moves to 4, no
    // further "&" is found, and the rest, "b=2", gives "2".
    size_t start = 0;
    while (start <= body.size()) {
        size_t end = body.find('&', start);
        std::string field = body.substr(start, end == std::string::npos ? std::string::npos : end - start);
        size_t eq = field.find('=');
        // The split is at the first "=", so later ones, such as base64 padding, stay in the value.
        // The key is compared as sent and only the value is decoded; a field without "=" is
        // skipped, and the first match wins.
        if (eq != std::string::npos && field.substr(0, eq) == key) {
            return kit::percentDecode(field.substr(eq + 1));
        }
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    // A missing key gives nullopt, which a comparison with a string tells apart from a key sent
    // with an empty value.
    return std::nullopt;
}

// Writes down the delegate calls in the order they come, so a test can check the order as well as
// the calls. The goods id is kept in the entry, which shows which item was handed back.
class Opener : public GoodsLinkDelegate {
public:
    void goodsChanged(const std::shared_ptr<GoodsModel>& goods) override {
        calls.push_back("goodsChanged:" + std::to_string(goods->feed_id));
    }
    void addPvStat() override { calls.push_back("addPvStat"); }
    std::vector<std::string> calls;
};

class GoodsLinkViewControllerTest : public net_tests::ServerAppFixture {
protected:
    // Builds an item that is on sale now: it began an hour before the host's clock and ends an
    // hour after it. The shop, tag and index set here come back as shop_id=441981, tag_id=46 and
    // position=3 in the statistics body checked below, so changing them breaks that test.
    std::shared_ptr<GoodsModel> goods(int64_t id, const std::string& link) const {
        auto item = std::make_shared<GoodsModel>();
        item->feed_id = id;
        item->title = "商品" + std::to_string(id);
        item->publish_time = int64_t(host().clock().now()) - 3600;
        item->goods_endtime = int64_t(host().clock().now()) + 3600;
        item->has_wap = true;
        item->goods_url_for_ios = link;
        item->shopModel = ShopModel::initShop();
        item->shopModel->shopID = 441981;
        item->shopModel->shopName = "小鹿家";
        item->tagModel = std::make_shared<TagModel>();
        item->tagModel->tag_id = 46;
        item->index = 3;
        return item;
    }
    std::string page(int n) const { return serverBase() + "/static/goods/" + std::to_string(n) + ".html"; }
    // Goes through the shared NavUniPush, as a tap in a list does, and returns whatever buy-link
    // page is then on top. The result is null if another kind of screen is there, and it can be
    // the same object as in an earlier call, because the page is reused.
    std::shared_ptr<GoodsLinkViewController> open(const std::shared_ptr<GoodsModel>& item,
                                                  const std::shared_ptr<Opener>& opener,
                                                  const std::string& entrance = "首页_热门_3") {
        NavUniPush::sharedUniPush()->goodsListSelectGoods(item, opener, "A0461", entrance);
        transition();
        return std::dynamic_pointer_cast<GoodsLinkViewController>(appNav()->topViewController());
    }
    // Waits for the loading overlay to go. A failed load removes it too, so a true result does not
    // by itself prove that the page arrived.
    bool waitForPage(const std::shared_ptr<GoodsLinkViewController>& shown) {
        return waitUntil([&] { return !shown->jumpView(); });
    }
    // The sign stored here is the one expected in links, in the usersign header and in the
    // statistics of the logged-in tests.
    void logIn() {
        MMUserInfoManager::sharedPaser()->storeUserInfo({{"uid", "7"}, {"user_sign", "u-sign-7"}, {"isActived", true}});
    }
    static std::string pathOf(const std::string& url) { return url.substr(url.find("/static/")); }
    // Taps the bottom-bar button that shows this picture ("wap_refresh.png").
    bool tapBarButton(const std::string& picture) { return host().tap(buttonShowing(bundlePicture(picture))); }
};

TEST_F(GoodsLinkViewControllerTest, TheBuyLinkOfAGoodsItem) {
    logIn();
    const std::string own = serverBase() + "/static/goods/1.html";
    struct Case {
        const char* name;
        std::string iosLink;
        std::string shortLink;
        std::string sign;
        std::string url;
    };
    // The first "{i}" in an iOS link becomes the sign, or "0" where no sign may be used, and a "+"
    // in the query is written as "%2B" so that it is not read as a space. With the sign
    // "u-sign-7", "?u={i}&q=a+b" turns into "?u=u-sign-7&q=a%2Bb". The short link is taken when
    // the iOS link is empty.
    const std::vector<Case> cases{
        {"own host, logged in", own + "?u={i}&q=a+b", "", "u-sign-7", own + "?u=u-sign-7&q=a%2Bb"},
        {"own host, logged out", own + "?u={i}", "", "", own + "?u=0"},
        {"only the first {i}", own + "?u={i}&v={i}", "", "s", own + "?u=s&v={i}"},
        {"no iOS link: the short one", "", "https://s.example.cn/a1", "s", "https://s.example.cn/a1"},
        {"another host never gets the sign", "https://uland.example.com/i?u={i}", "", "u-sign-7",
         "https://uland.example.com/i?u=0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GoodsModel item;
        item.goods_url_for_ios = c.iosLink;
        item.goods_short_url = c.shortLink;
        EXPECT_EQ(GoodsLinkViewController::buyLinkURL(item, c.sign), c.url);
    }
    // The sign is handed out for the app's own host and is empty for another one; an empty sign is
    // what puts the "0" into the link.
    EXPECT_EQ(GoodsLinkViewController::signForURL(own, "u-sign-7"), "u-sign-7");
    EXPECT_EQ(GoodsLinkViewController::signForURL("https://detail.example.com/x", "u-sign-7"), "");

    // The page itself: the sign goes in the header to the app's own host only.
    auto item = goods(1, own + "?u={i}");
    auto shown = open(item, std::make_shared<Opener>());
    ASSERT_TRUE(shown);
    ASSERT_TRUE(waitForRequests("/static/goods/1.html"));
    auto request = received("/static/goods/1.html").back();
    EXPECT_EQ(request.target, "/static/goods/1.html?u=u-sign-7");
    EXPECT_EQ(request.header("usersign"), "u-sign-7");
}

// "http://own\@other/" is a page of "own" to a browser and a request to "other" for the HTTP
// library: the link is judged the app's own by neither, and the page is not loaded from anywhere.
TEST_F(GoodsLinkViewControllerTest, ALinkWhoseHostReadersDifferOnNeverCarriesTheSign) {
    logIn();
    devserver::DevServer other{devserver::Options{}};
    ASSERT_TRUE(other.start());
    // The C++ literal "\\@" is a single backslash followed by "@". What stands before it names the
    // test's own server, and what follows names the second one.
    const std::string link =
        serverBase() + "\\@127.0.0.1:" + std::to_string(other.port()) + "/static/goods/1.html?u={i}";
    GoodsModel item;
    item.goods_url_for_ios = link;
    // The last three characters are "{i}"; cutting them off and adding "0" gives the link as it
    // looks without a sign, although one was passed in.
    EXPECT_EQ(GoodsLinkViewController::buyLinkURL(item, "u-sign-7"), link.substr(0, link.size() - 3) + "0");

    auto shown = open(goods(1, link), std::make_shared<Opener>());
    ASSERT_TRUE(shown);
    // Either outcome ends the wait, so a request that reaches the other server is reported at once
    // with its details instead of running into the timeout.
    ASSERT_TRUE(
        waitUntil([&] { return isShowing(GoodsLinkViewController::LoadFailedTip) || !other.requests().empty(); }));
    for (const auto& request : other.requests()) {
        ADD_FAILURE() << "the other server was sent " << request.target << " usersign "
                      << request.header("usersign").value_or("none");
    }
    EXPECT_TRUE(isShowing(GoodsLinkViewController::LoadFailedTip));
    // The test's own server must not be asked either: the link is refused before any request, not
    // sent to one of its two possible hosts.
    EXPECT_TRUE(received("/static/goods/1.html").empty());
}

TEST_F(GoodsLinkViewControllerTest, TheOverlayStaysThroughTheRedirectAndTheServerHearsEveryLoad) {
    logIn();
    devserver::Reply redirectPage;
    redirectPage.body = "<html><body>跳转中</body></html>";
    redirectPage.contentType = "text/html; charset=utf-8";
    setReply("/go/s.click.html", redirectPage);
    // A shop's redirecting link, which the test serves here.
    sendsOutsideTheTable("/go/s.click.html");
    const std::string redirect = serverBase() + "/go/s.click.html";
    auto item = goods(5, redirect);
    auto shown = open(item, std::make_shared<Opener>(), "首页_热门&type=9_3");
    ASSERT_TRUE(shown);
    EXPECT_TRUE(isShowing("正在加载中..."));
    EXPECT_TRUE(isShowing("小鹿家"));

    // The entrance's click carries the link the web view is loading; the affiliate redirect's
    // finished load counts too, but the overlay stays.
    ASSERT_TRUE(waitForRequests("/GoodsCount/interface.php", 2));
    EXPECT_TRUE(shown->jumpView());
    auto clicks = received("/GoodsCount/interface.php");
    // Both reports, the entrance's click and the finished load, name the same address, sent as
    // base64 in errormsg.
    for (const auto& click : clicks) {
        EXPECT_EQ(click.method, "POST");
        EXPECT_EQ(formValue(click.body, "errormsg"), kit::base64Encode(redirect));
    }
    const auto& click = clicks.back();
    // The expected key and client_time are built from the host's clock, so it must still read the
    // same second as when the click was sent. Moving the clock before these checks would break
    // them.
    std::string now = std::to_string(int64_t(host().clock().now()));
    // An entrance holding "&" and "=" stays one value.
    EXPECT_EQ(formValue(click.body, "entrance"), "首页_热门&type=9_3");
    EXPECT_EQ(formValue(click.body, "type"), "1");
    // The key joins entrance, time, goods id and sign, here with goods id 5 and "u-sign-7" at the
    // end.
    EXPECT_EQ(formValue(click.body, "key"), "首页_热门&type=9_3-" + now + "_5_u-sign-7");
    // The raw body is compared here, which also fixes the order of the fields. It is cut before
    // "&device_id" so that the device's own value plays no part.
    EXPECT_EQ(click.body.substr(0, click.body.find("&device_id")), "user_sign=u-sign-7&good_id=5&shop_id=441981");
    // In the raw body the entrance's "&" and "=" have to appear as %26 and %3D; unescaped, they
    // would start a second type field ahead of the real "&type=1".
    EXPECT_NE(click.body.find("&tag_id=46&position=3&entrance=%E9%A6%96%E9%A1%B5_%E7%83%AD%E9%97%A8%26type%3D9_3"
                              "&device_type=1&type=1"),
              std::string::npos)
        << click.body;
    EXPECT_EQ(formValue(click.body, "client_time"), now);
    // The look note went with the first finished load, once.
    ASSERT_TRUE(waitForRequests("Goods/addGoodsLookNotes"));
    EXPECT_EQ(received("Goods/addGoodsLookNotes").back().pair("goods_id"), "5");

    // The shop's page itself removes the overlay.
    shown->webView()->followLink(page(2));
    ASSERT_TRUE(waitForPage(shown));
    EXPECT_FALSE(isShowing("正在加载中..."));
    ASSERT_TRUE(waitForRequests("/GoodsCount/interface.php", 3));
    EXPECT_EQ(formValue(received("/GoodsCount/interface.php").back().body, "errormsg"), kit::base64Encode(page(2)));
    // The progress line fills and disappears over time, so the clock is moved on before its end
    // state is checked.
    advance(1);
    EXPECT_DOUBLE_EQ(shown->progressBar()->progress(), 1.0);
    EXPECT_FALSE(host().isVisible(*shown->progressBar())) << "the line goes once the page is there";

    // A reload counts again but the look note is not sent again.
    shown->wapRefresh();
    // Three reports came before: the entrance's click, the redirect and the shop's page. The
    // fourth is the reload's, and with it in, the look note must still have been sent just once.
    ASSERT_TRUE(waitForRequests("/GoodsCount/interface.php", 4));
    EXPECT_EQ(received("Goods/addGoodsLookNotes").size(), 1u);
}

TEST_F(GoodsLinkViewControllerTest, AFailedLoadSaysSoAndTheReloadButtonTriesAgain) {
    stopServer();
    auto shown = open(goods(5, page(1)), std::make_shared<Opener>());
    ASSERT_TRUE(shown);
    ASSERT_TRUE(waitForText(GoodsLinkViewController::LoadFailedTip));
    // A failure takes the overlay and the progress line away as well, so the tip is not left
    // behind a loading screen.
    EXPECT_FALSE(shown->jumpView());
    EXPECT_FALSE(isShowing("正在加载中..."));
    EXPECT_FALSE(host().isVisible(*shown->progressBar()));

    // The item still holds the link made while the server was down, so the restarted server has to
    // answer at the same base address.
    restartServer();
    ASSERT_TRUE(tapBarButton("wap_refresh.png"));
    ASSERT_TRUE(waitForRequests("/static/goods/1.html"));
    // The address alone is not enough, as it may already be page 1 while the load is still
    // running; the checks after this need a finished load.
    ASSERT_TRUE(waitUntil([&] { return shown->webView()->currentURL() == page(1) && !shown->webView()->isLoading(); }));
    ASSERT_TRUE(waitForRequests("Goods/addGoodsLookNotes")) << "the first load that came counts as the look";
    EXPECT_FALSE(host().isVisible(*shown->progressBar()));
}

// The page's engine ending under a shown page (a crash, the system taking its memory) leaves no page:
// the same goods opened again loads it again, as another goods would.
TEST_F(GoodsLinkViewControllerTest, TheSameGoodsOpenedAgainAfterItsPageWasLostLoadsItAgain) {
    auto item = goods(5, page(1));
    auto shown = open(item, std::make_shared<Opener>());
    ASSERT_TRUE(waitForPage(shown));
    // The overlay may go before the load has finished. Waiting for the end keeps the request count
    // taken next from changing afterwards.
    ASSERT_TRUE(waitUntil([&] { return !shown->webView()->isLoading(); }));
    size_t loads = received("/static/goods/1.html").size();

    // The lost page is reported with the same tip as a failed load, and that tip is the sign that
    // the screen has noticed the loss.
    shown->webView()->endPage();
    ASSERT_TRUE(waitForText(GoodsLinkViewController::LoadFailedTip));
    appNav()->popViewController(false);
    transition();

    // Comparing the pointers shows that the old screen came back, so the new request below is due
    // to the lost page and not to a fresh screen.
    ASSERT_EQ(open(item, std::make_shared<Opener>()), shown) << "the one buy-link page is reused";
    ASSERT_TRUE(waitForRequests("/static/goods/1.html", loads + 1)) << "the lost page is asked for again";
    ASSERT_TRUE(waitUntil([&] { return !shown->webView()->isLoading(); }));
    // Content read through a script shows that there is a live document again; the address could
    // be right without one.
    EXPECT_NE(shown->webView()->evaluateJavaScript("document.body.innerHTML"), "");
    EXPECT_EQ(shown->webView()->currentURL(), page(1));
}

TEST_F(GoodsLinkViewControllerTest, AStoppedLoadKeepsTheOverlayAndSaysNothing) {
    // With the reply held back the load cannot finish, so the memory warning is sure to arrive
    // while the page is still loading.
    holdReply("/static/goods/1.html");
    auto shown = open(goods(5, page(1)), std::make_shared<Opener>());
    ASSERT_TRUE(shown);
    ASSERT_TRUE(waitForRequests("/static/goods/1.html"));
    EXPECT_TRUE(host().isVisible(*shown->progressBar())) << "the line shows while the page loads";
    // The memory warning stops the running load. A stop is not a failure: the overlay stays up and
    // no failure tip appears.
    shown->didReceiveMemoryWarning();
    host().settle();
    EXPECT_TRUE(shown->jumpView());
    EXPECT_TRUE(isShowing("正在加载中..."));
    EXPECT_FALSE(isShowing(GoodsLinkViewController::LoadFailedTip));
    releaseReplies();
}

TEST_F(GoodsLinkViewControllerTest, TheLoadingOverlayMatchesItsReferencePicture) {
    // The held reply keeps the overlay on screen for as long as measuring and drawing it takes;
    // releasing it at the end lets the page come and the overlay go.
    holdReply("/static/goods/1.html");
    auto shown = open(goods(5, page(1)), std::make_shared<Opener>());
    ASSERT_TRUE(shown);
    ASSERT_TRUE(waitForRequests("/static/goods/1.html"));
    ASSERT_TRUE(shown->jumpView());
    ASSERT_TRUE(shown->bottomView());
    EXPECT_EQ(shown->jumpView()->frame().maxY(), shown->bottomView()->frame().minY())
        << "the overlay covers the page down to its bottom bar";
    EXPECT_EQ(shown->jumpView()->frame().minY(), kit::ui::Screen::StatusBarHeight);
    EXPECT_TRUE(testing_support::matchesReference(
        kit::ui::Renderer::snapshot(*shown->jumpView()),
        testing_support::referencePath("tests/goods/reference/JumpView.png", __FILE__), 0.01, 2.0));
    releaseReplies();
    EXPECT_TRUE(waitForPage(shown));
}

TEST_F(GoodsLinkViewControllerTest, TipKindsByShopPageAndPrice) {
    struct Case {
        const char* name;
        int64_t shopID;
        std::string html;
        bool priceFlag;
        std::string words;
        bool taobao;
        GoodsLinkViewController::TipKind kind;
    };
    const std::string cart = R"({"cartEnable":true})";
    // The order of the cases follows the order of the decision. A Tmall item whose page lacks the
    // cart text gets the Taobao or computer tip even with its price flag set; the installed app
    // decides which. With the cart text the price tip comes before the detail words, and without a
    // price flag the words are used if there are any.
    const std::vector<Case> cases{
        {"Tmall, no cart, app installed", 337590, "<div></div>", true, "", true, GoodsLinkViewController::TaobaoAppTip},
        {"Tmall, no cart, no app", 337590, "<div></div>", true, "", false, GoodsLinkViewController::ComputerTip},
        {"Tmall with cart, price", 337590, cart, true, "w", true, GoodsLinkViewController::PriceTip},
        {"other shop, words", 441981, "", false, "<b>包邮</b>", true, GoodsLinkViewController::DetailWordsTip},
        {"other shop, nothing", 441981, "", false, "", true, GoodsLinkViewController::NoTip},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GoodsModel item;
        item.shopModel = ShopModel::initShop();
        item.shopModel->shopID = c.shopID;
        item.priceFlag = c.priceFlag;
        item.details_words = c.words;
        EXPECT_EQ(GoodsLinkViewController::tipKindFor(item, c.html, c.taobao), c.kind);
    }
    // A whole price is written without decimals and another one with two. The spaces on both sides
    // belong to the text and separate the number from the words around it in the tip.
    EXPECT_EQ(GoodsLinkViewController::tipPriceText(12.0), " 12 ");
    EXPECT_EQ(GoodsLinkViewController::tipPriceText(12.5), " 12.50 ");
    EXPECT_EQ(GoodsLinkViewController::taobaoHandOverURL("http://h5.example.com/i?id=1"),
              "taobao://h5.example.com/i?id=1&sche=zorvaplemo");
    EXPECT_EQ(GoodsLinkViewController::taobaoHandOverURL("https://h5.example.com/i?id=1"),
              "taobao://https://h5.example.com/i?id=1&sche=zorvaplemo");
    // Only a leading scheme is dropped.
    EXPECT_EQ(GoodsLinkViewController::taobaoHandOverURL("h5.example.com/?r=http://x"),
              "taobao://h5.example.com/?r=http://x&sche=zorvaplemo");
}

TEST_F(GoodsLinkViewControllerTest, TheTipHandsOverToTheTaobaoAppOrTheComputer) {
    auto opener = std::make_shared<Opener>();
    auto tmall = goods(7, page(1));
    tmall->shopModel->shopID = GoodsLinkViewController::TmallShopID;
    auto shown = open(tmall, opener);
    ASSERT_TRUE(waitForPage(shown));
    // The Taobao app is not installed yet and page 1 offers no cart, so the tip has to point to
    // the computer.
    ASSERT_EQ(shown->tipKind(), GoodsLinkViewController::ComputerTip);
    EXPECT_TRUE(isShowing("该商品需要在 电脑 上抢购～"));
    // The tip's button carries its kind as its tag, so finding it by tag also proves that the
    // button for this kind is the one shown.
    ASSERT_TRUE(host().tap(shown->tipView()->viewWithTag(GoodsLinkViewController::ComputerTip)));
    transition();
    auto computer = std::dynamic_pointer_cast<AcroScreenViewController>(appNav()->topViewController());
    ASSERT_TRUE(computer);
    // The computer screen receives the very same goods object, not just one with an equal id.
    EXPECT_EQ(computer->curGoods(), tmall);
    appNav()->popViewController(false);
    transition();

    // With the Taobao app on the device, the same item offers the app (the tip is decided again
    // without a reload).
    kit::AppURLOpener::shared()->setInstalled("taobao", true);
    // The count is taken before closing and compared after reopening: the same item, with its page
    // still there, is shown again without a new request, while the tip changes to the app.
    size_t loads = received("/static/goods/1.html").size();
    shown->closeButtonAction();
    transition();
    // The returned page is not needed, because the one buy-link page is reused and "shown" still
    // points to it.
    open(tmall, opener);
    ASSERT_EQ(shown->tipKind(), GoodsLinkViewController::TaobaoAppTip);
    EXPECT_EQ(received("/static/goods/1.html").size(), loads);
    ASSERT_TRUE(host().tap(shown->tipView()->viewWithTag(GoodsLinkViewController::TaobaoAppTip)));
    ASSERT_FALSE(kit::AppURLOpener::shared()->openedURLs().empty());
    EXPECT_EQ(kit::AppURLOpener::shared()->openedURLs().back(), "taobao://" + page(1).substr(7) + "&sche=zorvaplemo");

    // The price tip, and its close button.
    shown->closeButtonAction();
    transition();
    // This item keeps the helper's ordinary shop, so the cart text does not matter and the price
    // flag alone leads to the price tip.
    auto priced = goods(8, page(2));
    priced->priceFlag = true;
    priced->price = 12.5;
    open(priced, opener);
    ASSERT_TRUE(waitForPage(shown));
    EXPECT_TRUE(isShowing("拍下自动变为 12.50 元哦~"));
    shown->removeTipView();
    EXPECT_FALSE(isShowing("拍下自动变为 12.50 元哦~"));
}

TEST_F(GoodsLinkViewControllerTest, PagesOnlyLoadWebLinksAndAppsOnlyOpenByName) {
    auto shown = open(goods(9, page(1)), std::make_shared<Opener>());
    ASSERT_TRUE(waitForPage(shown));
    auto opener = kit::AppURLOpener::shared();
    opener->setInstalled("mqqapi", true);
    // Openings are counted from here, so the checks below do not depend on what the shared opener
    // has recorded before.
    size_t opened = opener->openedURLs().size();
    // The first address is on the app's own server, so being on that host does not by itself let a
    // page load. None of the three may move the page or reach the app opener.
    for (const std::string& refused : {serverBase() + "/static/goods/google.html", std::string("file:///etc/passwd"),
                                       std::string("javascript:alert(1)")}) {
        SCOPED_TRACE(refused);
        shown->webView()->followLink(refused);
        // Gives a load that was wrongly let through some time to start, so that the address check
        // can notice it.
        advance(0.1);
        EXPECT_EQ(shown->webView()->currentURL(), page(1));
    }
    EXPECT_EQ(opener->openedURLs().size(), opened);
    shown->webView()->followLink("mqqapi://card/show_pslcard?uin=1");
    // A link for an installed app goes to the opener and leaves the page where it is. The count
    // must rise by exactly one before the last entry is read.
    EXPECT_EQ(shown->webView()->currentURL(), page(1));
    ASSERT_EQ(opener->openedURLs().size(), opened + 1);
    EXPECT_EQ(opener->openedURLs().back(), "mqqapi://card/show_pslcard?uin=1");
}

TEST_F(GoodsLinkViewControllerTest, ClosingTellsTheOpenerThenPops) {
    auto opener = std::make_shared<Opener>();
    auto item = goods(11, page(3));
    auto shown = open(item, opener);
    ASSERT_TRUE(waitForPage(shown));
    // The bottom bar from the right: QQ group, computer; from the left: close, back, reload, more.
    ASSERT_TRUE(host().tap(shown->bottomView()->subviews()[2]));
    transition();
    // The opener gets the goods item back before the page view is counted, and both calls come
    // once.
    EXPECT_EQ(opener->calls, (std::vector<std::string>{"goodsChanged:11", "addPvStat"}));
    EXPECT_EQ(appNav()->viewControllers().size(), 1u);

    // Without an opener the page is simply popped.
    auto again = open(goods(12, page(3)), nullptr);
    again->closeButtonAction();
    transition();
    EXPECT_EQ(appNav()->viewControllers().size(), 1u);
    // Still the two calls from the first closing: the earlier opener heard nothing of the second
    // one.
    EXPECT_EQ(opener->calls.size(), 2u);
}

} // namespace

} // namespace goods_link_view_controller_test
