// The footprint sift screen as a person sees it: the footprint tiles and their flow, the mall row's
// boxes and height, the search field, the index bar and the guide shown once.
#include "SiftNewFixture.h"
#include "feeds/FeedViewStage.h"

#include "feeds/footprints/GoodsListViewController.h"
#include "feeds/siftnew/GuideLayer.h"
#include "feeds/siftnew/ShopBox.h"
#include "feeds/siftnew/SiftIndexView.h"

#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"

#include <gtest/gtest.h>

namespace sift_new_screen_test {

namespace {

using sift_tests::footprint;
using sift_tests::shop;

// Runs the sift screen in a headless host and checks what a person would see after each action. A
// test stores shops or footprints first and calls open() after, because the header is built from
// what is stored by then. It reads the tiles, mall row and index bar through header() and screen,
// and sends taps, typing and drags through host(). Animations move on only when the test calls
// advance() or transition(), so a check placed before such a call sees the state in between. The
// second fixture class repeats the launch on a shorter phone for the guide pictures.
class SiftNewScreenTest : public sift_tests::SiftNewFixture {
protected:
    std::shared_ptr<GoodsListViewController> openedList() {
        transition();
        // The cast gives null when another kind of screen is on top, so callers assert the result
        // before they read its model.
        return std::dynamic_pointer_cast<GoodsListViewController>(appNav()->topViewController());
    }
};

TEST_F(SiftNewScreenTest, TheMallRowHasThreeBoxesARowAndTheHeightTheyNeed) {
    std::vector<std::shared_ptr<ShopModel>> shops;
    for (int i = 0; i < 7; ++i) {
        // Shop i gets 10 * i + 1 goods, so shop 1 has 11, and the last one gets 0 to cover the
        // label of an empty shop.
        shops.push_back(shop(100 + i, "店" + std::to_string(i), i == 6 ? 0 : 10 * i + 1));
    }
    setShops(shops);
    open();
    const SiftFootView& mall = *header().footView();
    // Seven boxes at three a row make three rows. The last row ends at 215 + 90 = 305, which
    // leaves 60 points below it.
    EXPECT_DOUBLE_EQ(mall.frame().height(), 365);
    ASSERT_EQ(mall.shopBoxes().size(), 7u);
    // Four gaps of 16 points (both edges and two between boxes) take 64 of the 320, so a box is
    // 256 / 3, about 85.33 wide.
    double boxWidth = (320 - 64) / 3.0;
    // Box 4 is in column 4 % 3 = 1 and row 4 / 3 = 1: x is 16 + 101.33 = 117.33, and y is 15 + 100
    // = 115. Box 6 starts the third row, at y 215.
    feeds_testing::expectNearRect(mall.shopBoxes()[4]->frame(), {16 + (boxWidth + 16) * 1, 115, boxWidth, 90});
    feeds_testing::expectNearRect(mall.shopBoxes()[6]->frame(), {16, 215, boxWidth, 90});
    EXPECT_EQ(mall.shopBoxes()[6]->countLabel()->text(), "0个商品抢购中");
    EXPECT_EQ(mall.shopBoxes()[1]->countLabel()->text(), "11个商品抢购中");

    // The row keeps the shops it was built with.
    setShops({shop(200, "新店", 3)});
    screen->reload();
    EXPECT_EQ(header().footView()->shopBoxes().size(), 7u);
}

TEST_F(SiftNewScreenTest, WithNoShopsOrFootprintsTheMallRowFollowsTheSearchField) {
    setShops({});
    open();
    EXPECT_DOUBLE_EQ(header().footView()->frame().height(), 60);
    EXPECT_DOUBLE_EQ(header().footView()->frame().y(), 44);
    // The 44 points above the mall row and its own 60 make 104. The table's header view must have
    // the same height as the header.
    EXPECT_DOUBLE_EQ(header().frame().height(), 104);
    EXPECT_DOUBLE_EQ(screen->tableView()->tableHeaderView()->frame().height(), 104);
}

TEST_F(SiftNewScreenTest, AMallBoxOpensItsShopsGoodsList) {
    auto known = shop(337590, "天猫", 1862);
    // The followed state has to reach the goods list, where it is read back as fPinup.
    known->isFollowed = true;
    setShops({known});
    open();
    auto box = header().footView()->shopBoxes().front();
    ASSERT_TRUE(box->logoView()->image()) << "the package's picture of the shop while its logo loads";
    ASSERT_TRUE(host().tap(box));
    auto list = openedList();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->fpModel()->fpCat, FootprintsModel::KindShop);
    EXPECT_EQ(list->fpModel()->fpID, 337590);
    EXPECT_EQ(list->fpModel()->fpName, "天猫");
    EXPECT_EQ(list->fpModel()->fpLatestGoodsId, 3375900);
    EXPECT_TRUE(list->fpModel()->fPinup);
    EXPECT_EQ(list->entrance(), "");
}

TEST_F(SiftNewScreenTest, TilesFlowInRowsAndShowTheirKinds) {
    auto channel = footprint(1, 12, "女装", true);
    channel->showRedPoint = true;
    // The arguments are kind, id, name and, where given, pinned. The last two share kind 4 and id
    // -1, so only the length of their names can account for their different widths.
    setFootprints({channel, footprint(2, 441981, "淘宝"), footprint(3, 55, "羽绒服"),
                   footprint(4, -1, "一条很长很长的搜索文字"), footprint(4, -1, "袜子")});
    open();
    auto tiles = header().suboxArray();
    ASSERT_EQ(tiles.size(), 5u);
    EXPECT_EQ(tiles[0]->lbTitle()->text(), "女装");
    // The pointer is tested before isHidden() because a tile may lack a label altogether, as the
    // shop tile lacks its title.
    EXPECT_TRUE(tiles[0]->lbNum() && !tiles[0]->lbNum()->isHidden()) << "red dot";
    EXPECT_DOUBLE_EQ(tiles[0]->slotImgView()->alpha(), 1) << "pinned";
    EXPECT_FALSE(tiles[1]->lbTitle()) << "a shop shows only its picture";
    EXPECT_DOUBLE_EQ(tiles[1]->slotImgView()->alpha(), 0);
    EXPECT_EQ(tiles[2]->lbTitle()->text(), "#羽绒服#");
    EXPECT_GT(tiles[3]->frame().width(), tiles[4]->frame().width()) << "a long name sits on the big slot";

    // Each tile right of the one before it, half a point apart, until one would pass the edge.
    EXPECT_EQ(tiles[0]->frame().origin, (kit::ui::Point{1, 0.5}));
    for (size_t i = 1; i < tiles.size(); ++i) {
        kit::ui::Rect before = tiles[i - 1]->frame();
        kit::ui::Rect now = tiles[i]->frame();
        // A tile that ends exactly on the edge still fits: after one ending at 200, a width of
        // 119.5 reaches 320 and stays in the row, while 120 moves down to x 1.
        bool fits = before.maxX() + 0.5 + now.width() <= 320;
        kit::ui::Point expected =
            fits ? kit::ui::Point{before.maxX() + 0.5, before.y()} : kit::ui::Point{1, before.maxY() + 0.5};
        EXPECT_EQ(now.origin, expected) << "tile " << i;
    }
    double gridBottom = header().contentView()->frame().maxY();
    // Tile frames count from the grid's own top, hence the 99.5 added above and 10.5 below. A last
    // tile ending at 100 would put the bottom at 210, where the mall row starts without a gap.
    EXPECT_DOUBLE_EQ(gridBottom, 99.5 + tiles.back()->frame().maxY() + 10.5);
    EXPECT_DOUBLE_EQ(header().footView()->frame().y(), gridBottom);
}

TEST_F(SiftNewScreenTest, ATileOrTheSearchFieldOpensAGoodsList) {
    setFootprints({footprint(3, 55, "羽绒服")});
    open();
    ASSERT_TRUE(host().tap(tile("羽绒服")));
    auto list = openedList();
    ASSERT_TRUE(list);
    // The model carries the plain name; the # signs around it belong to the tile's title only.
    EXPECT_EQ(list->fpModel()->fpName, "羽绒服");
    // Back to the sift screen without animation, so that the next tap lands on its search field
    // and not on the list.
    appNav()->popViewController(false);
    transition();

    ASSERT_TRUE(host().tap(header().textField()));
    // The spaces around the words are there to be trimmed: the list must be named without them.
    ASSERT_TRUE(type("  加绒卫衣 "));
    header().textField()->pressReturn();
    list = openedList();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->fpModel()->fpName, "加绒卫衣");
    EXPECT_EQ(list->fpModel()->fpCat, FootprintsModel::KindSearchText);
    EXPECT_EQ(list->fpModel()->fpID, -1);
}

