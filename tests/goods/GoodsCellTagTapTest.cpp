// A tag under a goods item, tapped in a goods list, opens that tag's goods feed on the app's
// navigation stack.
#include "net/state/ServerAppFixture.h"

#include "SiftFeedListViewController.h"
#include "goods/GoodsCell03.h"

#include "store/GoodsModel.h"
#include "store/TagModel.h"

namespace goods_cell_tag_tap_test {

namespace {

using namespace kit::ui;

// Drives one tap from a goods cell through to the app's navigation stack: a cell filled by hand
// stands on a pushed screen, the tag is tapped by its text, and the controller on top afterwards
// is asked which tag it was opened for.
class GoodsCellTagTapTest : public net_tests::ServerAppFixture {};

TEST_F(GoodsCellTagTapTest, TappingATagOpensItsGoodsFeed) {
    auto goods = std::make_shared<GoodsModel>();
    goods->title = "羊羔绒卫衣";
    goods->price = 59;
    goods->goods_endtime = static_cast<int64_t>(host().clock().now() + 86400);
    for (auto [id, name] : {std::pair{31, "女装"}, std::pair{32, "秒杀"}}) {
        auto tag = std::make_shared<TagModel>();
        tag->tag_id = id;
        tag->tagName = name;
        tag->nameWidth = 40;
        goods->tagArray.push_back(tag);
    }
    auto screen = std::make_shared<ViewController>();
    appNav()->pushViewController(screen, false);
    auto cell = std::make_shared<GoodsCell03>();
    cell->setFrame({0, 64, 320, GoodsCell03::heightForRowWithGoods(*goods, 1)});
    screen->view()->addSubview(cell);
    cell->setGoods(goods, 1);

    // The second of the two tags is tapped, so a cell that opened its first tag whatever was
    // touched would bring 31 and fail the tag_id check below.
    ASSERT_TRUE(host().tapText("秒杀"));
    transition();
    auto feed = std::dynamic_pointer_cast<SiftFeedListViewController>(appNav()->topViewController());
    ASSERT_TRUE(feed);
    ASSERT_TRUE(feed->tagModel());
    EXPECT_EQ(feed->tagModel()->tag_id, 32);
    EXPECT_EQ(feed->sex(), 0);
    EXPECT_EQ(feed->sortType(), 0);
}

} // namespace

} // namespace goods_cell_tag_tap_test
