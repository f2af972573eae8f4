// The related-goods and best-seller lists against the local API server: pages without duplicates,
// the end of the best sellers, the retries of an empty related-goods reply with their tips, the
// texts a tapped row hands the router, the hand-back of an opened goods page, watch changes and
// dislikes made elsewhere, and the overlays closed while the list scrolls.
#include "net/state/ServerAppFixture.h"

#include "goods/GoodsCell.h"
#include "goods/GoodsCell03.h"
#include "goods/ListStyleSet.h"
#include "goods/NavUniPush.h"
#include "goods/TagListViewController.h"
#include "store/GoodsModel.h"
#include "widgets/DreloFooterView.h"
#include "widgets/MMIndicatorView.h"

#include "kit/base/NotificationCenter.h"
#include "kit/base/Settings.h"
#include "kit/ui/CollectionView.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>

namespace tag_list_view_controller_test {

namespace {

// Opens a list on the navigation stack of an app that talks to the local server. The helpers work
// on the list opened last, so a test that opens two must keep what it needs from the first.
class TagListViewControllerTest : public net_tests::ServerAppFixture {
protected:
    // The base class sets up first, because the settings and notifications used here are reached
    // through the current app context. The small style is stored before a list is built, which
    // fixes the cell class the tests cast to.
    void SetUp() override {
        net_tests::ServerAppFixture::SetUp();
        kit::AppContext::current().settings().setInteger(ListStyleSet::SettingKey, ListStyleSet::Small);
        m_tips = kit::AppContext::current().notifications().addObserver("removeCollect",
                                                                        [this](const auto&) { ++overlayCloses; });
    }
    // The type and goods id are set before the push, so they are in place when the list builds its
    // view and sends its first request. The best sellers leave the id at 0.
    void open(int64_t type, int64_t goodsId = 0) {
        list = std::make_shared<TagListViewController>();
        list->setType(type);
        list->setGoods_id(goodsId);
        appNav()->pushViewController(list, false);
        list->view()->layoutIfNeeded();
        settle();
    }
    // Waits for the reply and then lays the list out, so that cellForItem finds cells for the new
    // goods. A failed assertion here leaves this helper but not the test that called it.
    void settle() {
        ASSERT_TRUE(waitUntil([&] { return !list->isRequesting(); }));
        list->collectionView()->layoutIfNeeded();
    }
    // A person drags the list up past its end until the footer loads the next page.
    void pullUp() {
        auto view = list->collectionView();
        // The offset at which the last row touches the bottom: content 1000 high in a view of 600
        // gives 400. Content shorter than the view would give a negative offset, so it is held at
        // 0.
        double end = std::max(0.0, view->contentSize().height - view->bounds().height());
        view->setContentOffset({0, end});
        ASSERT_TRUE(host().drag(view, {0, -150}, 0.5));
        // The list springs back and the footer starts loading.
        advance(0.5);
        settle();
    }
    // A set drops repeated ids, so a size equal to that of the goods array proves that no goods
    // item is listed twice.
    std::set<int64_t> feedIds() const {
        std::set<int64_t> ids;
        for (const auto& goods : list->goodsArray()) {
            ids.insert(goods->feed_id);
        }
        return ids;
    }

