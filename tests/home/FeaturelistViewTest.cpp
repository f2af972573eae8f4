// A channel list of the home page against the local API server, which pages each channel's status 1
// goods and then its status 2 goods: the form the server receives at each stage, the end, failures,
// automatic loading while the user scrolls, the 10-minute reload, restyling, taps and what a long
// list keeps alive.
#include "HomeListHost.h"
#include "ScreenTest.h"

#include "home/FeaturelistView.h"

#include "app/ForthCustomView.h"

#include "goods/GoodsCell.h"
#include "goods/ListStyleSet.h"
#include "goods/NavUniPush.h"
#include "net/MMHTTPRequest.h"
#include "store/GoodsModel.h"
#include "widgets/DreloFooterView.h"
#include "widgets/MMIndicatorView.h"

#include "kit/base/AppContext.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/Settings.h"
#include "kit/ui/NavigationController.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <tuple>

namespace featurelist_view_test {

namespace {

constexpr const char* Route = "Goods/getTagGoodsList_v1";

// The fields are kept as the text the server received, and a pair missing from the form becomes an
// empty string, so it cannot be mistaken for a "0" that was sent.
struct Stage {
    std::string status;
    std::string page;
    std::string marker;
};

class FeaturelistViewTest : public testing_support::ScreenTest {
protected:
    // The list is built inside the factory given to showScreen(), so the style is stored before
    // the list is initialised. Nothing is requested yet; open() does that.
    void show(std::shared_ptr<TagModel> tag) {
        showScreen([tag] {
            return std::make_shared<home_testing::ListScreen>([tag](const kit::ui::Rect& frame) {
                // The style the app's first launch stores.
                kit::AppContext::current().settings().setInteger(ListStyleSet::SettingKey, ListStyleSet::Small);
                return FeaturelistView::initWithFrame(frame, tag);
            });
        });
        screen = std::dynamic_pointer_cast<home_testing::ListScreen>(nav()->topViewController());
        ASSERT_TRUE(screen);
        list = std::dynamic_pointer_cast<FeaturelistView>(screen->list);
        ASSERT_TRUE(list);
    }
    // The slot becomes current, as the home page makes it.
    void open(std::shared_ptr<TagModel> tag, const std::function<void()>& before = {}) {
        // `before` runs when the list exists but has not loaded, which is the place for settings
        // the first request must already carry and for restyling an empty list.
        show(std::move(tag));
        if (before) {
            before();
        }
        list->tableViewReloadDataForce(false);
        settle();
    }
    // Until the list has no request in flight and the server has answered all it received.
    void settle() {
        ASSERT_TRUE(waitUntil([&] { return !list->isRequesting(); }));
        // New goods change the content height, so the layout is brought up to date before a test
        // scrolls or asks for cells.
        list->collectionView()->layoutIfNeeded();
    }
    std::vector<Stage> stages() const {
        std::vector<Stage> seen;
        for (const auto& request : received(Route)) {
            seen.push_back({request.pair("status").value_or(""), request.pair("page").value_or(""),
                            request.pair("last_create_time_gid").value_or("")});
        }
        return seen;
    }
    // A person's finger moves the list up by `points` (down for negative points), then it comes to rest.
    void scrollBy(double points) {
        auto view = list->collectionView();
        // The finger moves against the content: scrollBy(300) drags by -300 and brings the list
        // 300 points nearer its end.
        ASSERT_TRUE(host().drag(view, {0, -points}, 0.5));
        advance(3);
    }
    // Until the list's top is within about `fromEnd` points of its end, whatever the rows' heights.
    void scrollNearEnd(double fromEnd) {
        auto view = list->collectionView();
        // The target is worked out once, so a page that arrives during the scrolling makes the
        // list longer without making this chase the new end. With a height of 8000 and 700 from
        // the end the target is 7300, and the loop stops once the offset reaches 7250.
        double target = view->contentSize().height - fromEnd;
        // The 50 points of tolerance spare tiny last drags, and the limit of 60 rounds ends the
        // loop should the list stop moving.
        for (int i = 0; i < 60 && view->contentOffset().y + 50 < target; ++i) {
            scrollBy(std::min(300.0, target - view->contentOffset().y));
        }
    }

