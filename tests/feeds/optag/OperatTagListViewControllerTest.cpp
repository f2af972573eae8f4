// The operation-tag screen against the local API server: the parent tag's first page read for its
// child tags (the "all" child standing for the parent), the tag grid by the number of tags, the
// grid sliding away and back with the lists' scrolling, the home page's order and new marks, the
// endless paging of a page (an empty reply changes nothing, a refresh replaces the list only when
// goods arrive), the style button and the sort pop-up.
#include "net/state/ServerAppFixture.h"

#include "feeds/SiftFeedListViewController.h"
#include "feeds/optag/OperatTagListView.h"
#include "feeds/optag/OperatTagListViewController.h"
#include "feeds/optag/TagTopHeadView.h"
#include "goods/GoodsCell.h"
#include "goods/GoodsCell05.h"
#include "goods/ListStyleSet.h"
#include "goods/StyleButtonSeen.h"
#include "store/FootprintsModel.h"
#include "store/GoodsModel.h"
#include "store/TagModel.h"
#include "widgets/DreloHeaderView.h"

#include "kit/base/NotificationCenter.h"
#include "kit/base/Settings.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/NavigationController.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace operat_tag_list_view_controller_test {

namespace {

// Both the screen and its pages call this route: the screen once to read the child tags, then each
// page for its goods. Tests therefore tell the requests apart by their order.
constexpr const char* GoodsRoute = "Goods/getTagGoodsList_v1";

// The screen is built and pushed directly, not through the router. The fixture also records each
// scroll direction the lists announce, so a test can check how often the grid was told to move.
class OperatTagListViewControllerTest : public net_tests::ServerAppFixture {
protected:
    void SetUp() override {
        net_tests::ServerAppFixture::SetUp();
        // Fixes the stored style before a screen opens; the style button test relies on starting
        // from Middle.
        kit::AppContext::current().settings().setInteger(ListStyleSet::SettingKey, ListStyleSet::Middle);
        m_scrolls = kit::AppContext::current().notifications().addObserver(
            OperatTagListView::ScrollNotification, [this](const kit::Notification& note) {
                // A notification without a text is recorded as "?", so it breaks the comparison of
                // the directions instead of being overlooked.
                const auto* direction = note.objectAs<std::string>();
                scrolls.push_back(direction ? *direction : "?");
            });
    }

    // The entry, the entrance and the new count are set before the push, because the entrance
    // decides the order the pages ask for and the count which goods are marked. Without a newCount
    // it is 0.
    void open(int64_t tagId, const std::string& name, const std::string& entrance, int64_t newCount = 0) {
        auto entry = FootprintsModel::initFootprintsModel();
        entry->fpCat = 9;
        entry->fpID = tagId;
        entry->fpName = name;
        screen = std::make_shared<OperatTagListViewController>();
        screen->setFpModel(entry);
        screen->setEntrance(entrance);
        screen->setNew_count(newCount);
        // The push is not animated, so no transition has to be waited for. The layout that follows
        // gives the views their sizes before frames are read.
        appNav()->pushViewController(screen, false);
        screen->view()->layoutIfNeeded();
        // Marks the end of the screen's own request for the child tags. The pages load after it,
        // so settle comes second.
        ASSERT_TRUE(waitUntil([&] { return screen->indicator() == nullptr; }));
        settle();
    }
    void settle() {
        ASSERT_TRUE(waitUntil([&] {
            for (const auto& page : screen->subViewArray()) {
                if (page->isRequesting()) {
                    return false;
                }
            }
            return true;
        }));
        // Cells and content sizes follow the goods only after a layout pass, and the tests read
        // both right away.
        for (const auto& page : screen->subViewArray()) {
            page->collectionView()->layoutIfNeeded();
        }
    }
    std::shared_ptr<OperatTagListView> page(size_t index) const { return screen->subViewArray().at(index); }
    void pullUp(const std::shared_ptr<OperatTagListView>& list) {
        auto view = list->collectionView();
        // The offset of the list's end, held at 0 for a list shorter than its view, from where the
        // drag goes past the content.
        double end = std::max(0.0, view->contentSize().height - view->bounds().height());
        view->setContentOffset({0, end});
        ASSERT_TRUE(host().drag(view, {0, -150}, 0.5));
        advance(0.5);
        settle();
    }
    void pullDown(const std::shared_ptr<OperatTagListView>& list) {
        // Starts from the top, so the 200 pt of the drag pull the header out instead of scrolling
        // back through the rows.
        list->collectionView()->setContentOffset({0, 0});
        ASSERT_TRUE(host().drag(list->collectionView(), {0, 200}, 0.5));
        advance(0.5);
        settle();
    }
    // "tag/page" of the goods pages asked after the screen's own first request.
    std::vector<std::string> pagesAsked() const {
        std::vector<std::string> pages;
        auto all = received(GoodsRoute);
        // Starts at 1 to leave out the screen's request for the child tags. Only the very first
        // request is skipped, so the result fits a test that opens one screen. With no requests
        // the loop does not run.
        for (size_t at = 1; at < all.size(); ++at) {
            pages.push_back(all[at].pair("tag_id").value_or("") + "/" + all[at].pair("page").value_or(""));
        }
        return pages;
    }