    std::shared_ptr<TagListViewController> list;
    int overlayCloses = 0;

private:
    // Held as a member so that the token lives as long as the counter its observer writes to.
    kit::ObserverToken m_tips;
};

TEST_F(TagListViewControllerTest, BestSellersPageWithoutDuplicatesUntilTheServerHasNoMore) {
    open(TagListViewController::BestSellers);
    EXPECT_EQ(list->title(), "24小时畅销");
    EXPECT_TRUE(list->indicatior()->isHidden());
    ASSERT_EQ(list->goodsArray().size(), 20u);
    pullUp();
    pullUp();
    ASSERT_EQ(list->goodsArray().size(), 50u);
    EXPECT_EQ(feedIds().size(), 50u) << "no goods item twice";
    // The first request and two pulls brought pages 1 to 3. This pull asks for page 4, which comes
    // back empty, and that marks the end of the list.
    pullUp();
    EXPECT_EQ(list->goodsArray().size(), 50u);
    EXPECT_EQ(list->footer()->state(), DreloBaseView::StateNormal);
    EXPECT_EQ(list->currentPage(), 4) << "an empty page leaves the counter where it is";
    // With the end known, this pull must send nothing, which is why the pages collected below stop
    // at 4.
    pullUp();
    EXPECT_EQ(list->footer()->state(), DreloBaseView::StateNormal) << "the list has ended: the pull sends nothing";
    std::vector<std::string> pages;
    for (const auto& request : received("Goods/getTaokeHotGoodsList")) {
        pages.push_back(request.pair("page").value_or(""));
    }
    EXPECT_EQ(pages, (std::vector<std::string>{"1", "2", "3", "4"}));
}

TEST_F(TagListViewControllerTest, BestSellerCellsSayWhatEachGoodsItemSoldInTheLastDayTheBestSoldFirst) {
    open(TagListViewController::BestSellers);
    ASSERT_GE(list->goodsArray().size(), 2u);
    // Starts at the first item's own count, so the first comparison is equal. From there a count
    // may stay the same or fall but not rise.
    int64_t before = list->goodsArray()[0]->hotGoods_count;
    EXPECT_GT(before, 0);
    for (const auto& goods : list->goodsArray()) {
        EXPECT_LE(goods->hotGoods_count, before) << goods->title;
        before = goods->hotGoods_count;
    }
    for (size_t row = 0; row < 2; ++row) {
        auto cell = std::dynamic_pointer_cast<GoodsCell>(
            list->collectionView()->cellForItem(kit::ui::IndexPath::forItem(int(row), 0)));
        ASSERT_TRUE(cell) << row;
        EXPECT_EQ(cell->gTimeLabel()->text(),
                  "24小时售出" + std::to_string(list->goodsArray()[row]->hotGoods_count) + "件");
    }
}

TEST_F(TagListViewControllerTest, AnEmptyFirstPageOfBestSellersEndsQuietly) {
    // A successful reply with no goods. Unlike the related goods, the best sellers show no tip for
    // it.
    setApiReply("Goods/getTaokeHotGoodsList", devserver::envelope(0, "", "[]"));
    open(TagListViewController::BestSellers);
    EXPECT_TRUE(list->goodsArray().empty());
    EXPECT_TRUE(list->indicatior()->isHidden());
    EXPECT_FALSE(isShowing(TagListViewController::NothingRelatedTip));
}

TEST_F(TagListViewControllerTest, RelatedGoodsThatNeverComeAreAskedForFourTimesWithThreeTips) {
    int tips = 0;
    // Replies are held so that the loop can look at the list while a request is under way. open()
    // cannot be used here: it waits for the request to end, which a held reply prevents.
    holdReply("Goods/getRecommendGoods");
    list = std::make_shared<TagListViewController>();
    list->setType(TagListViewController::RelatedGoods);
    list->setGoods_id(404);
    appNav()->pushViewController(list, false);
    for (size_t asked = 1; asked <= 4; ++asked) {
        ASSERT_TRUE(waitForRequests("Goods/getRecommendGoods", asked));
        EXPECT_FALSE(list->indicatior()->isHidden());
        releaseReplies();
        // The first three empty replies each move the stage on by one and show the tip: after the
        // second request the stage is FirstStage + 2. The fourth reply ends the retries without a
        // further stage, so four requests make three tips.
        if (asked < 4) {
            ASSERT_TRUE(
                waitUntil([&] { return list->feedListState() == TagListViewController::FirstStage + int64_t(asked); }));
            tips += isShowing(TagListViewController::NothingRelatedTip) ? 1 : 0;
            // Held again before the next round, so that the retry can also be caught with its
            // indicator showing.
            holdReply("Goods/getRecommendGoods");
        }
    }
    settle();
    EXPECT_EQ(tips, 3);
    EXPECT_EQ(received("Goods/getRecommendGoods").size(), 4u);
    EXPECT_EQ(received("Goods/getRecommendGoods").back().pair("goods_id"), "404");
    EXPECT_TRUE(list->indicatior()->isHidden());
}

// The related goods come whole at every call: a pull that brings none the list lacks ends it.
TEST_F(TagListViewControllerTest, PullingRelatedGoodsShowsEachGoodsItemOnceAndEndsWhenNothingNewComes) {
    open(TagListViewController::RelatedGoods, 31);
    EXPECT_EQ(list->title(), "相关推荐");
    ASSERT_EQ(list->goodsArray().size(), 6u);
    EXPECT_EQ(received("Goods/getRecommendGoods")[0].pair("goods_id"), "31");
    pullUp();
    // The list did ask again on the pull; it ends because the reply held the same six goods, not
    // because the request was left out.
    ASSERT_EQ(received("Goods/getRecommendGoods").size(), 2u);
    EXPECT_FALSE(received("Goods/getRecommendGoods")[1].pair("page")) << "related goods have no pages";
    EXPECT_EQ(list->goodsArray().size(), 6u) << "the same goods again add nothing";
    EXPECT_EQ(feedIds().size(), 6u);
    EXPECT_EQ(list->footer()->state(), DreloBaseView::StateNormal);
    EXPECT_FALSE(isShowing(TagListViewController::NothingRelatedTip));
    // A reply of known goods is not an empty one: the stage does not move, so no retry and no tip
    // follow.
    EXPECT_EQ(list->feedListState(), TagListViewController::FirstStage);
    pullUp();
    EXPECT_EQ(received("Goods/getRecommendGoods").size(), 2u) << "the list has ended";
    EXPECT_EQ(list->footer()->state(), DreloBaseView::StateNormal);
    EXPECT_EQ(list->goodsArray().size(), 6u);
}

// A related list that never gets goods gives up after its retries: a pull asks no more.
TEST_F(TagListViewControllerTest, ARelatedListThatGaveUpAsksNoMoreWhenPulled) {
    setApiReply("Goods/getRecommendGoods", devserver::envelope(0, "", "[]"));
    open(TagListViewController::RelatedGoods, 404);
    // Between two retries the list may briefly have no request open, so the wait inside open() can
    // end too early. The hidden indicator is the sign that the list has given up.
    ASSERT_TRUE(waitUntil([&] { return list->indicatior()->isHidden(); }));
    settle();
    ASSERT_EQ(received("Goods/getRecommendGoods").size(), 4u);
    pullUp();
    EXPECT_EQ(received("Goods/getRecommendGoods").size(), 4u);
    EXPECT_EQ(list->footer()->state(), DreloBaseView::StateNormal);
}

TEST_F(TagListViewControllerTest, ABestSellerPageThatRepeatsShownGoodsAddsOnlyTheNewOnes) {
    open(TagListViewController::BestSellers);
    // A copy of the first page, taken to reuse its last item's id below.
    auto first = list->goodsArray();
    // The server's second page starts with the last goods of the first and repeats one inside.
    nlohmann::json page = nlohmann::json::array();
    // Four entries, two of them new: the first is already shown and the last repeats 123401 within
    // the page. The list must therefore grow from 20 to 22.
    for (int64_t id : {first[19]->feed_id, int64_t(123401), int64_t(123402), int64_t(123401)}) {
        // Parsed afresh on each pass from the same fixture item, so the entries differ in their id
        // alone and the id is what tells duplicates apart.
        nlohmann::json goods = nlohmann::json::parse(fixtureReply("Goods/getTagGoodsList_v1"))["data"][0];
        // The server's "goods_id" is the app's feed id.
        goods["goods_id"] = std::to_string(id);
        page.push_back(goods);
    }
    setApiReply("Goods/getTaokeHotGoodsList", devserver::envelope(0, "", page.dump()));
    pullUp();
    ASSERT_EQ(list->goodsArray().size(), 22u);
    EXPECT_EQ(list->goodsArray()[20]->feed_id, 123401);
    EXPECT_EQ(list->goodsArray()[21]->feed_id, 123402);
}

// The best-seller look hides a row's price range and struck market price and sizes the row
// without them; the goods item stays as the server sent it, so another list still shows both.
TEST_F(TagListViewControllerTest, BestSellerRowsHideTheRangeAndMarketPriceOfTheirOwnCellsOnly) {
    nlohmann::json goods = nlohmann::json::parse(fixtureReply("Goods/getTagGoodsList_v1"))["data"][0];
    goods["price"] = "99";
    goods["lprice"] = "80";
    goods["mprice"] = "120";
    goods["market_price"] = "168";
    // Both lists are served the same single goods item, so any difference between their rows comes
    // from the list and not from the data.
    std::string page = devserver::envelope(0, "", nlohmann::json::array({goods}).dump());
    setApiReply("Goods/getTaokeHotGoodsList", page);
    setApiReply("Goods/getRecommendGoods", page);
    // In the big style the row's height follows its texts.
    kit::AppContext::current().settings().setInteger(ListStyleSet::SettingKey, ListStyleSet::Big);

    open(TagListViewController::BestSellers);
    // The big style uses another cell class than the small one, hence the cast to GoodsCell03.
    auto bestSeller = std::dynamic_pointer_cast<GoodsCell03>(list->collectionView()->cellForItem({0, 0}));
    ASSERT_TRUE(bestSeller);
    EXPECT_FALSE(isShowing("2个月内"));
    EXPECT_FALSE(isShowing("最低￥80"));
    EXPECT_FALSE(isShowing("￥168"));
    const GoodsModel& item = *list->goodsArray()[0];
    // The values hidden in the row are still in the goods item, which shows that the look was
    // applied to something other than the list's own object.
    EXPECT_TRUE(item.hasPriceRate);
    EXPECT_DOUBLE_EQ(item.marketPrice, 168);
    double now = kit::AppContext::current().now();
    // The row must be measured from the same reduced look it draws. Measured from the full item it
    // would be taller, as the next check shows, and leave a gap where the hidden texts would be.
    EXPECT_DOUBLE_EQ(bestSeller->frame().height(),
                     GoodsCell03::heightForRowWithGoods(*GoodsCell::bestSellerLook(item, now), ListStyleSet::Big));
    EXPECT_LT(bestSeller->frame().height(), GoodsCell03::heightForRowWithGoods(item, ListStyleSet::Big));

    // Taken before open() puts another controller into list. It also keeps the goods object alive
    // for the checks that follow.
    auto shared = list->goodsArray()[0];
    open(TagListViewController::RelatedGoods, shared->feed_id);
    auto related = std::dynamic_pointer_cast<GoodsCell03>(list->collectionView()->cellForItem({0, 0}));
    ASSERT_TRUE(related);
    // Gives the related list's cell the very object the best sellers showed, so a change made to
    // it by that list would be seen here as missing texts.
    related->setGoods(shared, ListStyleSet::Big);
    EXPECT_TRUE(isShowing("2个月内"));
    EXPECT_TRUE(isShowing("￥168"));
    EXPECT_DOUBLE_EQ(related->frame().height(), GoodsCell03::heightForRowWithGoods(*shared, ListStyleSet::Big));
}

TEST_F(TagListViewControllerTest, ATappedRowGoesToTheRouterAndItsPageHandsTheGoodsBack) {
    open(TagListViewController::BestSellers);
    // The second row; its index is the 1 at the end of the entrance text checked below.
    auto cell = std::dynamic_pointer_cast<GoodsCell>(list->collectionView()->cellForItem({0, 1}));
    ASSERT_TRUE(cell);
    ASSERT_TRUE(host().tap(cell));
    auto router = NavUniPush::sharedUniPush();
    EXPECT_EQ(router->pvID(), "");
    EXPECT_EQ(router->entrance(), "24小时畅销-24小时畅销_24小时畅销_1");
    EXPECT_EQ(router->target(), std::static_pointer_cast<GoodsLinkDelegate>(list));

    // A copy with the same feed id but another address, as if an opened page handed back a changed
    // item. The list has to find the row by id and put this object in its place.
    auto changed = std::make_shared<GoodsModel>(*list->goodsArray()[1]);
    changed->collection_status = true;
    list->goodsChanged(changed);
    EXPECT_EQ(list->goodsArray()[1], changed);
    EXPECT_NE(list->goodsArray()[0], changed);
}

TEST_F(TagListViewControllerTest, WatchChangesAndDislikesMadeElsewhereReachTheList) {
    open(TagListViewController::BestSellers);
    // A cell of another screen showing the same goods item.
    auto elsewhere = std::make_shared<GoodsCell>();
    // Again a copy, so that changing it does not touch the list's own item before the notification
    // is posted.
    auto same = std::make_shared<GoodsModel>(*list->goodsArray()[2]);
    same->collection_count = 999;
    same->collection_status = true;
    elsewhere->setGoods(same, ListStyleSet::Small);
    kit::AppContext::current().notifications().post(GoodsCell::CollectChangeNotification, elsewhere);
    EXPECT_EQ(list->goodsArray()[2]->collection_count, 999);
    EXPECT_TRUE(list->goodsArray()[2]->collection_status);
    // Here the list takes over the new values but not the sender's object, unlike goodsChanged(),
    // which puts the object it is given into the array.
    EXPECT_NE(list->goodsArray()[2], same);

    // Held by the test, so the pointer is still valid for the count after the list has dropped the
    // item. The first page of 20 is then down to 19.
    auto disliked = list->goodsArray()[3];
    kit::AppContext::current().notifications().post("removeDislikeGoods", disliked);
    EXPECT_EQ(list->goodsArray().size(), 19u);
    EXPECT_EQ(std::count(list->goodsArray().begin(), list->goodsArray().end(), disliked), 0);
}

TEST_F(TagListViewControllerTest, ScrollingClosesOverlaysOnlyWhileNoPageIsOnItsWay) {
    open(TagListViewController::BestSellers);
    list->collectionView()->setContentOffset({0, 100});
    EXPECT_GT(overlayCloses, 0);
    // Set back to zero so that the check below counts just the scroll made while a page is
    // loading.
    overlayCloses = 0;
    holdReply("Goods/getTaokeHotGoodsList");
    // The footer's call is made directly, since pullUp() would wait for the held reply and would
    // itself scroll the list.
    list->refreshViewBeginRefreshing(*list->footer());
    list->collectionView()->setContentOffset({0, 150});
    EXPECT_EQ(overlayCloses, 0);
    // Makes sure the second page's request has reached the server before the replies are let go;
    // settle() then leaves no request open when the test ends.
    ASSERT_TRUE(waitForRequests("Goods/getTaokeHotGoodsList", 2));
    releaseReplies();
    settle();
}

} // namespace

} // namespace tag_list_view_controller_test
