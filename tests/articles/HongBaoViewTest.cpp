// The article list of channel 42 as a person uses it: the first page, pulls down to refresh and
// up for the next pages, the tips of a refresh with nothing new and of the last page, an article
// repeated across pages shown once, and a tapped article marked read and opened.
#include "ArticleTesting.h"

#include "articles/ArticleMainController.h"
#include "articles/DiscoverInfoVC.h"
#include "articles/HongBaoView.h"

#include "store/ArticleModel.h"
#include "store/MMDBManager.h"
#include "widgets/DreloFooterView.h"
#include "widgets/DreloHeaderView.h"
#include "widgets/Utils.h"

#include "kit/ui/Label.h"

#include <string>
#include <vector>

namespace hong_bao_view_test {

namespace {

constexpr const char* Route = article_testing::ListRoute;

using article_testing::articlePage;

// Tests call showList() before waitForPage(), pull() or ids(), which all dereference m_list. It is
// null in a test that makes its own view.
class HongBaoViewTest : public article_testing::ArticleScreenTest {
protected:
    void SetUp() override {
        ArticleScreenTest::SetUp();
        // The article feed screen inside the view gets no channels, so its lists ask for nothing.
        setApiReply("WsApp/getArticleChannelList", devserver::envelope(0, "", "[]"));
    }
    std::shared_ptr<HongBaoView> showList(const std::vector<int>& firstPage) {
        // The reply has to be in place before initUI(), because that call, not the making of the
        // view, sends the first request.
        setApiReply(Route, articlePage(firstPage));
        auto screen = appNav()->topViewController()->view();
        m_list = HongBaoView::initWithFrame({0, 64, 320, screen->bounds().height() - 64});
        screen->addSubview(m_list);
        m_list->initUI();
        // An EXPECT, because this function returns a value and googletest's ASSERT macros work
        // only in functions that return void.
        EXPECT_TRUE(waitForRequests(Route));
        waitForPage(firstPage.size());
        return m_list;
    }
    // `rows` is the size of the whole list, not of the last page. The wait for header and footer
    // matters too, so that a following pull starts from rest.
    void waitForPage(size_t rows) {
        EXPECT_TRUE(waitUntil([&] { return m_list->dataSource().size() == rows; }));
        waitForPullsToEnd(*m_list->header(), *m_list->footer());
    }
    // With `down` set this is a refresh, otherwise a request for the next page. The base class
    // name is needed because this method hides the base's pull(); without it the call would not
    // compile.
    void pull(bool down, const std::string& reply) {
        ArticleScreenTest::pull(*m_list->header(), *m_list->footer(), down, reply);
    }
    std::vector<std::string> ids() const { return idsOf(m_list->dataSource()); }