    std::shared_ptr<home_testing::ListScreen> screen;
    std::shared_ptr<FeaturelistView> list;
};

TEST_F(FeaturelistViewTest, StatusOneGoodsThenStatusTwoGoodsThenTheEnd) {
    open(home_testing::channel(21, "美食", "零食特产 吃货必备"));
    // settle() only looks at whether a request is in flight, so the count is awaited first to be
    // certain that the second stage has been asked for.
    ASSERT_TRUE(waitForRequests(Route, 2));
    settle();

    auto requests = received(Route);
    // Twelve goods are fewer than the limit of 40, so the first page already finishes status 1 and
    // the list goes on to page 1 of status 2. The nine goods there are again a short page, and the
    // list is over.
    ASSERT_EQ(requests.size(), 2u);
    const auto& first = requests[0];
    EXPECT_EQ(first.method, "POST");
    EXPECT_TRUE(first.signatureValid);
    MMHTTPRequest::Pairs expected{{"tag_id", "21"},           {"status", "1"},   {"sort_type", "1"},
                                  {"sort_rule", "1"},         {"page", "1"},     {"limit", "40"},
                                  {"shops", "441981,337590"}, {"is_total", "1"}, {"last_create_time_gid", "0"}};
    EXPECT_EQ(first.target, "/index.php/Mobile/Goods/getTagGoodsList_v1/") << "the pairs go signed and in the body";
    // The body is compared as one string, so a surplus pair or a different encoding fails here,
    // not just a wrong value.
    EXPECT_EQ(first.body, MMHTTPRequest::formBody(expected));
    EXPECT_FALSE(first.pair("sex")) << "no gender stored";
    EXPECT_EQ(requests[1].pair("status"), "2");
    EXPECT_EQ(requests[1].pair("page"), "1");
    EXPECT_EQ(requests[1].pair("last_create_time_gid"), "0");

    EXPECT_EQ(list->goodsArray().size(), 21u) << "12 status 1 goods and 9 status 2 goods";
    EXPECT_TRUE(list->isOver());
    EXPECT_TRUE(list->indicatior()->isHidden());
    EXPECT_TRUE(isShowing("零食特产 吃货必备")) << "the channel's description heads the list";

    // Ended: a pull-up shows the footer loading for a second and asks for nothing.
    list->refreshViewBeginRefreshing(*list->footer());
    list->footer()->beginRefreshing();
    // The two steps lie on either side of the one second: at 0.9 the footer is still loading, at
    // 1.1 it is back to normal.
    advance(0.9);
    EXPECT_EQ(list->footer()->state(), DreloBaseView::StateRefreshing);
    advance(0.2);
    EXPECT_EQ(list->footer()->state(), DreloBaseView::StateNormal);
    EXPECT_EQ(received(Route).size(), 2u);
}

TEST_F(FeaturelistViewTest, TwoFullPagesAskForAThirdThenStageTwoFromItsStart) {
    open(home_testing::channel(15, "鞋包"));
    EXPECT_EQ(list->goodsArray().size(), 40u);
    EXPECT_FALSE(list->indicatior()->isHidden() && list->goodsArray().empty());

    // The first approach to the end brings page 2 and with it goods 41 to 80. The second asks for
    // page 3, which adds nothing and so sends the list on to stage two.
    scrollNearEnd(700);
    settle();
    scrollNearEnd(700);
    settle();
    ASSERT_TRUE(waitUntil([&] { return list->isOver(); }));

    auto seen = stages();
    ASSERT_EQ(seen.size(), 4u);
    // Each next page carries the key of the last goods of the page before.
    ASSERT_EQ(list->goodsArray().size(), 80u);
    // The markers are read from the loaded goods: index 39 is the last item of page 1 and index 79
    // the last of page 2.
    std::string marker40 = std::to_string(list->goodsArray()[39]->last_create_time_gid);
    std::string marker80 = std::to_string(list->goodsArray()[79]->last_create_time_gid);
    // A full page leaves open whether more follow, hence the third request. Stage two starts
    // afresh with page 1 and marker 0 instead of carrying on from marker80.
    std::vector<std::tuple<std::string, std::string, std::string>> expected{
        {"1", "1", "0"}, {"1", "2", marker40}, {"1", "3", marker80}, {"2", "1", "0"}};
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(std::tie(seen[i].status, seen[i].page, seen[i].marker),
                  std::tie(std::get<0>(expected[i]), std::get<1>(expected[i]), std::get<2>(expected[i])))
            << "request " << i;
    }
    EXPECT_EQ(list->goodsArray().size(), 80u);
}

// A stored gender asks every page for the goods of that gender and those for everyone, and the
// channel lists those alone.
TEST_F(FeaturelistViewTest, AStoredGenderListsTheGoodsOfThatGender) {
    // The gender is stored before the first load; set any later, page 1 would go out without it
    // and the check over all requests would fail.
    open(home_testing::channel(15, "鞋包"), [] { kit::AppContext::current().settings().setInteger("gender", 2); });
    scrollNearEnd(700);
    settle();
    ASSERT_TRUE(waitUntil([&] { return list->isOver(); }));
    for (const auto& request : received(Route)) {
        EXPECT_EQ(request.pair("sex"), "2");
        EXPECT_NE(request.body.find("&sex=2"), std::string::npos);
    }
    ASSERT_FALSE(list->goodsArray().empty());
    // That no title contains 男 would also hold for a list made up of goods for everyone, so at
    // least one title with 女 has to be found too.
    bool herGoods = false;
    for (const auto& goods : list->goodsArray()) {
        EXPECT_EQ(goods->title.find("男"), std::string::npos) << goods->title;
        herGoods = herGoods || goods->title.find("女") != std::string::npos;
    }
    EXPECT_TRUE(herGoods);
}

TEST_F(FeaturelistViewTest, AChoiceOnTheGenderPageNeitherReloadsNorFiltersTheList) {
    open(home_testing::channel(12, "女装"));
    auto genderPage = ForthCustomView::initWithFrame({0, 0, 320, 468});
    genderPage->setControllerType(ForthCustomView::SettingMode);
    // The count is taken after the first load, so any request caused by the choices below shows up
    // as a difference.
    size_t asked = received(Route).size();
    for (auto select : {&ForthCustomView::setGirlSelect, &ForthCustomView::setBoySelect}) {
        ((*genderPage).*select)();
        genderPage->next();
        settle();
    }
    EXPECT_EQ(received(Route).size(), asked) << "no list loads again";
    scrollNearEnd(700);
    settle();
    // This makes sure a request was sent after the choices; otherwise back() would be the one from
    // before them and prove nothing.
    ASSERT_GT(received(Route).size(), asked);
    EXPECT_FALSE(received(Route).back().pair("sex")) << "the gender page's choice is no filter";
}

TEST_F(FeaturelistViewTest, LoadsAutomaticallyOnlyWhenMovingTowardsANearEnd) {
    open(home_testing::channel(15, "鞋包"));
    ASSERT_EQ(list->goodsArray().size(), 40u);

    // With 40 goods loaded, 300 points leave the end far away, so movement towards it is not
    // enough on its own to load.
    scrollBy(300);
    EXPECT_EQ(received(Route).size(), 1u) << "the end is still far";

    scrollNearEnd(700);
    ASSERT_TRUE(waitForRequests(Route, 2));
    settle();
    EXPECT_EQ(stages().back().page, "2");
    EXPECT_EQ(list->goodsArray().size(), 80u);
}

// An ended list counts each automatic load it would make in its page number (and sends nothing).
TEST_F(FeaturelistViewTest, ScrollingBackUpNeverLoadsHoweverNearTheEnd) {
    // Both stages of this channel are short, so opening it already ends the list, with two
    // requests sent.
    open(home_testing::channel(21, "美食"));
    ASSERT_TRUE(list->isOver());
    auto view = list->collectionView();
    int64_t page = list->currentPage();
    // Raising the offset from the top counts as moving towards the end, and 600 points short of
    // the full height is near enough for one automatic load. The page number therefore grows by
    // one, while the request count stays at two.
    view->setContentOffset({0, view->contentSize().height - 600});
    EXPECT_EQ(list->currentPage(), page + 1) << "moving down near the end";
    scrollBy(-100);
    EXPECT_EQ(list->currentPage(), page + 1);
    EXPECT_EQ(received(Route).size(), 2u);
}

TEST_F(FeaturelistViewTest, AListOfFiveGoodsOrFewerNeverLoadsAutomatically) {
    // Two goods of its own in each stage.
    auto goods = nlohmann::json::parse(fixtureReply(Route))["data"];
    server().addRoute(Route, [goods](const devserver::ReceivedRequest& request) {
        // The fixture's goods are split by stage: status 1 gets items 0 and 1, status 2 gets items
        // 2 and 3. The fixture must hold at least four goods, as the range is taken without a
        // check.
        auto first = goods.begin() + (request.pair("status") == "2" ? 2 : 0);
        devserver::Reply reply;
        reply.body = devserver::envelope(0, "", nlohmann::json(first, first + 2).dump());
        return reply;
    });
    open(home_testing::channel(12, "女装"), [this] {
        // show() has stored the small style, so the big one is set after it and before loading.
        // Its taller cells make four goods long enough to scroll.
        kit::AppContext::current().settings().setInteger(ListStyleSet::SettingKey, ListStyleSet::Big);
        list->toRefreshShowStyleAnimation(false);
    });
    ASSERT_EQ(list->goodsArray().size(), 4u) << "two goods in each stage";
    int64_t page = list->currentPage();
    auto view = list->collectionView();
    ASSERT_GT(view->contentSize().height, view->bounds().height() + 200);
    // Short of the end: the footer is not pulled.
    view->setContentOffset({0, view->contentSize().height - view->bounds().height() - 20});
    // Twenty points are left below the view and the drag takes ten of them: the list moves towards
    // a very near end, and only the small number of goods holds the load back.
    scrollBy(10);
    EXPECT_EQ(list->currentPage(), page);
}

TEST_F(FeaturelistViewTest, AServerErrorIsAFailureThatKeepsTheStageAndShowsTheTip) {
    setReply(Route, devserver::replyOf(500, "<html><body>Internal Server Error</body></html>", "text/html"));
    open(home_testing::channel(500, "故障"));
    ASSERT_EQ(stages().size(), 1u) << "the error moves the list to no other stage";
    EXPECT_FALSE(list->isOver());
    // State 1 is the stage that asks for status 1, so the retry below starts from there.
    EXPECT_EQ(list->feedListState(), 1);
    EXPECT_TRUE(list->goodsArray().empty());
    EXPECT_TRUE(list->indicatior()->isHidden());
    EXPECT_TRUE(isShowing(FirstGoodsListView::WeakNetworkTip));

    // No force is given and no time has passed, yet the list must ask again: the ten-minute hold
    // does not cover a first load that failed.
    list->tableViewReloadDataForce(false);
    settle();
    ASSERT_EQ(stages().size(), 2u);
    EXPECT_EQ(stages().back().status, "1");
    EXPECT_EQ(stages().back().page, "1");
}

TEST_F(FeaturelistViewTest, AFailedPageStepsBackAndShowsTheTipAndIsAskedForAgain) {
    open(home_testing::channel(15, "鞋包"));
    stopServer();
    scrollNearEnd(700);
    settle();
    // Asking for the next page had raised the number to 2, and the failure takes it back to 1.
    // Otherwise the next attempt would ask for page 3 and goods 41 to 80 would be missed.
    EXPECT_EQ(list->currentPage(), 1);
    EXPECT_TRUE(waitForText(FirstGoodsListView::WeakNetworkTip));
    EXPECT_EQ(list->goodsArray().size(), 40u);
    EXPECT_EQ(list->feedListState(), 1) << "a failure keeps the stage";

    restartServer();
    advance(2);
    // Automatic loading needs movement towards the end, and the list already rests near it. It is
    // moved away first and then brought back, a little closer than before.
    scrollBy(-200);
    scrollNearEnd(600);
    settle();
    ASSERT_FALSE(stages().empty());
    EXPECT_EQ(stages().back().page, "2");
    EXPECT_EQ(list->goodsArray().size(), 80u);
}

TEST_F(FeaturelistViewTest, ComingBackWithinTenMinutesKeepsTheGoodsAfterThemReloads) {
    open(home_testing::channel(12, "女装"));
    scrollBy(300);
    size_t asked = received(Route).size();

    // The rest after the scroll has already used up three seconds since the load, so this ends
    // just short of the limit. The ten seconds further down carry it past.
    advance(FirstGoodsListView::StaleSeconds - 5);
    list->tableViewReloadDataForce(false);
    EXPECT_EQ(received(Route).size(), asked);
    EXPECT_EQ(list->goodsArray().size(), 40u);

    advance(10);
    list->tableViewReloadDataForce(false);
    settle();
    EXPECT_EQ(received(Route).size(), asked + 1);
    EXPECT_EQ(stages().back().page, "1");
    EXPECT_EQ(stages().back().status, "1");
}

TEST_F(FeaturelistViewTest, RestylingKeepsThePageAndStopsARequestInFlight) {
    open(home_testing::channel(15, "鞋包"));
    scrollNearEnd(700);
    settle();
    ASSERT_EQ(list->currentPage(), 2);

    // The next style after the small one is the big one. This call only changes the stored choice;
    // the list takes it up in the refresh that follows.
    ListStyleSet::nextStyleFromStyle(ListStyleSet::currentStyle());
    list->toRefreshShowStyleAnimation(true);
    EXPECT_EQ(list->curCellModel(), ListStyleSet::Big);
    EXPECT_EQ(list->currentPage(), 2);
    EXPECT_EQ(list->goodsArray().size(), 80u);
    for (const auto& cell : list->collectionView()->visibleCells()) {
        // The cells on screen have to change as well, not just those created later.
        EXPECT_EQ(std::static_pointer_cast<GoodsCell>(cell)->cellMode(), ListStyleSet::Big);
    }

    // The reply is held back so that the request is certain to be in flight when the list is
    // restyled. It is released only after the check, as a reply arriving earlier would end the
    // request by itself.
    holdReply(Route);
    list->resortList();
    ASSERT_TRUE(list->isRequesting());
    list->toRefreshShowStyleAnimation(true);
    EXPECT_FALSE(list->isRequesting()) << "the same style still stops the request";
    releaseReplies();
}

TEST_F(FeaturelistViewTest, ATapOpensTheGoodsOnlyOnceNothingElseIsOpen) {
    open(home_testing::channel(48, "限时"));
    EXPECT_EQ(list->tapPvID(), "A001");
    // The entrance is made of the home page's name, the channel's title and the row, counted from
    // zero.
    EXPECT_EQ(list->entranceForRow(3), "首页_限时_3");

    auto cells = list->collectionView()->visibleCells();
    ASSERT_GE(cells.size(), 2u);
    auto first = std::static_pointer_cast<GoodsCell>(list->collectionView()->cellForItem({0, 0}));
    auto second = std::static_pointer_cast<GoodsCell>(list->collectionView()->cellForItem({0, 1}));
    // The same spot on the second cell is tapped three times: with the filter pop-up open, with
    // the first cell's overlay open and with nothing open. Only the third tap may set
    // curIndexPath().
    std::shared_ptr<kit::ui::View> picture = second;

    screen->owner->siftOpen = true;
    ASSERT_TRUE(host().tap(picture));
    EXPECT_FALSE(list->curIndexPath()) << "the tap only closed the filter pop-up";

    ASSERT_TRUE(host().tap(first->gRightBtn()));
    advance(0.5);
    ASSERT_TRUE(first->isCollectViewOpen());
    ASSERT_TRUE(host().tap(picture));
    advance(0.5);
    EXPECT_FALSE(first->isCollectViewOpen());
    EXPECT_FALSE(list->curIndexPath()) << "the tap only closed the overlay";

    ASSERT_TRUE(host().tap(picture));
    ASSERT_TRUE(list->curIndexPath());
    EXPECT_EQ(list->curIndexPath()->item(), 1);
    auto router = NavUniPush::sharedUniPush();
    // The router must get the list's own record for row 1, along with the list itself as the
    // target that goods are handed back to.
    EXPECT_EQ(router->goods(), list->goodsArray()[1]);
    EXPECT_EQ(router->pvID(), "A001");
    EXPECT_EQ(router->entrance(), "首页_限时_1");
    EXPECT_EQ(router->target(), std::dynamic_pointer_cast<GoodsLinkDelegate>(list));
}

TEST_F(FeaturelistViewTest, ScrollReportsAndDislikesReachOnlyWhatTheyConcern) {
    open(home_testing::channel(12, "女装"));
    auto& reports = screen->owner->reports;
    scrollBy(400);
    ASSERT_FALSE(reports.empty());
    EXPECT_FALSE(reports.front().withScrollView) << "a drag's start reports without the scroll view";
    EXPECT_TRUE(std::any_of(reports.begin(), reports.end(), [](const auto& r) { return r.towardsEnd && r.scrolled; }));

    // A dislike made in another list carries that list's record of the goods item.
    auto disliked = list->goodsArray()[2];
    auto otherListsRecord = std::make_shared<GoodsModel>(*disliked);
    auto& center = kit::AppContext::current().notifications();
    center.post("removeDislikeGoods", otherListsRecord);
    EXPECT_EQ(list->goodsArray().size(), 39u);
    // The count compares pointers, so it shows that the list's own record has gone although
    // another object was posted.
    EXPECT_EQ(std::count(list->goodsArray().begin(), list->goodsArray().end(), disliked), 0);
    auto unrelated = std::make_shared<GoodsModel>(*disliked);
    // Everything but the feed_id still matches the removed item, so the list may remove nothing,
    // and 39 goods stay.
    unrelated->feed_id = 1;
    center.post("removeDislikeGoods", unrelated);
    EXPECT_EQ(list->goodsArray().size(), 39u);
}

TEST_F(FeaturelistViewTest, AHandedBackGoodsItemReplacesItsOwnRowAfterRemovalsAbove) {
    open(home_testing::channel(12, "女装"));
    auto view = list->collectionView();
    auto cell = std::dynamic_pointer_cast<GoodsCell>(view->cellForItem({0, 1}));
    ASSERT_TRUE(cell);
    // The tap makes row 1 the opened row. With rows a, b, c the item b is opened; removing a
    // leaves b, c, so the remembered row now shows c.
    ASSERT_TRUE(host().tap(cell));
    auto opened = list->goodsArray()[1];
    kit::AppContext::current().notifications().post("removeDislikeGoods", list->goodsArray()[0]);
    auto nowAtTheTappedRow = list->goodsArray()[1];

    auto handedBack = std::make_shared<GoodsModel>(*opened);
    handedBack->collection_status = true;
    // Replacing by the remembered row would overwrite c. The item has to be looked up again, which
    // finds it in row 0.
    list->goodsChanged(handedBack);
    EXPECT_EQ(list->goodsArray()[0], handedBack);
    EXPECT_EQ(list->goodsArray()[1], nowAtTheTappedRow) << "the row now showing another goods item keeps it";
    EXPECT_EQ(list->goodsArray().size(), 39u);
}

// The goods on sale and the coming ones (the channel's last rows) are drawn by cells of their own
// kinds: each kind keeps about a screenful alive, whatever the channel's length.
TEST_F(FeaturelistViewTest, ALongChannelKeepsOnlyAScreenfulOfCellsOfEachKindAlive) {
    open(home_testing::channel(12, "女装"));
    auto view = list->collectionView();
    // The first screenful is counted while only goods on sale are in view, as the measure for that
    // kind of cell.
    size_t onSaleScreen = view->visibleCells().size();
    scrollNearEnd(700);
    settle();
    scrollNearEnd(300);
    size_t visible = view->visibleCells().size();
    EXPECT_EQ(list->goodsArray().size(), 82u);
    // The bound is one screenful of each kind and four spare cells, far below the 82 goods, so
    // cells that are not reused while scrolling would exceed it.
    EXPECT_LE(view->liveCellCount(), onSaleScreen + visible + 4);
}

} // namespace

} // namespace featurelist_view_test
