// The hot list of the home page against the local API server, which ranks 52 hot goods (two pages
// of 40): the ranks, comments and prices the cells show, paging that never repeats goods and ends
// after an empty page, the pull-down that only asks for the channel editor, failures, and what the
// list leaves alone (style changes, the 10-minute reload).
#include "HomeListHost.h"
#include "ScreenTest.h"

#include "home/HotListView.h"

#include "goods/GoodsCellHot.h"
#include "goods/ListStyleSet.h"
#include "goods/NavUniPush.h"
#include "net/MMHTTPRequest.h"
#include "store/GoodsModel.h"
#include "widgets/DreloHeaderView.h"
#include "widgets/MMIndicatorView.h"

#include "kit/base/AppContext.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/Settings.h"
#include "kit/ui/NavigationController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace hot_list_view_test {

namespace {

// Each test shows one hot list on a screen of its own through open(), which loads the first page,
// and then scrolls, pulls or posts notifications. The results are read from three sides: the cells
// on screen, the goods the list holds and the requests the server recorded. Loading goes on while
// the list moves, so the helpers wait for the running request and lay the list out before anything
// is compared. cellAt() moves the list too, which matters to a test that scrolls afterwards.
constexpr const char* Route = "Goods/getTagGoodsList_v1";
// With 40 goods to a page, page 1 brings 40, page 2 the other 12, and page 3 is empty.
constexpr int64_t HotGoods = 52;

class HotListViewTest : public testing_support::ScreenTest {
protected:
    void open() {
        showScreen([] {
            return std::make_shared<home_testing::ListScreen>([](const kit::ui::Rect& frame) {
                // The two-column style is stored before the list is made, so the list has a
                // setting to ignore from the start.
                kit::AppContext::current().settings().setInteger(ListStyleSet::SettingKey, ListStyleSet::Middle);
                return HotListView::initWithFrame(frame, home_testing::channel(76, "热门", "大家都在买"));
            });
        });
        screen = std::dynamic_pointer_cast<home_testing::ListScreen>(nav()->topViewController());
        ASSERT_TRUE(screen);
        list = std::dynamic_pointer_cast<HotListView>(screen->list);
        ASSERT_TRUE(list);
        // An unforced load. The first test counts exactly one request after open(), and the last
        // one shows that the same call asks for nothing once goods are held.
        list->tableViewReloadDataForce(false);
        settle();
    }
    // The layout comes after the request has ended, so that cells and content height match the
    // goods just received.
    void settle() {
        ASSERT_TRUE(waitUntil([&] { return !list->isRequesting(); }));
        list->collectionView()->layoutIfNeeded();
    }
    std::vector<std::string> pages() const {
        std::vector<std::string> seen;
        for (const auto& request : received(Route)) {
            // A request without a page number is kept as an empty text, so it shows up in the
            // comparison.
            seen.push_back(request.pair("page").value_or(""));
        }
        return seen;
    }
    // Positive points drag the finger up and move the list on; negative ones go back. The three
    // seconds let the movement run out.
    void scrollBy(double points) {
        ASSERT_TRUE(host().drag(list->collectionView(), {0, -points}, 0.5));
        advance(3);
    }
    // The finger moves the list on until its end is near (the list asks for a page on the way).
    void scrollToEnd() {
        auto view = list->collectionView();
        // Stops within 200 points of the end or after 80 drags. The content height is read again
        // on each round because a page that arrives on the way makes the list longer.
        for (int i = 0; i < 80 && view->contentOffset().y + view->bounds().height() + 200 < view->contentSize().height;
             ++i) {
            scrollBy(300);
        }
        settle();
    }
    // Only rows on screen have cells, so the row is scrolled to and laid out first. The list stays
    // at that row, and the result is null if no hot cell is there.
    std::shared_ptr<GoodsCellHot> cellAt(int row) {
        auto view = list->collectionView();
        view->scrollToItem({0, row}, false);
        view->layoutIfNeeded();
        return std::dynamic_pointer_cast<GoodsCellHot>(view->cellForItem({0, row}));
    }
    // A set keeps each feed_id once, so any repeat makes it smaller than the list.
    bool noDuplicates() const {
        std::set<int64_t> ids;
        for (const auto& goods : list->goodsArray()) {
            ids.insert(goods->feed_id);
        }
        return ids.size() == list->goodsArray().size();
    }

