// The goods cell as a person sees it in a list: what a fill shows for an item, how the countdown
// ends, the layout per style and screen width, the big-picture offer, the badges, the action
// overlay opening and closing, and a reused cell that keeps nothing of its earlier goods.
#include "GoodsListHost.h"
#include "WindowTest.h"

#include "goods/CollectGoodsView.h"

#include "widgets/BundlePicture.h"

#include "kit/base/AppContext.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/Settings.h"
#include "kit/ui/ApplicationDelegate.h"

#include <cmath>

namespace goods_cell_test {

namespace {

using namespace kit::ui;

// Seconds, the unit of the host's clock and of the goods' publish and end times.
constexpr double Hour = 3600;
constexpr double Day = 86400;

Color grey(int value) {
    return Color::fromRGB(value, value, value);
}

// Fill and layout are checked on a lone cell from makeCell. Taps, overlays opened by tapping and
// reuse need showList, which puts the cells in a real window.
class GoodsCellTest : public testing_support::WindowTest {
protected:
    // The big style offers a small picture first on a cellular network, so tests start on Wi-Fi
    // and a test that wants the offer switches the network itself, before the cells are filled.
    GoodsCellTest() { goods_testing::setNetwork(kit::NetworkStatus::WiFi); }

    // Texts exact to the second, such as "仅剩 1分30秒", hold only if no time passes between reading
    // this clock and filling the cell. Tests move time on with host.advance.
    double now() const { return host.clock().now(); }
    std::shared_ptr<GoodsModel> makeGoods(int64_t id, const std::string& title) const {
        return goods_testing::makeGoods(id, title, now());
    }
    // Shows the goods in a list of the style under the navigation bar's place.
    void showList(goods_testing::GoodsItems goods, int64_t style = 1, double rowHeight = 220) {
        list = std::make_shared<goods_testing::GoodsList>(std::move(goods), style);
        list->rowHeight = rowHeight;
        view = list->makeView({0, 64, 320, 504});
        window->addSubview(view);
        // Laying out at once creates the visible cells, so cellAt can find them straight after
        // showList.
        view->layoutIfNeeded();
    }
    // The cast is unchecked and relies on the list making only GoodsCells. A null from the view
    // stays null, so callers assert the result before using it.
    std::shared_ptr<GoodsCell> cellAt(int item) const {
        return std::static_pointer_cast<GoodsCell>(view->cellForItem({0, item}));
    }
    // A cell alone at a size, not in a list.
    std::shared_ptr<GoodsCell> makeCell(Size size = {320, 220}) const {
        auto cell = std::make_shared<GoodsCell>();
        cell->setFrame({0, 0, size.width, size.height});
        return cell;
    }

