// An activity web page in its view: the loading view until the page is in, the no-network tip
// when it fails, the answers the view gives its page after the dispatcher, and the reload every
// such page does when one of them asks for it.
#include "net/state/ServerAppFixture.h"

#include "activities/HBWebView.h"
#include "union/WsWebWithJS.h"

#include "kit/base/Settings.h"
#include "kit/ui/TextField.h"

#include <nlohmann/json.hpp>

namespace hb_web_view_test {

namespace {

using kit::Value;

class HBWebViewTest : public net_tests::ServerAppFixture {
protected:
    std::string pageURL() const { return serverBase() + "/index.php/Mobile/Weitpl/newredenvelope?userid=8"; }
    size_t pageLoads() const { return received("Weitpl/newredenvelope").size(); }
    // A page on a screen of the app, as the activity tab shows it.
    std::shared_ptr<HBWebView> showPage() {
        auto screen = std::make_shared<kit::ui::ViewController>();
        auto page = HBWebView::initWithFrame({0, 0, 320, 400});
        screen->view()->addSubview(page);
        appNav()->pushViewController(screen, false);
        transition();
        page->setUrlString(pageURL());
        return page;
    }
    bool loaded(const std::shared_ptr<HBWebView>& page) {
        return waitUntil([&] { return !page->webView()->isLoading(); });
    }
};

TEST_F(HBWebViewTest, TheLoadingViewStaysUntilThePageIsIn) {
    holdReply("Weitpl/newredenvelope");
    auto page = showPage();
    ASSERT_TRUE(waitForRequests("Weitpl/newredenvelope"));
    EXPECT_TRUE(page->isShowingIndicator());
    EXPECT_EQ(page->urlString(), pageURL());
    releaseReplies();
    ASSERT_TRUE(loaded(page));
    EXPECT_TRUE(page->isShowingIndicator());
    advance(0.15);
    EXPECT_FALSE(page->isShowingIndicator());
}

TEST_F(HBWebViewTest, AFailedPageShowsTheNoNetworkTipAndDropsTheLoadingView) {
    stopServer();
    auto page = showPage();
    ASSERT_TRUE(waitUntil([&] { return !page->isShowingIndicator(); }));
    EXPECT_TRUE(isShowing("当前处于无网络连接，请检查网络设置"));
}

TEST_F(HBWebViewTest, ThePageIsAnsweredAfterTheDispatcherHadTheMessage) {
    auto page = showPage();
    ASSERT_TRUE(loaded(page));
    auto field = std::make_shared<kit::ui::TextField>(kit::ui::Rect{0, 0, 100, 30});
    page->addSubview(field);
    ASSERT_TRUE(field->becomeFirstResponder());

    page->webView()->postMessageFromPage(Value{{"data", {{"action", "checkVersion"}}}, {"callbackId", "cb1"}});
    ASSERT_FALSE(page->webView()->messagesToPage().empty());
    EXPECT_EQ(page->webView()->messagesToPage().back(), (Value{{"responseId", "cb1"}, {"responseData", "0.0.3"}}));
    EXPECT_TRUE(field->isFirstResponder());

    // The dispatcher shows the alert; the page's view closes the keyboard under it.
    page->webView()->postMessageFromPage(
        Value{{"data", {{"action", "alert"}, {"title", "提示"}, {"content", "已报名"}}}});
    EXPECT_TRUE(isShowing("已报名"));
    EXPECT_FALSE(field->isFirstResponder());
    ASSERT_TRUE(field->becomeFirstResponder());
    page->webView()->postMessageFromPage(Value{{"data", {{"action", "closeKeyboard"}}}});
    EXPECT_FALSE(field->isFirstResponder());
}

TEST_F(HBWebViewTest, OnePageAskingForARefreshReloadsEveryActivityPage) {
    auto first = showPage();
    auto second = showPage();
    ASSERT_TRUE(loaded(first));
    ASSERT_TRUE(loaded(second));
    ASSERT_EQ(pageLoads(), 2u);
    second->webView()->postMessageFromPage(Value{{"data", {{"action", "refreshBeforePage"}}}});
    ASSERT_TRUE(waitForRequests("Weitpl/newredenvelope", 4));

    // A page gone from the screens stops listening.
    second.reset();
    appNav()->popViewController(false);
    transition();
    kit::AppContext::current().notifications().post(WsWebWithJS::RefreshWebViewNotification);
    ASSERT_TRUE(waitForRequests("Weitpl/newredenvelope", 5));
    advance(0.5);
    EXPECT_EQ(pageLoads(), 5u);
}

} // namespace

} // namespace hb_web_view_test
