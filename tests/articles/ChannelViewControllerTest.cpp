// The list of one channel as a person reaches and uses it: a channel tag of an article row opens
// it under the channel's name, it asks for the channel's first page at once and the next pages
// when pulled up, and a tapped article is read and opened the way the article feed opens it.
#include "ArticleTesting.h"

#include "articles/ArticleListTable.h"
#include "articles/ArticlePages.h"
#include "articles/ChannelViewController.h"
#include "articles/DiscoverInfoVC.h"
#include "articles/DiscoverView.h"

#include "widgets/DreloFooterView.h"
#include "widgets/DreloHeaderView.h"
#include "widgets/MMIndicatorView.h"

#include "kit/ui/Label.h"

#include <string>

namespace channel_view_controller_test {

namespace {

using namespace kit::ui;

constexpr const char* Route = article_testing::ListRoute;

class ChannelViewControllerTest : public article_testing::ArticleScreenTest {
protected:
    // The root page's article list, from the server.
    void showFeed() {
        m_feed = addPage<DiscoverView>(DiscoverView::initWithFrame);
        m_feed->reloadTableList();
        ASSERT_TRUE(waitUntil([&] { return m_feed->dataSource().size() == 30; }));
    }
    std::shared_ptr<ChannelViewController> shownChannel() const {
        return std::dynamic_pointer_cast<ChannelViewController>(appNav()->topViewController());
    }

    std::shared_ptr<DiscoverView> m_feed;
};

TEST_F(ChannelViewControllerTest, AChannelTagOpensTheChannelsListUnderItsNameAndPullsLoadTheNextPages) {
    showFeed();
    ASSERT_EQ(m_feed->dataSource()[0]->channel_list[0]["channel_name"], "攻略");
    setApiReply(Route, article_testing::articlePage({1, 2, 3}));
    holdReply(Route);
    size_t asked = received(Route).size();
    ASSERT_TRUE(tapText("攻略"));
    transition();
    auto screen = shownChannel();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->title(), "攻略");
    EXPECT_EQ(screen->channel_id(), 1);
    ASSERT_TRUE(waitForRequests(Route, asked + 1));
    expectListRequest(received(Route).back(), "1", "1");
    auto list = screen->list();
    EXPECT_TRUE(host().isVisible(*list->indicatorView())) << "loading";
    EXPECT_EQ(list->tableView()->frame(),
              Rect(-0.5, 0.5, screen->view()->bounds().width() + 0.5, screen->view()->bounds().height() - 0.5));

    releaseReplies();
    ASSERT_TRUE(waitUntil([&] { return list->dataSource().size() == 3; }));
    EXPECT_FALSE(host().isVisible(*list->indicatorView()));
    EXPECT_TRUE(isShowing("文章1"));

    // The next pages are the server's own: 30 and then the 15 oldest articles of the channel.
    server().clearReplies();
    for (const char* page : {"2", "3"}) {
        pull(*list->header(), *list->footer(), false);
        EXPECT_EQ(lastPageAsked(), page);
    }
    EXPECT_EQ(list->dataSource().size(), 48u);
    EXPECT_EQ(list->dataSource()[3]->article_id, "1045");
    EXPECT_EQ(list->dataSource().back()->article_id, "1001");
}

TEST_F(ChannelViewControllerTest, ATappedArticleIsReadAndOpenedWithTheFeedsSource) {
    auto screen = std::make_shared<ChannelViewController>();
    screen->setChannel_name("微商公告");
    screen->setChannel_id(41);
    appNav()->pushViewController(screen, false);
    transition();
    EXPECT_TRUE(isShowing("微商公告"));
    ASSERT_TRUE(waitUntil([&] { return screen->list()->dataSource().size() == 8; }));
    EXPECT_EQ(received(Route).back().pair("channel_id"), "41");

    auto article = screen->list()->dataSource()[1];
    ASSERT_TRUE(tapText(article->article_title));
    transition();
    auto opened = std::dynamic_pointer_cast<DiscoverInfoVC>(appNav()->topViewController());
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->artModel(), article);
    EXPECT_EQ(opened->articleChannel(), 1);
    appNav()->popViewController(false);
    transition();
    auto title = std::dynamic_pointer_cast<Label>(host().findText(article->article_title));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->textColor(), Color::fromRGB(162, 162, 162));
}

} // namespace

} // namespace channel_view_controller_test