    // Held by the fixture so that the data behind the view lasts as long as the test.
    std::shared_ptr<goods_testing::GoodsList> list;
    std::shared_ptr<CollectionView> view;
};

// An app on a screen of some width, with no window of its own.
class NoWindow : public ApplicationDelegate {
public:
    bool didFinishLaunching(Application&, const kit::Value&) override { return true; }
};

TEST_F(GoodsCellTest, SalesLabelShowsFromOneHundredSold) {
    auto cell = makeCell();
    // One cell is filled twice across the limit: the label is hidden at 99 and must come back at
    // 100. Its text is written either way.
    for (int64_t sold : {99, 100}) {
        auto goods = makeGoods(1, "羊羔绒卫衣");
        goods->saleCount = sold;
        cell->setGoods(goods, 1);
        EXPECT_EQ(cell->saleCntLabel()->isHidden(), sold < 100) << sold;
        EXPECT_EQ(cell->saleCntLabel()->text(), "已售" + std::to_string(sold) + "件");
    }
}

TEST_F(GoodsCellTest, TimeLabelShowsForItemsEndingWithinThreeDaysEndedOrNotYetPublished) {
    struct Case {
        // Seconds before now; a negative value means the item is published in the future.
        double publishedAgo;
        // Seconds from now; a negative value means the item has already ended.
        double endsIn;
        bool shown;
        std::string text;
    };
    // Three days exactly still shows the label and one second more hides it. An unpublished item
    // shows it even with ten days left. Below an hour the text turns to minutes and seconds, so 90
    // gives 1分30秒. The ended item counts from its end, five minutes ago, not from its publishing
    // two days ago.
    const Case cases[] = {
        {Hour, 2 * Day, true, "仅剩 2天00时00分"},
        {Hour, 3 * Day, true, "仅剩 3天00时00分"},
        {Hour, 3 * Day + 1, false, ""},
        {-Hour, 10 * Day, true, "仅剩 10天00时00分"},
        {Hour, 90, true, "仅剩 1分30秒"},
        {2 * Day, -5 * 60, true, "价格更新于5分钟前"},
    };
    auto cell = makeCell();
    for (const auto& c : cases) {
        auto goods = makeGoods(1, "羊羔绒卫衣");
        goods->publish_time = static_cast<int64_t>(now() - c.publishedAgo);
        goods->goods_endtime = static_cast<int64_t>(now() + c.endsIn);
        cell->setGoods(goods, 1);
        EXPECT_EQ(!cell->gTimeLabel()->isHidden(), c.shown) << c.endsIn;
        // A hidden label may hold any text, so only a shown one is compared.
        if (c.shown) {
            EXPECT_EQ(cell->gTimeLabel()->text(), c.text) << c.endsIn;
        }
        bool ended = c.endsIn <= 0;
        EXPECT_EQ(cell->actEnd(), ended);
        EXPECT_EQ(!cell->expiredImg()->isHidden(), ended);
        EXPECT_DOUBLE_EQ(cell->gImageView()->alpha(), ended ? 0.6 : 1);
        EXPECT_EQ(cell->gTimeLabel()->textColor(), ended ? grey(166) : Color::fromRGB(228, 44, 49));
    }
}

TEST_F(GoodsCellTest, ItemWithoutPriceHasNoOverlayButton) {
    auto cell = makeCell();
    auto goods = makeGoods(1, "羊羔绒卫衣");
    goods->price = 0;
    cell->setGoods(goods, 1);
    EXPECT_TRUE(cell->gRightBtn()->isHidden());
    // A price below one still counts as a price; cutting it to a whole number would hide the
    // button. The same goods object is filled again, so the cell must read the price afresh.
    goods->price = 0.5;
    cell->setGoods(goods, 1);
    EXPECT_FALSE(cell->gRightBtn()->isHidden());
}

TEST_F(GoodsCellTest, ItemThatEndsOnScreenTakesTheEndedLookAndItsPublishAgeOnce) {
    auto cell = makeCell();
    auto goods = makeGoods(1, "羊羔绒卫衣");
    goods->goods_endtime = static_cast<int64_t>(now()) + 30;
    cell->setGoods(goods, 1);
    EXPECT_EQ(cell->gTimeLabel()->text(), "仅剩 0分30秒");

    host.advance(60);
    // Called by hand because no list drives this cell. The item ended 30 seconds ago by now, and
    // the label turns to the publish age, unlike an item already ended when filled.
    cell->setCountDown();
    EXPECT_EQ(cell->gTimeLabel()->text(), "1小时前发布");
    EXPECT_FALSE(cell->expiredImg()->isHidden());
    EXPECT_DOUBLE_EQ(cell->gImageView()->alpha(), 0.6);

    // The age would now be three hours, so an unchanged text shows that the ended label is written
    // once and then left alone.
    host.advance(2 * Hour);
    cell->setCountDown();
    EXPECT_EQ(cell->gTimeLabel()->text(), "1小时前发布");
}

TEST_F(GoodsCellTest, BestSellerShowsItsDaySalesAsRunningWithoutChangingTheGoods) {
    auto cell = makeCell();
    // Set before the fill, which then shows the day's sales and treats the item as running
    // although it ended a day ago. Despite the name, the cell has no today badge afterwards.
    cell->setShowTodayImg(true);
    auto goods = makeGoods(1, "羊羔绒卫衣");
    goods->goods_endtime = static_cast<int64_t>(now()) - Day;
    goods->hotGoods_count = 88;
    goods->marketPrice = 168;
    cell->setGoods(goods, 1);
    EXPECT_EQ(cell->gTimeLabel()->text(), "24小时售出88件");
    EXPECT_FALSE(cell->gTimeLabel()->isHidden());
    EXPECT_FALSE(cell->actEnd());
    EXPECT_FALSE(cell->tagTodayImgView());
    // The item is shared with other screens: its own times and prices stay as the server sent them.
    EXPECT_EQ(goods->goods_endtime, static_cast<int64_t>(now()) - Day);
    EXPECT_EQ(goods->marketPrice, 168);
}

TEST(GoodsCellLayoutTest, SmallStyleFollowsTheScreenWidth) {
    struct Case {
        double width;
        double side;
        double logo;
        double titleFont;
    };
    // The picture does not simply grow with the screen: 414 gives a slightly smaller side than
    // 375. Of these widths only 414 takes the larger logo and title font.
    for (Case c : {Case{320, 110, 12, 15}, Case{375, 140, 12, 15}, Case{414, 138.46153846153845, 15, 17}}) {
        headless::HostOptions options;
        options.screenSize = {c.width, 736};
        // The screen size is fixed when a host is made, so each width gets its own host, which is
        // gone before the next one starts.
        headless::Host host([] { return std::make_shared<NoWindow>(); }, options);
        ASSERT_TRUE(host.launch());
        auto cell = std::make_shared<GoodsCell>();
        cell->setFrame({0, 0, c.width, 200});
        auto goods = std::make_shared<GoodsModel>();
        goods->title = "纯棉四件套";
        cell->setGoods(goods, 1);
        cell->resetWithMode(1, false);

        EXPECT_EQ(cell->gImageView()->frame(), (Rect{10, 10, c.side, c.side})) << c.width;
        // The picture starts at 10 and a gap of 12 follows it. At width 320 that is 110 + 22 =
        // 132, leaving 320 - 132 - 10 = 178 for the text.
        double x = c.side + 22;
        EXPECT_DOUBLE_EQ(cell->textLeft(), x);
        EXPECT_DOUBLE_EQ(cell->textWidth(), c.width - x - 10);
        EXPECT_DOUBLE_EQ(cell->textTop(), 10);
        EXPECT_EQ(cell->shopImgView()->frame(), (Rect{x, 10, c.logo, c.logo}));
        EXPECT_DOUBLE_EQ(cell->gNameLabel()->frame().x(), x);
        EXPECT_DOUBLE_EQ(cell->gNameLabel()->frame().y(), 5);
        EXPECT_DOUBLE_EQ(cell->gNameLabel()->font().pointSize(), c.titleFont);
        // The logo and the title start at the same x, so the leading spaces keep the title's words
        // clear of the logo.
        EXPECT_EQ(cell->gNameLabel()->text(), "    纯棉四件套");
        // The closed overlay waits 5 points beyond the cell's right edge.
        EXPECT_EQ(cell->collectView()->frame(), (Rect{c.width + 5, 95, 115, 110}));
    }
}

TEST_F(GoodsCellTest, MiddleAndBigStylesPlaceThePictureByItsSize) {
    auto cell = makeCell({159.5, 260});
    auto goods = makeGoods(1, "羊羔绒卫衣");
    cell->setGoods(goods, 2);
    cell->resetWithMode(2, false);
    // The side is the cell's width less 10 on both sides, 159.5 - 20 = 139.5. The text starts 10
    // below the picture, at 10 + 139.5 + 10.
    EXPECT_EQ(cell->gImageView()->frame(), (Rect{10, 10, 139.5, 139.5}));
    EXPECT_DOUBLE_EQ(cell->textTop(), 159.5);
    EXPECT_DOUBLE_EQ(cell->textWidth(), 147.5);

    struct Case {
        int64_t w;
        int64_t h;
        Rect picture;
    };
    // A picture wider than the cell is scaled to its width, so 640x320 becomes 320x160. A smaller
    // one keeps its size and is centred: 120 wide starts at (320 - 120) / 2 = 100. The 300x600
    // picture is narrow enough but too tall, and gets the full 320 square.
    const Case cases[] = {
        {600, 600, {0, 0, 320, 320}},  {120, 120, {100, 0, 120, 120}}, {640, 320, {0, 0, 320, 160}},
        {200, 100, {60, 0, 200, 100}}, {300, 600, {0, 0, 320, 320}},   {100, 200, {110, 0, 100, 200}},
    };
    cell = makeCell({320, 480});
    for (const auto& c : cases) {
        goods->goods_image_width = c.w;
        goods->goods_image_height = c.h;
        cell->setGoods(goods, 3);
        cell->resetWithMode(3, false);
        EXPECT_EQ(cell->gImageView()->frame(), c.picture) << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(cell->textTop(), c.picture.height() + 10);
        EXPECT_DOUBLE_EQ(cell->textLeft(), 12);
        // The button may not exist at all; absent and hidden both mean that no offer is made.
        EXPECT_FALSE(cell->btnEnlarge() && !cell->btnEnlarge()->isHidden());
    }
}

TEST_F(GoodsCellTest, BigStyleOnACellularNetworkOffersTheBigPictureOnATap) {
    goods_testing::setNetwork(kit::NetworkStatus::Cellular);
    auto goods = makeGoods(1, "羊羔绒卫衣");
    goods->goods_image_width = 600;
    goods->goods_image_height = 600;
    auto square = makeGoods(2, "纯棉四件套");
    showList({goods, square}, 3, 400);

    auto cell = cellAt(0);
    ASSERT_TRUE(cell);
    // The small picture is centred in the place of the big one, (320 - 140) / 2 = 90 both ways.
    // The text already starts at 330, below the big picture's 320, so the tap needs no room made
    // for it.
    EXPECT_EQ(cell->gImageView()->frame(), (Rect{90, 90, 140, 140}));
    ASSERT_TRUE(cell->btnEnlarge());
    EXPECT_FALSE(cell->btnEnlarge()->isHidden());
    EXPECT_EQ(cell->btnEnlarge()->frame(), (Rect{90, 235, 140, 20}));
    EXPECT_DOUBLE_EQ(cell->textTop(), 330);

    EXPECT_TRUE(host.tap(cell->gImageView()));
    EXPECT_EQ(cell->gImageView()->frame(), (Rect{0, 0, 320, 320}));
    EXPECT_TRUE(cell->btnEnlarge()->isHidden());

    // A square picture narrower than the cell sits 10 points down once big.
    auto second = cellAt(1);
    ASSERT_TRUE(second);
    // The same centring on a picture 120 high gives (120 - 140) / 2 = -10, so the small picture
    // starts above the cell's top edge.
    EXPECT_EQ(second->gImageView()->frame(), (Rect{90, -10, 140, 140}));
    EXPECT_TRUE(host.tap(second->gImageView()));
    EXPECT_EQ(second->gImageView()->frame(), (Rect{100, 10, 120, 120}));

    // With big pictures allowed the offer is not made.
    kit::AppContext::current().settings().setBool("kSwitchStatus", true);
    cell->resetWithMode(3, false);
    EXPECT_EQ(cell->gImageView()->frame(), (Rect{0, 0, 320, 320}));
    EXPECT_TRUE(cell->btnEnlarge()->isHidden());
}

TEST_F(GoodsCellTest, TodayBadgeShowsForItemsOfTheLastDayUntilTakenAwayForGood) {
    auto cell = makeCell();
    auto fresh = makeGoods(1, "羊羔绒卫衣");
    cell->setGoods(fresh, 1);
    cell->resetWithMode(1, false);
    ASSERT_TRUE(cell->tagTodayImgView());
    EXPECT_FALSE(cell->tagTodayImgView()->isHidden());
    EXPECT_EQ(cell->tagTodayImgView()->frame().origin, (Point{0, 0}));

    auto old = makeGoods(2, "纯棉四件套");
    old->publish_time = static_cast<int64_t>(now() - 2 * Day);
    cell->setGoods(old, 1);
    cell->resetWithMode(1, false);
    // Age only hides the badge; the view is still there. The new tag below removes the view
    // itself, and a later fill with fresh goods does not bring it back.
    EXPECT_TRUE(cell->tagTodayImgView()->isHidden());

    auto marked = makeGoods(3, "运动鞋");
    marked->showNewTag = true;
    cell->setGoods(marked, 1);
    EXPECT_FALSE(cell->tagNewImgView()->isHidden());
    EXPECT_FALSE(cell->tagTodayImgView());
    cell->setGoods(fresh, 1);
    cell->resetWithMode(1, false);
    EXPECT_TRUE(cell->tagNewImgView()->isHidden());
    EXPECT_FALSE(cell->tagTodayImgView());

    auto other = makeCell();
    other->setControllerType(1);
    EXPECT_FALSE(other->tagTodayImgView());
}

TEST_F(GoodsCellTest, OverlayOpensOverTheCornerAndEveryOverlayClosesOnRemoveCollect) {
    showList({makeGoods(1, "羊羔绒卫衣"), makeGoods(2, "纯棉四件套")});
    auto first = cellAt(0);
    auto second = cellAt(1);
    ASSERT_TRUE(first && second);
    EXPECT_FALSE(first->isCollectViewOpen());

    EXPECT_TRUE(host.tap(first->gRightBtn()));
    // Opening a second overlay leaves the first one open, so the notification below has two to
    // close.
    EXPECT_TRUE(host.tap(second->gRightBtn()));
    host.advance(0.3);
    EXPECT_TRUE(first->isCollectViewOpen());
    EXPECT_TRUE(second->isCollectViewOpen());
    // Open, the overlay meets the cell's right edge: 320 - 115 = 205.
    EXPECT_EQ(first->collectView()->frame(), (Rect{205, 115, 115, 110}));
    EXPECT_TRUE(host.isShowing("添加盯 "));
    EXPECT_EQ(first->collectView()->goods(), first->goodsModel());

    // Posted without naming a cell, so it reaches both open overlays.
    kit::AppContext::current().notifications().post(GoodsCell::RemoveCollectNotification);
    host.advance(0.4);
    EXPECT_FALSE(first->isCollectViewOpen());
    EXPECT_FALSE(second->isCollectViewOpen());
    EXPECT_DOUBLE_EQ(first->collectView()->frame().x(), 325);
}

TEST_F(GoodsCellTest, OverlayStaysShutWhileTheListsFilterPanelIsOpen) {
    struct FilterOpen : GoodsCellDelegate {
        bool cellCheckSiftViewHide() override { return false; }
    };
    auto owner = std::make_shared<FilterOpen>();
    showList({makeGoods(1, "羊羔绒卫衣")});
    auto cell = cellAt(0);
    cell->setDelegate(owner);
    // The tap still lands on the button; the delegate's refusal shows only in the overlay staying
    // shut. The wait after it is as long as an opening takes, so a late one would be noticed.
    EXPECT_TRUE(host.tap(cell->gRightBtn()));
    host.advance(0.3);
    EXPECT_FALSE(cell->isCollectViewOpen());
}

TEST_F(GoodsCellTest, ReusedCellShowsNothingOfItsEarlierGoods) {
    goods_testing::GoodsItems goods;
    for (int i = 0; i < 30; ++i) {
        goods.push_back(makeGoods(100 + i, "商品 " + std::to_string(i)));
    }
    goods[0]->collection_status = 1;
    goods[0]->goods_endtime = static_cast<int64_t>(now() - Hour);
    showList(goods);
    auto cell = cellAt(0);
    ASSERT_TRUE(cell);
    EXPECT_TRUE(host.tap(cell->gRightBtn()));
    host.advance(0.3);
    ASSERT_TRUE(cell->isCollectViewOpen());
    // A known picture put in by hand lets the test recognise it after reuse without waiting for a
    // download.
    auto loaded = bundlePicture("show_ding.png");
    cell->gImageView()->setImage(loaded);
    EXPECT_TRUE(cell->dingImage()->currentImage());
    EXPECT_FALSE(cell->expiredImg()->isHidden());

    // A row takes 225 points, 220 of them its height, so row 15 comes to the top and row 0 is far
    // out of sight. Thirty rows leave enough content below to scroll that far.
    view->setContentOffset({0, 225 * 15});
    view->layoutIfNeeded();
    // If this cell had not been given other goods, the checks below would say nothing about reuse.
    ASSERT_NE(cell->goodsModel(), goods[0]) << "the cell was not reused";
    EXPECT_FALSE(cell->isCollectViewOpen());
    EXPECT_FALSE(cell->dingImage()->currentImage());
    EXPECT_TRUE(cell->expiredImg()->isHidden());
    EXPECT_DOUBLE_EQ(cell->gImageView()->alpha(), 1);
    // The cell may show some other picture by now, so the check is against the earlier one, not
    // for an empty view.
    EXPECT_NE(cell->gImageView()->image(), loaded);
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the remaining time open.
    EXPECT_EQ(cell->gTimeLabel()->text().rfind("仅剩 ", 0), 0u);
    EXPECT_EQ(cell->gTimeLabel()->textColor(), Color::fromRGB(228, 44, 49));
}

} // namespace

} // namespace goods_cell_test
