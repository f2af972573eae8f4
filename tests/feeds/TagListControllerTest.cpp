// The goods list of one tag of the article header against the local API server: the first page
// asked as soon as the tag is set, the stored "gender" in every request (never the gender page's
// choice), pull-up paging by 40 to the end, the style button, the entrance of a tapped goods
// item and watch changes made elsewhere.
#include "net/state/ServerAppFixture.h"

#include "account/GenderSelectController.h"
#include "feeds/SiftFeedListViewController.h"
#include "feeds/sift/TagListController.h"
#include "goods/GoodsCell.h"
#include "goods/ListStyleSet.h"
#include "goods/NavUniPush.h"
#include "goods/StyleButtonSeen.h"
#include "store/GoodsModel.h"
#include "store/TagModel.h"
#include "widgets/DreloFooterView.h"

#include "kit/base/NotificationCenter.h"
#include "kit/base/Settings.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/NavigationController.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace tag_list_controller_test {

namespace {

constexpr const char* GoodsRoute = "Goods/getTagGoodsList_v1";

std::shared_ptr<TagModel> tag(int64_t id, const std::string& name) {
    auto model = TagModel::initTag();
    model->tag_id = id;
    model->tagName = name;
    return model;
}

class TagListControllerTest : public net_tests::ServerAppFixture {
protected:
    // The base fixture is set up before the settings are written. A fixed style at the start lets
    // the style button's test name the style that comes next.
    void SetUp() override {
        net_tests::ServerAppFixture::SetUp();
        kit::AppContext::current().settings().setInteger(ListStyleSet::SettingKey, ListStyleSet::Small);
    }

    // As the home page's article block opens it.
    void open(int64_t tagID, const std::string& name) {
        list = std::make_shared<TagListController>();
        // Setting the tag already sends the first request, so a test that needs certain settings
        // in that request has to store them before calling open.
        list->setTagModel(tag(tagID, name));
        list->setEntrance("首页");
        appNav()->pushViewController(list, false);
        list->view()->layoutIfNeeded();
        settle();
    }
    void settle() {
        // Waits for the running request, if there is one, then lays the collection out so that
        // cells for the new goods exist when a test asks for them.
        ASSERT_TRUE(waitUntil([&] { return !list->isRequesting(); }));
        list->collectionView()->layoutIfNeeded();
    }
    void pullUp() {
        auto view = list->collectionView();
        // The furthest the list can scroll, held at 0 for content shorter than the view. Dragging
        // up by 150 points from there pulls past the end. When the list asks for nothing, settle
        // finds no request running and returns at once.
        double end = std::max(0.0, view->contentSize().height - view->bounds().height());
        view->setContentOffset({0, end});
        ASSERT_TRUE(host().drag(view, {0, -150}, 0.5));
        advance(0.5);
        settle();
    }

