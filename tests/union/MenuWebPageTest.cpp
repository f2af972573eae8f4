// The menu web page and the strategy page: the menu's page with the platform mark, the dispatcher
// carrying its messages and the version answer, the help button once the page is in, the help
// alert's texts by menu, its timeline share and its strategy page.
#include "union/GetFansNewController.h"
#include "union/StrategyViewController.h"

#include "net/state/ServerAppFixture.h"
#include "store/WsMenuModel.h"
#include "widgets/BundlePicture.h"
#include "widgets/MMCustomAlertView.h"

#include "kit/services/AppURLOpener.h"
#include "kit/services/Pasteboard.h"
#include "kit/services/WeChatClient.h"

#include <nlohmann/json.hpp>

namespace menu_web_page_test {

namespace {

using namespace kit::ui;

class MenuWebPageTest : public net_tests::ServerAppFixture {
protected:
    // Builds a new record on each call with the same contents for the same id, so a test can call
    // it again to learn the address it expects.
    std::shared_ptr<WsMenuModel> menu(const std::string& id) {
        auto item = std::make_shared<WsMenuModel>();
        item->menu_id = id;
        item->title = "菜单" + id;
        item->share_title = "分享" + id;
        item->tzlj_url = serverBase() + "/index.php/Mobile/WsWap/menuPage/id/" + id;
        item->ksjr_url = serverBase() + "/static/pages/hongbao-strategy.html";
        return item;
    }
    // Returns once loading is over, whether the page came or failed, so the presence or absence of
    // the help button can be checked right away.
    std::shared_ptr<GetFansNewController> open(const std::shared_ptr<WsMenuModel>& item) {
        auto page = std::make_shared<GetFansNewController>();
        page->setWsMenu(item);
        appNav()->pushViewController(page, false);
        transition();
        EXPECT_TRUE(waitUntil([&] { return !page->isPageLoading(); }));
        return page;
    }
};

TEST_F(MenuWebPageTest, ThePageCarriesThePlatformMarkAndAnswersItsVersionAfterTheDispatcher) {
    // The mark starts a query with "?" on a bare address and extends an existing one with "&".
    EXPECT_EQ(GetFansNewController::markedURL("http://a/b"), "http://a/b?type=ios");
    EXPECT_EQ(GetFansNewController::markedURL("http://a/b?from=menu"), "http://a/b?from=menu&type=ios");

    auto page = open(menu("7"));
    EXPECT_EQ(page->title(), "菜单7");
    EXPECT_EQ(page->webView()->currentURL(), menu("7")->tzlj_url + "?type=ios");

    // The dispatcher carries the page's copy message; the page asks for the version itself.
    page->webView()->postMessageFromPage(
        {{"data", {{"action", "copyToWeChat"}, {"copy", "lumi_kefu"}, {"title", "复制成功"}, {"content", "去添加"}}}});
    EXPECT_EQ(kit::Pasteboard::general().string(), "lumi_kefu");
    // The copy message also raises an alert; it is closed before the page asks its next question.
    ASSERT_TRUE(tapText("取消"));
    page->webView()->postMessageFromPage({{"data", {{"action", "checkVersion"}}}, {"callbackId", "cb1"}});
    // back() on an empty list is undefined, so the test has to stop here if no answer came.
    ASSERT_FALSE(page->webView()->messagesToPage().empty());
    const kit::Value answer = page->webView()->messagesToPage().back();
    EXPECT_EQ(kit::readText(answer, "responseId"), "cb1");
    EXPECT_EQ(kit::readText(answer, "responseData"), "0.0.1");
}

TEST_F(MenuWebPageTest, TheHelpButtonExplainsThePageSharesItAndOpensItsStrategy) {
    // WeChat has to count as installed and the app be registered with it before the share taps
    // below, whose requests are then read from the client.
    kit::AppURLOpener::shared()->setInstalled("weixin", true);
    ASSERT_TRUE(kit::WeChatClient::shared()->registerApp(kit::WeChatClient::configuredAppId(), "zorva"));
    struct Case {
        const char* id;
        const char* picture;
        const char* helpTitle;
        const char* alertTitle;
        const char* left;
    };
    const Case cases[] = {{"7", "join_qun.png", "高效加群", "如何快速加入微信群 ？", "闪电加群攻略"},
                          {"10", "join_friends.png", "高效加友", "如何快速关注个人微信?", "闪电关注攻略"},
                          {"8", "", "", "如何快速加入微信群 ？", "闪电加群攻略"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        auto item = menu(c.id);
        auto page = open(item);
        ASSERT_TRUE(page->helpButton());
        EXPECT_EQ(page->helpButton()->superview(), page->view());
        Rect bounds = page->view()->bounds();
        // The button is 50 points square and 10 points off the right and bottom edges, hence the
        // 60: on a view 320 wide it starts at x = 260.
        EXPECT_EQ(page->helpButton()->frame(), (Rect{bounds.width() - 60, bounds.height() - 60, 50, 50}));
        // The first character of "" is zero, so menu 8 expects no picture at all, while 7 and 10
        // expect the named one.
        EXPECT_EQ(page->helpButton()->currentImage(), *c.picture ? bundlePicture(c.picture) : nullptr);
        // A missing title and an empty one count as the same here. Menu 8 has neither title nor
        // picture, yet its button works and raises the same alert as menu 7.
        EXPECT_EQ(page->helpTitle().value_or(""), c.helpTitle);

        ASSERT_TRUE(host().tap(page->helpButton()));
        ASSERT_TRUE(isShowing(c.alertTitle));
        // Requests of earlier passes stay in the client's list, so the count is taken before the
        // tap; the share must then raise it by exactly one.
        size_t sent = kit::WeChatClient::shared()->sentRequests().size();
        ASSERT_TRUE(tapText(" 分享至朋友圈"));
        // The page's thumbnail is made off the loop; the request follows.
        ASSERT_TRUE(waitUntil([&] { return kit::WeChatClient::shared()->sentRequests().size() > sent; }));
        ASSERT_EQ(kit::WeChatClient::shared()->sentRequests().size(), sent + 1);
        kit::WeChatSendRequest request = kit::WeChatClient::shared()->sentRequests().back();
        EXPECT_EQ(request.scene, kit::WeChatScene::Timeline);
        EXPECT_EQ(request.message.webpageUrl, item->tzlj_url) << "the bare page, without the mark";
        EXPECT_EQ(request.message.title, item->share_title);

        // Sharing and the strategy page are separate choices of the alert, so it is raised a
        // second time for the other one.
        ASSERT_TRUE(host().tap(page->helpButton()));
        ASSERT_TRUE(tapText(c.left));
        transition();
        auto strategy = std::dynamic_pointer_cast<StrategyViewController>(appNav()->topViewController());
        ASSERT_TRUE(strategy);
        // The strategy page takes the help title, so for menu 8 it is expected to have an empty
        // title.
        EXPECT_EQ(strategy->title(), c.helpTitle);
        EXPECT_EQ(strategy->urlString(), item->ksjr_url);
        EXPECT_TRUE(waitUntil([&] { return !strategy->isPageLoading(); }));
        // Both the menu page and its strategy page are on the stack now, so popping one screen
        // would leave the next pass on top of this one's.
        appNav()->popToRootViewController(false);
        host().settle();
    }
}

TEST_F(MenuWebPageTest, APageThatFailsToLoadGetsNoHelpButton) {
    auto item = menu("7");
    // The server stops before the page opens, so the load fails. open() still waits for loading to
    // end; without that, a missing button could just mean that the page was not in yet.
    stopServer();
    auto page = open(item);
    EXPECT_FALSE(page->helpButton());
    EXPECT_FALSE(page->helpTitle());
}

} // namespace

} // namespace menu_web_page_test
