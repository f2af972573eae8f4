// Collecting an article as a logged-in reader meets it, against the local server: an article
// collected on its page is collected, with one collector more, in the list of its channel the page
// opens, and is the first row of the shared list; swiped out of the shared list, it is no longer
// collected.
#include "ArticleTesting.h"

#include "articles/ArticleListTable.h"
#include "articles/AttentionListViewController.h"
#include "articles/ChannelViewController.h"
#include "articles/DiscoverInfoVC.h"
#include "articles/DiscoverView.h"

#include "net/state/MMUserInfoManager.h"

#include "kit/ui/NavigationController.h"

#include <algorithm>
#include <memory>
#include <string>

namespace collecting_articles_test {

namespace {

using List = AttentionListViewController;

class CollectingArticlesTest : public article_testing::ArticleScreenTest {
protected:
    void SetUp() override {
        ArticleScreenTest::SetUp();
        Utils::initUUID();
        MMUserInfoManager::sharedPaser()->storeUserInfo(
            {{"uid", "10001"}, {"user_sign", "a3f1c9d27e4b8f60"}, {"isActived", 1}});
        m_feed = addPage<DiscoverView>(DiscoverView::initWithFrame);
        m_feed->setChannel_id(7);
        m_feed->reloadTableList();
        ASSERT_TRUE(waitUntil([&] { return !m_feed->dataSource().empty(); }));
    }
    template <class Screen> std::shared_ptr<Screen> shown() const {
        return std::dynamic_pointer_cast<Screen>(appNav()->topViewController());
    }
    // The article's page, opened from the feed's row.
    std::shared_ptr<DiscoverInfoVC> openArticle(const std::string& title) {
        EXPECT_TRUE(tapText(title));
        transition();
        auto page = shown<DiscoverInfoVC>();
        EXPECT_TRUE(page && waitUntil([&] { return !page->isPageLoading(); }));
        return page;
    }
    // The article as the list of its channel, opened from the page's "more" button, lists it.
    std::shared_ptr<ArticleModel> listedInItsChannel(const std::string& id) {
        EXPECT_TRUE(host().tap(host().findTag(DiscoverInfoVC::MoreTag)));
        transition();
        auto channel = shown<ChannelViewController>();
        EXPECT_TRUE(channel && waitForQuiet());
        if (!channel) {
            return nullptr;
        }
        const auto& rows = channel->list()->dataSource();
        auto row =
            std::find_if(rows.begin(), rows.end(), [&](const auto& article) { return article->article_id == id; });
        return row == rows.end() ? nullptr : *row;
    }
    std::shared_ptr<List> openSharedList() {
        auto list = List::init();
        appNav()->pushViewController(list, false);
        transition();
        EXPECT_TRUE(waitUntil([&] { return !list->dataSource().empty() && !list->isLoading(); }));
        return list;
    }
    void backToTheFeed() {
        appNav()->popToRootViewController(false);
        transition();
    }

    std::shared_ptr<DiscoverView> m_feed;
};

TEST_F(CollectingArticlesTest, AnArticleCollectedOnItsPageIsFirstInTheSharedListAndCollectedInTheArticleLists) {
    auto article = m_feed->dataSource()[0];
    std::string id = article->article_id;
    std::string title = article->article_title;
    int64_t collectors = article->collection_number;
    EXPECT_FALSE(article->collection_status);

    auto page = openArticle(title);
    ASSERT_TRUE(page);
    // The page's collect action: its bar shows no button of its own for it.
    page->btnClicked(DiscoverInfoVC::CollectTag);
    ASSERT_TRUE(waitForText("成功添加到“我的收藏”"));
    auto listed = listedInItsChannel(id);
    ASSERT_TRUE(listed);
    EXPECT_TRUE(listed->collection_status);
    EXPECT_EQ(listed->collection_number, collectors + 1);
    backToTheFeed();

    auto shared = openSharedList();
    ASSERT_EQ(shared->dataSource()[0].type, List::Article);
    EXPECT_EQ(shared->dataSource()[0].article->article_id, id);
    EXPECT_TRUE(isShowing(title));

    // Swiped out of the shared list, it is no longer collected.
    ASSERT_TRUE(host().swipeToDelete(*shared->tableView(), {0, 0}));
    ASSERT_TRUE(waitForRequests("Fx/doAttention", 2));
    ASSERT_TRUE(waitForQuiet());
    backToTheFeed();
    ASSERT_TRUE(openArticle(title));
    listed = listedInItsChannel(id);
    ASSERT_TRUE(listed);
    EXPECT_FALSE(listed->collection_status);
    EXPECT_EQ(listed->collection_number, collectors);
}

} // namespace

} // namespace collecting_articles_test
