// The recommend list of the home page against the local API server's recommend feed: the day's
// count ends the list (300 when unset; a page past it is cut back), the end line under the goods,
// the floating button's two faces, the header's height, automatic loading after a cancel, and the
// countdowns that tick beside the best-seller strip and the tip bar.
#include "HomeListHost.h"
#include "ScreenTest.h"

#include "home/ArticleHotView.h"
#include "home/ArticleView.h"
#include "home/RecommendListView.h"

#include "goods/GoodsCell.h"
#include "goods/ListStyleSet.h"
#include "store/GoodsModel.h"
#include "widgets/BundlePicture.h"
#include "widgets/DreloFooterView.h"
#include "widgets/MMIndicatorView.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/Settings.h"
#include "kit/ui/NavigationController.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace recommend_list_view_test {

namespace {

constexpr const char* Route = "Goods/getTjGoodsList";

class RecommendListViewTest : public testing_support::ScreenTest {
protected:
    // `before` runs in the launched app before the list is made.
    void open(const std::function<void()>& before = {}, headless::HostOptions options = {}) {
        showScreen(
            [before] {
                return std::make_shared<home_testing::ListScreen>([before](const kit::ui::Rect& frame) {
                    kit::AppContext::current().settings().setInteger(ListStyleSet::SettingKey, ListStyleSet::Small);
                    if (before) {
                        before();
                    }
                    return RecommendListView::initWithFrame(frame, home_testing::channel(66, "推荐"));
                });
            },
            std::move(options));
        auto screen = std::dynamic_pointer_cast<home_testing::ListScreen>(nav()->topViewController());
        ASSERT_TRUE(screen);
        list = std::dynamic_pointer_cast<RecommendListView>(screen->list);
        ASSERT_TRUE(list);
        list->tableViewReloadDataForce(false);
        settle();
    }
    void settle() {
        ASSERT_TRUE(waitUntil([&] { return !list->isRequesting(); }));
        list->collectionView()->layoutIfNeeded();
    }
    std::vector<std::string> pages() const {
        std::vector<std::string> asked;
        for (const auto& request : received(Route)) {
            asked.push_back(request.pair("page").value_or(""));
        }
        return asked;
    }
    // A person's finger moves the list up by `points` (down for negative points), then it rests.
    // The page it may have asked for arrives first: the clock moves only once the server has
    // answered, so that a slow machine never times a request out.
    void scrollBy(double points, bool pageOnItsWay = false) {
        ASSERT_TRUE(host().drag(list->collectionView(), {0, -points}, 0.5));
        if (!pageOnItsWay) {
            settle();
        }
        advance(3);
    }
    // A flick that lands near the end of what is loaded; the list asks for the next page on the way.
    void flickToEnd() {
        auto view = list->collectionView();
        view->setContentOffset({0, std::max(0.0, view->contentSize().height - view->bounds().height() - 100)});
        settle();
    }
    // The next pages wait at the server (full pages) until let go; then the feed answers again.
    void holdPages() {
        devserver::Reply held;
        held.body = fullPage(2);
        held.hold = true;
        setReply(Route, held);
    }
    void letPagesGo() {
        server().clearReplies();
        releaseReplies();
    }
    // Until the header has its articles and best sellers (it asks the server for them itself).
    void waitForHeader() {
        auto header = list->articleView();
        ASSERT_TRUE(header);
        ASSERT_TRUE(waitUntil([&] { return !header->fuliArray().empty() && !header->hotArray().empty(); }));
        list->collectionView()->layoutIfNeeded();
    }
    void setCount(int64_t count) { kit::AppContext::current().settings().setInteger("recommend_count", count); }
    // A full page of goods of its own for each page number.
    static std::string fullPage(int64_t page) {
        nlohmann::json goods = nlohmann::json::array();
        auto pool = nlohmann::json::parse(fixtureReply("Goods/getTagGoodsList_v1"))["data"];
        for (int64_t i = 0; i < 40; ++i) {
            nlohmann::json item = pool[size_t(i) % pool.size()];
            std::string id = std::to_string(900 + (page - 1) * 40 + i);
            item["feed_id"] = id;
            item["goods_id"] = id;
            goods.push_back(item);
        }
        return devserver::envelope(0, "", goods.dump());
    }
    // Every page the server gives is full: only the count ends the list.
    void serveFullPages() {
        server().addRoute(Route, [](const devserver::ReceivedRequest& request) {
            devserver::Reply reply;
            reply.body = fullPage(std::atoll(request.pair("page").value_or("1").c_str()));
            return reply;
        });
    }