    std::shared_ptr<TagListController> list;
};

TEST_F(TagListControllerTest, SettingTheTagAsksForItsFirstPageBeforeTheViewLoads) {
    list = std::make_shared<TagListController>();
    list->setTagModel(tag(32, "秒杀"));
    ASSERT_TRUE(waitForRequests(GoodsRoute));
    // Only the controller exists so far. Asking it for its view before this check would load the
    // view, and the test would no longer show that the tag alone starts the request.
    EXPECT_FALSE(list->isViewLoaded());
    auto first = received(GoodsRoute).front();
    EXPECT_EQ(first.method, "POST");
    EXPECT_TRUE(first.signatureValid);
    // Compares the whole list of pairs in order, so an additional field such as "sex" would fail
    // here too. The first page has no goods before it and sends 0 as last_create_time_gid.
    EXPECT_EQ(first.pairs, (std::vector<std::pair<std::string, std::string>>{{"tag_id", "32"},
                                                                             {"status", "1"},
                                                                             {"sort_type", "1"},
                                                                             {"sort_rule", "1"},
                                                                             {"page", "1"},
                                                                             {"limit", "40"},
                                                                             {"shops", "441981,337590"},
                                                                             {"is_total", "1"},
                                                                             {"last_create_time_gid", "0"}}));
    // Lets the reply arrive while there is still no view to show it. The push afterwards has to
    // display those 40 goods without asking a second time, which the request count at the end
    // confirms.
    ASSERT_TRUE(waitUntil([&] { return !list->isRequesting(); }));
    appNav()->pushViewController(list, false);
    list->view()->layoutIfNeeded();
    EXPECT_EQ(list->title(), "秒杀");
    EXPECT_EQ(list->collectionView()->numberOfItems(0), 40) << "the goods that came first show at once";
    EXPECT_EQ(received(GoodsRoute).size(), 1u);
}

TEST_F(TagListControllerTest, TheGenderPagesChoiceNeitherFiltersNorReloadsTheList) {
    // Start-up's "gender" is 0; the Mine page has stored the girl for a user who never chose.
    kit::AppContext::current().settings().setInteger("gender", 0);
    // Two separate settings are in play: requests follow "gender", while the gender page writes
    // "IndexGender". With "gender" at 0 the "sex" field is left out altogether, not sent as 0.
    kit::AppContext::current().settings().setInteger("IndexGender", 2);
    open(32, "秒杀");
    EXPECT_FALSE(received(GoodsRoute).back().pair("sex").has_value());

    // The gender screen of the Mine page, over the list: "女", then "男".
    for (bool woman : {true, false}) {
        auto gender = std::make_shared<GenderSelectController>();
        appNav()->pushViewController(gender, false);
        gender->view()->layoutIfNeeded();
        // Counted after the gender page has opened and before the choice, so a request caused by
        // the choice would show as a difference.
        size_t asked = received(GoodsRoute).size();
        const auto& page = *gender->genderView();
        ASSERT_TRUE(host().tap(woman ? page.girlImage() : page.boyImage()));
        ASSERT_TRUE(host().tap(page.nextButton()));
        // The page closes itself after the next button. The list is checked to be on top again
        // only once that transition has had its time.
        advance(kit::ui::NavigationController::TransitionDuration);
        ASSERT_EQ(appNav()->topViewController(), list);
        settle();
        EXPECT_EQ(received(GoodsRoute).size(), asked) << "a choice reloads nothing";
    }
    // The last round chose the man, stored as 1. This shows that the choices really were saved, so
    // the request for page 2 without "sex" is not just the result of a tap without effect.
    EXPECT_EQ(kit::AppContext::current().settings().integerForKey("IndexGender"), 1);
    pullUp();
    EXPECT_EQ(received(GoodsRoute).back().pair("page"), "2");
    EXPECT_FALSE(received(GoodsRoute).back().pair("sex").has_value()) << "every page of the list";
}

TEST_F(TagListControllerTest, AGenderSettingOtherThanZeroGoesWithEveryPage) {
    // Stored before the list opens, because the first page goes out as soon as the tag is set.
    kit::AppContext::current().settings().setInteger("gender", 2);
    open(32, "秒杀");
    EXPECT_EQ(received(GoodsRoute).back().pair("sex"), "2");
    pullUp();
    EXPECT_EQ(received(GoodsRoute).back().pair("page"), "2");
    EXPECT_EQ(received(GoodsRoute).back().pair("sex"), "2");
}

TEST_F(TagListControllerTest, PullUpPagesByFortyUntilAShortPageEndsTheList) {
    // The server holds 52 goods of the tag: a full page and a short one.
    open(32, "秒杀");
    // A page with all 40 goods leaves the list open for more. Only the second page, with 52 - 40 =
    // 12 goods, marks it as over.
    ASSERT_EQ(list->goodsArray().size(), 40u);
    EXPECT_FALSE(list->isOver());
    pullUp();
    auto asked = received(GoodsRoute);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].pair("page"), "2");
    EXPECT_EQ(asked[1].pair("status"), "1");
    // The second request names the last goods item of the first page, at index 39, as the place to
    // go on from.
    EXPECT_EQ(asked[1].pair("last_create_time_gid"), std::to_string(list->goodsArray()[39]->last_create_time_gid));
    ASSERT_EQ(list->goodsArray().size(), 52u) << "the short page's goods are shown";
    // The size of the list alone would not reveal a goods item delivered on both pages. A set
    // drops repeats, so 52 different ids prove that there are none.
    std::set<int64_t> ids;
    for (const auto& goods : list->goodsArray()) {
        ids.insert(goods->feed_id);
    }
    EXPECT_EQ(ids.size(), 52u) << "every goods item shows once";
    EXPECT_TRUE(list->isOver());

    // A pull at the end of a finished list sends nothing, and the footer must go back to its
    // normal state instead of staying in a loading one.
    pullUp();
    EXPECT_EQ(received(GoodsRoute).size(), 2u) << "the list has ended";
    EXPECT_EQ(list->goodsArray().size(), 52u);
    EXPECT_EQ(list->footer()->state(), DreloBaseView::StateNormal);
}