    std::shared_ptr<OperatTagListViewController> screen;
    // In order of arrival, so both the directions and their number can be compared.
    std::vector<std::string> scrolls;

private:
    // Declared after scrolls and so destroyed before it: the subscription's token goes first,
    // while the list its callback writes to still exists.
    kit::ObserverToken m_scrolls;
};

TEST_F(OperatTagListViewControllerTest, TheChildTagsOfTheFirstPageBecomeTabsUnderAGrid) {
    open(3450, "冬季特卖", OperatTagListViewController::SearchEntrance);
    // The first request is the screen's own. It has neither is_recommend nor last_create_time_gid,
    // both of which the stages of a goods page use.
    auto tabRequest = received(GoodsRoute).front();
    std::vector<std::pair<std::string, std::string>> expected{
        {"tag_id", "3450"}, {"status", "1"}, {"sort_type", "1"},         {"sort_rule", "1"},
        {"page", "1"},      {"limit", "40"}, {"shops", "441981,337590"}, {"is_total", "1"}};
    EXPECT_EQ(tabRequest.pairs, expected);
    EXPECT_EQ(screen->title(), "冬季特卖");

    ASSERT_EQ(screen->tagsArray().size(), 3u) << "the child without an id is left out";
    EXPECT_FALSE(screen->isAll());
    EXPECT_EQ(screen->tagsArray()[0]->tag_id, 3450) << "the all child stands for the parent";
    // Only the id is replaced by the parent's; the child keeps its own name for the button.
    EXPECT_EQ(screen->tagsArray()[0]->tagName, "全部");
    EXPECT_EQ(screen->tagsArray()[1]->tag_id, 3451);
    EXPECT_EQ(screen->tagsArray()[1]->cellTemplate, 4);
    EXPECT_EQ(screen->tagsArray()[1]->effectCnt, 12);
    EXPECT_EQ(screen->tagsArray()[2]->cellTemplate, 5) << "the spare template when the template is null";
    EXPECT_EQ(screen->tagsArray()[2]->tagType, 2);

    ASSERT_NE(screen->tagHeadView(), nullptr);
    // Three tags fill one row of 35 pt, and the pager starts right below it.
    EXPECT_DOUBLE_EQ(screen->tagHeadView()->frame().height(), 35);
    EXPECT_DOUBLE_EQ(screen->scrollView()->frame().y(), 35);
    EXPECT_DOUBLE_EQ(screen->scrollView()->contentSize().width, 3 * screen->scrollView()->bounds().width());
    // The first tab is the one on show, so its button has the highlighted colour.
    EXPECT_EQ(screen->tagHeadView()->btnArray()[0]->titleColor(kit::ui::ControlState::Normal),
              kit::ui::Color::fromRGB(228, 44, 49));

    // Opened from the search screen: the default order of the first stage on every page.
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"3450/1"}));
    auto first = received(GoodsRoute).back();
    EXPECT_EQ(first.pair("sort_type"), "1");
    EXPECT_EQ(first.pair("is_recommend"), "1");
    EXPECT_EQ(first.pair("status"), "1");
    EXPECT_EQ(page(0)->goodsArray().size(), 40u);
    EXPECT_TRUE(isShowing("每天十点上新")) << "the tag's description heads its list";

    ASSERT_TRUE(tapText("裤装"));
    // Waits a little longer than the slide, so that the new index is set and the page's request
    // has started before settle looks for it.
    advance(OperatTagListViewController::PageSlideSeconds + 0.1);
    settle();
    EXPECT_EQ(screen->curIndex(), 2);
    EXPECT_EQ(pagesAsked().back(), "3452/1");
    EXPECT_EQ(screen->tagHeadView()->selectedIndex(), 2);
    ASSERT_FALSE(page(2)->collectionView()->visibleCells().empty());
    // The third tag came with the spare template 5, and the cells show that it is really used and
    // not just stored.
    EXPECT_NE(std::dynamic_pointer_cast<GoodsCell05>(page(2)->collectionView()->visibleCells().front()), nullptr);
    EXPECT_TRUE(std::ranges::all_of(page(2)->goodsArray(), [&](const auto& goods) {
        return goods->tagModel == page(2)->tagModel();
    })) << "the goods of a tab carry its tag, whose name template cells show";
}