    std::shared_ptr<HongBaoView> m_list;
};

TEST_F(HongBaoViewTest, MadeItShowsTheArticleFeedScreenInsideItselfAndAsksForNothing) {
    // initUI() is left out on purpose: until it is called there is no table and nothing is
    // requested.
    auto list = HongBaoView::initWithFrame({0, 0, 320, 480});
    ASSERT_EQ(list->subviews().size(), 1u);
    EXPECT_TRUE(list->subviews()[0]->subviews().size() >= 1u) << "the feed screen's view with its feed";
    EXPECT_FALSE(list->tableView());
    // Gives a delayed request time to show itself before the check that none was received.
    advance(1);
    EXPECT_TRUE(received(Route).empty());
}

TEST_F(HongBaoViewTest, TheFirstPageOfChannel42ShowsItsArticles) {
    showList({1, 2, 3});
    expectListRequest(received(Route).back(), "42", "1");
    EXPECT_TRUE(isShowing("文章1"));
    EXPECT_TRUE(isShowing("文章3"));
}

TEST_F(HongBaoViewTest, PullingUpAsksForTheNextPagesAndARepeatedArticleShowsOnce) {
    showList({1, 2, 3});
    // Article 3 is already listed, so it is dropped and keeps its place, and the page adds just
    // article 4. The counter still moves on, and the next pull asks for page 3.
    pull(false, articlePage({3, 4}));
    EXPECT_EQ(lastPageAsked(), "2");
    EXPECT_EQ(ids(), (std::vector<std::string>{"1", "2", "3", "4"}));
    pull(false, articlePage({5}));
    EXPECT_EQ(lastPageAsked(), "3");
    EXPECT_EQ(ids(), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
}

TEST_F(HongBaoViewTest, AFailedNextPageIsAskedAgainAndAnEmptyOneIsTheLast) {
    showList({1, 2});
    stopServer();
    // Started on the footer directly, since with the server stopped there is no reply to set up.
    // The wait then shows that the footer leaves its refreshing state after a failure too.
    m_list->footer()->beginRefreshing();
    ASSERT_TRUE(waitUntil([&] { return m_list->footer()->state() != DreloBaseView::StateRefreshing; }));
    restartServer();
    pull(false, articlePage({3}));
    EXPECT_EQ(lastPageAsked(), "2") << "the failed page is asked again";
    EXPECT_EQ(ids().size(), 3u);

    pull(false, articlePage({}));
    EXPECT_TRUE(isShowing("已经到最后一页了"));
    EXPECT_EQ(ids().size(), 3u);
    size_t asked = received(Route).size();
    // The footer must come to rest by itself here, without a reply to end it. The count taken
    // before shows that no request went out.
    m_list->footer()->beginRefreshing();
    ASSERT_TRUE(waitUntil([&] { return m_list->footer()->state() != DreloBaseView::StateRefreshing; }));
    EXPECT_EQ(received(Route).size(), asked) << "nothing follows the last page";
}

TEST_F(HongBaoViewTest, ARefreshWithNothingNewKeepsTheListAndOneWithNewArticlesPutsThemFirst) {
    showList({3, 4});
    // Both articles are known already, so the list stays as it is. The request for page 1 shows
    // that a refresh starts from the top and does not continue the paging.
    pull(true, articlePage({3, 4}));
    EXPECT_EQ(lastPageAsked(), "1");
    EXPECT_TRUE(isShowing("天啊噜！这已经是最新的内容哟~"));
    EXPECT_EQ(ids(), (std::vector<std::string>{"3", "4"}));

    // Articles 3 and 4 are recognised as known, and 1 and 2 go in front of them in the order of
    // the reply.
    pull(true, articlePage({1, 2, 3, 4}));
    EXPECT_EQ(ids(), (std::vector<std::string>{"1", "2", "3", "4"})) << "the articles shown already stay once";
}

TEST_F(HongBaoViewTest, AnEmptyRefreshShowsTheNetworkTip) {
    showList({3, 4});
    // An empty page means different things by direction: for a refresh it gives the network tip
    // and keeps the rows, while for a next page it marks the end of the list.
    pull(true, articlePage({}));
    EXPECT_TRUE(isShowing("哎呀，网络不给力，稍后试试吧"));
    EXPECT_EQ(ids().size(), 2u);
}

TEST_F(HongBaoViewTest, ATappedArticleIsMarkedReadCountedAndOpened) {
    showList({1, 2});
    // Held from before the tap, so the checks below can show that the opened page has this article
    // and that its address and read count were changed on the same object.
    auto article = m_list->dataSource()[1];
    auto title = std::dynamic_pointer_cast<kit::ui::Label>(host().findText("文章2"));
    ASSERT_TRUE(title);
    // Taken before the tap as the colour to compare with after coming back.
    auto unread = title->textColor();
    ASSERT_TRUE(tapText("文章2"));
    transition();
    auto opened = std::dynamic_pointer_cast<DiscoverInfoVC>(appNav()->topViewController());
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->artModel(), article);
    EXPECT_EQ(opened->articleChannel(), 1);
    EXPECT_EQ(article->article_url, serverBase() + "/index.php/AppWeb/FxArticle/articleDetail");
    EXPECT_EQ(article->read_num, 6);
    EXPECT_TRUE(MMDBManager::sharedManager()->articleIsRead(article));

    appNav()->popViewController(false);
    transition();
    // Looked up again because the list may show the title in another label once its row has been
    // redrawn.
    title = std::dynamic_pointer_cast<kit::ui::Label>(host().findText("文章2"));
    ASSERT_TRUE(title);
    EXPECT_NE(title->textColor(), unread) << "the opened article is drawn as read";
    EXPECT_EQ(title->textColor(), kit::ui::Color::fromRGB(162, 162, 162));
}

} // namespace

} // namespace hong_bao_view_test