TEST_F(TagListControllerTest, TheStyleButtonTellsTheOtherListsThenStoresTheNextStyle) {
    open(32, "秒杀");
    // The observer reads the stored style at the moment of the notification. Finding Small there
    // and Big afterwards shows the order: first the other lists are told, then the new style is
    // stored. The single entry also shows that one tap tells them once.
    std::vector<int64_t> styleWhenTold;
    auto observer = kit::AppContext::current().notifications().addObserver(
        TagListController::SetUserConfigNotification,
        [&](const kit::Notification&) { styleWhenTold.push_back(ListStyleSet::currentStyle()); });
    ASSERT_TRUE(host().tap(list->rightBtn()));
    advance(0.2);
    EXPECT_EQ(styleWhenTold, std::vector<int64_t>{ListStyleSet::Small});
    EXPECT_EQ(ListStyleSet::currentStyle(), ListStyleSet::Big);
    EXPECT_EQ(list->curCellModel(), ListStyleSet::Big);
    EXPECT_EQ(list->rightBtn()->image(kit::ui::ControlState::Normal),
              ListStyleSet::styleBtnImageWithCellStyle(ListStyleSet::Big));
    EXPECT_EQ(list->goodsArray().size(), 40u) << "the goods stay";
}

TEST_F(TagListControllerTest, TheStyleButtonIsSeenOnTheBarByDayAndAtNight) {
    // Each round opens a new list and pops it at the end. The mode is switched after the list has
    // opened, so a button already on the bar has to follow the change.
    for (bool night : {false, true}) {
        SCOPED_TRACE(night ? "at night" : "by day");
        kit::AppContext::current().settings().setInteger(ListStyleSet::SettingKey, ListStyleSet::Middle);
        open(32, "秒杀");
        switchNightMode(night);
        goods_testing::expectEveryStyleSeen(goods_testing::styleButtonStandingOut(host(), list->rightBtn()));
        appNav()->popViewController(false);
        transition();
    }
}

TEST_F(TagListControllerTest, ATappedGoodsItemCarriesTheOpenerAndTheTagAndWatchChangesReachItsRow) {
    open(32, "秒杀");
    auto cell = std::dynamic_pointer_cast<GoodsCell>(list->collectionView()->cellForItem({0, 2}));
    ASSERT_TRUE(cell);
    // The number at the end is the item's position counted from 0, here 2 for the third goods
    // item.
    EXPECT_EQ(cell->entrance(), "秒杀_秒杀_2");
    ASSERT_TRUE(host().tap(cell));
    auto router = NavUniPush::sharedUniPush();
    // The list puts its own entrance, 首页, and a hyphen in front of the cell's, so the router
    // receives the whole way that led to the goods item.
    EXPECT_EQ(router->entrance(), "首页-秒杀_秒杀_2");
    EXPECT_EQ(router->pvID(), "");
    EXPECT_EQ(router->target(), std::static_pointer_cast<GoodsLinkDelegate>(list));
    // The tap has opened another screen over the list. Going back without animation makes the
    // list's cells available again for the second half.
    appNav()->popToViewController(list, false);

    auto watched = list->goodsArray()[3];
    auto otherCell = std::dynamic_pointer_cast<GoodsCell>(list->collectionView()->cellForItem({0, 3}));
    ASSERT_TRUE(otherCell);
    // A separate copy with the same goods id, so changing it does not touch the list's own model.
    // That model can then change only through the notification.
    auto copy = std::make_shared<GoodsModel>(*watched);
    copy->collection_status = 1;
    copy->collection_count = watched->collection_count + 1;
    otherCell->setGoods(copy, ListStyleSet::Small);
    // The notification carries the cell, which now holds the copy. The list must take both the
    // status and the count from it into its own goods item.
    kit::AppContext::current().notifications().post(GoodsCell::CollectChangeNotification, otherCell);
    EXPECT_EQ(watched->collection_status, 1);
    EXPECT_EQ(watched->collection_count, copy->collection_count);
}

TEST_F(TagListControllerTest, ASortChoiceOpensTheTagGoodsFeedInThatOrder) {
    open(32, "秒杀");
    // Choice 6 does not arrive at the feed as a sort type: it becomes sex 1 with sort type 0. The
    // feed receives the same tag object as the list.
    list->sortingGoodsList(6);
    transition();
    auto feed = std::dynamic_pointer_cast<SiftFeedListViewController>(appNav()->topViewController());
    ASSERT_TRUE(feed);
    EXPECT_EQ(feed->tagModel(), list->tagModel());
    EXPECT_EQ(feed->sex(), 1);
    EXPECT_EQ(feed->sortType(), 0);
    EXPECT_EQ(feed->moreRadioCat(), 0);
}

} // namespace

} // namespace tag_list_controller_test