TEST_F(OperatTagListViewControllerTest, TheGridHasARowForEveryFourTagsAndShowsOnlyFromThreeTags) {
    open(3460, "五个标签", OperatTagListViewController::SearchEntrance);
    ASSERT_NE(screen->tagHeadView(), nullptr);
    // Five tags need two rows of four, 2 × 35 = 70 pt. The fifth has index 4, which is column 0 of
    // row 1, so its button stands at x 0 and y 35.
    EXPECT_DOUBLE_EQ(screen->tagHeadView()->frame().height(), 70);
    auto fifth = screen->tagHeadView()->btnArray().at(4);
    EXPECT_DOUBLE_EQ(fifth->frame().x(), 0);
    EXPECT_DOUBLE_EQ(fifth->frame().y(), 35);
    EXPECT_EQ(screen->subViewArray().size(), 5u);

    open(3470, "两个标签", OperatTagListViewController::SearchEntrance);
    // Below three tags there is no grid at all, so the pager starts at the top of the screen.
    EXPECT_EQ(screen->tagHeadView(), nullptr);
    EXPECT_EQ(screen->subViewArray().size(), 2u);
    EXPECT_DOUBLE_EQ(screen->scrollView()->frame().y(), 0);
    EXPECT_DOUBLE_EQ(screen->scrollView()->contentSize().width, screen->scrollView()->bounds().width())
        << "with two tags only the first can be reached";

    open(3480, "没有子标签", OperatTagListViewController::SearchEntrance);
    // Without child tags the screen makes a single page from the parent itself, and isAll tells
    // this case from the one with tabs.
    EXPECT_TRUE(screen->isAll());
    ASSERT_EQ(screen->subViewArray().size(), 1u);
    EXPECT_EQ(page(0)->tagModel()->tag_id, 3480);
    EXPECT_EQ(page(0)->frame(), screen->view()->bounds()) << "the parent's page fills the screen";
    EXPECT_EQ(page(0)->goodsArray().size(), 7u);
}

TEST_F(OperatTagListViewControllerTest, OpenedFromTheHomePageThePagesAskOrderSevenAndMarkTheNewGoods) {
    open(3450, "冬季特卖", OperatTagListViewController::HomeEntrance, 3);
    auto request = received(GoodsRoute).back();
    // From the home page the goods come in order 7 without the is_recommend pair; from the search
    // page it is order 1 with the pair.
    EXPECT_EQ(request.pair("sort_type"), "7");
    EXPECT_EQ(request.pair("sort_rule"), "1");
    EXPECT_FALSE(request.pair("is_recommend").has_value());
    EXPECT_EQ(page(0)->entranceController(), OperatTagListView::HomeController);
    std::vector<bool> marked;
    // Four rows with a new count of 3 show both sides of the limit: rows 0 to 2 are marked and row
    // 3 is not.
    for (int row = 0; row < 4; ++row) {
        auto cell = std::dynamic_pointer_cast<GoodsCell>(page(0)->collectionView()->cellForItem({0, row}));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->controllerType(), 1);
        // The text is made of the entry's name, the tag's name and the row counted from 0, so the
        // first cell has 冬季特卖_全部_0.
        EXPECT_EQ(cell->entrance(), "冬季特卖_全部_" + std::to_string(row));
        marked.push_back(page(0)->goodsArray()[size_t(row)]->showNewTag);
    }
    EXPECT_EQ(marked, (std::vector<bool>{true, true, true, false}));

    ASSERT_TRUE(tapText("上衣"));
    advance(OperatTagListViewController::PageSlideSeconds + 0.1);
    settle();
    // The home order belongs to the whole screen and so holds for the second tab too, while the
    // new marks do not.
    EXPECT_EQ(received(GoodsRoute).back().pair("sort_type"), "7");
    page(1)->collectionView()->layoutIfNeeded();
    for (const auto& goods : page(1)->goodsArray()) {
        EXPECT_FALSE(goods->showNewTag) << "only the all tab marks its newest goods";
    }
}

