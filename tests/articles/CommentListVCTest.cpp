// The comment list screen as a reader sees it: its title and twenty rows of the sample comment, the
// last of them reached by dragging the list to its end.
#include "articles/CommentListVC.h"

#include "net/state/ServerAppFixture.h"

#include "kit/ui/NavigationController.h"
#include "kit/ui/TableView.h"

namespace comment_list_vc_test {

namespace {

class CommentListVCTest : public net_tests::ServerAppFixture {};

TEST_F(CommentListVCTest, TwentyRowsOfTheSampleCommentDownToTheEnd) {
    appNav()->setNavigationBarHidden(true, false);
    auto screen = std::make_shared<CommentListVC>();
    appNav()->pushViewController(screen, true);
    transition();
    EXPECT_EQ(screen->title(), "评论列表");
    EXPECT_FALSE(appNav()->isNavigationBarHidden());
    EXPECT_TRUE(isShowing("幸福的守望者"));
    auto& table = *screen->tableView();
    ASSERT_EQ(table.numberOfRows(0), 20);
    for (int row = 0; row < 20; ++row) {
        EXPECT_DOUBLE_EQ(table.rectForRow({0, row}).height(), 120) << row;
    }
    for (int drag = 0; drag < 10; ++drag) {
        host().drag(screen->tableView(), {0, -400});
        advance(1);
    }
    auto visible = table.indexPathsForVisibleRows();
    ASSERT_FALSE(visible.empty());
    EXPECT_EQ(visible.back().row, 19);
    EXPECT_TRUE(isShowing("幸福的守望者"));
}

} // namespace

} // namespace comment_list_vc_test
