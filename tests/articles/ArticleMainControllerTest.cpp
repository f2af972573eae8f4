// The article feed as a screen of its own: opened with its title, it lays the feed over its whole
// view below the bar, and going back closes it.
#include "ArticleTesting.h"

#include "articles/ArticleMainController.h"
#include "articles/ArticleMainView.h"

namespace article_main_controller_test {

namespace {

class ArticleMainControllerTest : public article_testing::ArticleScreenTest {};

TEST_F(ArticleMainControllerTest, OpenedWithItsTitleItShowsTheFeedOverItsViewAndGoesBack) {
    auto page = std::make_shared<ArticleMainController>();
    page->setTitleString("福利");
    appNav()->pushViewController(page, true);
    transition();
    EXPECT_EQ(page->titleString(), "福利");
    EXPECT_TRUE(isShowing("福利"));
    auto feed = page->articleMainView();
    ASSERT_TRUE(feed);
    EXPECT_TRUE(host().isVisible(*feed));
    EXPECT_EQ(feed->frame(), page->view()->bounds());

    page->navLeftButtonAction();
    transition();
    EXPECT_NE(appNav()->topViewController(), page);
    EXPECT_FALSE(feed->window());
}

} // namespace

} // namespace article_main_controller_test
