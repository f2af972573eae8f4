// The article page counts the shares of its article that succeeded: the server hears the target
// and the page's source, and a logged-in reader's article is collected once, never taken out again.
#include "DiscoverInfoVC.h"

#include "ArticleModel.h"
#include "MMUserInfoManager.h"
#include "OpenOAuthManager.h"

#include "net/state/ServerAppFixture.h"

#include "kit/services/AppURLOpener.h"
#include "kit/services/QQClient.h"
#include "kit/ui/NavigationController.h"

namespace {

class DiscoverInfoVCTest : public net_tests::ServerAppFixture {
protected:
    std::shared_ptr<DiscoverInfoVC> openArticle() {
        auto item = std::make_shared<ArticleModel>();
        item->article_id = "77";
        item->article_title = "夏日穿搭";
        item->article_share_url = serverBase() + "/share";
        auto page = std::make_shared<DiscoverInfoVC>();
        page->setArtModel(item);
        page->setArticleChannel(1);
        appNav()->pushViewController(page, false);
        transition();
        return page;
    }
    // A QZone share of the page's article that QQ reports as done when it reopens the app.
    static void shareToQZone(const DiscoverInfoVC& page) {
        OpenOAuthManager::sharedManager()->shareOneArticle(page.artModel(), "", OpenOAuthManager::QZone);
        kit::QQClient::shared()->answerMessage(kit::OutsideAnswer::Success);
    }
};

TEST_F(DiscoverInfoVCTest, ASuccessfulShareIsReportedWithItsTargetAndThePagesSource) {
    auto page = openArticle();
    EXPECT_EQ(page->title(), "夏日穿搭");
    EXPECT_EQ(OpenOAuthManager::sharedManager()->delegate(), page);
    shareToQZone(*page);
    ASSERT_TRUE(waitForRequests("Fx/doShare"));
    auto report = received("Fx/doShare").back();
    EXPECT_EQ(report.pair("article_id"), "77");
    EXPECT_EQ(report.pair("share_type"), "2");
    EXPECT_EQ(report.pair("qid"), "1");
    EXPECT_TRUE(received("Fx/doAttention").empty()) << "nobody is logged in to collect for";
}

TEST_F(DiscoverInfoVCTest, SharingCollectsTheArticleOnceForALoggedInReader) {
    MMUserInfoManager::sharedPaser()->storeUserInfo({{"uid", "8"}, {"user_sign", "s8"}, {"isActived", 1}});
    auto page = openArticle();
    shareToQZone(*page);
    ASSERT_TRUE(waitForRequests("Fx/doShare"));
    ASSERT_TRUE(waitForRequests("Fx/doAttention"));
    EXPECT_EQ(received("Fx/doAttention").back().pair("object_id"), "77");
    EXPECT_TRUE(page->artModel()->collection_status);

    shareToQZone(*page);
    ASSERT_TRUE(waitForRequests("Fx/doShare", 2));
    EXPECT_EQ(received("Fx/doAttention").size(), 1u) << "a second share does not take the article out again";
    EXPECT_TRUE(page->artModel()->collection_status);

    // A collect the server refuses is undone.
    setApiReply("Fx/doAttention", devserver::envelope(1, "失败"));
    page->artModel()->collection_status = false;
    shareToQZone(*page);
    ASSERT_TRUE(waitForRequests("Fx/doAttention", 2));
    EXPECT_TRUE(waitUntil([&] { return !page->artModel()->collection_status; }));
}

} // namespace