TEST_F(SiftNewScreenTest, EmptyOrEmojiSearchesOpenNothing) {
    open();
    ASSERT_TRUE(host().tap(header().textField()));
    header().textField()->setText("   ");
    header().searchAction();
    // A search of spaces alone still ends editing, which is why the field is tapped again before
    // the next try.
    EXPECT_FALSE(header().textField()->isFirstResponder());
    ASSERT_TRUE(host().tap(header().textField()));
    header().textField()->setText("围巾😀");
    header().searchAction();
    EXPECT_TRUE(isShowing("暂不支持表情输入哦"));
    // Gives a wrongly opened screen time to arrive, so that the check of the top screen means
    // something.
    transition();
    EXPECT_EQ(appNav()->topViewController(), screen);
}

TEST_F(SiftNewScreenTest, TheIndexBarScrollsToEachStretchAndFollowsDragging) {
    std::vector<std::shared_ptr<ShopModel>> shops;
    for (int i = 0; i < 6; ++i) {
        shops.push_back(shop(100 + i, "店" + std::to_string(i), 5));
    }
    setShops(shops);
    setFootprints({footprint(3, 1, "一"), footprint(3, 2, "二")});
    open();
    auto& bar = *screen->siftIndexView();
    auto& table = *screen->tableView();
    double headerHeight = header().frame().height();
    double mallHeight = header().footView()->frame().height();

    ASSERT_TRUE(host().tap(bar.stopButtons()[2]));
    advance(0.5);
    // The mall row is the last part of the header, so it starts at the header's height less its
    // own. With an empty grid that would be 104 - 60 = 44.
    EXPECT_DOUBLE_EQ(table.contentOffset().y, headerHeight - mallHeight);
    EXPECT_EQ(bar.currentIndex(), 2);
    EXPECT_DOUBLE_EQ(bar.indexImage()->center().x, bar.xArray()[2]);
    EXPECT_EQ(bar.lbArray()[2]->font().pointSize(), 14);

    ASSERT_TRUE(host().tap(bar.stopButtons()[1]));
    advance(0.5);
    // Stop 1 is the footprint grid, which begins right under the 44 points of the search field.
    EXPECT_DOUBLE_EQ(table.contentOffset().y, 44);
    EXPECT_EQ(bar.currentIndex(), 1) << "scrolling by the bar does not move the marker again";

    // The current stop: the marker stays, the table still goes there.
    table.setContentOffset({0, 0});
    // The table was put back at the top just before, so reaching 44 again proves that this tap
    // scrolled it.
    ASSERT_TRUE(host().tap(bar.stopButtons()[1]));
    advance(0.5);
    EXPECT_DOUBLE_EQ(table.contentOffset().y, 44);

    ASSERT_TRUE(host().tap(bar.stopButtons()[0]));
    advance(0.5);
    EXPECT_DOUBLE_EQ(table.contentOffset().y, 0);
    EXPECT_TRUE(header().textField()->isFirstResponder()) << "the search stop puts the cursor in the field";

    // Dragging: the bar follows, and the keyboard goes.
    ASSERT_TRUE(host().drag(screen->tableView(), {0, -(headerHeight - mallHeight)}, 0.5));
    advance(1);
    EXPECT_FALSE(header().textField()->isFirstResponder());
    // Up to and including 44 the bar belongs to stop 0, beyond it to stop 1. The next check
    // requires more than 44, so a passing run has stop 1 here.
    EXPECT_EQ(bar.currentIndex(), table.contentOffset().y <= 44 ? 0 : 1);
    EXPECT_GT(table.contentOffset().y, 44);
}

