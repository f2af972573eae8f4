// The article page in the desktop window: the local server's article page loads in the real
// engine, its script reports through the bridge that it has loaded, and a comment written from the
// page's bar reaches the server and raises the count the page shows.
#include "DesktopTestSupport.h"

#include "articles/CommentVC.h"
#include "articles/DiscoverInfoVC.h"

#include "net/state/MMUserInfoManager.h"
#include "store/ArticleModel.h"

#include "kit/services/WebView.h"
#include "kit/ui/NavigationController.h"

#include <memory>
#include <string>

namespace desktop_article_page_test {

namespace {

class DesktopArticlePage : public desktoptest::LocalServerApp {};

TEST_F(DesktopArticlePage, ThePageTalksThroughTheBridgeAndShowsACommentSentFromItsBar) {
    ASSERT_TRUE(launch());
    MMUserInfoManager::sharedPaser()->storeUserInfo({{"uid", "8"}, {"user_sign", "s8"}, {"isActived", 1}});

    auto article = std::make_shared<ArticleModel>();
    article->article_id = "41";
    article->article_title = "露米精选文章 41";
    article->article_url = DiscoverInfoVC::articleDetailURL();
    article->is_allow_comment = true;
    auto page = std::make_shared<DiscoverInfoVC>();
    page->setArtModel(article);
    page->setArticleChannel(1);
    nav()->pushViewController(page, false);
    ASSERT_TRUE(desktoptest::spinUntil([&] { return page->isViewLoaded(); }));
    if (!page->webView()->engine()) {
        GTEST_SKIP() << "no web engine in this desktop";
    }

    // "jsonloaded" came from the page's own script through the bridge.
    ASSERT_TRUE(desktoptest::spinUntil([&] { return !page->bridge()->lastMessageOrigin().empty(); }, 30));
    EXPECT_FALSE(page->isPageLoading());
    EXPECT_EQ(article->content, "这是文章 41 的正文。");
    auto count = [&] { return page->webView()->evaluateJavaScript("document.getElementById('comment_num').textContent"); };
    EXPECT_EQ(count(), "3");

    page->btnClicked(DiscoverInfoVC::WriteCommentTag);
    std::shared_ptr<CommentVC> composer;
    ASSERT_TRUE(desktoptest::spinUntil([&] {
        composer = std::dynamic_pointer_cast<CommentVC>(nav()->topViewController());
        return composer && composer->isViewLoaded();
    }));
    composer->textView()->setText("搭配得真好");
    composer->sendAction();
    EXPECT_TRUE(desktoptest::spinUntil([&] { return count() == "4"; }, 30));
    EXPECT_TRUE(desktoptest::spinUntil([&] { return nav()->topViewController() == page; }));
}

} // namespace

}  // namespace desktop_article_page_test
