// The plain web page an article opens: a web address loads under the loading view, which goes
// once the page is there (or only hides on a failure); other schemes load nothing.
#include "ArticleTesting.h"

#include "articles/DisWebViewController.h"

#include "widgets/MMIndicatorView.h"

#include "kit/ui/NavigationController.h"

namespace dis_web_view_controller_test {

namespace {

class DisWebViewControllerTest : public article_testing::ArticleScreenTest {
protected:
    std::shared_ptr<DisWebViewController> openPage(const std::string& url) {
        auto page = std::make_shared<DisWebViewController>();
        page->setUrlString(url);
        appNav()->pushViewController(page, false);
        transition();
        return page;
    }
};

TEST_F(DisWebViewControllerTest, AWebPageLoadsUnderTheLoadingViewThatGoesOnceItIsThere) {
    // The page waits at the server until the loading view has been seen: a quick server could
    // otherwise answer while the push runs.
    setReply("/outside/page.html",
             devserver::replyOf(200, "<html><body>外站文章</body></html>", "text/html; charset=utf-8"));
    // An outside site's page, which the test serves here.
    sendsOutsideTheTable("/outside/page.html");
    holdReply("/outside/page.html");
    auto page = openPage(serverBase() + "/outside/page.html");
    EXPECT_EQ(page->title(), "");
    ASSERT_TRUE(waitForRequests("/outside/page.html"));
    ASSERT_TRUE(page->loadingView());
    EXPECT_FALSE(page->loadingView()->isHidden());
    releaseReplies();
    ASSERT_TRUE(waitUntil([&] { return !page->loadingView(); }));
    EXPECT_NE(page->webView()->pageHTML().find("外站文章"), std::string::npos);
    EXPECT_TRUE(received("/outside/page.html").back().header("user_sign") == std::nullopt)
        << "no sign goes with a plain page";
}

TEST_F(DisWebViewControllerTest, AFailedLoadOnlyHidesTheLoadingView) {
    stopServer();
    auto page = openPage(serverBase() + "/gone.html");
    ASSERT_TRUE(waitUntil([&] { return page->loadingView() && page->loadingView()->isHidden(); }));
    EXPECT_EQ(page->loadingView()->superview(), page->view());
}

TEST_F(DisWebViewControllerTest, OnlyWebAddressesAreLoaded) {
    for (const std::string url : {"javascript:alert(1)", "file:///etc/passwd", "taobao://item/1", "", "http://"}) {
        auto page = openPage(url);
        EXPECT_TRUE(page->webView()->request().url.empty()) << url;
        EXPECT_TRUE(page->loadingView()->isHidden()) << url;
        appNav()->popViewController(false);
    }
}

} // namespace

} // namespace dis_web_view_controller_test