TEST_F(SiftNewScreenTest, TheBackButtonLeavesWithARevealFromBelow) {
    open();
    auto back = screen->navigationItem().leftBarButtonItem()->customView();
    ASSERT_TRUE(host().tap(back));
    EXPECT_NE(appNav()->topViewController(), screen);
    // Read right after the tap: a call to transition() first would let the reveal finish and leave
    // nothing running.
    EXPECT_TRUE(appNav()->view()->hasRunningAnimations());
}

TEST_F(SiftNewScreenTest, TheGuideShowsOnceAFewTenthsAfterTheFirstAppearance) {
    // Cleared before open() so that the guide counts as not shown yet.
    kit::AppContext::current().settings().setBool(SiftNewViewController::GuideSetting, false);
    open();
    advance(0.3);
    EXPECT_FALSE(host().find<GuideLayer>());
    // Makes 0.45 seconds in all: the guide must appear after 0.3 and by 0.45.
    advance(0.15);
    auto guide = host().find<GuideLayer>();
    ASSERT_TRUE(guide);
    EXPECT_EQ(guide->tp(), GuideLayer::TypeFoot);
    EXPECT_EQ(guide->frame(), kit::ui::Screen::current().bounds());
    EXPECT_EQ(guide->imageView()->image()->pixelHeight(), 1136) << "the whole picture on a tall screen";
    // The setting is already stored while the guide is up, before the tap that closes it.
    EXPECT_TRUE(kit::AppContext::current().settings().boolForKey(SiftNewViewController::GuideSetting));
    ASSERT_TRUE(host().tap(guide));
    EXPECT_FALSE(host().find<GuideLayer>());

    appNav()->popViewController(false);
    open();
    // Waits well past the 0.45 seconds of the first time, so a guide shown again would be found.
    advance(1);
    EXPECT_FALSE(host().find<GuideLayer>());
}

