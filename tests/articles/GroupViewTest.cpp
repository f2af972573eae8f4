// The group-buy block and list: the home page's block with its "more" link, the list's rows, the
// rows' heights per screen, a tapped row opening its article page in group-buy mode, and a
// reference picture of the block.
#include "ArticleTesting.h"
#include "ReferencePicture.h"

#include "articles/DiscoverInfoVC.h"
#include "articles/GroupView.h"
#include "articles/GroupViewController.h"

#include "store/ArticleModel.h"
#include "store/GroupModel.h"
#include "store/ShopModel.h"

#include "kit/services/AnalyticsClient.h"
#include "kit/ui/Renderer.h"
#include "kit/ui/Screen.h"

#include <nlohmann/json.hpp>

namespace {

using namespace kit::ui;

std::shared_ptr<GroupModel> group(const std::string& id, const std::string& name) {
    kit::Value entry = {{"article_id", id},
                        {"goods_name", name},
                        {"goods_image", "http://pictures/" + id},
                        {"new_price1", 9.9},
                        {"new_price2", "39"},
                        {"tg_end_time", "1900000000"},
                        {"tg_user_count", 128},
                        {"shop", {{"shop_id", 7}, {"shop_name", "露米小店"}}}};
    return GroupModel::initWithDictionary(entry);
}

class GroupViewTest : public article_testing::ArticleScreenTest {
protected:
    // A group view of `kind` below the bar of the screen on top, as its hosts make it.
    std::shared_ptr<GroupView> showGroupView(int64_t kind, GroupView::GroupArray groups, double height = 300) {
        auto view = GroupView::initWithFrame({0, 0, 320, height});
        view->setControllerType(kind);
        view->setGroupArray(std::move(groups));
        appNav()->topViewController()->view()->addSubview(view);
        view->layoutIfNeeded();
        return view;
    }
    static bool recorded(const std::string& event) {
        for (const auto& record : kit::AnalyticsClient::shared()->records()) {
            if (record.kind == kit::AnalyticsRecord::Kind::Event && record.name == event) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(GroupViewTest, TheHomeBlockLinksToTheGroupBuyListAndTheListHasNoLink) {
    auto block = showGroupView(1, {group("31", "夏季凉席")});
    ASSERT_TRUE(isShowing(GroupView::MoreLinkText));
    EXPECT_TRUE(isShowing("夏季凉席"));
    EXPECT_FALSE(recorded("moreGroup"));
    ASSERT_TRUE(tapText(GroupView::MoreLinkText));
    transition();
    auto list = std::dynamic_pointer_cast<GroupViewController>(appNav()->topViewController());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->title(), "露米团");
    EXPECT_TRUE(recorded("moreGroup"));

    appNav()->popViewController(false);
    block->removeFromSuperview();
    showGroupView(2, {group("31", "夏季凉席"), group("32", "防晒衣")});
    EXPECT_FALSE(isShowing(GroupView::MoreLinkText));
    EXPECT_TRUE(isShowing("防晒衣"));
}

TEST_F(GroupViewTest, AnEmptyBlockStillShowsItsLink) {
    auto block = showGroupView(1, {});
    EXPECT_EQ(block->tableView()->numberOfRows(0), 0);
    EXPECT_TRUE(isShowing(GroupView::MoreLinkText));
}

TEST_F(GroupViewTest, ATappedRowOpensItsArticleInGroupBuyMode) {
    auto records = GroupView::GroupArray{group("31", "夏季凉席"), group("32", "防晒衣")};
    showGroupView(2, records);
    ASSERT_TRUE(tapText("防晒衣"));
    transition();
    auto page = std::dynamic_pointer_cast<DiscoverInfoVC>(appNav()->topViewController());
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->isGroup());
    EXPECT_EQ(page->groupModel(), records[1]) << "the page shares this very record";
    EXPECT_EQ(page->articleChannel(), 1);
    ASSERT_TRUE(page->artModel());
    EXPECT_EQ(page->artModel()->article_id, "32");
    EXPECT_EQ(page->artModel()->article_url, serverBase() + "/index.php/AppWeb/FxArticle/articleDetail");
    ASSERT_EQ(page->artModel()->channel_list.size(), 1u);
    EXPECT_EQ(page->artModel()->channel_list[0]["channel_id"], "33");
    EXPECT_EQ(page->artModel()->channel_list[0]["channel_name"], "团购活动");
    EXPECT_EQ(page->title(), "") << "the page takes its title from its web page";
}

TEST_F(GroupViewTest, TheBlockMatchesItsReferencePicture) {
    auto block = showGroupView(1, {group("31", "夏季凉席 竹席三件套")}, 170);
    auto picture = Renderer::snapshot(*block);
    EXPECT_TRUE(testing_support::matchesReference(
        picture, testing_support::referencePath("tests/articles/reference/GroupView.png", __FILE__), 0.01, 2.0));
}

TEST(GroupViewRowHeightTest, RowsAreAsHighAsTheScreenAsks) {
    struct Case {
        Size screen;
        double height;
    };
    // Application frames 548, 647 and 716 high (the status bar takes 20).
    const Case cases[] = {{{320, 568}, 130}, {{320, 588}, 130}, {{375, 667}, 160}, {{414, 736}, 1930.0 / 13}};
    for (const auto& c : cases) {
        headless::HostOptions options;
        options.screenSize = c.screen;
        headless::Host host([] { return std::make_shared<article_testing::NoWindow>(); }, options);
        ASSERT_TRUE(host.launch());
        auto view = GroupView::initWithFrame({0, 0, c.screen.width, 400});
        view->setControllerType(2);
        view->setGroupArray({group("1", "凉席")});
        EXPECT_DOUBLE_EQ(view->tableView()->rectForRow({0, 0}).height(), c.height) << c.screen.height;
    }
}

} // namespace