    // What the best-seller strip and the first rows say of their sales (time left, or ended).
    std::vector<std::string> saleTexts() {
        std::vector<std::string> texts;
        for (const auto& label : list->articleView()->hotView()->timeLabelArray()) {
            texts.push_back(label->text());
        }
        list->scrollToGoods();
        advance(0.2);
        list->collectionView()->layoutIfNeeded();
        for (int row = 0; row < 6; ++row) {
            if (auto cell = std::dynamic_pointer_cast<GoodsCell>(list->collectionView()->cellForItem({0, row}))) {
                texts.push_back(cell->gTimeLabel()->text());
            }
        }
        return texts;
    }

    std::shared_ptr<RecommendListView> list;
};

TEST_F(RecommendListViewTest, OnTheRealClockTheServersSalesStandAsAtTheFixturesMoment) {
    open();
    list->setTimer();
    waitForHeader();
    std::vector<std::string> atMoment = saleTexts();
    ASSERT_GE(atMoment.size(), 6u);

    // Days later, the app's clock and the server's read the same now.
    constexpr double Later = kit::ManualClock::DefaultStart + 4 * 86400;
    startServerAt(int64_t(Later));
    headless::HostOptions options;
    options.startTime = Later;
    open({}, options);
    list->setTimer();
    waitForHeader();
    std::vector<std::string> later = saleTexts();
    EXPECT_EQ(later, atMoment) << testing::PrintToString(later);
    EXPECT_NE(std::count(later.begin(), later.end(), ArticleHotView::EndedText), 3) << "the best sellers are on sale";
}

TEST_F(RecommendListViewTest, WithoutACountThreeHundredGoodsEndAtPageEightUnderTheEndLine) {
    auto articles = nlohmann::json::parse(fixtureReply("Fx/getArticleList_v1"));
    articles.erase("recommend_count");
    setApiReply("Fx/getArticleList_v1", articles.dump());
    open();
    auto request = received(Route).front();
    EXPECT_EQ(request.method, "GET");
    EXPECT_TRUE(request.signatureValid);
    EXPECT_EQ(request.target, "/index.php/Mobile/Goods/getTjGoodsList/page/1");
    ASSERT_EQ(list->goodsArray().size(), 40u);
    EXPECT_EQ(list->footerHeight(), 0) << "the end line shows only at the end";
    EXPECT_EQ(list->countLabel()->text(), "300");

    // The first further page comes as a person scrolls; the rest with flicks.
    scrollBy(300);
    for (int i = 0; i < 40 && list->goodsArray().size() == 40; ++i) {
        scrollBy(400);
    }
    settle();
    while (!list->isOver() && pages().size() < 12) {
        flickToEnd();
    }
    EXPECT_EQ(pages(), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8"}));
    EXPECT_EQ(list->goodsArray().size(), 300u);
    EXPECT_EQ(list->currentPage(), 7) << "the short page steps the page back";
    EXPECT_FALSE(list->footer()) << "an ended list has no pull-up footer";
    EXPECT_EQ(list->footerHeight(), RecommendListView::FooterHeight) << "300 goods pass 7 whole pages";

    flickToEnd();
    EXPECT_EQ(pages().size(), 8u) << "nothing more is asked for";
    list->collectionView()->setContentOffset(
        {0, list->collectionView()->contentSize().height - list->collectionView()->bounds().height()});
    list->collectionView()->layoutIfNeeded();
    EXPECT_TRUE(isShowing("今天为你推荐的300个推荐商品全部看完了\n看看其他优惠频道吧~"));
}

TEST_F(RecommendListViewTest, ACountOfOneHundredCutsTheThirdFullPageBackToIt) {
    serveFullPages();
    // The header's reply brings the day's count.
    auto articles = nlohmann::json::parse(fixtureReply("Fx/getArticleList_v1"));
    articles["recommend_count"] = "100";
    setApiReply("Fx/getArticleList_v1", articles.dump());
    open([this] { setCount(100); });
    for (int i = 0; i < 6 && !list->isOver(); ++i) {
        flickToEnd();
    }
    EXPECT_EQ(pages(), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(list->goodsArray().size(), 100u);
    EXPECT_TRUE(list->isOver());
    EXPECT_FALSE(list->footer());
    EXPECT_EQ(list->footerHeight(), RecommendListView::FooterHeight);
    EXPECT_EQ(list->countLabel()->text(), "100");

    flickToEnd();
    EXPECT_EQ(pages().size(), 3u);

    // The reload from page 1 pages again, footer and all.
    list->resortList();
    settle();
    EXPECT_EQ(pages().back(), "1");
    EXPECT_TRUE(list->footer());
    EXPECT_FALSE(list->isOver());
    EXPECT_EQ(list->footerHeight(), 0);
}

TEST_F(RecommendListViewTest, AnEmptyFirstPageLeavesTheHeaderAloneForGood) {
    setApiReply(Route, devserver::envelope(0, "", "[]"));
    int removals = 0;
    kit::ObserverToken token;
    open([&] {
        token = kit::AppContext::current().notifications().addObserver("removeIndicatorView",
                                                                       [&](const kit::Notification&) { ++removals; });
    });
    EXPECT_EQ(removals, 1);
    EXPECT_TRUE(list->isOver());
    EXPECT_FALSE(list->footer());
    EXPECT_FALSE(list->indicatior()->superview()) << "the loading view is gone for good";
    EXPECT_EQ(list->collectionView()->contentSize().height, list->topHeight()) << "only the header";

    list->resortList();
    settle();
    EXPECT_FALSE(list->indicatior()->superview());
}

TEST_F(RecommendListViewTest, TheButtonShowsTheRowGoingDownAndTakesYouToTheTopGoingUp) {
    open();
    auto button = list->topBtn();
    scrollBy(600);
    ASSERT_TRUE(host().isVisible(*button));
    ASSERT_TRUE(list->numLabel());
    EXPECT_EQ(button->image(kit::ui::ControlState::Normal), bundlePicture(RecommendListView::PositionPicture));
    int64_t reached = list->curIndexPath()->item() + 1;
    EXPECT_GT(reached, 1);
    EXPECT_EQ(list->numLabel()->text(), std::to_string(reached));
    EXPECT_EQ(list->countLabel()->text(), "300");

    // One 10-point step back arms the change, the next makes it.
    scrollBy(-200);
    EXPECT_EQ(button->image(kit::ui::ControlState::Normal), bundlePicture(RecommendListView::TopPicture));
    EXPECT_FALSE(list->numLabel());
    EXPECT_FALSE(list->countLabel());

    // Down again: the position face with fresh texts.
    scrollBy(300);
    EXPECT_EQ(button->image(kit::ui::ControlState::Normal), bundlePicture(RecommendListView::PositionPicture));
    ASSERT_TRUE(list->countLabel());
    EXPECT_EQ(list->countLabel()->text(), "300");

    scrollBy(-200);
    ASSERT_TRUE(host().tap(button));
    advance(1);
    EXPECT_EQ(list->collectionView()->contentOffset().y, 0);
}

TEST_F(RecommendListViewTest, GoingBackUpDuringAnAutomaticLoadKeepsThePositionFace) {
    open();
    scrollBy(600);
    holdPages();
    auto view = list->collectionView();
    view->setContentOffset({0, view->contentSize().height - view->bounds().height() - 100});
    ASSERT_TRUE(list->isAutoGet());
    scrollBy(-200, true);
    EXPECT_EQ(list->topBtn()->image(kit::ui::ControlState::Normal), bundlePicture(RecommendListView::PositionPicture));
    EXPECT_TRUE(list->numLabel());
    letPagesGo();
    settle();
    EXPECT_EQ(list->goodsArray().size(), 80u);
}

TEST_F(RecommendListViewTest, ACancelledLoadLeavesAutomaticLoadingWorking) {
    open();
    holdPages();
    list->collectionView()->setContentOffset(
        {0, list->collectionView()->contentSize().height - list->collectionView()->bounds().height() - 100});
    ASSERT_TRUE(list->isAutoGet());
    ASSERT_TRUE(list->isRequesting());
    list->scrollToTop();
    EXPECT_FALSE(list->isAutoGet());
    EXPECT_FALSE(list->isRequesting());
    EXPECT_EQ(list->currentPage(), 1) << "the cancelled page is asked for again";
    letPagesGo();
    advance(1);

    flickToEnd();
    EXPECT_EQ(pages().back(), "2");
    EXPECT_EQ(list->goodsArray().size(), 80u);
}

TEST_F(RecommendListViewTest, TheGoodsStartUnderTheHeaderWhateverItShows) {
    open();
    waitForHeader();
    auto header = list->articleView();
    double full = list->topHeight();
    EXPECT_DOUBLE_EQ(full, header->heightForHeader());
    EXPECT_GT(full, 58) << "the header's blocks came with its replies";
    list->scrollToGoods();
    advance(0.2);
    list->collectionView()->layoutIfNeeded();
    auto first = list->collectionView()->cellForItem({0, 0});
    ASSERT_TRUE(first);
    EXPECT_DOUBLE_EQ(first->frame().y(), full);

    // The user hides the best sellers from the Mine page: the goods move up.
    kit::AppContext::current().settings().setBool("hiddenHotGoods", true);
    kit::AppContext::current().notifications().post("reloadCollectionView");
    list->collectionView()->layoutIfNeeded();
    EXPECT_LT(list->topHeight(), full);
    list->collectionView()->setContentOffset({0, list->topHeight() - RecommendListView::BottomHeadHeight});
    list->collectionView()->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(list->collectionView()->cellForItem({0, 0})->frame().y(), list->topHeight());
}

TEST_F(RecommendListViewTest, ScrollingToTheGoodsLeavesOnlyTheHeadersBottomHeadAbove) {
    open();
    waitForHeader();
    list->scrollToGoods();
    advance(0.2);
    double goodsTop = list->topHeight() - RecommendListView::BottomHeadHeight;
    EXPECT_EQ(list->collectionView()->contentOffset().y, goodsTop);

    scrollBy(400);
    double below = list->collectionView()->contentOffset().y;
    list->scrollToGoods();
    advance(0.2);
    EXPECT_EQ(list->collectionView()->contentOffset().y, below) << "already at the goods";
}

TEST_F(RecommendListViewTest, CountdownsTickOnOnceTheBestSellerStripIsBuiltAndATipHasShown) {
    open();
    list->setTimer(); // the home page hands its visible list the shared timer
    waitForHeader();
    auto strip = list->articleView()->hotView();
    ASSERT_TRUE(strip) << "the header built its best-seller strip after the list took the timer";
    list->scrollToGoods();
    advance(0.2);
    list->collectionView()->layoutIfNeeded();
    auto cell = std::dynamic_pointer_cast<GoodsCell>(list->collectionView()->cellForItem({0, 0}));
    ASSERT_TRUE(cell);
    auto rowCountdown = [&] {
        return cell->gTimeLabel()->text();
    };
    auto stripCountdown = [&] {
        return strip->timeLabelArray().front()->text();
    };

    std::string row = rowCountdown();
    std::string best = stripCountdown();
    advance(60);
    EXPECT_NE(rowCountdown(), row) << "the list's countdown ticks beside the strip's";
    EXPECT_NE(stripCountdown(), best);

    Utils::shareUtils()->showTipBarViewWithTip("已经到底了", 64);
    advance(2);
    EXPECT_FALSE(Utils::shareUtils()->isShowingTip()) << "the tip hides on time";
    row = rowCountdown();
    best = stripCountdown();
    advance(60);
    EXPECT_NE(rowCountdown(), row) << "the tip left the list's countdown running";
    EXPECT_NE(stripCountdown(), best);
}

} // namespace

} // namespace recommend_list_view_test