class SiftNewShortScreenTest : public sift_tests::SiftNewFixture {
protected:
    // Does not call the base SetUp, because the screen size has to be given at launch. prepare()
    // comes after it, once the app is running.
    void SetUp() override {
        headless::HostOptions options;
        options.screenSize = kit::ui::Screen::Phone35;
        launchWith([] { return std::make_shared<net_tests::PlainAppDelegate>(); }, options);
        prepare();
    }
};

TEST_F(SiftNewShortScreenTest, GuidePicturesAreCutOnA480PointScreen) {
    struct Case {
        int64_t type;
        int pixelHeight;
    };
    for (const Case& c :
         {Case{GuideLayer::TypeFoot, 950}, Case{GuideLayer::TypeSift, 960}, Case{GuideLayer::TypeToday, 950}}) {
        auto guide = std::make_shared<GuideLayer>();
        guide->showWithType(c.type);
        ASSERT_TRUE(guide->imageView()->image());
        EXPECT_EQ(guide->imageView()->image()->pixelHeight(), c.pixelHeight) << "type " << c.type;
        // Takes each guide off before the next is shown, so that they do not pile up and catch the
        // tap meant for the last one.
        guide->removeFromSuperview();
    }
    // Today's guide turns into the sift guide, shown whole, and goes on the next tap.
    auto guide = std::make_shared<GuideLayer>();
    guide->showWithType(GuideLayer::TypeToday);
    ASSERT_TRUE(host().tap(guide));
    EXPECT_EQ(guide->tp(), GuideLayer::TypeSift);
    // Reached from today's guide the sift picture keeps all 1136 pixels, whereas shown directly on
    // the same screen it was cut to 960.
    EXPECT_EQ(guide->imageView()->image()->pixelHeight(), 1136);
    ASSERT_TRUE(host().tap(guide));
    // The test's own pointer keeps the guide alive, so its removal shows as a missing superview.
    EXPECT_FALSE(guide->superview());
}

} // namespace

} // namespace sift_new_screen_test