TEST_F(OperatTagListViewControllerTest, ScrollingAListDownSlidesTheGridAwayAndScrollingUpBringsItBack) {
    open(3450, "冬季特卖", OperatTagListViewController::SearchEntrance);
    auto list = page(0)->collectionView();
    list->setContentOffset({0, 20});
    // The second step goes on in the same direction, so it must not announce the direction again.
    list->setContentOffset({0, 200});
    EXPECT_EQ(scrolls, (std::vector<std::string>{"scroll_down"})) << "once per downward run";
    advance(OperatTagListViewController::GridSlideSeconds + 0.1);
    // The grid moves up by its own height of 35 pt, just out of view, and the pager takes over the
    // space it leaves.
    EXPECT_DOUBLE_EQ(screen->tagHeadView()->frame().y(), -35);
    EXPECT_DOUBLE_EQ(screen->scrollView()->frame().y(), 0);
    EXPECT_DOUBLE_EQ(screen->scrollView()->frame().height(), screen->view()->bounds().height());
    EXPECT_TRUE(page(0)->status()) << "the page marks itself after the screen has laid the pages out";

    // From 200 to 196 is a move of 4 pt. Without the threshold such small movements would make the
    // grid flicker in and out.
    list->setContentOffset({0, 196});
    EXPECT_EQ(scrolls.size(), 1u) << "5 pt or less is no direction";
    list->setContentOffset({0, 100});
    list->setContentOffset({0, 0});
    // Goes past the top, as a list does when it bounces. The grid must still be in place
    // afterwards.
    list->setContentOffset({0, -40});
    advance(OperatTagListViewController::GridSlideSeconds + 0.1);
    EXPECT_DOUBLE_EQ(screen->tagHeadView()->frame().y(), 0);
    EXPECT_DOUBLE_EQ(screen->scrollView()->frame().y(), 35);

    // A swipe to another tab brings the grid back too.
    list->setContentOffset({0, 300});
    advance(OperatTagListViewController::GridSlideSeconds + 0.1);
    // The swipe proves something only if the grid is away at this point, so the test stops here if
    // it is not.
    ASSERT_DOUBLE_EQ(screen->tagHeadView()->frame().y(), -35);
    // Drags the pager and not a list, so the tab changes without a tap on the grid, and the grid's
    // selection has to follow by itself.
    ASSERT_TRUE(host().drag(screen->scrollView(), {-200, 0}, 0.3));
    advance(1);
    settle();
    EXPECT_EQ(screen->curIndex(), 1);
    EXPECT_EQ(screen->tagHeadView()->selectedIndex(), 1);
    EXPECT_DOUBLE_EQ(screen->tagHeadView()->frame().y(), 0);
}

TEST_F(OperatTagListViewControllerTest, APageNeverEndsAndARefreshReplacesTheListOnlyWhenGoodsArrive) {
    open(3450, "冬季特卖", OperatTagListViewController::SearchEntrance);
    auto list = page(0);
    pullUp(list);
    // 40 goods of the first page and 10 of the second. The short reply is not taken as the end of
    // the feed.
    EXPECT_EQ(list->goodsArray().size(), 50u) << "a reply of 10 goods is appended like a full page";
    pullUp(list);
    EXPECT_EQ(pagesAsked().back(), "3450/3");
    EXPECT_EQ(list->goodsArray().size(), 50u);
    EXPECT_FALSE(list->isOver());
    pullUp(list);
    // The page number moves on only when goods arrive: page 3 was empty, so the next pull asks for
    // page 3 again and page 4 is never requested.
    EXPECT_EQ(pagesAsked().back(), "3450/3") << "an empty page is asked again, not skipped";
    EXPECT_EQ(std::ranges::count(pagesAsked(), std::string("3450/4")), 0);

    // A refresh whose reply brings nothing, or is broken, keeps the list.
    auto firstGoods = list->goodsArray().front();
    // Replaces the reply for every later request of the route, until the replies are cleared
    // further down.
    setApiReply(GoodsRoute, devserver::envelope(0, "", "[]"));
    pullDown(list);
    EXPECT_EQ(received(GoodsRoute).back().pair("page"), "1");
    // A refresh starts over with page 1 and a last_create_time_gid of 0, although the list already
    // holds goods from later pages.
    EXPECT_EQ(received(GoodsRoute).back().pair("last_create_time_gid"), "0");
    EXPECT_EQ(list->goodsArray().size(), 50u);
    // The header has to return to rest even when the refresh brought nothing.
    EXPECT_EQ(list->header()->state(), DreloBaseView::StateNormal);
    // The HTTP status is 200 but the JSON breaks off in the middle, so the failure shows only when
    // the body is parsed.
    setReply(GoodsRoute, devserver::replyOf(200, R"({"errno": 0, "data": [{"goods_id": )"));
    pullDown(list);
    EXPECT_EQ(list->goodsArray().size(), 50u);

    // A refresh with goods replaces the list.
    server().clearReplies();
    pullDown(list);
    // 40 and not 90: the old 50 goods are gone, including those from page 2.
    EXPECT_EQ(list->goodsArray().size(), 40u);
    EXPECT_EQ(list->goodsArray().front()->feed_id, firstGoods->feed_id);
    // The same feed id in another object shows that the list was built anew from the reply and not
    // simply left as it was.
    EXPECT_NE(list->goodsArray().front(), firstGoods);
}