    std::shared_ptr<home_testing::ListScreen> screen;
    std::shared_ptr<HotListView> list;
};

TEST_F(HotListViewTest, RanksTheFirstTenAndPagesWithoutRepeatsUntilAnEmptyPageEndsIt) {
    open();
    auto requests = received(Route);
    ASSERT_EQ(requests.size(), 1u);
    // The complete body is compared, so a pair too many or too few fails as well as a wrong value.
    MMHTTPRequest::Pairs expected{{"tag_id", "76"},           {"status", "1"},   {"sort_type", "1"},
                                  {"sort_rule", "1"},         {"page", "1"},     {"limit", "40"},
                                  {"shops", "441981,337590"}, {"is_total", "1"}, {"baokuan_time", "0"}};
    EXPECT_EQ(requests[0].body, MMHTTPRequest::formBody(expected));
    EXPECT_TRUE(requests[0].signatureValid);
    ASSERT_EQ(list->goodsArray().size(), 40u);
    EXPECT_TRUE(noDuplicates());
    EXPECT_TRUE(list->indicatior()->isHidden());
    EXPECT_TRUE(isShowing("大家都在买"));

    struct Rank {
        int row;
        const char* text;
    };
    // Row n shows rank n + 1. Rows 0 and 9 are the ends of the ranked part, row 10 is the first
    // without a rank and row 39 the last of the page.
    for (Rank rank : {Rank{0, "第1名"}, Rank{9, "第10名"}, Rank{10, nullptr}, Rank{39, nullptr}}) {
        auto cell = cellAt(rank.row);
        ASSERT_TRUE(cell) << rank.row;
        ASSERT_TRUE(cell->indexLabel());
        EXPECT_FALSE(cell->indexImage()->isHidden()) << "every row wears the badge";
        if (rank.text) {
            EXPECT_FALSE(cell->indexLabel()->isHidden());
            EXPECT_EQ(cell->indexLabel()->text(), rank.text);
        } else {
            EXPECT_TRUE(cell->indexLabel()->isHidden()) << rank.row;
        }
        EXPECT_EQ(cell->cellMode(), ListStyleSet::Big) << "the stored two-column style is ignored";
        EXPECT_DOUBLE_EQ(cell->frame().width(), list->collectionView()->bounds().width());
    }
    // The rank checks left the list at row 39, so it goes back to the top before the scrolling
    // starts.
    list->collectionView()->setContentOffset({0, 0});
    list->collectionView()->layoutIfNeeded();

    scrollToEnd();
    ASSERT_EQ(list->goodsArray().size(), size_t(HotGoods));
    EXPECT_TRUE(noDuplicates());
    // The empty page 3 ends the list: moving near the end again asks for nothing.
    ASSERT_EQ(pages(), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_TRUE(list->isOver());
    // Moves away from the end and back, so that the list passes the point where it would ask for
    // another page once more.
    scrollBy(-300);
    scrollToEnd();
    scrollBy(200);
    settle();
    EXPECT_EQ(pages(), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(list->goodsArray().size(), size_t(HotGoods));
    EXPECT_TRUE(noDuplicates());
}

TEST_F(HotListViewTest, CellsShowTheCommentAndThePriceAndSizeTheirRowsByThem) {
    open();
    const auto& goods = list->goodsArray();
    auto commented = cellAt(0);
    ASSERT_FALSE(goods[0]->comment.empty());
    EXPECT_FALSE(commented->commentLabel()->isHidden());
    // The label carries a fixed prefix in front of the comment, so the bare comment would not
    // match.
    EXPECT_EQ(commented->commentLabel()->text(), GoodsCellHot::CommentPrefix + goods[0]->comment);
    EXPECT_EQ(commented->priceLabel()->text(), "￥59") << "a whole price";
    EXPECT_TRUE(commented->gRightBtn()->superview() == nullptr) << "no overlay button";
    auto plain = cellAt(1);
    ASSERT_TRUE(goods[1]->comment.empty());
    EXPECT_TRUE(plain->commentLabel()->isHidden());
    EXPECT_GT(plain->topImage()->frame().y(), plain->priceLabel()->frame().maxY()) << "the frame keeps its place";

    GoodsModel withComment = *goods[0];
    // The copies differ from each other in one field only, so a difference in height comes from
    // that field alone.
    GoodsModel without = withComment;
    without.comment.clear();
    EXPECT_GT(GoodsCellHot::heightForRowWithGoods(withComment, 1),
              GoodsCellHot::heightForRowWithGoods(without, 1) + 30);
    GoodsModel untagged = without;
    untagged.tagArray.clear();
    // Exactly one tag, borrowed from the first goods. With none to borrow the entry is null, and
    // the assertion below stops the test before the height is computed.
    without.tagArray = {goods[0]->tagArray.empty() ? nullptr : goods[0]->tagArray.front()};
    ASSERT_TRUE(without.tagArray.front());
    EXPECT_DOUBLE_EQ(GoodsCellHot::heightForRowWithGoods(without, 3) - GoodsCellHot::heightForRowWithGoods(untagged, 3),
                     20)
        << "one line of tags";

    // Changes the model the list itself holds. The cell shows the new price only after
    // reloadData() has filled it again, this time with two decimals because the price is not
    // whole.
    goods[0]->price = 19.9;
    list->collectionView()->reloadData();
    EXPECT_EQ(cellAt(0)->priceLabel()->text(), "￥19.90");

    auto& center = kit::AppContext::current().notifications();
    center.post("nightMode", true);
    auto night = cellAt(0);
    EXPECT_DOUBLE_EQ(night->indexLabel()->alpha(), 0.5);
    EXPECT_DOUBLE_EQ(night->topImage()->alpha(), 0.5);
    center.post("nightMode", false);
    // The same cell is read without fetching it again, so a cell on screen has to follow the
    // notification by itself.
    EXPECT_DOUBLE_EQ(night->indexLabel()->alpha(), 1);
    EXPECT_DOUBLE_EQ(night->btmImage()->alpha(), 1);
}

TEST_F(HotListViewTest, PullingDownAsksForTheChannelEditorOnceAndLoadsNothing) {
    open();
    int asked = 0;
    auto token = kit::AppContext::current().notifications().addObserver(HotListView::MoreActionNotification,
                                                                        [&](const kit::Notification&) { ++asked; });
    // Counts API requests on all routes, not just the goods route, and leaves out the others, such
    // as statistics uploads.
    auto apiRequests = [this] {
        auto all = received();
        return std::count_if(all.begin(), all.end(), [](const auto& request) { return request.isApi(); });
    };
    auto requests = apiRequests();
    ASSERT_TRUE(host().drag(list->collectionView(), {0, 300}, 1.0));
    advance(0.5); // the list springs back
    EXPECT_EQ(asked, 1);
    // The header returns to normal after the pull, and the count is checked again later because a
    // second announcement could come at that moment.
    ASSERT_TRUE(waitUntil([&] { return list->header()->state() == DreloBaseView::StateNormal; }));
    advance(1);
    EXPECT_FALSE(list->isRefresh());
    EXPECT_FALSE(list->isRequesting());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(apiRequests(), requests) << "the pull reaches no server";
    EXPECT_EQ(list->goodsArray().size(), 40u);
}

TEST_F(HotListViewTest, AFailedPageStepsBackWithTheTipAndTheListIgnoresWhatItDoesNotFollow) {
    open();
    // Page 1 is already held, so the first request to fail is the one for page 2.
    stopServer();
    scrollToEnd();
    // The page number goes back from 2 to 1, so the next attempt asks for page 2 again and skips
    // no goods.
    EXPECT_EQ(list->currentPage(), 1);
    EXPECT_TRUE(waitForText(FirstGoodsListView::WeakNetworkTip));
    auto tip = host().findText(FirstGoodsListView::WeakNetworkTip);
    ASSERT_TRUE(tip);
    EXPECT_EQ(list->goodsArray().size(), 40u);
    // The server runs again before the next checks, so an unchanged request count means that
    // nothing was asked, not that nothing could be received.
    restartServer();

    // Style changes, the gender switch and a stale tab leave the goods where they are.
    ListStyleSet::nextStyleFromStyle(ListStyleSet::currentStyle());
    list->toRefreshShowStyleAnimation(true);
    kit::AppContext::current().notifications().post("resortCollectionList", int64_t{1});
    advance(FirstGoodsListView::StaleSeconds + 10);
    // Counted after the stale time has passed, so the comparison concerns only the call that
    // follows.
    size_t asked = received(Route).size();
    list->tableViewReloadDataForce(false);
    EXPECT_EQ(received(Route).size(), asked);
    EXPECT_EQ(list->goodsArray().size(), 40u);
    EXPECT_EQ(list->curCellModel(), ListStyleSet::Small);

    auto fourth = cellAt(3);
    ASSERT_TRUE(host().tap(fourth->gImageView()));
    auto router = NavUniPush::sharedUniPush();
    EXPECT_EQ(router->goods(), list->goodsArray()[3]);
    EXPECT_EQ(router->pvID(), "A0001");
    // The entrance ends in the row counted from 0, so the fourth goods gives 3 and not its rank.
    EXPECT_EQ(router->entrance(), "首页_热门_3");
}

} // namespace

} // namespace hot_list_view_test