TEST_F(OperatTagListViewControllerTest, TheStyleButtonSwitchesEveryPageAndTheSortPopUpOpensTheFeedOfTheTab) {
    open(3450, "冬季特卖", OperatTagListViewController::SearchEntrance);
    ASSERT_TRUE(host().tap(screen->rightBtn()));
    advance(0.2);
    EXPECT_EQ(ListStyleSet::currentStyle(), ListStyleSet::Big);
    // Pages that are not on show must switch as well, or a change of tab would bring back the old
    // style.
    for (const auto& list : screen->subViewArray()) {
        EXPECT_EQ(list->curCellModel(), ListStyleSet::Big);
    }
    EXPECT_EQ(screen->rightBtn()->image(kit::ui::ControlState::Normal),
              ListStyleSet::styleBtnImageWithCellStyle(ListStyleSet::Big));

    // Leaves the first tab, so that tag 3452 in the opened feed can only come from the tab on
    // show.
    ASSERT_TRUE(tapText("裤装"));
    advance(OperatTagListViewController::PageSlideSeconds + 0.1);
    settle();
    ASSERT_TRUE(host().tap(screen->sift().siftBtn()));
    advance(0.3);
    ASSERT_TRUE(tapText("女"));
    transition();
    auto feed = std::dynamic_pointer_cast<SiftFeedListViewController>(appNav()->topViewController());
    ASSERT_NE(feed, nullptr);
    EXPECT_EQ(feed->sex(), 2);
    EXPECT_EQ(feed->sortType(), 0);
    EXPECT_EQ(feed->fpModel(), screen->fpModel());
    EXPECT_EQ(feed->tagModel()->tag_id, 3452);
    // The screen keeps the choice as 7, while the feed receives it as sex 2 with sort order 0.
    EXPECT_EQ(screen->sorType(), 7);
}

TEST_F(OperatTagListViewControllerTest, TheStyleButtonIsSeenOnTheBarByDayAndAtNight) {
    for (bool night : {false, true}) {
        SCOPED_TRACE(night ? "at night" : "by day");
        // Set again in each round, so the day and the night round start from the same style
        // whatever the round before left behind.
        kit::AppContext::current().settings().setInteger(ListStyleSet::SettingKey, ListStyleSet::Middle);
        open(3450, "冬季特卖", OperatTagListViewController::SearchEntrance);
        // The mode changes while the screen is open, so the button already on the bar has to stand
        // out in the new colours too.
        switchNightMode(night);
        goods_testing::expectEveryStyleSeen(goods_testing::styleButtonStandingOut(host(), screen->rightBtn()));
        // Takes the screen off the stack, so the second round starts from the same place as the
        // first.
        appNav()->popViewController(false);
        transition();
    }
}

TEST_F(OperatTagListViewControllerTest, AFailedTabRequestShowsTheNetworkTip) {
    stopServer();
    auto entry = FootprintsModel::initFootprintsModel();
    entry->fpID = 3450;
    entry->fpName = "冬季特卖";
    screen = std::make_shared<OperatTagListViewController>();
    screen->setFpModel(entry);
    appNav()->pushViewController(screen, false);
    // The indicator goes away on failure too; without that the wait would run out and the tip
    // would never be checked.
    ASSERT_TRUE(waitUntil([&] { return screen->indicator() == nullptr; }));
    EXPECT_TRUE(isShowing(OperatTagListViewController::WeakNetworkTip));
    // The failed request must also clear the requesting flag, or the screen would go on counting
    // as busy.
    EXPECT_FALSE(screen->isRequesting());
    EXPECT_TRUE(screen->subViewArray().empty());
}

} // namespace

} // namespace operat_tag_list_view_controller_test
